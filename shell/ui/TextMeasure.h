#pragma once
// Text sizes on the main window's device context, and small helpers that read
// a window's text or a combo box's item data.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxFont;
class wxWindow;
class wxItemContainer;

// Extent of the text drawn on one line; 0 x 0 without a device context.
wxSize MeasureText(const wxString& text, wxDC* dc);
// The text in the window's current font, measured on g_mainDc; 0 x 0 without a
// window or a main device context.
wxSize MeasureWindowText(const wxString& text, wxWindow* window);
// Gives the font the largest point size whose character height on the screen fits
// `pixelHeight`, the size wxFont::SetPixelSize chooses, found from a first guess
// in two or three measurements instead of a search over all sizes; the size found
// for a face, weight, style and height is remembered. User-interface thread only.
void SetFontPixelHeight(wxFont& font, int pixelHeight);
// The window's text, filled up on the right with '0' to `minLength` (and written
// back into the window) when `minLength` is above 0, then `suffix` appended.
wxString GetZeroPaddedText(wxWindow* window, const wxString& suffix, int minLength);
// "%d%s" of the selected entry's item data (-1 with no selection) and the suffix.
wxString GetComboItemDataText(wxItemContainer* combo, const wxString& suffix);
