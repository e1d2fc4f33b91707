#pragma once
// Painted caption of a setting row: optional background picture, text colour, hot
// colour and a red "*" marker. Clicks stop here.
#include <wx/control.h>
#include <wx/image.h>

#include <functional>

class CLabel : public wxControl {
public:
    CLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = wxALIGN_LEFT);

    // The label draws its text itself: a new text is drawn at once.
    void SetLabel(const wxString& text) override;
    void SetImage(const wxString& fileName);
    void SetTextColor(const wxColour& colour);
    void SetMarker(bool on) { m_marker = on; Refresh(); }
    void SetHot(bool on) { m_hot = on; Refresh(); }
    void SetBackgroundColor(const wxColour& c) { m_background = c; Refresh(); }
    bool IsHot() const { return m_hot; }
    bool HasMarker() const { return m_marker; }

    void Render(wxDC& dc, const wxRect& rect);

protected:
    wxSize DoGetBestSize() const override;

private:
    wxColour m_text{0, 0, 0};
    wxColour m_background{240, 240, 240};
    bool m_marker = false;
    bool m_hot = false;
    wxImage m_picture;
};

// Word-wraps a text to a width: lines end at spaces or beside CJK characters; a
// word wider than the whole width is cut inside.
wxArrayString WrapTextLines(wxDC& dc, const wxString& text, int width);
// The same, each piece of text measured by `widthOf` (its width in pixels), so
// that a row can count the lines its label will draw before the label exists.
wxArrayString WrapTextLines(const std::function<int(const wxString&)>& widthOf, const wxString& text, int width);
