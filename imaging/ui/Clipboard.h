#pragma once
#include <wx/string.h>

class wxWindow;

// Puts the text on the clipboard as Unicode text; an empty text only empties the
// clipboard. False when the clipboard could not be opened or written; it is never
// left open.
bool CopyTextToClipboard(wxWindow* owner, const wxString& text);
