#pragma once
// Drawing helpers shared by the skinned widgets: pictures at their size, stretched,
// as nine-part frames and as three-part strips.
#include "shell/widgets/SkinLooks.h"

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>

namespace skin {

// The picture at its own size at (x, y); nothing when it is not Ok().
void DrawPicture(wxDC& dc, const wxImage& image, int x, int y);
// The picture stretched over the rectangle.
void DrawStretched(wxDC& dc, const wxImage& image, const wxRect& target);
// Part `src` of the picture stretched over `dst`.
void DrawPart(wxDC& dc, const wxImage& image, const wxRect& src, const wxRect& dst);
// A nine-part frame with the given band sizes.
void DrawNinePart(wxDC& dc, const wxImage& image, const wxRect& target, int left, int right, int top, int bottom);

}  // namespace skin

// The off-screen buffer of the painting code: drawing goes to a bitmap of the
// target rectangle's size that is copied to the target when the buffer goes away.
class CBmpMemDC : public wxBufferedDC {
public:
    CBmpMemDC(wxDC* target, const wxRect& rect) : wxBufferedDC(target, rect.GetSize()) {}
};
