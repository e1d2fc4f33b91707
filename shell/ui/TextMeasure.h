#pragma once
// Text sizes on the main window's device context, and small helpers that read
// a window's text or a combo box's item data.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxWindow;
class wxItemContainer;

// Extent of the text drawn on one line; 0 x 0 without a device context.
wxSize MeasureText(const wxString& text, wxDC* dc);
// The text in the window's current font, measured on g_mainDc; 0 x 0 without a
// window or a main device context.
wxSize MeasureWindowText(const wxString& text, wxWindow* window);
// The window's text, filled up on the right with '0' to `minLength` (and written
// back into the window) when `minLength` is above 0, then `suffix` appended.
wxString GetZeroPaddedText(wxWindow* window, const wxString& suffix, int minLength);
// "%d%s" of the selected entry's item data (-1 with no selection) and the suffix.
wxString GetComboItemDataText(wxItemContainer* combo, const wxString& suffix);
