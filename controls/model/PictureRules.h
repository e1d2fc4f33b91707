#pragma once
// The picture of an IMAGE row: which file it may show and where it is drawn.
#include <wx/gdicmn.h>
#include <wx/string.h>

// The file of a picture named by the language table. The name is data, so it
// counts only when it is a plain file name (no folder part, not "." or "..");
// anything else gives an empty path, and the row shows only its background.
wxString ExamplePicturePath(const wxString& programDir, const wxString& name);

// The picture W x H scaled to the client width, or to the client height when
// it would be taller, at the top and centred horizontally. A width or height
// of 0 counts as the client's.
wxRect FitPicture(int width, int height, const wxSize& client);
