#include "batch/ui/DeviceLogDlg.h"

#include "batch/ui/SaveFileChooser.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {

bool ChooseLogPath(wxWindow* parent, wxString& path) {
    return ChooseSaveFile(parent, wxT("log (*.txt)|*.txt"), path);
}

}  // namespace

CDeviceLogDlg::CDeviceLogDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(800, 500),
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_chooser(ChooseLogPath) {
    skin::SetProgramIcon(this);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    m_filter = new wxChoice(this, kFilterId);
    m_filterLabel = new wxStaticText(this, kFilterLabelId, wxString());
    m_clear = new CCancelButton(this, kClearId, wxString());
    m_save = new CCancelButton(this, kSaveId, wxString());

    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInit(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFilterChange(); }, kFilterId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, kClearId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kSaveId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) OnCancel();
        else e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

CDeviceLogDlg::~CDeviceLogDlg() { OnDestroy(); }

void CDeviceLogDlg::OnInit() {
    if (m_initialised) return;
    m_initialised = true;
    ApplyDefaultFont();
    const int width = GetClientSize().x;
    m_list->InsertColumn(0, TranslateText(wxT("ID_DEVICE_LOG_DATE"), wxT("时间")), wxLIST_FORMAT_LEFT, 140);
    m_list->InsertColumn(1, TranslateText(wxT("ID_DEVICE_LOG_LEVEL"), wxT("等级")), wxLIST_FORMAT_LEFT, 100);
    m_list->InsertColumn(2, TranslateText(wxT("ID_DEVICE_LOG_DATA"), wxT("内容")), wxLIST_FORMAT_LEFT,
                         std::max(100, width - 260));
    SetTitle(TranslateText(wxT("ID_MENU_DEVICE_LOG"), wxT("设备日志")));
    m_filterLabel->SetLabel(TranslateText(wxT("ID_DEVICE_LOG_LEVEL"), wxT("等级")));
    m_clear->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_CLEAR"), wxT("清空")));
    m_save->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_SAVE"), wxT("保存")));
    m_filter->Append(LogLevelText(255), reinterpret_cast<void*>(static_cast<intptr_t>(255)));
    for (int level = 0; level <= 5; ++level)
        m_filter->Append(LogLevelText(level), reinterpret_cast<void*>(static_cast<intptr_t>(level)));
    m_filter->SetSelection(0);
    OnFilterChange();
    RecalcLayout();

    std::weak_ptr<bool> alive = m_alive;
    m_reader.SetNotifier([this, alive] {
        CallAfter([this, alive] {
            if (auto a = alive.lock(); a && *a) ShowPendingRows();
        });
    });
    m_reader.Start();
}

void CDeviceLogDlg::ShowLog() {
    Show();
    m_reader.RequestClear();
    m_reader.RequestStartLog();
}

void CDeviceLogDlg::OnFilterChange() {
    const int selection = m_filter->GetSelection();
    if (selection == wxNOT_FOUND) return;
    m_reader.SetFilter(static_cast<int>(reinterpret_cast<intptr_t>(m_filter->GetClientData(selection))));
}

void CDeviceLogDlg::ShowPendingRows() {
    std::vector<LogRow> rows;
    if (m_reader.TakeRows(rows)) m_list->DeleteAllItems();
    if (rows.empty()) return;
    m_list->Freeze();
    for (const LogRow& row : rows) {
        if (static_cast<size_t>(m_list->GetItemCount()) > kLogListRestartRows) m_list->DeleteAllItems();
        const long at = m_list->InsertItem(m_list->GetItemCount(), row.time);
        m_list->SetItem(at, 1, row.level);
        m_list->SetItem(at, 2, row.text);
    }
    m_list->Thaw();
    m_list->EnsureVisible(m_list->GetItemCount() - 1);
}

void CDeviceLogDlg::OnSave() {
    wxString path;
    if (!m_chooser || !m_chooser(this, path)) return;
    if (!m_reader.Store().SaveOem(path))
        ShowMessageBox(TranslateText(wxT("ID_SAVE_ERROR"), wxT("保存失败!")) + wxT("\n") + path);
}

void CDeviceLogDlg::OnCancel() {
    m_reader.RequestClear();
    m_reader.RequestStopLog();
    Hide();
}

void CDeviceLogDlg::OnDestroy() {
    *m_alive = false;
    m_reader.SetNotifier(nullptr);
    m_reader.Stop();  // sends a pending stop-log first
}

void CDeviceLogDlg::RecalcLayout() {
    if (!m_list) return;
    const wxSize client = GetClientSize();
    const int s = ScaleToScreen(28);
    m_save->SetSize(client.x - 64, 4, 60, s);
    m_clear->SetSize(client.x - 128, 4, 60, s);
    m_filterLabel->SetSize(10, 8, 60, s - 4);
    m_filter->SetSize(74, 4, std::max(80, m_filter->GetBestSize().x), s);
    m_list->SetSize(0, s + 10, client.x, std::max(20, client.y - s - 10));
}
