#pragma once
// Rows of a number within a range: "RANGEEDIT" (an edit with a picture spin),
// "SLIDEREDIT" (an edit with a picture slider) and "SLIDER" (the slider alone).
#include "pages/ui/ControlBase.h"

class CBitmapSlider;
class CRangeEdit;
class CSpinStatic;

class CEditRangeControl : public CControlBase {
public:
    bool DefersWindows() const override { return true; }
    static CControlBase* CreateInstance();
    ~CEditRangeControl() override;
    bool Create() override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    void Layout(const RowRect& rect) override;
    CRangeEdit* GetEdit() const;
    CSpinStatic* GetSpin() const { return m_spin.get(); }

private:
    wxWeakRef<CSpinStatic> m_spin;
};

class CEditSliderRangeControl : public CControlBase {
public:
    bool DefersWindows() const override { return true; }
    static CControlBase* CreateInstance();
    CEditSliderRangeControl();
    ~CEditSliderRangeControl() override;
    bool Create() override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    void Layout(const RowRect& rect) override;
    CRangeEdit* GetEdit() const;
    CBitmapSlider* GetSlider() const { return m_slider.get(); }
    bool HasSlider() const { return m_hasSlider; }

private:
    void ShowNumber(const wxString& value);
    wxWeakRef<CBitmapSlider> m_slider;
    bool m_hasSlider = false;
};

class CSliderControl : public CControlBase {
public:
    bool DefersWindows() const override { return true; }
    static CControlBase* CreateInstance();
    CSliderControl();
    bool Create() override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;
    CBitmapSlider* GetSlider() const;
};
