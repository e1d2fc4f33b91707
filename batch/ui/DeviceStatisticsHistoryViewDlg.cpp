#include "batch/ui/DeviceStatisticsHistoryViewDlg.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

CDeviceStatisticsHistoryViewDlg::CDeviceStatisticsHistoryViewDlg(wxWindow* parent, const std::string& logPath)
    : wxDialog(parent, kTemplate, TranslateText(wxT("ID_TEXT_STAT_VIEW"), wxString(L"查看历史记录")), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_path(logPath) {
    skin::SetProgramIcon(this);
    m_list = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    struct Column {
        const wchar_t *key, *text;
        int width;
    } columns[] = {{L"ID_TEXT_DEVICE_Time", L"时间", 150},
                   {L"ID_TEXT_TOTAL_COUNT", L"总数", 90},
                   {L"ID_TEXT_SUCCESS_COUNT", L"成功数量", 90},
                   {L"ID_TEXT_GOOD_READ_PERCENT", L"解码成功率", 100},
                   {L"ID_TEXT_AVG_DECODE_TIME", L"解码平均时间(ms)", 160}};
    int width = 0;
    for (const Column& c : columns) {
        m_list->AppendColumn(TranslateText(c.key, c.text), wxLIST_FORMAT_LEFT, c.width);
        width += c.width;
    }
    m_delete = new COKButton(this, ID_DELETE, TranslateText(wxT("IDDELETE"), wxString(L"删除")), wxDefaultPosition,
                             wxSize(90, 28));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(m_delete, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);
    SetClientSize(width + 40, 420);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, ID_DELETE);
    // Escape cancels the view, as in any dialog of the class library: it has no
    // Cancel button of its own that the key could press.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_ESCAPE) return e.Skip();
        if (IsModal()) EndModal(wxID_CANCEL);
        else Close();
    });
    Load();
}

void CDeviceStatisticsHistoryViewDlg::Load() {
    m_list->DeleteAllItems();
    // The records come newest first; each goes to the end so that the list keeps that order.
    for (const StatisticsRecord& record : ReadStatisticsLog(m_path)) {
        const long row = m_list->InsertItem(m_list->GetItemCount(), record[0]);
        for (size_t i = 1; i < record.size() && i < 5; ++i) m_list->SetItem(row, int(i), record[i]);
    }
}

bool CDeviceStatisticsHistoryViewDlg::OnDelete() {
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0) {
        skin::ShowMessage(TranslateText(wxT("ID_TEXT_STATISTICS_DELETE"), wxString(L"请选中要删除的记录!")), 0, this);
        return false;
    }
    StatisticsRecord record;
    for (int column = 0; column < 5; ++column) record.push_back(m_list->GetItemText(selected, column));
    // The device's reader may have appended lines since the list was read: the file
    // as it is now loses only this record, and the list shows it again.
    const size_t fromOldest = static_cast<size_t>(m_list->GetItemCount() - 1 - selected);
    if (!DeleteStatisticsLogRecord(m_path, record, fromOldest)) {
        skin::ShowMessage(wxString::Format(wxT("%s\n%s"),
                                           TranslateText(wxT("ID_SAVE_FAIL_CFG"), wxString(L"保存失败,请检查设置文件是否可写!")),
                                           wxString::FromUTF8(m_path)),
                          0, this);
        return false;
    }
    Load();
    return true;
}
