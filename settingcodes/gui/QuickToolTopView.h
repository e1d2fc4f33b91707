#pragma once
// The installation diagram of the quick device selection: the chosen reader's
// picture, the installation picture below it, and the results written at the
// picture's marks (mounting height, field width and height, working range).
#include "settingcodes/QuickSelectionCalc.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

class CQuickToolTopView : public wxWindow {
public:
    CQuickToolTopView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

    // The reader's picture (through the image cache); empties the height,
    // horizontal and vertical texts, keeps the range text and the flag.
    void SetDeviceImage(const wxString& picturePath);
    void SetResult(const wxString& heightText, bool notUsable, const wxString& horizontalText,
                   const wxString& verticalText);
    void SetRangeText(const wxString& text);
    // All four texts and the flag at once, as the calculation left them.
    void SetTexts(const QuickDiagramTexts& texts);
    const QuickDiagramTexts& Texts() const { return m_texts; }

    // Paints the diagram into `dc` over `client` (the window's own paint uses it).
    void Draw(wxDC& dc, const wxRect& client);

private:
    void OnPaint(wxPaintEvent&);
    const wxBitmap& Scaled(const wxImage& picture, const wxSize& size, wxBitmap& cache, wxSize& cachedSize);

    wxImage m_reader;
    wxImage m_background;
    QuickDiagramTexts m_texts;
    wxBitmap m_readerScaled, m_backgroundScaled;
    wxSize m_readerScaledSize, m_backgroundScaledSize;
};
