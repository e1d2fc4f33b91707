#include "controls/CodeTableControls.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <new>

namespace {

enum { kTypeId = 1054, kLengthId = 1101, kMinId = 1102, kTextId = 1668, kNumberId = 1670, kDeleteId = 1078,
       kUpId = 1079, kDownId = 1080, kAddId = 1077, kCodeNumberId = 1164, kMaxLabelId = 1165, kMinLabelId = 1166 };

// Digits only; the lengths may be emptied (an empty length means "no entry").
wxTextCtrl* NewLengthEdit(wxWindow* parent, int id, unsigned long maxDigits) {
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxTextValidator(wxFILTER_DIGITS));
    edit->SetMaxLength(maxDigits);
    return edit;
}

ComboBoxUnSupportedWheel* NewTypeList(wxWindow* parent, const std::vector<SymbologyPair>& pairs) {
    auto* list = new ComboBoxUnSupportedWheel(parent, kTypeId);
    for (const SymbologyPair& pair : pairs) list->Append(pair.name);
    if (!pairs.empty()) list->SetSelection(0);
    return list;
}

void SelectType(ComboBoxUnSupportedWheel* list, int type) {
    if (type >= 0 && type < static_cast<int>(list->GetCount())) list->SetSelection(type);
    else list->SetSelection(wxNOT_FOUND);
}

// Puts the text without a change notification, and only when it differs (a
// field being typed in keeps its caret).
void ShowText(wxTextCtrl* edit, const wxString& text) {
    if (edit->GetValue() != text) edit->ChangeValue(text);
}

template <class Row>
int IndexOf(const std::vector<Row*>& rows, const Row* row) {
    auto it = std::find(rows.begin(), rows.end(), row);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void CommitIfChanged(CCmdNameXmlInfo* item, const wxString& value) {
    if (item && value != item->m_currentValue) item->SetValue(value, value);
}

}  // namespace

// ---- multi-code row

CMultiBarCodeSettingsUnitDlg::CMultiBarCodeSettingsUnitDlg(CMultiBarCodeSettingsControlDlg* table,
                                                           const std::vector<SymbologyPair>& offered)
    : CHalvorBasePage(table, wxID_ANY), m_table(table) {
    m_number = new wxStaticText(this, kNumberId, wxString());
    m_type = NewTypeList(this, offered);
    m_length = NewLengthEdit(this, kLengthId, 4);
    m_text = new wxTextCtrl(this, kTextId, wxString());
    const wxString captions[3] = {TranslateText(wxT("IDDELETE"), wxString(L"删除")),
                                  TranslateText(wxT("ID_DRIVERLICENSE_UP"), wxString(L"上移")),
                                  TranslateText(wxT("ID_DRIVERLICENSE_DOWN"), wxString(L"下移"))};
    const int ids[3] = {kDeleteId, kUpId, kDownId};
    for (int i = 0; i < 3; ++i) m_buttons[i] = new CCancelButton(this, ids[i], captions[i]);
    ApplyDefaultFont();

    // Structural changes run after the click, when no handler of this row is on the stack.
    m_buttons[0]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int i = Index();
        m_table->CallAfter([t = m_table, i] { t->DeleteRow(i); });
    });
    m_buttons[1]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_table->MoveRow(Index(), -1); });
    m_buttons[2]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_table->MoveRow(Index(), 1); });
    m_type->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (!m_quiet) m_table->BuildValue();
    });
    m_length->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        if (!m_quiet) m_table->BuildValue();
    });
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_quiet) CheckText();
    });
    m_text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        if (m_quiet) return;
        CheckText();
        m_table->BuildValue();
    });
}

int CMultiBarCodeSettingsUnitDlg::Index() const { return IndexOf(m_table->Rows(), this); }

void CMultiBarCodeSettingsUnitDlg::CheckText() {
    const wxString text = m_text->GetValue();
    if (IsAcceptedCodeCharacter(text)) m_lastText = text;
    else m_text->ChangeValue(m_lastText);
}

void CMultiBarCodeSettingsUnitDlg::SetRowNumber(int number) { m_number->SetLabel(wxString::Format(wxT("%d"), number)); }

void CMultiBarCodeSettingsUnitDlg::ShowRow(const MultiCodeRow& row) {
    m_quiet = true;
    SelectType(m_type, row.type);
    ShowText(m_length, row.length);
    ShowText(m_text, row.character);
    m_lastText = row.character;
    m_quiet = false;
}

MultiCodeRow CMultiBarCodeSettingsUnitDlg::ReadRow() const {
    return {m_type->GetSelection(), m_length->GetValue(), m_text->GetValue()};
}

void CMultiBarCodeSettingsUnitDlg::RecalcLayout() {
    if (!m_buttons[2]) return;
    const wxRect c = GetClientRect();
    const int gap = ScaleToScreen(4), top = c.y + 4, height = std::max(c.height - 4, 0);
    int x = c.x;
    auto place = [&](wxWindow* w, int width, int extra = 0) {
        w->SetSize(x, top, width, height + extra);
        x += width + gap;
    };
    place(m_number, ScaleToScreen(40));
    place(m_type, ScaleToScreen(100));
    place(m_length, ScaleToScreen(80));
    place(m_text, ScaleToScreen(80));
    for (CCancelButton* b : m_buttons) place(b, ScaleToScreen(80));
}

// ---- multi-code table

CMultiBarCodeSettingsControlDlg::CMultiBarCodeSettingsControlDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CScrollingTable(parent, id), m_item(item),
      m_model(LoadSymbologyPairs(true), ParseMultiCodeRange(item ? RawRangeText(*item) : wxString())),
      m_rowHeight(ScaleToScreen(30)) {
    const wxChar* keys[4] = {wxT("ID_STRING_MULTICODE_ID"), wxT("ID_STRING_MULTICODE_TYPE"),
                             wxT("ID_STRING_MULTICODE_LENGTH"), wxT("ID_STRING_MULTICODE_STRING")};
    const int ids[4] = {kNumberId, 1145, 1169, 1671};
    for (int i = 0; i < 4; ++i) m_headers[i] = new wxStaticText(this, ids[i], TranslateText(keys[i], wxString()));
    m_add = new COKButton(this, kAddId, TranslateText(wxT("IDADD"), wxString()));
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    ApplyDefaultFont();
    if (m_item) {
        const MultiCodeRange range = ParseMultiCodeRange(RawRangeText(*m_item));
        if (range.complete) {
            m_item->m_minimum = range.minimum;
            m_item->m_maximum = range.maximum;
        }
        ShowTable(m_item->m_currentValue);
    }
}

void CMultiBarCodeSettingsControlDlg::ShowTable(const wxString& value) {
    m_model.Show(value);
    PushRows();
    // A shown value that rebuilds differently becomes a pending change; one
    // the table cannot judge (no bounds in the range) is left as it is.
    if (m_model.RewritesShownValue()) CommitIfChanged(m_item, m_model.Build());
}

void CMultiBarCodeSettingsControlDlg::PullRows() {
    for (size_t i = 0; i < m_rows.size() && i < m_model.Rows().size(); ++i) m_model.Rows()[i] = m_rows[i]->ReadRow();
}

void CMultiBarCodeSettingsControlDlg::PushRows() {
    const std::vector<MultiCodeRow>& rows = m_model.Rows();
    while (m_rows.size() > rows.size()) {
        m_rows.back()->Destroy();
        m_rows.pop_back();
    }
    while (m_rows.size() < rows.size()) {
        auto* row = new CMultiBarCodeSettingsUnitDlg(this, m_model.Offered());
        m_rows.push_back(row);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        m_rows[i]->ShowRow(rows[i]);
        m_rows[i]->Show();
    }
    ShowEnd();
}

void CMultiBarCodeSettingsControlDlg::BuildValue() {
    PullRows();
    CommitIfChanged(m_item, m_model.Build());
}

void CMultiBarCodeSettingsControlDlg::OnAdd() {
    PullRows();
    if (!m_model.AddRow()) return;
    PushRows();
    BuildValue();
}

void CMultiBarCodeSettingsControlDlg::DeleteRow(int index) {
    PullRows();
    if (!m_model.DeleteRow(index)) return;
    PushRows();
    BuildValue();
}

void CMultiBarCodeSettingsControlDlg::MoveRow(int index, int step) {
    PullRows();
    if (!(step < 0 ? m_model.MoveUp(index) : m_model.MoveDown(index))) return;
    PushRows();
    BuildValue();
}

int CMultiBarCodeSettingsControlDlg::ContentHeight() const {
    return m_rowHeight * static_cast<int>(m_rows.size()) + 32;
}

void CMultiBarCodeSettingsControlDlg::RecalcLayout() { PlaceRows(); }

void CMultiBarCodeSettingsControlDlg::PlaceRows() {
    if (!m_add) return;
    const wxRect c = GetClientRect();
    const int y = c.y - GetScrollPosition(), height = ScaleToScreen(30), gap = 4;
    const int widths[5] = {ScaleToScreen(40), ScaleToScreen(100), ScaleToScreen(80), ScaleToScreen(80),
                           ScaleToScreen(80)};
    wxWindow* header[5] = {m_headers[0], m_headers[1], m_headers[2], m_headers[3], m_add};
    int x = c.x;
    for (int i = 0; i < 5; ++i) {
        header[i]->SetSize(x, y, widths[i], height);
        x += widths[i] + gap;
    }
    const int first = y + ScaleToScreen(32);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->SetSize(0, first + static_cast<int>(i) * m_rowHeight, c.width, m_rowHeight);
        m_rows[i]->SetRowNumber(static_cast<int>(i) + m_model.FirstId());
    }
}

CControlBase* CMultiBarCodeSettingsControl::CreateInstance() { return new (std::nothrow) CMultiBarCodeSettingsControl; }

CMultiBarCodeSettingsControl::CMultiBarCodeSettingsControl() { SetRowHeight(ScaleToScreen(360)); }

CMultiBarCodeSettingsControl::~CMultiBarCodeSettingsControl() { DestroyWindow(m_dialog.get()); }

bool CMultiBarCodeSettingsControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CMultiBarCodeSettingsControlDlg(GetPage(), AllocateWindowId(), item);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    CControlBase::SetLabelWidth(ScaleToScreen(120));
    SetValueWidth(ScaleToScreen(400));
    return true;
}

void CMultiBarCodeSettingsControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (!m_dialog || !GetItem()) return;
    GetItem()->RefreshChangedMark();
    m_dialog->ShowTable(GetItem()->GetValueByKind(kind));
}

bool CMultiBarCodeSettingsControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

void CMultiBarCodeSettingsControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    SetValueWidth(ScaleToScreen(540) - width);
}

void CMultiBarCodeSettingsControl::Layout(const RowRect& rect) {
    LayoutEmbeddedDialogIfParent(*this, m_dialog.get(), rect);
}

// ---- code-type row

CCodeMultiUnitDlg::CCodeMultiUnitDlg(CCodeMultiControlDlg* table, const std::vector<SymbologyPair>& symbologies)
    : CHalvorBasePage(table, wxID_ANY), m_table(table) {
    m_quiet = true;
    m_number = new wxStaticText(this, kCodeNumberId, wxString());
    m_type = NewTypeList(this, symbologies);
    m_minLabel = new wxStaticText(this, kMinLabelId, TranslateText(wxT("ID_FRDTEXT_128MIN"), wxString(L"最小长度")));
    m_min = NewLengthEdit(this, kMinId, 5);
    m_maxLabel = new wxStaticText(this, kMaxLabelId, TranslateText(wxT("ID_FRDTEXT_128MAX"), wxString(L"最大长度")));
    m_max = NewLengthEdit(this, kLengthId, 5);
    ApplyDefaultFont();
    m_type->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (!m_quiet) m_table->OnTypeChanged(Index());
    });
    for (wxTextCtrl* edit : {m_max, m_min}) {
        edit->Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) {
            if (!m_quiet) m_table->OnLengthTyped(Index(), edit);
        });
        edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            if (m_quiet) return;
            // Rows may go or move: that waits until the focus has moved.
            wxWeakRef<CCodeMultiUnitDlg> self(this);
            m_table->CallAfter([self, t = m_table] {
                if (self) t->OnLengthLeft(self->Index());
            });
        });
    }
    m_quiet = false;
}

int CCodeMultiUnitDlg::Index() const { return IndexOf(m_table->Rows(), this); }

void CCodeMultiUnitDlg::SetCodeRowNumber(int number) {
    m_number->SetLabel(
        wxString::Format(wxT("%s%d"), TranslateText(wxT("ID_UNDODLG_BARCODETYPE"), wxString(L"条码类型")), number));
}

void CCodeMultiUnitDlg::ShowRow(const CodeListRow& row) {
    m_quiet = true;
    SelectType(m_type, row.type);
    ShowText(m_max, row.maxText);
    ShowText(m_min, row.minText);
    m_quiet = false;
}

CodeListRow CCodeMultiUnitDlg::ReadRow() const { return {m_type->GetSelection(), m_max->GetValue(), m_min->GetValue()}; }

void CCodeMultiUnitDlg::RecalcLayout() {
    if (!m_max) return;
    const wxRect c = GetClientRect();
    const int top = c.y + 4, height = std::max(c.height - 4, 0), wide = ScaleToScreen(700);
    int x = c.x + 4 + (c.width > wide ? (c.width - wide) / 2 : 0);
    auto place = [&](wxWindow* w, int width) {
        w->SetSize(x, top, width, height);
        x += width + 4;
    };
    place(m_number, ScaleToScreen(100));
    place(m_type, ScaleToScreen(200));
    for (wxWindow* w : {static_cast<wxWindow*>(m_minLabel), static_cast<wxWindow*>(m_min),
                        static_cast<wxWindow*>(m_maxLabel), static_cast<wxWindow*>(m_max)})
        place(w, ScaleToScreen(100));
}

// ---- code-type table

namespace {

int ItemRowLimit(const CCmdNameXmlInfo* item) {
    return item ? item->m_maximum - item->m_minimum + 1 : CodeListTable::kDefaultMaxRows;
}

}  // namespace

CCodeMultiControlDlg::CCodeMultiControlDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CScrollingTable(parent, id), m_item(item), m_model(LoadSymbologyPairs(false), ItemRowLimit(item)),
      m_rowHeight(ScaleToScreen(26)) {
    if (m_item) ShowCodeList(m_item->m_currentValue);
}

void CCodeMultiControlDlg::ShowCodeList(const wxString& value) {
    m_model.Show(value);
    SyncRows();
    BuildCodeListValue();
}

void CCodeMultiControlDlg::BuildCodeListValue() { CommitIfChanged(m_item, m_model.Build()); }

void CCodeMultiControlDlg::PullRow(int index) {
    if (index >= 0 && index < static_cast<int>(m_rows.size()) && index < static_cast<int>(m_model.Rows().size()))
        m_model.Rows()[static_cast<size_t>(index)] = m_rows[static_cast<size_t>(index)]->ReadRow();
}

void CCodeMultiControlDlg::SyncRows() {
    const std::vector<CodeListRow>& rows = m_model.Rows();
    while (m_rows.size() > rows.size()) {
        m_rows.back()->Destroy();
        m_rows.pop_back();
    }
    while (m_rows.size() < rows.size()) m_rows.push_back(new CCodeMultiUnitDlg(this, m_model.Symbologies()));
    for (size_t i = 0; i < rows.size(); ++i) {
        m_rows[i]->ShowRow(rows[i]);
        m_rows[i]->Show();
    }
    ShowEnd();
}

void CCodeMultiControlDlg::OnLengthTyped(int index, wxWindow* field) {
    PullRow(index);
    if (!m_model.OnLengthTyped()) return;
    SyncRows();
    if (field) field->SetFocus();
}

void CCodeMultiControlDlg::OnLengthLeft(int index) {
    if (index < 0) return;
    PullRow(index);
    m_model.OnLengthLeft(index);
    SyncRows();
    BuildCodeListValue();
}

void CCodeMultiControlDlg::OnTypeChanged(int index) {
    PullRow(index);
    BuildCodeListValue();
}

int CCodeMultiControlDlg::ContentHeight() const { return m_rowHeight * static_cast<int>(m_rows.size()); }

void CCodeMultiControlDlg::RecalcLayout() { PlaceRows(); }

void CCodeMultiControlDlg::PlaceRows() {
    const wxRect c = GetClientRect();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->SetSize(0, static_cast<int>(i) * m_rowHeight - GetScrollPosition(), c.width, m_rowHeight);
        m_rows[i]->SetCodeRowNumber(static_cast<int>(i) + 1);
    }
}

CControlBase* CCodeMultiControl::CreateInstance() { return new (std::nothrow) CCodeMultiControl; }

CCodeMultiControl::CCodeMultiControl() { SetRowHeight(ScaleToScreen(270)); }

CCodeMultiControl::~CCodeMultiControl() { DestroyWindow(m_dialog.get()); }

bool CCodeMultiControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CCodeMultiControlDlg(GetPage(), AllocateWindowId(), item);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CCodeMultiControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (!m_dialog || !GetItem()) return;
    GetItem()->RefreshChangedMark();
    m_dialog->ShowCodeList(GetItem()->GetValueByKind(kind));
}

bool CCodeMultiControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

void CCodeMultiControl::Layout(const RowRect& rect) { LayoutEmbeddedDialogIfParent(*this, m_dialog.get(), rect); }
