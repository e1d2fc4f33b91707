#include "shell/widgets/StripRules.h"

#include <cstdlib>

std::vector<wxRect> LayoutStripButtons(const std::vector<StripButtonBox>& buttons, int gap) {
    std::vector<wxRect> out;
    out.reserve(buttons.size());
    bool havePrevious = false;
    int previousRight = 0;  // exclusive right edge
    for (const StripButtonBox& b : buttons) {
        wxRect r = b.rect;
        if (b.visible) {
            if (havePrevious) r.x = previousRight + gap;
            previousRight = r.x + r.width;
            havePrevious = true;
        }
        out.push_back(r);
    }
    return out;
}

std::vector<StripBackgroundPiece> StripBackground(const wxRect& client, int leftWidth, const StripBitmapSizes& sizes) {
    std::vector<StripBackgroundPiece> pieces;
    const int L = client.x, T = client.y, R = client.x + client.width, H = client.height;
    const int w = sizes.left.x;
    int x;
    if (leftWidth <= w) {
        if (w > 0) pieces.push_back({0, wxRect(0, 0, w, sizes.left.y), wxRect(L, T, w, H)});
        x = L + w;
    } else {
        // The band is filled from the picture's last 4 columns, then the picture
        // stands in its middle.
        const int column = std::min(4, w);
        if (column > 0) {
            for (int bx = 0; bx < leftWidth; bx += column) {
                const int width = std::min(column, leftWidth - bx);
                pieces.push_back({0, wxRect(w - column, 0, width, sizes.left.y), wxRect(L + bx, T, width, H)});
            }
        }
        if (w > 0) pieces.push_back({0, wxRect(0, 0, w, sizes.left.y), wxRect(L + (leftWidth - w) / 2, T, w, H)});
        x = leftWidth;
    }
    const int mw = sizes.middle.x;
    if (mw > 0)
        for (; x <= R; x += mw) pieces.push_back({1, wxRect(0, 0, mw, sizes.middle.y), wxRect(x, T, mw, H)});
    if (sizes.right.x > 0)
        pieces.push_back({2, wxRect(0, 0, sizes.right.x, sizes.right.y), wxRect(R - sizes.right.x, T, sizes.right.x, H)});
    return pieces;
}

int StripLabelX(const wxRect& rect, int alignment, int textWidth) {
    if (alignment == 1) return rect.x + rect.width / 2 - textWidth / 2;
    if (alignment == 2) return rect.x + rect.width - textWidth - 1;
    return rect.x;
}

bool CCaptionDrag::Move(const wxPoint& at) {
    if (!m_armed) return false;
    if (std::abs(at.x - m_start.x) < 8 && std::abs(at.y - m_start.y) < 8) return false;
    m_armed = false;
    return true;
}

int SpinStepForRange(int minimum, int maximum) {
    const long long span = static_cast<long long>(maximum) - minimum;
    if (span >= 1000000) return 1000;
    if (span >= 10000) return 100;
    return 1;
}
