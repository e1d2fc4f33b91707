#pragma once
// Picture strips for image lists: each slot of a strip is one square picture.
#include <wx/image.h>

// Draws `picture` scaled to the strip's height × height at x; the strip keeps
// what it had there when the picture is not usable.
void DrawImageIntoStrip(wxImage& strip, const wxImage& picture, int x);
