#include "controls/ComboControls.h"

#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/WidgetSupport.h"

#include <new>

namespace {

// The combo windows are never editable, "EDITCOMBOBOX" included.
constexpr long kComboStyle = wxCB_READONLY | wxTAB_TRAVERSAL;

wxArrayString BarList(const wxString& text) {
    wxArrayString parts;
    SplitBarList(text, parts);
    return parts;
}

}  // namespace

wxString CustomEntryText() { return TranslateText(wxT("ID_CUSTOM"), wxString(L"自定义")); }

// ---- COMBOBOX

CControlBase* CComboBoxControl::CreateInstance() { return new (std::nothrow) CComboBoxControl; }

ComboFill CComboBoxControl::BuildOptions() {
    CCmdNameXmlInfo* item = GetItem();
    SettingsItemList entries;
    ParseSettingsList(item->m_settingsList, entries);
    ComboFill fill = FilterComboOptions(entries, BarList(item->m_range), BarList(item->m_unsupportedList),
                                        LeadingDecimal(item->m_currentValue));
    ClearSettingsItems(entries);
    return fill;
}

void CComboBoxControl::FillCombo(const ComboFill& fill) {
    m_options = fill.options;
    if (!m_combo) return;
    m_combo->Clear();
    for (const ComboOption& o : m_options) m_combo->AppendEntry(o.text, static_cast<int>(o.number));
    m_combo->SetSelection(fill.selected >= 0 ? fill.selected : wxNOT_FOUND);
    m_entriesWidth = WidthForWidestEntry(m_combo.get());
}

bool CComboBoxControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* combo = new CMyComboBox(GetPage(), AllocateWindowId(), wxDefaultPosition, wxDefaultSize, kComboStyle);
    combo->SetFont(RowFont());
    combo->BindItem(GetLink());
    m_combo = combo;
    SetValueWindow(combo);
    FillCombo(BuildOptions());
    return true;
}

void CComboBoxControl::SelectValue(long value) {
    if (!m_combo) return;
    const int index = FindFirstComboEntry(m_options, value);
    m_combo->SetSelection(index >= 0 ? index : wxNOT_FOUND);
}

void CComboBoxControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (CCmdNameXmlInfo* item = GetItem()) SelectValue(LeadingDecimal(item->GetValueByKind(kind)));
}

void CComboBoxControl::ShowCurrentValue() {
    if (CCmdNameXmlInfo* item = GetItem()) SelectValue(LeadingDecimal(item->m_currentValue));
}

void CComboBoxControl::PlaceCombo(const RowRect& rect, bool centred, int width, int listHeight) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), f.height});
    const int y = f.top + (centred ? (GetRowHeight() - g_controlHeight) / 2 : 0);
    // The list height is the drop-down's: the toolkit sizes its pop-up itself,
    // so the field keeps one line.
    (void)listHeight;
    PlaceWindow(m_combo.get(), {f.valueX, y, std::max(width, m_entriesWidth), g_controlHeight});
}

void CComboBoxControl::Layout(const RowRect& rect) {
    PlaceCombo(rect, true, GetValueWidth(), ComboListHeight(static_cast<int>(m_options.size())));
}

// ---- COMBOBOXEX

CControlBase* CComboBoxExControl::CreateInstance() { return new (std::nothrow) CComboBoxExControl; }

ComboFill CComboBoxExControl::BuildOptions() {
    CCmdNameXmlInfo* item = GetItem();
    SettingsItemList entries;
    ParseSettingsItems(item->m_cmdLists.empty() ? item->m_settingsList : item->m_cmdLists, entries, false);
    wxString first, last;
    std::vector<wxString> values;
    ExpandValueList(item->m_range, first, last, values);
    wxArrayString permitted;
    for (const wxString& v : values) permitted.Add(v);
    // An entry named after another command shows that command's current value.
    CPageMntXmlInfo* pages = item->m_cmdObject ? item->m_cmdObject->GetPageDescription() : nullptr;
    if (pages) {
        for (SettingsListItem* entry : entries)
            if (CCmdNameXmlInfo* named = pages->FindCommand(entry->display)) entry->display = named->m_currentValue;
    }
    ComboFill fill = FilterComboOptions(entries, permitted, BarList(item->m_unsupportedList),
                                        LeadingDecimal(item->m_currentValue));
    ClearSettingsItems(entries);
    return fill;
}

bool CComboBoxExControl::ReloadOptions() {
    if (!GetItem()) return false;
    FillCombo(BuildOptions());
    return true;
}

void CComboBoxExControl::Layout(const RowRect& rect) { PlaceCombo(rect, false, GetValueWidth(), 300); }

// ---- EDITCOMBOBOX

CControlBase* CEditComboBoxControl::CreateInstance() { return new (std::nothrow) CEditComboBoxControl; }

ComboFill CEditComboBoxControl::BuildOptions() {
    CCmdNameXmlInfo* item = GetItem();
    SettingsItemList entries;
    ParseSettingsItems(item->m_settingsList, entries, false);
    ComboFill fill = FilterComboOptions(entries, {}, {}, LeadingDecimal(item->m_currentValue), false);
    ClearSettingsItems(entries);
    return fill;
}

void CEditComboBoxControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceCombo(rect, false, f.right - 10 - f.valueX, 300);
}

// ---- COMBOBOXCUSTOM

CComboBoxCustom::CComboBoxCustom(wxWindow* parent, wxWindowID id)
    : ComboBoxUnSupportedWheel(parent, id, wxDefaultPosition, wxDefaultSize, kComboStyle) {
    wxComboBox::Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        OnSelectionChanged();
        e.Skip();
    });
    BindHotMark(this, [this] { return m_item; });
}

void CComboBoxCustom::Bind(ISettingLink* item, CRangeEdit* edit) {
    m_item = item;
    m_edit = edit;
}

int CComboBoxCustom::AppendEntry(const wxString& text, long value) {
    const int index = Append(text);
    if (index >= 0) {
        if (static_cast<size_t>(index) >= m_values.size()) m_values.resize(index + 1);
        m_values[index] = value;
    }
    return index;
}

long CComboBoxCustom::GetEntryValue(int index) const {
    return (index >= 0 && static_cast<size_t>(index) < m_values.size()) ? m_values[index] : -1;
}

bool CComboBoxCustom::IsCustomSelected() const {
    const int index = GetSelection();
    return index >= 0 && index == static_cast<int>(GetCount()) - 1 && GetString(index) == CustomEntryText();
}

void CComboBoxCustom::OnSelectionChanged() {
    if (!m_item) return;
    const int index = GetSelection();
    if (index < 0) return;
    if (IsCustomSelected()) {
        if (!m_edit) return;
        m_edit->Enable(true);
        const wxString typed = m_edit->GetValue();
        if (typed.empty()) return;
        const wxString display = GetString(index) + typed;
        m_item->SetValue(wxString::Format(wxT("%ld"), LeadingDecimal(typed)), &display);
        return;
    }
    const long value = GetEntryValue(index);
    const wxString text = GetString(index);
    m_item->SetValue(wxString::Format(wxT("%ld"), value), &text);
    if (m_edit) {
        m_edit->ShowNumber(static_cast<int>(value));
        m_edit->Enable(false);
    }
}

CControlBase* CComboBoxCustomControl::CreateInstance() { return new (std::nothrow) CComboBoxCustomControl; }

CComboBoxCustomControl::~CComboBoxCustomControl() { DestroyWindow(m_edit.get()); }

bool CComboBoxCustomControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* combo = new CComboBoxCustom(GetPage(), AllocateWindowId());
    combo->SetFont(RowFont());
    m_combo = combo;
    SetValueWindow(combo);

    // The item holds the device's list, text before value.
    SettingsItemList entries;
    ParseSettingsItems(item->m_range, entries, true);
    for (const SettingsListItem* e : entries) m_options.push_back({e->display, e->number});
    ClearSettingsItems(entries);

    ICommandObject* object = item->m_cmdObject;
    const bool custom = OffersCustomEntry(object != nullptr, object && object->IsOnline(), item->m_listRange);
    CRangeEdit* edit = nullptr;
    if (custom) {
        m_options.push_back({CustomEntryText(), kCustomEntryValue});
        edit = new CRangeEdit(GetPage(), AllocateWindowId());
        edit->SetFont(RowFont());
        edit->BindItem(GetLink());
        if (item->m_minimum != item->m_maximum) edit->SetRange(item->m_minimum, item->m_maximum);
        m_edit = edit;
    }
    combo->Freeze();
    for (const ComboOption& o : m_options) combo->AppendEntry(o.text, o.number);
    combo->Thaw();
    m_entriesWidth = WidthForWidestEntry(combo);
    combo->Bind(GetLink(), edit);
    Select(LeadingDecimal(item->m_currentValue), item->m_currentValue);
    return true;
}

void CComboBoxCustomControl::Select(long value, const wxString& editText) {
    if (!m_combo) return;
    const int index = CustomComboSelection(m_options, value);
    if (index < 0) return;
    m_combo->SetSelection(index);
    if (!m_edit) return;
    const bool customSelected = m_combo->IsCustomSelected();
    if (customSelected) {
        // A value of 0 in a range that excludes it shows the range's minimum.
        CCmdNameXmlInfo* item = GetItem();
        wxString text = editText;
        if (item && item->m_minimum != item->m_maximum && LeadingDecimal(text) == 0 && item->m_minimum != 0)
            text = wxString::Format(wxT("%d"), item->m_minimum);
        m_edit->ChangeValue(text);
    } else {
        m_edit->ShowNumber(static_cast<int>(m_options[index].number));
    }
    m_edit->Enable(customSelected);
}

void CComboBoxCustomControl::ShowValue(int kind) {
    SetChangedMark(false);
    CCmdNameXmlInfo* item = GetItem();
    if (!item || m_options.size() < 2) return;
    const long value = LeadingDecimal(item->GetValueByKind(kind));
    Select(value, wxString::Format(wxT("%ld"), value));
}

void CComboBoxCustomControl::ShowCurrentValue() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || m_options.size() < 2) return;
    Select(LeadingDecimal(item->m_currentValue), item->m_currentValue);
}

bool CComboBoxCustomControl::Show(bool shown) {
    CControlBase::Show(shown);
    if (m_edit && (MayShow() || !shown)) m_edit->Show(shown);
    return true;
}

bool CComboBoxCustomControl::Enable(bool enabled) {
    if (m_combo) m_combo->Enable(enabled);
    if (m_edit) m_edit->Enable(enabled && m_combo && m_combo->IsCustomSelected());
    return true;
}

int CComboBoxCustomControl::GetValueWidth() const {
    const int edit = m_edit ? 10 + ScaleToScreen(60) : 0;
    return std::max(CControlBase::GetValueWidth(), m_entriesWidth + edit);
}

void CComboBoxCustomControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), GetRowHeight()});
    const int y = f.top + (GetRowHeight() - g_controlHeight) / 2;
    const int editWidth = ScaleToScreen(60);
    const int comboWidth = m_edit ? GetValueWidth() - 10 - editWidth : GetValueWidth();
    PlaceWindow(m_combo.get(), {f.valueX, y, comboWidth, g_controlHeight});
    PlaceWindow(m_edit.get(), {f.valueX + comboWidth + 10, y, editWidth, g_controlHeight});
}
