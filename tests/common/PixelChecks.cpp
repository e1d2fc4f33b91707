#include "PixelChecks.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace testenv {
namespace {

struct Vec {
    double r, g, b;
};

Vec Minus(const wxColour& a, const wxColour& b) {
    return {double(a.Red()) - b.Red(), double(a.Green()) - b.Green(), double(a.Blue()) - b.Blue()};
}

double Dot(const Vec& a, const Vec& b) { return a.r * b.r + a.g * b.g + a.b * b.b; }

std::string Text(const wxColour& c) {
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue());
}

}  // namespace

Ink StrongestInk(const wxImage& image, const wxRect& rect, const wxColour& background) {
    Ink strongest{background, rect.GetPosition()};
    double farthest = 0;
    const wxRect inside = rect.Intersect(wxRect(image.GetSize()));
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        for (int x = inside.x; x < inside.x + inside.width; ++x) {
            const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            const Vec d = Minus(pixel, background);
            const double distance = Dot(d, d);
            if (distance > farthest) {
                farthest = distance;
                strongest = {pixel, wxPoint(x, y)};
            }
        }
    }
    return strongest;
}

::testing::AssertionResult InkIsColour(const wxImage& image, const wxRect& rect, const wxColour& background,
                                       const wxColour& expected) {
    const Ink ink = StrongestInk(image, rect, background);
    const Vec toText = Minus(expected, background);
    const Vec toInk = Minus(ink.colour, background);
    const double span = std::sqrt(Dot(toText, toText));
    if (span < 1) return ::testing::AssertionFailure() << "the text colour is the background colour";
    // How far along the line to the text colour, and how far off that line.
    const double along = Dot(toInk, toText) / Dot(toText, toText);
    const Vec off{toInk.r - along * toText.r, toInk.g - along * toText.g, toInk.b - along * toText.b};
    const double offBy = std::sqrt(Dot(off, off));
    // Rounding of the blend, and a little colour fringe of subpixel smoothing.
    const double tolerance = std::max(12.0, 0.1 * span);
    if (along >= 0.5 && along <= 1.1 && offBy <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "strongest ink " << Text(ink.colour) << " at " << ink.at.x << "," << ink.at.y << " over "
           << Text(background) << " is not text in " << Text(expected) << " (" << int(along * 100)
           << "% of the way, " << int(offBy) << " off the line)";
}

bool SomeFontDraws(const wxString& text) {
    FcCharSet* chars = FcCharSetCreate();
    for (wxUniChar c : text) FcCharSetAddChar(chars, c.GetValue());
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, fields);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(chars);
    return found;
}

bool ChineseIsDrawn() { return SomeFontDraws(wxString::FromUTF8("设备网络")); }

}  // namespace testenv
