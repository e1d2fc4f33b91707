#include "settingcodes/QuickTopViewGeometry.h"

#include <cstdint>

namespace {

// Picture sizes and client sizes are small, but their products are taken in 64
// bits so that no size overflows the arithmetic.
int Scale(int value, int numerator, int denominator) {
    return static_cast<int>(static_cast<int64_t>(value) * numerator / denominator);
}

}  // namespace

TopViewGeometry ComputeTopViewGeometry(const TopViewBox& client, int readerWidth, int readerHeight,
                                       int backgroundWidth, int backgroundHeight) {
    TopViewGeometry g;
    if (readerWidth <= 0 || readerHeight <= 0 || backgroundWidth <= 0 || backgroundHeight <= 0) return g;
    g.drawPictures = true;
    const int l = client.x, t = client.y, r = client.x + client.width, b = client.y + client.height;

    const int h1 = (b - t) / 3;
    const int w1 = Scale(readerWidth, h1, readerHeight);
    g.reader = {r - w1 - 60, t + 28, w1, h1};
    g.caption = {g.reader.x, 0};

    const int h2 = (b - t) / 2;
    const int w2 = Scale(backgroundWidth, h2, backgroundHeight);
    g.background = {l + (r - w2 - l) / 2, g.reader.y + h1, w2, h2};

    // The marks follow the picture as drawn, so the texts stay on them at any size.
    auto mark = [&](TopViewPoint m) {
        return TopViewPoint{g.background.x + Scale(m.x, w2, backgroundWidth),
                            g.background.y + Scale(m.y, h2, backgroundHeight)};
    };
    g.rangeText = mark(kTopViewRangeMark);
    g.horizontalText = mark(kTopViewHorizontalMark);
    g.verticalText = mark(kTopViewVerticalMark);
    g.heightText = mark(kTopViewHeightMark);
    return g;
}
