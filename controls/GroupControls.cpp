#include "controls/GroupControls.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/TextMeasure.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <algorithm>
#include <new>

namespace {

constexpr int kFrameRadius = 10;
const wxColour kTitleColour(0x38, 0xAE, 0xA2);
const wxColour kClientColour(0xF0, 0xF0, 0xF0);
const wxColour kMarkColour(0xFF, 0x00, 0x00);

int ButtonStep() { return g_rowHeight + 3; }

wxFont BoldRowFont() {
    wxFont font = CControlBase::RowFont();
    font.MakeBold();
    return font;
}

}  // namespace

// ---- buttons ----

CGroupCheckButton::CGroupCheckButton(COptionGroupControl* row, wxWindow* parent, int id, const GroupOption& option)
    : wxCheckBox(parent, id, option.display), m_row(row), m_value(option.value) {
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_row->OnOptionClicked(m_value, GetLabel()); });
}

CGroupRadioButton::CGroupRadioButton(COptionGroupControl* row, wxWindow* parent, int id, const GroupOption& option,
                                     bool firstOfRow)
    : wxRadioButton(parent, id, option.display, wxDefaultPosition, wxDefaultSize, firstOfRow ? wxRB_GROUP : 0),
      m_row(row), m_value(option.value) {
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_row->OnOptionClicked(m_value, GetLabel()); });
}

// ---- frame ----

CGroupFrame::CGroupFrame(wxWindow* parent, int id, const wxString& caption)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_caption(caption) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(BoldRowFont());
    Bind(wxEVT_PAINT, &CGroupFrame::OnPaint, this);
}

int CGroupFrame::TitleHeight() { return 18; }

void CGroupFrame::SetChangedMark(bool changed) {
    m_changed = changed;
    RefreshRect(wxRect(0, 0, GetClientSize().x, TitleHeight()));
}

void CGroupFrame::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return;
    const int title = TitleHeight();
    // The rounded box in the title colour, then the client area over its lower part.
    gc->SetPen(wxPen(kTitleColour));
    gc->SetBrush(wxBrush(kTitleColour));
    gc->DrawRoundedRectangle(0, 0, size.x - 1, size.y - 1, kFrameRadius);
    gc->SetBrush(wxBrush(kClientColour));
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->DrawRectangle(1, title, size.x - 3, std::max(size.y - title - kFrameRadius, 0));
    gc->DrawRoundedRectangle(1, title, size.x - 3, std::max(size.y - title - 2, 0), kFrameRadius - 1);
    wxString text = m_caption;
    if (m_changed) text += wxT(" *");
    gc->SetFont(GetFont(), m_changed ? kMarkColour : *wxWHITE);
    double w = 0, h = 0;
    gc->GetTextExtent(text, &w, &h);
    gc->DrawText(text, kFrameRadius, std::max((title - h) / 2, 0.0));
}

// ---- shared ----

COptionGroupControl::COptionGroupControl() { SetRowHeight(ScaleToScreen(100)); }

COptionGroupControl::~COptionGroupControl() {
    for (auto& b : m_buttons) DestroyWindow(b.get());
    DestroyWindow(m_noneChecked.get());
}

void COptionGroupControl::CreateButtons(bool checkBoxes) {
    CCmdNameXmlInfo* item = GetItem();
    const GroupChoice choice =
        ChooseGroupOptions(item->m_settingsList, item->m_range, item->m_unsupportedList, item->m_currentValue);
    m_options = choice.shown;
    int height = GetRowHeight();
    bool radioGroupStarted = false;
    for (const GroupOption& option : m_options) {
        wxWindow* button = nullptr;
        if (checkBoxes && !option.onlyAsCurrent) {
            button = new CGroupCheckButton(this, GetPage(), AllocateWindowId(), option);
        } else {
            button = new CGroupRadioButton(this, GetPage(), AllocateWindowId(), option, !radioGroupStarted);
            radioGroupStarted = true;
        }
        button->SetFont(RowFont());
        m_buttons.emplace_back(button);
        height += ButtonStep();
    }
    if (radioGroupStarted) {
        // Made right after the row's radio buttons, so that it joins their group.
        m_noneChecked = new wxRadioButton(GetPage(), wxID_ANY, wxString());
        m_noneChecked->Hide();
    }
    SetRowHeight(height);
    RowRect row = GetRowRect();
    row.bottom = row.top + height;
    SetRowRect(row);
    CheckOnly(choice.checked);
}

bool COptionGroupControl::IsButtonChecked(size_t i) const {
    wxWindow* w = m_buttons[i].get();
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) return box->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(w)) return radio->GetValue();
    return false;
}

void COptionGroupControl::CheckOnly(int index) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        wxWindow* w = m_buttons[i].get();
        const bool on = static_cast<int>(i) == index;
        if (auto* box = dynamic_cast<wxCheckBox*>(w)) box->SetValue(on);
        else if (auto* radio = dynamic_cast<wxRadioButton*>(w); radio && on) radio->SetValue(true);
    }
    const bool radioChecked = index >= 0 && index < static_cast<int>(m_buttons.size()) &&
                              dynamic_cast<wxRadioButton*>(m_buttons[index].get());
    if (m_noneChecked && !radioChecked) m_noneChecked->SetValue(true);
}

void COptionGroupControl::OnOptionClicked(const wxString& value, const wxString& display) {
    CCmdNameXmlInfo* item = GetItem();
    if (!item) return;
    if (value != item->m_currentValue) item->SetValue(value, &display);
    // A box clicked away from the current value must not stay checked beside it.
    CheckOnly(OptionIndexFor(m_options, item->m_currentValue));
}

bool COptionGroupControl::Show(bool shown) {
    if (shown && !MayShow()) return true;
    SetShownFlag(shown);
    for (auto& b : m_buttons)
        if (b) b->Show(shown);
    return true;
}

bool COptionGroupControl::Enable(bool enabled) { return EnableButtons(m_buttons, enabled); }

void COptionGroupControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (CCmdNameXmlInfo* item = GetItem()) CheckOnly(OptionIndexFor(m_options, item->GetValueByKind(kind)));
}

bool COptionGroupControl::AddRowToolTip() { return AddButtonToolTips(*this, m_buttons); }

void COptionGroupControl::PlaceButtons(int x, int y, int width) {
    for (auto& b : m_buttons) {
        PlaceWindow(b.get(), {x, y, width, g_rowHeight});
        y += ButtonStep();
    }
}

// ---- CHECKGROUP ----

CControlBase* CGroupCheckControl::CreateInstance() { return new (std::nothrow) CGroupCheckControl; }

CGroupCheckControl::~CGroupCheckControl() { DestroyWindow(m_frame.get()); }

bool CGroupCheckControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    m_frame = new CGroupFrame(GetPage(), AllocateWindowId(), item->GetCaption());
    SetRowHeight(g_rowHeight + 6);
    CreateButtons(true);
    return true;
}

bool CGroupCheckControl::Show(bool shown) {
    if (shown && !MayShow()) return true;
    if (m_frame) m_frame->Show(shown);
    return COptionGroupControl::Show(shown);
}

void CGroupCheckControl::SetChangedMark(bool changed) {
    if (m_frame) m_frame->SetChangedMark(changed);
}

bool CGroupCheckControl::AddRowToolTip() {
    CCmdNameXmlInfo* item = GetItem();
    if (item && m_frame) AddToolTip(m_frame.get(), item->m_commandName);
    return COptionGroupControl::AddRowToolTip();
}

void CGroupCheckControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    const int frameRight = f.right - 10;
    PlaceWindow(m_frame.get(), {f.labelX, f.top, frameRight - f.labelX, GetRowHeight()});
    const int x = f.labelX + 20;
    PlaceButtons(x, f.top + 18, frameRight - 20 - x);
}

// ---- RADIOGROUP ----

CControlBase* CGroupRadioControl::CreateInstance() { return new (std::nothrow) CGroupRadioControl; }

bool CGroupRadioControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    SetRowHeight(0);
    CreateButtons(false);
    for (size_t i = 0; i < GetButtonCount(); ++i) {
        wxWindow* b = GetButton(i);
        // The text and its check mark; the toolkit's mark may need more than 20.
        const int width = std::max(MeasureWindowText(b->GetLabel(), b).x + 20, b->GetBestSize().x);
        SetValueWidth(std::max(GetValueWidth(), width));
    }
    return true;
}

void CGroupRadioControl::ShowCurrentValue() {
    if (CCmdNameXmlInfo* item = GetItem()) CheckOnly(OptionIndexFor(Options(), item->m_currentValue));
}

void CGroupRadioControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceButtons(f.labelX, f.top, GetValueWidth());
}
