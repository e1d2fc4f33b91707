#pragma once
// The option group rows: "CHECKGROUP" (a captioned frame of check boxes) and
// "RADIOGROUP" (radio buttons without caption). Each shown option of the item's
// list becomes one button; a click writes that option's value through the item.
#include "controls/model/GroupOptions.h"
#include "pages/ui/ControlBase.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include <vector>

class COptionGroupControl;

// The option buttons know their row and the value they stand for.
class CGroupCheckButton : public wxCheckBox {
public:
    CGroupCheckButton(COptionGroupControl* row, wxWindow* parent, int id, const GroupOption& option);
    const wxString& GetOptionValue() const { return m_value; }

private:
    COptionGroupControl* m_row;
    wxString m_value;
};

class CGroupRadioButton : public wxRadioButton {
public:
    // `firstOfRow` starts the row's own radio group.
    CGroupRadioButton(COptionGroupControl* row, wxWindow* parent, int id, const GroupOption& option, bool firstOfRow);
    const wxString& GetOptionValue() const { return m_value; }

private:
    COptionGroupControl* m_row;
    wxString m_value;
};

// The frame of a CHECKGROUP row: a rounded title bar with the caption over a
// light client area; while the row is changed the caption is red with " *".
class CGroupFrame : public wxWindow {
public:
    CGroupFrame(wxWindow* parent, int id, const wxString& caption);
    void SetChangedMark(bool changed);
    bool HasChangedMark() const { return m_changed; }
    static int TitleHeight();

private:
    void OnPaint(wxPaintEvent& e);
    wxString m_caption;
    bool m_changed = false;
};

// What both option groups share: their buttons and the click.
class COptionGroupControl : public CControlBase {
public:
    COptionGroupControl();
    ~COptionGroupControl() override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    void ShowValue(int kind) override;
    bool AddRowToolTip() override;

    // A click on an option: its value goes to the item when it is not already
    // the current value; afterwards exactly the current value's button is checked.
    void OnOptionClicked(const wxString& value, const wxString& display);

    size_t GetButtonCount() const { return m_buttons.size(); }
    wxWindow* GetButton(size_t i) const { return m_buttons[i].get(); }
    bool IsButtonChecked(size_t i) const;
    const std::vector<GroupOption>& Options() const { return m_options; }

protected:
    // Makes one button per shown option below `top`; check boxes when asked,
    // except for an option shown only because it is the current value.
    void CreateButtons(bool checkBoxes);
    void CheckOnly(int index);
    // The row's buttons are placed from (x, y), `width` wide.
    void PlaceButtons(int x, int y, int width);

private:
    std::vector<GroupOption> m_options;
    std::vector<wxWeakRef<wxWindow>> m_buttons;
    // The toolkit cannot uncheck a radio button; checking this never-shown
    // member of the row's radio group stands for "no option checked".
    wxWeakRef<wxRadioButton> m_noneChecked;
};

class CGroupCheckControl : public COptionGroupControl {
public:
    static CControlBase* CreateInstance();
    ~CGroupCheckControl() override;
    bool Create() override;
    bool Show(bool shown) override;
    void SetChangedMark(bool changed) override;
    bool AddRowToolTip() override;
    void Layout(const RowRect& rect) override;
    CGroupFrame* GetFrame() const { return m_frame.get(); }

private:
    wxWeakRef<CGroupFrame> m_frame;
};

class CGroupRadioControl : public COptionGroupControl {
public:
    static CControlBase* CreateInstance();
    bool Create() override;
    void SetChangedMark(bool) override {}
    void ShowCurrentValue() override;
    void Layout(const RowRect& rect) override;
};
