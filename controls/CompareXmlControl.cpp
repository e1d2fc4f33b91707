/*
 * Compares the settings with the values of a chosen file and copies the file's values into the
 * ticked ones. Choosing a file fills m_values, which the filter, page-entry and clone handlers all
 * depend on; while it is empty they build no rows. Rows come from BuildCompareXmlRows, either in a
 * wait dialog or directly, and go into the same list class as the default comparison. The row
 * class creates the dialog, stretches it down the page and passes refreshes on to it.
 */
#include "controls/CompareXmlControl.h"

#include "controls/ButtonControls.h"
#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <new>

namespace {

// `path` is written only after OK, so a cancelled dialog leaves the caller's string alone.
bool ChooseSettingsFile(wxWindow* parent, wxString& path) {
    wxFileDialog dlg(parent, wxString(), wxString(), wxString(), wxT("Vendrix Files (*.xml)|*.xml"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return false;
    path = dlg.GetPath();
    return true;
}

}  // namespace

// The file dialog is only the initial chooser; SetPathChooser can put another function in its
// place, for instance one that returns a fixed path without showing a window.
CCompareXmlDlg::CCompareXmlDlg(wxWindow* parent, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, wxID_ANY), m_item(item), m_chooser(ChooseSettingsFile) {
    m_path = new wxTextCtrl(this, kPathId, wxString());
    m_browse = new CCancelButton(this, kBrowseId, TranslateText(wxT("ID_CMP_BROWSE"), wxString(L"浏览文件")));
    m_showMatched = new wxCheckBox(this, kShowMatchedId,
                                   TranslateText(wxT("ID_CMP_SHOWMATCHED"), wxString(L"显示匹配设置")));
    m_showUnmatched = new wxCheckBox(this, kShowUnmatchedId,
                                     TranslateText(wxT("ID_CMP_SHOWUNMATCHED"), wxString(L"显示不匹配设置")));
    m_selectAll = new wxCheckBox(this, kSelectAllId, TranslateText(wxT("ID_CMP_ALLSELECT"), wxString(L"全选")));
    m_clone = new CCancelButton(this, kCloneId, TranslateText(wxT("ID_CMP_CLONE"), wxT("Clone")));
    m_list = new CCompareList(this, kListId, wxT("XML"));
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    m_showMatched->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowFilterChanged(); });
    m_showUnmatched->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowFilterChanged(); });
    m_selectAll->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSelectAll(); });
    m_clone->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClone(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

// Two strips lie above the list: path and browse button at y 2, boxes and clone button at y 28.
// For a width of 500 the path runs from 2 to 360 and the browse button from 378 to 498. Boxes that
// wrap push the list down through boxesBottom, while the clone button stays on the first line of
// boxes.
void CCompareXmlDlg::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int w = client.x;
    m_path->SetSize(2, 2, std::max(w - 142, 0), 24);
    m_browse->SetSize(w - 122, 2, 120, 24);
    const int boxesBottom = PlaceCompareCheckBoxes({m_showMatched, m_showUnmatched, m_selectAll}, w, 28);
    m_clone->SetSize(w - 80, 28, 78, 24);
    m_list->SetSize(2, boxesBottom + 2, std::max(w - 4, 0), std::max(client.y - boxesBottom - 4, 0));
}

int CCompareXmlDlg::NeededWidth() const {
    return CompareCheckBoxesWidth({m_showMatched, m_showUnmatched, m_selectAll});
}

void CCompareXmlDlg::OnBrowse() {
    wxString path;
    // Calling an empty std::function throws, hence the test before the call. A cancelled choice
    // changes nothing.
    if (m_chooser && m_chooser(this, path)) OpenChosenFile(path);
}

// Keeping the old comparison depends on LoadCompareFile leaving m_values untouched whenever it
// returns false; keep to that if the loader changes.
void CCompareXmlDlg::OpenChosenFile(const wxString& path) {
    // A refused file keeps the comparison there is and says which file it was.
    if (!LoadCompareFile(path, m_values)) {
        ShowMessageBox(wxString::Format(
            TranslateText(wxT("ID_CMP_FILE_ERROR"), wxString(L"不是可以比较的设置文件, 保留原来的比较: %s")), path));
        return;
    }
    // Set only after a successful load, so the field names the file being compared. ChangeValue,
    // unlike SetValue, sends no text event.
    m_path->ChangeValue(path);
    RefreshFromChecks();
}

void CCompareXmlDlg::RefreshFromChecks() {
    const bool unmatched = m_showUnmatched->GetValue(), matched = m_showMatched->GetValue();
    std::vector<CompareRow> rows;
    CCmdNameXmlInfo* item = m_item;
    const CompareFileValues* values = &m_values;
    // The task reads m_values through a pointer and writes the local `rows` by reference, so
    // neither may be touched until RunInWaitDialog returns. The list is filled after that, with
    // every tick reset to the select-all state.
    RunInWaitDialog(GetParent(), nullptr, [&rows, item, values, unmatched, matched] {
        rows = BuildCompareXmlRows(item, *values, unmatched, matched);
        return true;
    });
    m_list->SetRows(std::move(rows), m_selectAll->GetValue());
}

void CCompareXmlDlg::RefreshList(bool showUnmatched, bool showMatched) {
    m_list->SetRows(BuildCompareXmlRows(m_item, m_values, showUnmatched, showMatched), m_selectAll->GetValue());
}

// Without file values the list stays as it is, but the clicked box keeps its new state. The next
// file opened is then filtered by it, since RefreshFromChecks reads the boxes afresh.
void CCompareXmlDlg::OnShowFilterChanged() {
    if (m_values.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_CMP_BROWSE_ERROR"), wxString(L"请选择XML文件!")), MB_OK);
        return;
    }
    RefreshFromChecks();
}

// The rows are a snapshot, so they are rebuilt on entry to pick up settings changed in the
// meantime. Ticks set by hand are lost in this. Entry is never refused.
bool CCompareXmlDlg::OnPageEnter() {
    if (!m_values.empty()) RefreshFromChecks();
    return true;
}

void CCompareXmlDlg::OnSelectAll() { m_list->TickAll(m_selectAll->GetValue()); }

void CCompareXmlDlg::OnClone() {
    if (m_values.empty()) return;
    // The ticked items are gathered before RefreshList replaces the rows. With only the unmatched
    // box set, a setting that now equals the file's value drops out of the rebuilt list.
    CloneFileValues(m_list->TickedItems(), m_values);
    RefreshList(m_showUnmatched->GetValue(), m_showMatched->GetValue());
}

// ---- the row

CCompareXmlControl::CCompareXmlControl() {
    SetRowHeight(ScaleToScreen(100));
    SetValueWidth(ScaleToScreen(400));
}

CControlBase* CCompareXmlControl::CreateInstance() { return new (std::nothrow) CCompareXmlControl; }

// The dialog belongs to the page as its child window. m_dialog is a weak reference, so the later
// methods see null, not a dangling pointer, after the page has destroyed it.
bool CCompareXmlControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    auto* dialog = new CCompareXmlDlg(GetPage(), GetItem());
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

bool CCompareXmlControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

void CCompareXmlControl::Layout(const RowRect& rect) { LayoutDialogToPageBottom(*this, m_dialog.get(), rect, 0); }

int CCompareXmlControl::GetValueWidth() const {
    return std::max(CControlBase::GetValueWidth(), m_dialog ? m_dialog->NeededWidth() : 0);
}
