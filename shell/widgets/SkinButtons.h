#pragma once
// The program's push buttons: windows that paint their whole face from pictures of
// the `Images` folder (nine-part frames, icons, drop-down marks) and track the
// mouse for a hover look. A click reaches the parent as wxEVT_BUTTON with the
// button's id, unless a drop-down area or a check button handles it.
#include "shell/widgets/SettingLink.h"
#include "shell/widgets/SkinLooks.h"

#include <wx/control.h>
#include <wx/image.h>

#include <initializer_list>

// Common window of the skinned buttons: state tracking, click and painting frame.
class CSkinButtonWindow : public wxControl {
public:
    CSkinButtonWindow(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

    // Draws the face for the current state into dc over `rect` (the client area).
    virtual void Render(wxDC& dc, const wxRect& rect) = 0;
    ButtonState State() const;

    // State forced by tests and owners (hover and pressed are also set by the mouse).
    void SetHover(bool on);
    void SetPressed(bool on);
    bool IsHovering() const { return m_hover; }

    // A click at a point of the client area, as the mouse or the keyboard makes it.
    void Click(const wxPoint& at);
    bool AcceptsFocus() const override { return IsEnabled(); }
    bool HasTransparentBackground() override { return false; }

protected:
    // True when the click was handled here (no wxEVT_BUTTON follows).
    virtual bool OnClickAt(const wxPoint&) { return false; }
    wxSize DoGetBestSize() const override;
    // Pictures of the `Images` folder into consecutive slots, then a repaint.
    void LoadPictures(wxImage* pictures, std::initializer_list<wxString> names);
    bool m_hover = false;
    bool m_pressed = false;

private:
    void OnMouse(wxMouseEvent&);
    void OnKey(wxKeyEvent&);
    void OnFocus(wxFocusEvent&);
    void OnCaptureLost(wxMouseCaptureLostEvent&);
};

// General picture button with three state pictures, optional icons and an optional
// drop-down mark.
class CPngMenuButton : public CSkinButtonWindow {
public:
    CPngMenuButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    void SetImages(const wxString& normal, const wxString& selected, const wxString& disabled);
    void SetIcons(const wxString& normal, const wxString& selected, const wxString& disabled);
    void SetTextColours(const wxColour& normal, const wxColour& selected, const wxColour& disabled);
    void SetFaceColour(const wxColour& c) { m_face = c; }
    void SetAlignment(int alignment) { m_alignment = alignment; }
    void SetSelected(bool on) { m_selectedFlag = on; Refresh(); }
    void SetNoFocusLook(bool on) { m_noFocusLook = on; }
    // The drop-down mark; `message` is posted to the parent when its area is clicked.
    void SetDropDown(bool shown, unsigned message, bool active = true);
    wxRect GetDropDownArea() const { return m_dropArea; }
    Look CurrentLook() const;
    void Render(wxDC& dc, const wxRect& rect) override;

protected:
    bool OnClickAt(const wxPoint& at) override;
    wxImage m_images[3];  // normal, selected, disabled
    wxImage m_icons[3];
    wxColour m_text[3];
    wxColour m_face{240, 240, 240};
    int m_alignment = 1;
    bool m_selectedFlag = false;
    bool m_noFocusLook = false;
    bool m_dropDown = false;
    bool m_dropActive = true;
    unsigned m_dropMessage = 0;
    wxRect m_dropArea;
    wxSize m_textExtent;  // measured once
};

// The accent-coloured button (OK, Save, main actions).
class COKButton : public CPngMenuButton {
public:
    COKButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
};

// The neutral button (Cancel, secondary actions).
class CCancelButton : public CPngMenuButton {
public:
    CCancelButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
};

// Small picture-only button with two pictures and a flat face.
class CPngFileButton : public CSkinButtonWindow {
public:
    CPngFileButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    void SetImages(const wxString& first, const wxString& second);
    // The face at rest and while hovered, pressed or toggled.
    void SetColours(const wxColour& face, const wxColour& activeFace) {
        m_face = face;
        m_activeFace = activeFace;
        Refresh(false);
    }
    void SetToggleMode(bool on) { m_toggleMode = on; }
    void SetToggled(bool on) { m_toggled = on; Refresh(); }
    bool IsToggled() const { return m_toggled; }
    void Render(wxDC& dc, const wxRect& rect) override;

private:
    wxImage m_first, m_second;
    wxColour m_face{236, 236, 236};
    wxColour m_activeFace{210, 210, 210};
    bool m_toggleMode = false;
    bool m_toggled = false;
};
class COutPutButton : public CPngFileButton {
public:
    using CPngFileButton::CPngFileButton;
};
class CPlayButton : public CPngFileButton {
public:
    using CPngFileButton::CPngFileButton;
};

// Picture button whose picture keeps 10 x 6 pixel corners; icon beside or above.
class CPngFixHeightButton : public CSkinButtonWindow {
public:
    CPngFixHeightButton(wxWindow* parent, wxWindowID id, const wxString& label,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    void SetImages(const wxString& normal, const wxString& selected, const wxString& disabled);
    void SetIcons(const wxString& normal, const wxString& selected);
    void SetToggledLook(bool on) { m_toggled = on; Refresh(); }
    void SetNoFocusLook(bool on) { m_noFocusLook = on; }
    void SetAlignment(int a) { m_alignment = a; }
    void SetIconAboveText(bool on) { m_iconAbove = on; }
    void SetTextColours(const wxColour& normal, const wxColour& selected, const wxColour& hover) {
        m_text[0] = normal;
        m_text[1] = selected;
        m_text[2] = hover;
        Refresh();
    }
    void Render(wxDC& dc, const wxRect& rect) override;

private:
    wxImage m_images[3];
    wxImage m_icons[2];
    wxColour m_text[3]{wxColour(0, 0, 0), wxColour(0, 0, 0), wxColour(0, 0, 0)};  // normal, selected, hover
    wxColour m_face{240, 240, 240};
    bool m_toggled = false;
    bool m_noFocusLook = false;
    int m_alignment = 0;
    bool m_iconAbove = false;
};

// Button skinned with four program bitmaps (normal, selected, hover, disabled).
class CBmpButton : public CSkinButtonWindow {
public:
    CBmpButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    // Own bitmaps by number, all or none: false keeps the previous ones.
    bool LoadBitmaps(int normal, int selected, int hover, int disabled);
    void SetPictureBitmap(const wxImage& picture) { m_picture = picture; }
    void SetDropDownPictures(const wxString& normal, const wxString& selected, unsigned message);
    void SetSelected(bool on) { m_selectedFlag = on; Refresh(); }
    void SetNoFocusLook(bool on) { m_noFocusLook = on; }
    void SetAlignment(int a) { m_alignment = a; }
    bool HasOwnBitmaps() const { return m_own; }
    const wxImage& StateBitmap(Look look) const;
    void Render(wxDC& dc, const wxRect& rect) override;

protected:
    bool OnClickAt(const wxPoint& at) override;

private:
    wxImage m_bitmaps[4];  // normal, selected, hover, disabled
    bool m_own = false;
    wxImage m_picture;
    wxImage m_drop[2];
    unsigned m_dropMessage = 0;
    wxRect m_dropArea;
    bool m_selectedFlag = false;
    bool m_noFocusLook = false;
    int m_alignment = 1;
    wxColour m_text[3]{wxColour(0, 0, 0), wxColour(12, 52, 132), wxColour(12, 52, 132)};
};

// Title-strip button with tool tip, side bitmaps, icon and a flat-colour mode.
class CSKinButtonBase : public CSkinButtonWindow {
public:
    CSKinButtonBase(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    void SetImages(const wxString& normal, const wxString& selected, const wxString& hover, const wxString& disabled);
    void SetIcons(const wxString& normal, const wxString& selected);
    void SetSideBitmaps(const wxImage& normal, const wxImage& selected);
    // The tool tip is the window's own (SetToolTip).
    void SetSelected(bool on) { m_selectedFlag = on; Refresh(); }
    bool IsSelected() const { return m_selectedFlag; }
    void SetStaticLook(bool on) { m_staticLook = on; }
    void SetFlatColour(bool on, const wxColour& normal, const wxColour& selected);
    void SetTextColours(const wxColour& normal, const wxColour& selected) {
        m_text[0] = normal;
        m_text[1] = selected;
    }
    bool IsFlat() const { return m_flat; }
    void SetRoundedFrames(bool both, bool selectedOnly) { m_roundAll = both; m_roundSelected = selectedOnly; }
    void SetAlignment(int a) { m_alignment = a; }
    void Render(wxDC& dc, const wxRect& rect) override;

private:
    wxImage m_images[4];  // normal, selected, hover, disabled
    wxImage m_icons[2];
    wxImage m_side[2];
    bool m_pictureMode = false;
    bool m_flat = false;
    bool m_roundAll = false, m_roundSelected = false;
    bool m_selectedFlag = false, m_staticLook = false;
    int m_alignment = 1;
    wxColour m_text[2]{wxColour(255, 255, 255), wxColour(131, 199, 243)};
    wxColour m_flatColour[2]{wxColour(61, 171, 170), wxColour(61, 171, 170)};
};

// On/off switch drawn as one of two pictures, optionally bound to a setting item.
class CCheckButton : public CSkinButtonWindow {
public:
    CCheckButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    void SetCheck(int state);
    int GetCheck() const { return m_checked; }
    // The check-box messages' states: checked and indeterminate show as on.
    void SetCheckState(int bst);
    void SetOffState(const wxString& text, int value) { m_offText = text; m_offValue = value; }
    void SetOnState(const wxString& text, int value) { m_onText = text; m_onValue = value; }
    void SetRightAligned(bool on) { m_right = on; }
    // The colour behind the switch picture (the row's colour).
    void SetFace(const wxColour& face) { m_face = face; }
    const wxColour& GetFace() const { return m_face; }
    void BindItem(ISettingLink* item) { m_item = item; }
    void Render(wxDC& dc, const wxRect& rect) override;

protected:
    bool OnClickAt(const wxPoint& at) override;

private:
    int m_checked = 0;
    wxColour m_face{240, 240, 240};
    wxString m_offText{wxT("Off")}, m_onText{wxT("On")};
    int m_offValue = 0, m_onValue = 1;
    ISettingLink* m_item = nullptr;
    bool m_right = false;
};

enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };
