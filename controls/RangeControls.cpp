#include "controls/RangeControls.h"

#include "controls/EditControls.h"
#include "controls/model/PlainValueRules.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SpinStatic.h"
#include "shell/widgets/StripRules.h"

#include <new>

namespace {

constexpr int kSpinWidth = 14;
constexpr int kSliderEditWidth = 60;
constexpr int kGap = 10;

// The edit of a number row: the item's current value, its number as the stored value.
CRangeEdit* MakeRangeEdit(CControlBase& row, CCmdNameXmlInfo& item) {
    auto* edit = new CRangeEdit(row.GetPage(), row.AllocateWindowId());
    edit->SetFont(CControlBase::RowFont());
    edit->ChangeValue(item.m_currentValue);
    edit->Model().text = item.m_currentValue;
    edit->Model().stored = static_cast<int>(RangeTextNumber(item.m_currentValue));
    edit->BindItem(row.GetLink());
    return edit;
}

// The value windows of a number row, centred in the row, one line high.
WindowBox CentredValueBox(const CControlBase::RowFrame& f, int x, int width) {
    return {x, f.top + (f.height - g_controlHeight) / 2, width, g_controlHeight};
}

void ShowRangeWindow(wxWindow* window, bool shown) {
    if (window) window->Show(shown);
}
void EnableRangeWindow(wxWindow* window, bool enabled) {
    if (window) window->Enable(enabled);
}

}  // namespace

// ---- RANGEEDIT ----

CControlBase* CEditRangeControl::CreateInstance() { return new (std::nothrow) CEditRangeControl; }

CEditRangeControl::~CEditRangeControl() {
    if (m_spin) m_spin->SetBuddy(nullptr);
    DestroyWindow(m_spin.get());
}

CRangeEdit* CEditRangeControl::GetEdit() const { return dynamic_cast<CRangeEdit*>(ValueWindow()); }

bool CEditRangeControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    CRangeEdit* edit = MakeRangeEdit(*this, *item);
    auto* spin = new CSpinStatic(GetPage(), AllocateWindowId());
    spin->SetBuddy(edit);
    SetValueWindow(edit);
    m_spin = spin;
    if (item->m_minimum != 0 || item->m_maximum != 0) edit->SetRange(item->m_minimum, item->m_maximum);
    spin->SetStep(SpinStepForRange(item->m_minimum, item->m_maximum));

    // The crop-area distances reach from the aiming position to the image's edges.
    int width = 0, height = 0, aimX = 0, aimY = 0, maximum = 0;
    if (item->m_cmdObject && item->m_cmdObject->GetAimingGeometry(width, height, aimX, aimY) &&
        CropDistanceMaximum(item->m_commandName, width, height, aimX, aimY, maximum)) {
        if (item->m_commandName == wxT("CADATP")) {
            edit->Model().minimum = 0;
            edit->Model().maximum = maximum;
        } else {
            edit->SetRange(0, maximum);
        }
    }
    return true;
}

bool CEditRangeControl::Show(bool shown) {
    if (shown && !MayShow()) return true;
    SetShownFlag(shown);
    ShowRangeWindow(GetLabel(), shown);
    ShowRangeWindow(ValueWindow(), shown);
    ShowRangeWindow(m_spin.get(), shown);
    return true;
}

bool CEditRangeControl::Enable(bool enabled) {
    SetEnabledFlag(enabled);
    EnableRangeWindow(ValueWindow(), enabled);
    EnableRangeWindow(m_spin.get(), enabled);
    return true;
}

void CEditRangeControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), GetRowHeight()});
    const int spin = ScaleToScreen(kSpinWidth);
    PlaceWindow(ValueWindow(), CentredValueBox(f, f.valueX, GetValueWidth() - spin));
    PlaceWindow(m_spin.get(), CentredValueBox(f, f.valueX + GetValueWidth() - spin, spin));
}

// ---- SLIDEREDIT ----

CControlBase* CEditSliderRangeControl::CreateInstance() { return new (std::nothrow) CEditSliderRangeControl; }

CEditSliderRangeControl::CEditSliderRangeControl() { SetValueWidth(ScaleToScreen(260)); }

CEditSliderRangeControl::~CEditSliderRangeControl() {
    // The edit outlives the slider by a moment: it must not reach for it.
    if (CRangeEdit* edit = GetEdit()) edit->LinkSlider(nullptr);
    DestroyWindow(m_slider.get());
}

CRangeEdit* CEditSliderRangeControl::GetEdit() const { return dynamic_cast<CRangeEdit*>(ValueWindow()); }

bool CEditSliderRangeControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    CRangeEdit* edit = MakeRangeEdit(*this, *item);
    SetValueWindow(edit);
    if (GetTypeKey().CmpNoCase(wxT("SLIDEREDIT")) == 0 && item->m_minimum != item->m_maximum) {
        auto* slider = new CBitmapSlider(GetPage(), AllocateWindowId());
        slider->SetRange(item->m_minimum, item->m_maximum);
        slider->SetPos(SliderPositionFor(item->m_currentValue, item->m_minimum, item->m_maximum));
        slider->BindItem(GetLink());
        slider->SetBuddy(edit);
        slider->ShowTexts(false);  // the edit beside it shows the number
        edit->LinkSlider(slider);
        m_slider = slider;
        m_hasSlider = true;
    }
    if (item->m_minimum != item->m_maximum) edit->SetRange(item->m_minimum, item->m_maximum);
    return true;
}

bool CEditSliderRangeControl::Show(bool shown) {
    if (shown && !MayShow()) return true;
    SetShownFlag(shown);
    ShowRangeWindow(GetLabel(), shown);
    ShowRangeWindow(ValueWindow(), shown);
    ShowRangeWindow(m_slider.get(), shown);
    return true;
}

bool CEditSliderRangeControl::Enable(bool enabled) {
    SetEnabledFlag(enabled);
    EnableRangeWindow(ValueWindow(), enabled);
    EnableRangeWindow(m_slider.get(), enabled);
    return true;
}

void CEditSliderRangeControl::ShowNumber(const wxString& value) {
    CRangeEdit* edit = GetEdit();
    if (!edit) return;
    edit->ChangeValue(value);
    if (m_slider && GetItem()) {
        m_slider->SetPos(SliderPositionFor(value, GetItem()->m_minimum, GetItem()->m_maximum));
        m_slider->Refresh();
    }
}

void CEditSliderRangeControl::ShowValue(int kind) {
    if (!GetItem()) return;
    ShowNumber(GetItem()->GetValueByKind(kind));
    SetChangedMark(false);
}

void CEditSliderRangeControl::ShowCurrentValue() {
    if (GetItem()) ShowNumber(GetItem()->m_currentValue);
}

void CEditSliderRangeControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), GetRowHeight()});
    if (m_hasSlider && m_slider) {
        const int editWidth = ScaleToScreen(kSliderEditWidth);
        const int sliderWidth = GetValueWidth() - editWidth - kGap;
        PlaceWindow(m_slider.get(), CentredValueBox(f, f.valueX, sliderWidth));
        PlaceWindow(ValueWindow(), CentredValueBox(f, f.valueX + sliderWidth + kGap, editWidth));
    } else {
        PlaceWindow(ValueWindow(), CentredValueBox(f, f.valueX, GetValueWidth()));
    }
}

// ---- SLIDER ----

CControlBase* CSliderControl::CreateInstance() { return new (std::nothrow) CSliderControl; }

CSliderControl::CSliderControl() { SetRowHeight(ScaleToScreen(40)); }

CBitmapSlider* CSliderControl::GetSlider() const { return dynamic_cast<CBitmapSlider*>(ValueWindow()); }

bool CSliderControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* slider = new CBitmapSlider(GetPage(), AllocateWindowId());
    if (item->m_minimum != item->m_maximum) {
        slider->SetRange(item->m_minimum, item->m_maximum);
        slider->SetPos(SliderPositionFor(item->m_currentValue, item->m_minimum, item->m_maximum));
    }
    slider->BindItem(GetLink());
    SetValueWindow(slider);
    return true;
}

void CSliderControl::ShowValue(int kind) {
    CBitmapSlider* slider = GetSlider();
    if (!slider || !GetItem()) return;
    slider->SetPos(SliderPositionFor(GetItem()->GetValueByKind(kind), GetItem()->m_minimum, GetItem()->m_maximum));
    slider->Refresh();
    SetChangedMark(false);
}

void CSliderControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    const int labelRight = f.left + GetLabelWidth();
    PlaceWindow(GetLabel(), {f.labelX, f.top, labelRight - f.labelX, GetRowHeight()});
    PlaceWindow(ValueWindow(), {labelRight + kGap, f.top, f.right - kGap - (labelRight + kGap), GetRowHeight()});
}
