#include "controls/OutputSortControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <new>

namespace {

enum { kPreviewId = 1661 };

struct FieldText {
    wxChar letter;
    int id;
    const wxChar* key;  // null: the text is fixed
    const wchar_t* text;
};

const FieldText kFields[] = {
    {wxT('A'), 1704, wxT("ID_FRDTEXT_SORT_A"), L"条码数据"},
    {wxT('B'), 1705, wxT("ID_FRDTEXT_SORT_B"), L"条码编号"},
    {wxT('C'), 1707, wxT("ID_FRDTEXT_SORT_C"), L"条码坐标"},
    {wxT('D'), 1709, wxT("ID_FRDTEXT_SORT_D"), L"条码时间(ms)"},
    {wxT('E'), 1518, wxT("ID_IMAGE_OPT_BARCODE_PPM"), L"PPM"},
    {wxT('F'), 1711, wxT("ID_BARCODE_GROUP_NAME"), L"组网组名称"},
    {wxT('G'), 1712, wxT("ID_TEXT_IMAGE_BARCODE_QUALITY"), L"条码质量"},
    {wxT('H'), 1713, nullptr, L"ISO/IEC 15416"},
    {wxT('I'), 1714, nullptr, L"ISO/IEC 15415"},
    {wxT('J'), 1715, nullptr, L"ISO/IEC TR 29158 (AIM DPM-1-2006)"},
};

}  // namespace

CBarcodeOutputSortDlg::CBarcodeOutputSortDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, id), m_item(item), m_itemHeight(ScaleToScreen(26)) {
    m_preview = new wxStaticText(this, kPreviewId, wxString());
    m_order.SetOffered(m_item ? RawRangeText(*m_item) : wxString());
    for (const FieldText& f : kFields) {
        Field field{f.letter, f.key ? TranslateText(f.key, wxString(f.text)) : wxString(f.text)};
        field.height = f.letter == wxT('J') ? 2 * m_itemHeight : m_itemHeight;
        field.box = new wxCheckBox(this, f.id, field.name, wxDefaultPosition, wxDefaultSize, wxCHK_2STATE);
        field.box->Show(m_order.IsOffered(f.letter));
        const wxChar letter = f.letter;
        field.box->Bind(wxEVT_CHECKBOX, [this, letter](wxCommandEvent&) { ToggleOutputField(letter); });
        m_fields.push_back(field);
    }
    ApplyDefaultFont();
    ShowOutputOrder(2);
}

const CBarcodeOutputSortDlg::Field* CBarcodeOutputSortDlg::Find(wxChar letter) const {
    for (const Field& f : m_fields)
        if (f.letter == letter) return &f;
    return nullptr;
}

wxCheckBox* CBarcodeOutputSortDlg::Box(wxChar letter) const {
    const Field* f = Find(letter);
    return f ? f->box : nullptr;
}

int CBarcodeOutputSortDlg::RowHeight() const {
    int height = 10;
    for (const Field& f : m_fields)
        if (m_order.IsOffered(f.letter)) height += f.height + 10;
    return height;
}

void CBarcodeOutputSortDlg::ShowOutputOrder(int kind) {
    if (!m_item) return;
    m_order.Show(m_item->GetValueByKind(kind));
    for (const Field& f : m_fields) f.box->SetValue(m_order.IsChosen(f.letter));
    RefreshOutputOrder();
    m_item->RefreshChangedMark();
}

void CBarcodeOutputSortDlg::ToggleOutputField(wxChar letter) {
    const Field* f = Find(letter);
    if (!f || !m_order.IsOffered(letter)) return;
    const bool checked = f->box->GetValue();
    if (m_order.Toggle(letter, checked)) RefreshOutputOrder();
    else f->box->SetValue(m_order.IsChosen(letter));  // the only chosen field stays checked
}

void CBarcodeOutputSortDlg::RefreshOutputOrder() {
    const wxString value = m_order.Value();
    if (m_item && value != m_item->m_currentValue) m_item->SetValue(value);
    std::vector<wxString> names;
    for (wxChar letter : m_order.Chosen())
        if (const Field* f = Find(letter)) names.push_back(f->name);
    m_preview->SetLabel(OutputPreview(names));
}

void CBarcodeOutputSortDlg::RecalcLayout() {
    if (!m_preview) return;
    const wxRect c = GetClientRect();
    const int half = c.width / 2;
    m_preview->SetSize(c.x, c.y + 2, std::max(half - 10, 0), std::max(c.height - 4, 0));
    int y = c.y + 2;
    for (const Field& f : m_fields) {
        if (!m_order.IsOffered(f.letter)) continue;
        f.box->SetSize(c.x + half, y, std::max(c.GetRight() + 1 - 10 - (c.x + half), 0), f.height);
        y += f.height + 10;
    }
}

CControlBase* CBarcodeOutputSortControl::CreateInstance() { return new (std::nothrow) CBarcodeOutputSortControl; }

CBarcodeOutputSortControl::CBarcodeOutputSortControl() { SetRowHeight(ScaleToScreen(160)); }

CBarcodeOutputSortControl::~CBarcodeOutputSortControl() { DestroyWindow(m_dialog.get()); }

bool CBarcodeOutputSortControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CBarcodeOutputSortDlg(GetPage(), AllocateWindowId(), item);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    SetRowHeight(dialog->RowHeight());
    return true;
}

void CBarcodeOutputSortControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->ShowOutputOrder(kind);
    SetChangedMark(false);
}

void CBarcodeOutputSortControl::ShowCurrentValue() {
    if (m_dialog) m_dialog->ShowOutputOrder(2);
}

bool CBarcodeOutputSortControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

bool CBarcodeOutputSortControl::StopEditor() { return StopEmbeddedEditor(m_dialog.get()); }

int CBarcodeOutputSortControl::MeasureLabel(const TextMeasurer& measure) {
    if (!m_dialog) return CControlBase::MeasureLabel(measure);
    if (!GetItem() || !measure) return ScaleToScreen(100);
    return measure(GetItem()->GetCaption()).width;
}

void CBarcodeOutputSortControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }
