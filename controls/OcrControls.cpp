#include "controls/OcrControls.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "pages/ui/CreateObject.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <new>

namespace {

constexpr int kOkButtonId = IDOK;

wxTextCtrl* NewEdit(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size) {
    return new wxTextCtrl(parent, id, wxString(), pos, size);
}

wxStaticText* NewLabel(wxWindow* parent, int id, const wxString& text, const wxPoint& pos, const wxSize& size) {
    return new wxStaticText(parent, id, text, pos, size, wxST_NO_AUTORESIZE);
}

// A column of fixed labels, each as wide as the first of them, left of the
// fields they name: when a text the labels show (or may show: `more`) needs more
// room, the column widens to it, everything right of it moves over and the dialog
// grows by as much.
void WidenLabelColumn(wxWindow* dialog, const std::vector<wxWindow*>& labels, const std::vector<wxString>& more = {}) {
    if (labels.empty()) return;
    const wxRect column = labels.front()->GetRect();
    std::vector<wxString> texts = more;
    for (wxWindow* label : labels) texts.push_back(label->GetLabel());
    int need = 0;
    // A pixel each side where the toolkit may round the text's extent up.
    for (const wxString& text : texts) need = std::max(need, labels.front()->GetTextExtent(text).x + 2);
    const int extra = need - column.width;
    if (extra <= 0) return;
    for (wxWindow* child : dialog->GetChildren()) {
        if (child->IsTopLevel()) continue;
        const wxRect at = child->GetRect();
        if (std::find(labels.begin(), labels.end(), child) != labels.end())
            child->SetSize(at.x, at.y, at.width + extra, at.height);
        else if (at.x >= column.GetRight())
            child->Move(at.x + extra, at.y);
    }
    dialog->SetClientSize(dialog->GetClientSize() + wxSize(extra, 0));
}

// Replaces an edit's text without a change event, the caret at its end.
void ReplaceEditText(wxTextCtrl* edit, const wxString& text) {
    edit->ChangeValue(text);
    edit->SetInsertionPointEnd();
}

// The child of a report list that holds its rows (the tallest one; the other is the header).
wxWindow* RowsWindow(wxListCtrl* list) {
    wxWindow* rows = list;
    for (wxWindow* child : list->GetChildren())
        if (rows == list || child->GetSize().y > rows->GetSize().y) rows = child;
    return rows;
}

}  // namespace

// ---- shared editor frame ----

COcrEditorDlg::COcrEditorDlg(wxWindow* parent, CCmdNameXmlInfo* item, const wxString& title, const wxSize& size)
    : CHalvorBaseDlg(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_item(item) {
    SetClientSize(size);
    const wxImage icon = skin::ResourceBitmap(128);
    if (icon.IsOk()) {
        wxIcon i;
        i.CopyFromBitmap(wxBitmap(icon));
        SetIcon(i);
    }
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) OnCancel();
        else e.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOkButtonId);
}

void COcrEditorDlg::OnOK() {
    if (m_item) {
        const wxString value = ComposeValue();
        m_item->SetValue(value, value);
    }
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}

void COcrEditorDlg::OnCancel() {
    if (IsModal()) EndModal(wxID_CANCEL);
    else SetReturnCode(wxID_CANCEL);
}

wxListCtrl* COcrEditorDlg::CreateReportList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    return new wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
}

long COcrEditorDlg::SelectedRow(const wxListCtrl* list) {
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void COcrEditorDlg::SelectRow(wxListCtrl* list, long row) {
    if (row < 0 || row >= list->GetItemCount()) return;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(row);
}

// ---- comparison output ----

CINCCMPControlDlg::CINCCMPControlDlg(wxWindow* parent, CCmdNameXmlInfo* item)
    : COcrEditorDlg(parent, item, TranslateText(wxT("ID_GRPNAME_OCR_INCCMP"), L"比对输出"), wxSize(540, 520)) {
    wxWindow* okLabel = NewLabel(this, kOkLabelId, TranslateText(wxT("ID_INCCMP_OK"), L"比对结果成功字符串"), wxPoint(15, 18),
             wxSize(170, 24));
    m_okEdit = NewEdit(this, kOkTextId, wxPoint(190, 15), wxSize(200, 28));
    wxWindow* ngLabel = NewLabel(this, kNgLabelId, TranslateText(wxT("ID_INCCMP_NG"), L"比对结果失败字符串"),
                                 wxPoint(15, 53), wxSize(170, 24));
    m_ngEdit = NewEdit(this, kNgTextId, wxPoint(190, 50), wxSize(200, 28));
    wxWindow* separatorLabel = NewLabel(this, kSeparatorLabelId, TranslateText(wxT("ID_INCCMP_SEPARATOR"), L"分割符"),
                                        wxPoint(15, 88), wxSize(170, 24));
    m_separatorEdit = NewEdit(this, kSeparatorId, wxPoint(190, 85), wxSize(60, 28));
    m_kinds = new wxChoice(this, kKindsId, wxPoint(15, 128), wxSize(170, 30));
    m_customEdit = NewEdit(this, kCustomId, wxPoint(190, 128), wxSize(200, 28));
    m_add = new CCancelButton(this, kAddId, TranslateText(wxT("ID_IMAGE_Prepro_Add"), L"添加"), wxPoint(410, 127),
                              wxSize(100, 30));
    m_list = CreateReportList(this, kListId, wxPoint(15, 170), wxSize(380, 220));
    m_up = new CCancelButton(this, kUpId, TranslateText(wxT("ID_IMAGE_Prepro_UP"), L"向上"), wxPoint(410, 170),
                             wxSize(100, 30));
    m_down = new CCancelButton(this, kDownId, TranslateText(wxT("ID_IMAGE_Prepro_DOWN"), L"向下"), wxPoint(410, 210),
                               wxSize(100, 30));
    m_delete = new CCancelButton(this, kDeleteId, TranslateText(wxT("ID_IMAGE_Prepro_DEL"), L"删除"),
                                 wxPoint(410, 250), wxSize(100, 30));
    m_preview = NewLabel(this, kPreviewId, wxString(), wxPoint(15, 400), wxSize(500, 56));
    m_ok = new COKButton(this, kOkButtonId, TranslateText(wxT("IDOK"), L"确定"), wxPoint(220, 472), wxSize(100, 32));
    m_list->InsertColumn(0, TranslateText(wxT("ID_INCCMP_NO"), L"序号"), wxLIST_FORMAT_LEFT, 80);
    m_list->InsertColumn(1, TranslateText(wxT("ID_INCCMP_DATA"), L"数据"), wxLIST_FORMAT_LEFT, 200);
    m_list->InsertColumn(2, TranslateText(wxT("ID_INCCMP_SEPARATOR"), L"分隔符"), wxLIST_FORMAT_LEFT, 80);

    m_separatorEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSeparatorChanged(); });
    m_okEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(m_okEdit, true); });
    m_ngEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(m_ngEdit, false); });
    m_customEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        const wxString filtered = FilterSingleByte(m_customEdit->GetValue());
        if (filtered != m_customEdit->GetValue()) ReplaceEditText(m_customEdit, filtered);
    });
    m_okEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        OnOkTextLeft();
    });
    m_ngEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        OnNgTextLeft();
    });
    m_kinds->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowCustomEdit(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); });
    m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); });
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED})
        m_list->Bind(type, [this](wxListEvent& e) {
            e.Skip();
            if (!m_updating) OnItemChanged();
        });
    ApplyDefaultFont();
    WidenLabelColumn(this, {okLabel, ngLabel, separatorLabel});
    Init();
}

void CINCCMPControlDlg::Init() {
    m_model.Open(m_item ? m_item->m_range : wxString(), m_item ? m_item->m_currentValue : wxString());
    m_updating = true;
    m_okEdit->ChangeValue(m_model.okText);
    m_ngEdit->ChangeValue(m_model.ngText);
    m_separatorEdit->ChangeValue(m_model.separator);
    m_updating = false;
    m_okEdit->SetMaxLength(31);
    m_ngEdit->SetMaxLength(31);
    m_separatorEdit->SetMaxLength(1);
    m_customEdit->SetMaxLength(31);
    RefillKindCombo();
    const long rows = static_cast<long>(m_model.Rows().size());
    ShowRows(rows - 1);
    RefreshPreview();
    m_add->Enable(m_model.CanAdd());
}

void CINCCMPControlDlg::RefillKindCombo() {
    const int position = m_kinds->GetSelection();
    const int remembered = position >= 0 && position < static_cast<int>(m_entries.size()) ? m_entries[position] : -1;
    m_entries = m_model.RefillKinds();
    m_kinds->Clear();
    for (int id : m_entries) m_kinds->Append(m_model.FindKind(id)->text);
    const int chosen = OcrCompareModel::ChooseKindEntry(m_entries, remembered, position);
    if (chosen >= 0) m_kinds->SetSelection(chosen);
    ShowCustomEdit();
}

bool CINCCMPControlDlg::ChooseKind(int kindId) {
    const auto found = std::find(m_entries.begin(), m_entries.end(), kindId);
    if (found == m_entries.end()) return false;
    m_kinds->SetSelection(static_cast<int>(found - m_entries.begin()));
    ShowCustomEdit();
    return true;
}

void CINCCMPControlDlg::ShowCustomEdit() {
    const int position = m_kinds->GetSelection();
    const OcrOutputKind* kind =
        position >= 0 && position < static_cast<int>(m_entries.size()) ? m_model.FindKind(m_entries[position]) : nullptr;
    m_customEdit->Show(kind && kind->custom);
}

void CINCCMPControlDlg::ShowRows(long select) {
    m_updating = true;
    const std::vector<OcrCompareRow>& rows = m_model.Rows();
    if (m_list->GetItemCount() != static_cast<int>(rows.size())) {
        m_list->DeleteAllItems();
        for (size_t i = 0; i < rows.size(); ++i) m_list->InsertItem(static_cast<long>(i), rows[i].number);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const long row = static_cast<long>(i);
        m_list->SetItem(row, 0, rows[i].number);
        m_list->SetItem(row, 1, rows[i].data);
        m_list->SetItem(row, 2, rows[i].separator);
        m_list->SetItemData(row, rows[i].kind);
        m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    }
    SelectRow(m_list, select);
    m_updating = false;
    OnItemChanged();
}

void CINCCMPControlDlg::RefreshPreview() {
    m_preview->SetLabel(m_model.Preview(TranslateText(wxT("ID_INCCMP_OK1"), L"成功"),
                                        TranslateText(wxT("ID_INCCMP_NG1"), L"失败")));
}

void CINCCMPControlDlg::OnSeparatorChanged() {
    if (m_updating) return;
    const wxString accepted = OcrCompareModel::AcceptSeparator(m_separatorEdit->GetValue());
    if (accepted != m_separatorEdit->GetValue()) ReplaceEditText(m_separatorEdit, accepted);
    m_model.SetSeparator(accepted);
    ShowRows(SelectedRow(m_list));
    RefreshPreview();
}

void CINCCMPControlDlg::OnTextChanged(wxTextCtrl* edit, bool ok) {
    if (m_updating) return;
    const wxString filtered = FilterSingleByte(edit->GetValue());
    if (filtered != edit->GetValue()) ReplaceEditText(edit, filtered);
    if (ok) m_model.SetOkText(filtered);
    else m_model.SetNgText(filtered);
    RefreshPreview();
}

void CINCCMPControlDlg::OnOkTextLeft() {
    if (!m_okEdit->GetValue().empty()) return;
    m_model.LeaveOkText();
    m_okEdit->ChangeValue(m_model.okText);
    RefreshPreview();
}

void CINCCMPControlDlg::OnNgTextLeft() {
    if (!m_ngEdit->GetValue().empty()) return;
    m_model.LeaveNgText();
    m_ngEdit->ChangeValue(m_model.ngText);
    RefreshPreview();
}

void CINCCMPControlDlg::OnAdd() {
    const int position = m_kinds->GetSelection();
    if (position < 0 || position >= static_cast<int>(m_entries.size())) return;
    const int kind = m_entries[position];
    switch (m_model.Add(kind, m_customEdit->GetValue())) {
    case OcrCompareModel::AddResult::EmptyCustom:
        ShowMessageBox(TranslateText(wxT("ID_INCCMP_ERROR1"), L"自定义数据不能为空!"), MB_OK);
        return;
    case OcrCompareModel::AddResult::Added: break;
    default: return;
    }
    m_updating = true;
    m_separatorEdit->ChangeValue(m_model.separator);
    m_updating = false;
    ShowRows(static_cast<long>(m_model.Rows().size()) - 1);
    if (m_model.FindKind(kind)->unique) RefillKindCombo();
    m_add->Enable(m_model.CanAdd());
    RefreshPreview();
}

void CINCCMPControlDlg::OnDelete() {
    const long row = SelectedRow(m_list);
    if (row < 0) return;
    const int next = m_model.Delete(static_cast<int>(row));
    RefillKindCombo();
    ShowRows(next);
    RefreshPreview();
    m_add->Enable(true);
}

void CINCCMPControlDlg::OnUp() {
    const int moved = m_model.MoveUp(static_cast<int>(SelectedRow(m_list)));
    if (moved < 0) return;
    ShowRows(moved);
    RefreshPreview();
}

void CINCCMPControlDlg::OnDown() {
    const int moved = m_model.MoveDown(static_cast<int>(SelectedRow(m_list)));
    if (moved < 0) return;
    ShowRows(moved);
    RefreshPreview();
}

void CINCCMPControlDlg::OnItemChanged() {
    const int row = static_cast<int>(SelectedRow(m_list));
    m_delete->Enable(row >= 0 && m_model.CanDelete(row));
    m_up->Enable(row >= 0 && m_model.CanMoveUp(row));
    m_down->Enable(row >= 0 && m_model.CanMoveDown(row));
}

// ---- character sets ----

CINCOCHControlDlg::CINCOCHControlDlg(wxWindow* parent, CCmdNameXmlInfo* item)
    : COcrEditorDlg(parent, item, TranslateText(wxT("ID_GRPNAME_OCR_CHAR"), L"字符集管理"), wxSize(540, 420)) {
    m_list = CreateReportList(this, kListId, wxPoint(15, 15), wxSize(400, 260));
    AddColumns(m_list);
    wxWindow* identifierLabel = NewLabel(this, kIdentifierLabelId, TranslateText(wxT("ID_OCR_IDENTIFY"), L"标识"),
                                         wxPoint(15, 293), wxSize(100, 24));
    m_identifier = NewEdit(this, kIdentifierId, wxPoint(120, 290), wxSize(60, 28));
    wxWindow* charactersLabel = NewLabel(this, kCharactersLabelId, TranslateText(wxT("ID_OCR_CHAR_SET"), L"字符集"),
                                         wxPoint(15, 328), wxSize(100, 24));
    m_characters = NewEdit(this, kCharactersId, wxPoint(120, 325), wxSize(295, 28));
    m_add = new CCancelButton(this, kAddId, TranslateText(wxT("IDADD"), L"增加"), wxPoint(425, 290), wxSize(100, 30));
    m_delete =
        new CCancelButton(this, kDeleteId, TranslateText(wxT("IDDELETE"), L"删除"), wxPoint(425, 15), wxSize(100, 30));
    new COKButton(this, kOkButtonId, TranslateText(wxT("IDOK"), L"确定"), wxPoint(220, 372), wxSize(100, 32));
    m_identifier->SetMaxLength(1);
    m_characters->SetMaxLength(32);

    for (wxTextCtrl* edit : {m_identifier, m_characters})
        edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEditChanged(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED})
        m_list->Bind(type, [this](wxListEvent& e) {
            e.Skip();
            if (!m_updating) OnItemChanged();
        });
    ApplyDefaultFont();
    WidenLabelColumn(this, {identifierLabel, charactersLabel});

    if (m_item) {
        ReadOcrItemRangeZA(m_item->m_range, m_minItems, m_maxItems);
        m_sets = ParseOcrCharsets(m_item->m_currentValue);
        for (const OcrCharset& set : m_sets) AddRow(m_list, set);
    }
    m_add->Disable();
    m_delete->Disable();
}

void CINCOCHControlDlg::AddColumns(wxListCtrl* list) {
    list->InsertColumn(0, TranslateText(wxT("ID_OCR_IDENTIFY"), L"标识"), wxLIST_FORMAT_LEFT, 140);
    list->InsertColumn(1, TranslateText(wxT("ID_OCR_CHAR_SET"), L"字符集"), wxLIST_FORMAT_LEFT, 240);
}

void CINCOCHControlDlg::ParseValue(wxListCtrl* list, const wxString& value) {
    for (const OcrCharset& set : ParseOcrCharsets(value)) AddRow(list, set);
}

void CINCOCHControlDlg::AddRow(wxListCtrl* list, const OcrCharset& set) {
    const long row = list->InsertItem(list->GetItemCount(), set.identifier);
    list->SetItem(row, 1, OcrCharsetColumnText(set));
}

void CINCOCHControlDlg::OnEditChanged() {
    if (m_updating) return;
    const OcrCharsetTyping t =
        EvaluateCharsetTyping(m_sets, m_maxItems, m_identifier->GetValue(), m_characters->GetValue());
    m_updating = true;
    if (t.clearIdentifier) ReplaceEditText(m_identifier, wxString());
    if (t.filterCharacters && t.characters != m_characters->GetValue()) ReplaceEditText(m_characters, t.characters);
    m_updating = false;
    m_add->Enable(t.addEnabled);
}

void CINCOCHControlDlg::OnAdd() {
    const OcrCharset set{m_identifier->GetValue(), m_characters->GetValue()};
    if (set.identifier.empty() || set.characters.empty()) return;
    m_sets.push_back(set);
    AddRow(m_list, set);
    m_updating = true;
    m_identifier->ChangeValue(wxString());
    m_characters->ChangeValue(wxString());
    m_updating = false;
    m_add->Disable();
    const bool room = static_cast<int>(m_sets.size()) < m_maxItems;
    m_identifier->Enable(room);
    m_characters->Enable(room);
}

void CINCOCHControlDlg::OnDelete() {
    const long row = SelectedRow(m_list);
    if (row < 0 || row >= static_cast<long>(m_sets.size())) return;
    m_updating = true;
    m_sets.erase(m_sets.begin() + row);
    m_list->DeleteItem(row);
    SelectRow(m_list, std::min(row, static_cast<long>(m_list->GetItemCount()) - 1));
    m_updating = false;
    OnItemChanged();
    m_identifier->Enable();
    m_characters->Enable();
}

void CINCOCHControlDlg::OnItemChanged() {
    const long row = SelectedRow(m_list);
    m_delete->Enable(row >= 0 && row >= m_minItems);
}

// ---- one line rule ----

CINCORURuleControlDlg::CINCORURuleControlDlg(wxWindow* parent, CCmdNameXmlInfo* incochItem, int type,
                                             const wxString& text)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_GRPNAME_OCR_INCORU"), L"校验规则"), wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_incochItem(incochItem), m_type(type), m_text(text) {
    SetClientSize(wxSize(440, 440));
    const wxImage icon = skin::ResourceBitmap(128);
    if (icon.IsOk()) {
        wxIcon i;
        i.CopyFromBitmap(wxBitmap(icon));
        SetIcon(i);
    }
    wxWindow* ruleLabel =
        NewLabel(this, kRuleLabelId, TranslateText(wxT("ID_OCR_INCORU"), L"匹配规则"), wxPoint(15, 18), wxSize(120, 24));
    m_typeList = new wxChoice(this, kTypeId, wxPoint(140, 15), wxSize(200, 30));
    m_typeName = NewLabel(this, kTypeNameId, wxString(), wxPoint(15, 58), wxSize(120, 24));
    m_charEdit = NewEdit(this, kCharEditId, wxPoint(140, 55), wxSize(280, 28));
    m_allEdit = NewEdit(this, kAllEditId, wxPoint(140, 55), wxSize(280, 28));
    m_list = new wxListCtrl(this, kListId, wxPoint(15, 100), wxSize(410, 270),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    m_ok = new COKButton(this, kOkButtonId, TranslateText(wxT("IDOK"), L"确定"), wxPoint(110, 392), wxSize(100, 32));
    new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), L"取消"), wxPoint(230, 392), wxSize(100, 32));
    CINCOCHControlDlg::AddColumns(m_list);
    m_charEdit->SetMaxLength(32);
    m_allEdit->SetMaxLength(32);

    m_typeList->Append(OcrRuleTypeName(1));
    m_typeList->Append(OcrRuleTypeName(2));
    if (m_type == 2) {
        m_typeList->SetSelection(1);
        m_allEdit->ChangeValue(m_text);
    } else {
        m_type = 1;
        m_typeList->SetSelection(0);
        m_charEdit->ChangeValue(m_text);
    }
    ShowRuleType(m_type);
    if (m_incochItem) CINCOCHControlDlg::ParseValue(m_list, m_incochItem->m_currentValue);

    m_typeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTypeChosen(); });
    m_charEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnRuleEdited(m_charEdit, 1); });
    m_allEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnRuleEdited(m_allEdit, 2); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOkButtonId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal()) EndModal(wxID_CANCEL);
    });
    ApplyDefaultFont();
    // The type's name below the rule's label shows either type.
    WidenLabelColumn(this, {ruleLabel, m_typeName}, {OcrRuleTypeName(1), OcrRuleTypeName(2)});
}

int CINCORURuleControlDlg::ShowModal() {
    if (!m_incochItem) return wxID_CANCEL;
    return CHalvorBaseDlg::ShowModal();
}

void CINCORURuleControlDlg::ShowRuleType(int type) {
    wxTextCtrl* shown = type == 2 ? m_allEdit : m_charEdit;
    wxTextCtrl* hidden = type == 2 ? m_charEdit : m_allEdit;
    m_typeName->SetLabel(OcrRuleTypeName(type == 2 ? 2 : 1));
    hidden->Hide();
    shown->Show();
    m_ok->Enable(!shown->GetValue().empty());
}

void CINCORURuleControlDlg::OnTypeChosen() { ShowRuleType(m_typeList->GetSelection() == 1 ? 2 : 1); }

void CINCORURuleControlDlg::OnRuleEdited(wxTextCtrl* edit, int type) {
    if (m_updating || (m_typeList->GetSelection() == 1 ? 2 : 1) != type) return;
    const wxString filtered = FilterSingleByte(edit->GetValue());
    if (filtered != edit->GetValue()) {
        m_updating = true;
        ReplaceEditText(edit, filtered);
        m_updating = false;
    }
    m_ok->Enable(!filtered.empty());
}

void CINCORURuleControlDlg::OnOK() {
    m_type = m_typeList->GetSelection() == 1 ? 2 : 1;
    m_text = (m_type == 2 ? m_allEdit : m_charEdit)->GetValue();
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}

// ---- line rules ----

CINCORUControlDlg::CINCORUControlDlg(wxWindow* parent, CCmdNameXmlInfo* item)
    : COcrEditorDlg(parent, item, TranslateText(wxT("ID_GRPNAME_OCR_INCORU"), L"校验规则"), wxSize(540, 380)) {
    m_list = CreateReportList(this, kListId, wxPoint(15, 15), wxSize(400, 300));
    m_list->InsertColumn(0, TranslateText(wxT("ID_OCR_LINE"), L"行数"), wxLIST_FORMAT_LEFT, 140);
    m_list->InsertColumn(1, TranslateText(wxT("ID_OCR_RULE"), L"规则"), wxLIST_FORMAT_LEFT, 240);
    m_add = new CCancelButton(this, kAddId, TranslateText(wxT("IDADD"), L"增加"), wxPoint(425, 15), wxSize(100, 30));
    m_delete =
        new CCancelButton(this, kDeleteId, TranslateText(wxT("IDDELETE"), L"删除"), wxPoint(425, 55), wxSize(100, 30));
    new COKButton(this, kOkButtonId, TranslateText(wxT("IDOK"), L"确定"), wxPoint(220, 332), wxSize(100, 32));
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED})
        m_list->Bind(type, [this](wxListEvent& e) {
            e.Skip();
            OnItemChanged();
        });
    // A click on a row: which column it hit decides (the rule column opens the rule).
    RowsWindow(m_list)->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        int flags = 0;
        const long row = m_list->HitTest(e.GetPosition(), flags);
        const int column = e.GetPosition().x < m_list->GetColumnWidth(0) ? 0 : 1;
        if (row >= 0) CallAfter([this, row, column] { OnListClick(row, column); });
    });
    ApplyDefaultFont();
    m_delete->Disable();
    if (m_item) {
        ReadOcrItemRangeZA(m_item->m_range, m_minItems, m_maxItems);
        for (const OcrLineRule& rule : ParseOcrLineRules(m_item->m_currentValue)) AddRow(rule);
        if (m_item->m_cmdObject && m_item->m_cmdObject->GetPageDescription())
            m_incochItem = m_item->m_cmdObject->GetPageDescription()->FindCommand(wxT("INCOCH"));
    }
    m_add->Enable(static_cast<int>(m_rules.size()) != m_maxItems);
}

void CINCORUControlDlg::AddRow(const OcrLineRule& rule) {
    const long row = m_list->InsertItem(m_list->GetItemCount(), OcrLineLabel(m_list->GetItemCount()));
    m_list->SetItem(row, 1, OcrRuleTypeName(rule.type));
    m_rules.push_back(rule);
}

void CINCORUControlDlg::OnAdd() {
    CINCORURuleControlDlg rule(this, m_incochItem, 1, wxString());
    if (rule.ShowModal() != wxID_OK) return;
    AddRow({rule.GetType(), rule.GetText()});
    if (static_cast<int>(m_rules.size()) == m_maxItems) m_add->Disable();
}

void CINCORUControlDlg::OnListClick(long row, int column) {
    if (column != 1 || row < 0 || row >= static_cast<long>(m_rules.size())) return;
    CINCORURuleControlDlg editor(this, m_incochItem, m_rules[row].type, m_rules[row].text);
    if (editor.ShowModal() != wxID_OK) return;
    m_rules[row] = {editor.GetType(), editor.GetText()};
    if (editor.GetType() == 1 || editor.GetType() == 2) m_list->SetItem(row, 1, OcrRuleTypeName(editor.GetType()));
}

void CINCORUControlDlg::OnDelete() {
    const long row = SelectedRow(m_list);
    if (row < 0 || row >= static_cast<long>(m_rules.size())) return;
    m_rules.erase(m_rules.begin() + row);
    m_list->DeleteItem(row);
    for (long i = row; i < m_list->GetItemCount(); ++i) m_list->SetItem(i, 0, OcrLineLabel(static_cast<int>(i)));
    SelectRow(m_list, std::min(row, static_cast<long>(m_list->GetItemCount()) - 1));
    m_add->Enable();
    OnItemChanged();
}

void CINCORUControlDlg::OnItemChanged() {
    const long row = SelectedRow(m_list);
    m_delete->Enable(row >= 0 && row >= m_minItems);
}

// ---- the row ----

COcrButtonControl::COcrButtonControl() : m_buttonWidth(ScaleToScreen(75)) {}

COcrButtonControl::~COcrButtonControl() { DestroyWindow(m_button.get()); }

void COcrButtonControl::ShowValue(int) { ClearChangedMarkOnShow(*this); }

bool COcrButtonControl::CreateLabelAndButton() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    const wxString caption = TranslateText(wxT("ID_GRPNAME_OCR_SET"), L"设置");
    CCancelButton* button = CreateButton(AllocateWindowId(), caption, item);
    SetValueWindow(button);
    button->SetFont(RowFont());
    m_buttonWidth = std::max(m_buttonWidth, MeasureWindowText(caption, button).x + 20);
    m_button = button;
    return true;
}

void COcrButtonControl::LayoutLabelAndButton(const RowRect& rect) {
    if (!GetPage()) return;
    const RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), GetRowHeight()});
    PlaceWindow(m_button.get(), {f.labelX + GetLabelWidth() + GetValueWidth() - m_buttonWidth + 10,
                                 f.top + (GetRowHeight() - g_rowHeight) / 2, m_buttonWidth, g_rowHeight});
}

template <class Button>
CControlBase* COcrControl<Button>::CreateInstance() {
    return new (std::nothrow) COcrControl<Button>;
}

template class COcrControl<CButtonINCCMP>;
template class COcrControl<CButtonINCOCH>;
template class COcrControl<CButtonINCORU>;

void RegisterOcrControls() {
    RegisterControlType(wxT("INCCMP"), CINCCMPControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("INCOCH"), CINCOCHControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("INCORU"), CINCORUControl::CreateInstance, DestroyControlObject);
}
