#pragma once
// A horizontal strip (a title bar or a tool bar) with a background made of three
// bitmaps, text labels and a row of picture buttons. Clicks of its buttons reach
// the strip's parent as WM_SKIN_BUTTON_DOWN and WM_SKIN_BUTTON_CLICK with the
// button's id. A strip may also act as its window's caption: dragging it moves
// the window, a double click maximises or restores it.
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/StripRules.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <functional>
#include <memory>
#include <vector>

// A button of the strip: presses and releases go to the strip as messages.
class CSkinButton : public CSKinButtonBase {
public:
    CSkinButton(wxWindow* parent, int id, const wxString& caption, const wxRect& rect);
    int GetButtonId() const { return m_id; }
    bool IsPressedFlag() const { return m_pressedFlag; }
    // Pointer input in client coordinates (the mouse handlers and tests use these).
    void PointerDown(const wxPoint& at);
    void PointerUp(const wxPoint& at);

protected:
    bool OnClickAt(const wxPoint&) override { return true; }  // the messages say it

private:
    void Notify(int message);
    int m_id = -1;
    bool m_pressedFlag = false;
};

// A label of the strip. The kind is always 1002.
struct STRU_TEXT_INFO {
    wxString text;
    wxRect rect;
    int alignment = 0;  // 0 left, 1 centred, 2 right
    int kind = 1002;
};

class CSkinButtonsStatic : public wxPanel {
public:
    CSkinButtonsStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize);
    ~CSkinButtonsStatic() override;

    void ReleaseAll();
    // Three program bitmaps; all or none (false leaves none loaded).
    bool LoadBitmaps(int leftId, int middleId, int rightId);
    void SetButtonFont(const wxFont& font);
    int AddLabel(const wxRect& rect, const wxString& text, int alignment);
    int AddButton(int id, const wxString& toolTip, const wxString& caption, int captionAlignment,
                  const wxString& normalIcon, const wxString& selectedIcon, const wxRect& rect);
    void SetButtonImages(int id, const wxString& normal, const wxString& selected, const wxString& hover,
                         const wxString& disabled);
    CSkinButton* FindButton(int id) const;
    void SetButtonText(int id, const wxString& text);
    void ShowButton(int id, bool show);
    void EnableButtons(bool enable);
    // Selects the button of that id and unselects the others (an unknown id
    // unselects all).
    void SelectButton(int id);
    // Marks button 1005 selected.
    void MarkDefaultButton();
    void LayoutButtons();

    // Host settings, set before buttons are added.
    wxColour m_textColour{255, 255, 255};
    wxColour m_selectedTextColour{131, 199, 243};
    bool m_flatColours = false;
    wxColour m_flatSelectedBackground{61, 171, 170};
    wxColour m_flatNormalBackground{61, 171, 170};
    bool m_border = false;
    bool m_selectedBorder = false;
    bool m_captionMode = false;
    int m_leftWidth = 0;

    const std::vector<CSkinButton*>& Buttons() const { return m_buttons; }
    const std::vector<std::unique_ptr<STRU_TEXT_INFO>>& Labels() const { return m_labels; }
    bool HasBitmaps() const { return m_bitmaps[0].IsOk(); }

    // Draws the strip (background and labels) into dc over its client rectangle.
    void Render(wxDC& dc, const wxRect& rect);
    // Caption-mode pointer input (the mouse handlers and tests use these).
    void CaptionPress(const wxPoint& at);
    void CaptionMove(const wxPoint& at);
    void CaptionDoubleClick();
    // What starts a window move (tests count it); by default the strip moves
    // its top-level window with the pointer until the button is released.
    void SetCaptionMoveStarter(std::function<void()> starter) { m_moveStarter = std::move(starter); }

private:
    void DrawBackground(wxDC& dc, const wxRect& rect);
    void StartWindowMove();
    void OnPrivateMessage(class CPrivateMessageEvent& e);

    wxImage m_bitmaps[3];
    wxFont m_font;
    std::vector<CSkinButton*> m_buttons;  // windows owned by the strip
    std::vector<std::unique_ptr<STRU_TEXT_INFO>> m_labels;
    wxBitmap m_buffer;
    wxSize m_bufferSize;
    CCaptionDrag m_drag;
    std::function<void()> m_moveStarter;
    bool m_moving = false;
    wxPoint m_moveOffset;
};
