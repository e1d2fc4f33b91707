#include "batch/ui/CommandCenterDlg.h"

#include "batch/ConsoleText.h"
#include "shell/Globals.h"
#include "batch/ui/SaveFileChooser.h"
#include "platform/FileUtil.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/widgets/HistoryCombo.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cerrno>
#include <cstring>

namespace {

// The log view shows lines ended by "\n".
wxString ForView(const wxString& text) {
    wxString shown = text;
    shown.Replace(wxT("\r\n"), wxT("\n"));
    return shown;
}

bool ChooseSavePath(wxWindow* parent, wxString& path) {
    return ChooseSaveFile(parent, wxT("txt (*.txt)|*.txt"), path);
}

}  // namespace

CCommandCenterDlg::CCommandCenterDlg(wxWindow* parent)
    : CHalvorBasePage(parent, wxID_ANY), m_chooser(ChooseSavePath) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_label = new wxStaticText(this, kLabelId, wxString());
    m_command = new CHistoryCombo(this, kCommandId);
    m_send = new COKButton(this, kSendId, wxString());
    m_hexSend = new wxCheckBox(this, kHexSendId, wxString());
    m_packing = new wxCheckBox(this, kPackingId, wxString());
    m_tags = new wxCheckBox(this, kTagsId, wxString());
    m_expand = new wxCheckBox(this, kExpandId, wxString());
    m_hexDisplay = new wxCheckBox(this, kHexDisplayId, wxString());
    m_singleData = new wxCheckBox(this, kSingleDataId, wxString());
    m_clear = new CCancelButton(this, kClearId, wxString());
    m_save = new CCancelButton(this, kSaveId, wxString());
    m_log = new wxTextCtrl(this, kLogId, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); }, kSendId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, kClearId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveLog(); }, kSaveId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHexSendToggle(); }, kHexSendId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHexDisplayToggle(); }, kHexDisplayId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SyncSwitches(); }, kPackingId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SyncSwitches(); }, kTagsId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SyncSwitches(); }, kExpandId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SyncSwitches(); }, kSingleDataId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    Init();
}

CCommandCenterDlg::~CCommandCenterDlg() { OnDestroy(); }

void CCommandCenterDlg::Init() {
    ApplyDefaultFont();
    wxTextAttr plain;
    plain.SetFontWeight(wxFONTWEIGHT_NORMAL);
    m_log->SetDefaultStyle(plain);
    m_log->SetBackgroundColour(wxColour(235, 235, 235));

    m_label->SetLabel(TranslateLabel(wxT("ID_COMMAND_DLG_CMD"), wxT("命令")));
    m_send->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_CMD_SEND"), wxT("发送")));
    m_hexSend->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_HEX_SEND"), wxT("16进制发送")));
    m_packing->SetLabel(TranslateText(wxT("IDPACKED"), wxT("数据打包")));
    m_tags->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_SHOW_REQUEST"), wxT("Show Request/Response Tags")));
    m_expand->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_EXPAND"), wxT("Expand Control Characters")));
    m_hexDisplay->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_HEX_DISPLAY"), wxT("16进制")));
    m_singleData->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_DATA_PACKING"), wxT("数据打包")));
    m_clear->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_CLEAR"), wxT("清空")));
    m_save->SetLabel(TranslateText(wxT("ID_COMMAND_DLG_SAVE"), wxT("保存")));
    m_packing->SetValue(true);
    m_tags->SetValue(false);
    m_command->SetHexOnly(false);
    SyncSwitches();

    LoadHistory();
    m_model.LoadSymbologies();
    std::weak_ptr<bool> alive = m_alive;
    m_model.SetViewNotifier([this, alive] {
        CallAfter([this, alive] {
            if (auto a = alive.lock(); a && *a) ShowPendingLines();
        });
    });
    m_model.SetWindowAlive(true);
    RecalcLayout();
}

void CCommandCenterDlg::LoadHistory() {
    // A history not written yet (the console's first opening) is an empty one. One
    // that cannot be read stays empty too: it is noted in the debugging log, never
    // put before the user, whose commands do not depend on it.
    const wxString path = HistoryPath();
    if (!wxFileName::FileExists(path)) return;
    std::string bytes;
    if (!platform::ReadWholeFile(path.utf8_string(), bytes)) {
        wxLogDebug(wxT("command history %s not read: %s"), path, wxString::FromUTF8(std::strerror(errno)));
        return;
    }
    wxMemoryInputStream in(bytes.data(), bytes.size());
    if (!m_command->Load(in)) wxLogDebug(wxT("command history %s not read: not a history"), path);
}

wxString CCommandCenterDlg::HistoryPath() {
    // The settings folder is the program folder whenever the user may write there.
    return SettingsFolder() + wxT("cmdcenter.history");
}

wxCheckBox* CCommandCenterDlg::Check(int id) const {
    switch (id) {
        case kHexSendId: return m_hexSend;
        case kPackingId: return m_packing;
        case kTagsId: return m_tags;
        case kExpandId: return m_expand;
        case kHexDisplayId: return m_hexDisplay;
        case kSingleDataId: return m_singleData;
        default: return nullptr;
    }
}

void CCommandCenterDlg::SyncSwitches() {
    m_model.hexSend = m_hexSend->GetValue();
    m_model.packing = m_packing->GetValue();
    m_model.showTags = m_tags->GetValue();
    m_model.expand = m_expand->GetValue();
    m_model.hexDisplay = m_hexDisplay->GetValue();
    m_model.singleData = m_singleData->GetValue();
}

void CCommandCenterDlg::EnableControls(bool on) {
    if (m_destroyed) return;
    m_send->Enable(on);
    m_clear->Enable(on);
    m_save->Enable(on);
}

void CCommandCenterDlg::OnSend() {
    const wxString text = m_command->GetValue();
    if (!m_model.QueueCommand(text)) return;
    m_command->AddString(text);
    m_command->SelectAll();
    m_command->SetFocus();
}

void CCommandCenterDlg::OnHexSendToggle() {
    const bool on = m_hexSend->GetValue();
    m_command->SetHexOnly(on);
    m_command->SetValue(on ? TextToHexDigits(m_command->GetValue()) : HexDigitsToText(m_command->GetValue()));
    SyncSwitches();
}

void CCommandCenterDlg::OnHexDisplayToggle() {
    SyncSwitches();
    m_log->SetValue(ForView(m_model.RebuildView()));
    m_log->ShowPosition(m_log->GetLastPosition());
}

void CCommandCenterDlg::OnClear() {
    m_model.ClearLog();
    m_log->Clear();
}

void CCommandCenterDlg::OnSaveLog() {
    wxString path;
    if (!m_chooser || !m_chooser(this, path)) return;
    if (!m_model.SaveLog(path))
        ShowMessageBox(TranslateText(wxT("ID_SAVE_ERROR"), wxT("保存失败!")) + wxT("\n") + path);
}

void CCommandCenterDlg::ShowPendingLines() {
    const wxString lines = m_model.TakePendingView();
    if (lines.empty()) return;
    m_log->SetInsertionPointEnd();
    m_log->AppendText(ForView(lines));
    m_log->ShowPosition(m_log->GetLastPosition());
}

void CCommandCenterDlg::OnDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    *m_alive = false;
    m_model.SetWindowAlive(false);
    m_model.SetViewNotifier(nullptr);
    m_model.Shutdown();
    // Written beside and renamed over the old file, so that a write that fails
    // (a full disk, the program ended midway) leaves the old history whole. A
    // history that cannot be written is not worth a message.
    wxMemoryOutputStream out;
    m_command->Store(out);
    std::string bytes(out.GetLength(), '\0');
    if (!bytes.empty()) out.CopyTo(bytes.data(), bytes.size());
    platform::WriteFileAtomically(HistoryPath().utf8_string(), bytes);
}

void CCommandCenterDlg::RecalcLayout() {
    if (!m_log) return;
    const wxSize client = GetClientSize();
    const int row = ScaleToScreen(28), wide = ScaleToScreen(100), button = ScaleToScreen(60);
    int y = 4;
    int right = client.x - 4;
    m_send->SetSize(right - button, y, button, row);
    right -= button + 4;
    m_hexSend->SetSize(right - wide, y, wide, row);
    right -= wide;
    m_packing->SetSize(right - wide, y, wide, row);
    right -= wide;
    m_label->SetSize(4, y + 4, wide - 10, row - 4);
    m_command->SetSize(4 + wide, y, std::max(40, right - 4 - wide - 4), row);

    y += row + 4;
    right = client.x - 4;
    m_save->SetSize(right - button, y, button, row);
    right -= button + 4;
    m_clear->SetSize(right - button, y, button, row);
    right -= button + 4;
    // The four boxes share the width, the first 40 pixels wider and the hex box 40
    // narrower; when their texts fit side by side each gets its own width instead,
    // so that no text is cut.
    wxCheckBox* boxes[] = {m_tags, m_expand, m_hexDisplay, m_singleData};
    int widths[4];
    int needed = 0;
    for (int i = 0; i < 4; ++i) needed += widths[i] = boxes[i]->GetBestSize().x + 8;
    const int room = std::max(160, right - 4);
    if (needed > room) {
        const int share = room / 4;
        widths[0] = share + 40;
        widths[1] = share;
        widths[2] = std::max(20, share - 40);
        widths[3] = std::max(20, room - widths[0] - widths[1] - widths[2]);
    }
    int x = 4;
    for (int i = 0; i < 4; ++i) {
        boxes[i]->SetSize(x, y, widths[i], row);
        x += widths[i];
    }

    y += row + 6;
    m_logPanel = wxRect(4, y, std::max(20, client.x - 8), std::max(20, client.y - y - 8));
    m_log->SetSize(m_logPanel.Deflate(8));
    Refresh();
}

void CCommandCenterDlg::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(199, 199, 199)));
    dc.SetBrush(wxBrush(wxColour(235, 235, 235)));
    dc.DrawRoundedRectangle(m_logPanel, 4);
}
