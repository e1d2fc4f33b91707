#include "shell/dialogs/UndoSaveInfoDlg.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

std::vector<UndoSaveRow> UndoSaveRows(const std::vector<UndoSaveRow>& changed, const wxString& extraCaption,
                                      const wxString& extraValue) {
    std::vector<UndoSaveRow> rows = changed;
    if (!extraCaption.empty()) rows.push_back({extraCaption, extraValue});
    return rows;
}

CUndoSaveInfoDlg::CUndoSaveInfoDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_ParameterChanges"), wxT("参数改变是否保存")),
                     wxDefaultPosition, wxSize(520, 420), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    skin::SetProgramIcon(this);
    m_list = new CListCtrlEx(this, kListId, wxPoint(10, 10), wxSize(480, 300));
    m_list->InsertColumn(0, wxString(), 240);
    m_list->InsertColumn(1, wxString(), 220);
    m_list->EnableProgressCells(false);
    // The new values stand out in red (COLORREF 255).
    m_list->text = wxColour(255, 0, 0);
    new COKButton(this, kYesId, TranslateText(wxT("IDYES"), wxT("是")), wxPoint(90, 330), wxSize(90, 32));
    new CCancelButton(this, kNoId, TranslateText(wxT("IDNO"), wxT("否")), wxPoint(200, 330), wxSize(90, 32));
    new CCancelButton(this, kCancelId, TranslateText(wxT("IDCANCEL"), wxT("取消")), wxPoint(310, 330), wxSize(90, 32));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        OnInitPrompt();
        e.Skip();
    });
    for (int id : {static_cast<int>(kYesId), static_cast<int>(kNoId), static_cast<int>(kCancelId)})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); }, id);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(kResultCancel); });
    // The question is about the window being left: it comes up over it, where a
    // window manager would otherwise put it wherever it places new windows. A
    // window manager may honour a move only once the window is up, and the toolkit
    // may report a size of a few pixels while it learns the frame's: centred once
    // more when it first shows, with its own size.
    CentreOnParent();
    Bind(wxEVT_SHOW, [this, centred = false, size = GetSize()](wxShowEvent& e) mutable {
        e.Skip();
        if (!e.IsShown() || centred) return;
        centred = true;
        CallAfter([this, size] {
            SetSize(size);
            CentreOnParent();
        });
    });
}

void CUndoSaveInfoDlg::OnInitPrompt() {
    m_list->DeleteAllItems();
    for (const UndoSaveRow& row : UndoSaveRows(m_rows, m_extraCaption, m_extraValue)) {
        long index = m_list->InsertItem(m_list->GetItemCount(), row.caption);
        m_list->SetItemText(index, 1, row.value);
    }
    m_list->Refresh();
}

void CUndoSaveInfoDlg::OnButton(int id) {
    switch (id) {
        case kYesId: Finish(kResultYes); break;
        case kNoId: Finish(kResultNo); break;
        default: Finish(kResultCancel); break;
    }
}

void CUndoSaveInfoDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
