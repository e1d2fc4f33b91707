#include "shell/widgets/ImageStrip.h"

void DrawImageIntoStrip(wxImage& strip, const wxImage& picture, int x) {
    if (!strip.IsOk() || !picture.IsOk()) return;
    const int size = strip.GetHeight();
    if (x < 0 || x + size > strip.GetWidth()) return;
    wxImage scaled = picture.Scale(size, size, wxIMAGE_QUALITY_HIGH);
    if (scaled.HasAlpha() && !strip.HasAlpha()) strip.InitAlpha();
    strip.Paste(scaled, x, 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
}
