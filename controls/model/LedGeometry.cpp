#include "controls/model/LedGeometry.h"

#include <algorithm>

namespace {

using Layout = std::vector<std::vector<LedBox>>;

Layout Single(std::initializer_list<LedBox> boxes) {
    Layout layout;
    for (const LedBox& b : boxes) layout.push_back({b});
    return layout;
}

}  // namespace

const std::vector<std::vector<LedBox>>& LedLayout(LedPanelKind kind) {
    static const Layout none;
    static const Layout bastel100 =
        Single({{130, 20, 370, 100}, {130, 200, 370, 250}, {372, 40, 460, 240}, {30, 40, 128, 240}});
    static const Layout bastel180 =
        Single({{100, 48, 180, 124}, {320, 164, 400, 240}, {100, 164, 180, 240}, {320, 48, 400, 124}});
    static const Layout bastel300_1 =
        Single({{130, 110, 370, 170}, {90, 190, 410, 260}, {90, 440, 410, 500}, {130, 520, 370, 580}});
    static const Layout bastel300_2 =
        Single({{120, 100, 370, 180}, {80, 180, 420, 270}, {80, 424, 420, 510}, {120, 510, 370, 600}});
    static const Layout bastel800 =
        Single({{172, 70, 330, 120}, {172, 400, 330, 440}, {78, 78, 124, 364}, {380, 78, 420, 364}});
    static const Layout bastel300 = {
        {{94, 60, 400, 110}},
        {{404, 112, 450, 580}},
        {{94, 580, 400, 630}},
        {{50, 112, 92, 580}},
        {{106, 124, 240, 222}, {192, 222, 222, 254}},
        {{260, 124, 394, 222}, {276, 222, 310, 254}},
        {{260, 470, 394, 566}, {276, 436, 310, 470}},
        {{106, 470, 240, 566}, {192, 436, 222, 470}},
        {{110, 230, 168, 284}, {336, 230, 390, 284}},
        {{110, 400, 168, 456}, {336, 400, 390, 456}},
    };
    switch (kind) {
        case LedPanelKind::Bastel100: return bastel100;
        case LedPanelKind::Bastel180: return bastel180;
        case LedPanelKind::Bastel300: return bastel300;
        case LedPanelKind::Bastel300_1: return bastel300_1;
        case LedPanelKind::Bastel300_2: return bastel300_2;
        case LedPanelKind::Bastel800: return bastel800;
        case LedPanelKind::One: break;
    }
    return none;
}

LedCoding LedCodingOf(LedPanelKind kind) {
    switch (kind) {
        case LedPanelKind::One:
        case LedPanelKind::Bastel100:
        case LedPanelKind::Bastel180: return LedCoding::Base;
        case LedPanelKind::Bastel300: return LedCoding::BitMaskExclusive;
        default: return LedCoding::BitMask;
    }
}

int LedCountOf(LedPanelKind kind) {
    return kind == LedPanelKind::One ? 4 : static_cast<int>(LedLayout(kind).size());
}

wxRect FitLedPicture(int cw, int ch, int w, int h) {
    if (w <= 0 || h <= 0) return wxRect(0, 0, 0, 0);
    int pw = cw;
    int ph = static_cast<int>(static_cast<long long>(cw) * h / w);
    if (ch < ph) {
        ph = ch;
        pw = static_cast<int>(static_cast<long long>(ch) * w / h);
    }
    return wxRect(0, (ch - ph) / 2, pw, ph);
}

wxRect ScaleLedBox(const LedBox& box, const wxRect& fitted, int w, int h) {
    if (w <= 0 || h <= 0) return wxRect(fitted.x, fitted.y, 0, 0);
    auto sx = [&](int x) { return fitted.x + static_cast<int>(static_cast<long long>(fitted.width) * x / w); };
    auto sy = [&](int y) { return fitted.y + static_cast<int>(static_cast<long long>(fitted.height) * y / h); };
    const int x = sx(box.x1), y = sy(box.y1);
    return wxRect(x, y, sx(box.x2) - x, sy(box.y2) - y);
}

std::vector<wxPoint> RectPolygon(const wxRect& rect) {
    const int r = rect.x + rect.width, b = rect.y + rect.height;
    return {{rect.x, rect.y}, {r, rect.y}, {r, b}, {rect.x, b}};
}

std::vector<std::vector<wxPoint>> OneLedBands(int l, int t, int r, int b) {
    return {
        {{l + 2, t + 2}, {l + 22, t + 22}, {r - 22, t + 22}, {r - 2, t + 2}},
        {{l + 2, b - 2}, {l + 22, b - 22}, {r - 22, b - 22}, {r - 2, b - 2}},
        {{r - 2, t + 3}, {r - 22, t + 24}, {r - 22, b - 23}, {r - 2, b - 3}},
        {{l + 2, t + 3}, {l + 22, t + 24}, {l + 22, b - 23}, {l + 2, b - 3}},
    };
}
