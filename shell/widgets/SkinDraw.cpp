#include "shell/widgets/SkinDraw.h"

#include <wx/bitmap.h>

namespace skin {

void DrawPicture(wxDC& dc, const wxImage& image, int x, int y) {
    if (!image.IsOk()) return;
    dc.DrawBitmap(wxBitmap(image), x, y, true);
}

void DrawPart(wxDC& dc, const wxImage& image, const wxRect& src, const wxRect& dst) {
    if (!image.IsOk() || src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return;
    wxRect clipped = src.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (clipped.IsEmpty()) return;
    wxImage part = image.GetSubImage(clipped);
    if (part.GetWidth() != dst.width || part.GetHeight() != dst.height)
        part.Rescale(dst.width, dst.height, wxIMAGE_QUALITY_BILINEAR);
    dc.DrawBitmap(wxBitmap(part), dst.x, dst.y, true);
}

void DrawStretched(wxDC& dc, const wxImage& image, const wxRect& target) {
    if (!image.IsOk()) return;
    DrawPart(dc, image, wxRect(0, 0, image.GetWidth(), image.GetHeight()), target);
}

void DrawNinePart(wxDC& dc, const wxImage& image, const wxRect& target, int left, int right, int top, int bottom) {
    if (!image.IsOk()) return;
    NinePart n = NinePartFrame(wxSize(image.GetWidth(), image.GetHeight()), target, left, right, top, bottom);
    for (int i = 0; i < 9; ++i) DrawPart(dc, image, n.src[i], n.dst[i]);
}

}  // namespace skin
