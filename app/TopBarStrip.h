#pragma once
// One strip of the main window's top bar: a background picture with text items and
// picture buttons drawn on it. A click reaches the parent as WM_SKIN_BUTTON_CLICK
// with the button's id and, in lParam, a ScreenPoint below the button where a menu
// opens. Visible page buttons are placed left to right; fixed buttons keep their
// rectangles.
#include <wx/image.h>
#include <wx/panel.h>

#include <vector>

class CTopBarStrip : public wxPanel {
public:
    CTopBarStrip(wxWindow* parent, wxWindowID id);

    struct Button {
        int id = 0;
        wxString text;
        wxImage images[2];  // normal, selected (icons of page buttons, faces of fixed ones)
        wxRect rect;
        bool visible = true;
        bool selected = false;
        bool fixed = false;  // keeps its rectangle (window strip)
    };

    void SetBackground(const wxImage& image) { m_background = image; }
    // Text colour, selected face, selected text colour.
    void SetColours(const wxColour& text, const wxColour& selectedFace, const wxColour& selectedText);
    void AddText(const wxString& text, const wxRect& rect);
    // A page button of this width (placed by Relayout), with icons beside its text.
    void AddFlowButton(int id, const wxString& text, const wxImage& icon, const wxImage& iconSelected, int width);
    // A picture button at a fixed place.
    void AddFixedButton(int id, const wxImage& normal, const wxImage& pressed, const wxRect& rect);
    // The place of flow buttons: start x, gap, top and bottom margins.
    void SetFlowMetrics(int left, int gap, int top, int bottomMargin);

    void ShowButton(int id, bool shown);
    bool IsButtonShown(int id) const;
    void SelectButton(int id);  // unselects the others; an unknown id unselects all
    int SelectedButton() const;
    void SetButtonText(int id, const wxString& text);
    void Relayout();
    const Button* FindButton(int id) const;
    // The button at a client point, or 0.
    int ButtonAt(const wxPoint& p) const;
    // Clicks the button as the mouse does.
    void ClickButton(int id);

private:
    Button* Find(int id);
    void OnPaint(wxPaintEvent&);
    void OnLeftDown(wxMouseEvent&);
    void OnSize(wxSizeEvent&);

    wxImage m_background;
    wxColour m_text{255, 255, 255}, m_selectedFace{12, 52, 132}, m_selectedText{255, 255, 255};
    struct TextItem {
        wxString text;
        wxRect rect;
    };
    std::vector<TextItem> m_texts;
    std::vector<Button> m_buttons;
    int m_flowLeft = 10, m_flowGap = 2, m_flowTop = 8, m_flowBottom = 10;
};
