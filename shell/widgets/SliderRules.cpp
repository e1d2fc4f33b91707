#include "shell/widgets/SliderRules.h"

#include <algorithm>

int SliderPosFromOffset(int p, int pixelLength, int minimum, int maximum, int emptyResult) {
    long long range = static_cast<long long>(maximum) - minimum;
    if (pixelLength <= 0 || range <= 0) return emptyResult;
    // The nearest position, a half step counting downwards.
    long long scaled = static_cast<long long>(p) * range;
    long long steps = scaled / pixelLength;
    long long rest = scaled - steps * pixelLength;
    if (rest * 2 > pixelLength) ++steps;
    return static_cast<int>(std::clamp<long long>(steps + minimum, minimum, maximum));
}

HSliderLayout LayoutHSlider(int clientLeft, int clientTop, int clientWidth, int thumbWidth, int thumbHeight,
                            int minimum, int maximum, int position) {
    HSliderLayout l;
    int s = thumbHeight;
    l.trackLeft = clientLeft + s;
    l.trackRight = clientLeft + clientWidth - s;
    l.trackTop = clientTop;
    l.trackHeight = s;
    int trackWidth = l.trackRight - l.trackLeft;
    int range = maximum - minimum;
    if (range < 1) {
        l.filledRight = l.trackRight;
        l.thumbX = l.trackRight - thumbWidth;
        return l;
    }
    int offset = static_cast<int>(static_cast<long long>(position - minimum) * trackWidth / range) - thumbWidth / 2;
    offset = std::max(offset, 0);
    l.filledRight = l.trackLeft + offset + thumbWidth / 2;
    l.thumbX = l.trackLeft + offset;
    if (l.thumbX + thumbWidth > l.trackRight) l.thumbX = l.trackRight - thumbWidth;
    return l;
}

int VSliderThumbTop(int clientTop, int clientBottom, int thumbHeight, int minimum, int maximum, int position) {
    if (maximum - minimum < 1) return -1;
    int y = static_cast<int>(static_cast<long long>(position - minimum) * (clientBottom - thumbHeight - clientTop) /
                             (maximum - minimum));
    return clientBottom - thumbHeight - y;
}

int SliderDisplayValue(int value, int multiplier, bool digitPacking) {
    if (digitPacking) value = value + (value / 100) * 256 + (value / 10) * 6;
    return value * multiplier;
}

int SliderWheelStep(int position, int minimum, int maximum, int delta) {
    int step = (maximum - minimum < 100) ? 1 : 10;
    position += delta > 0 ? step : -step;
    return std::clamp(position, minimum, maximum);
}

std::vector<StripPiece> HorizontalStrip(int x0, int x1, int leftWidth, int midWidth, int rightWidth) {
    std::vector<StripPiece> out;
    int span = x1 - x0;
    if (span <= 0 || leftWidth <= 0) return out;
    if (leftWidth >= span) {
        out.push_back({0, x0, span, 0, span});
        return out;
    }
    out.push_back({0, x0, leftWidth, 0, leftWidth});
    int x = x0 + leftWidth;
    int room = span - rightWidth - leftWidth;
    if (room > 0 && midWidth > 0) {
        int whole = room / midWidth;
        for (int i = 0; i < whole; ++i, x += midWidth) out.push_back({1, x, midWidth, 0, midWidth});
        int rest = room - whole * midWidth;
        if (rest > 0) {
            out.push_back({1, x, rest, 0, midWidth});  // one more copy squeezed in
            x += rest;
        }
    }
    if (rightWidth > 0) {
        if (x + rightWidth <= x1) {
            out.push_back({2, x, rightWidth, 0, rightWidth});
        } else {
            int fit = x1 - x;
            if (fit > 0) out.push_back({2, x, fit, rightWidth - fit, fit});
        }
    }
    return out;
}

std::vector<VStripPiece> VerticalStrip(int y, int h, int pictureHeight) {
    std::vector<VStripPiece> out;
    if (h <= 0 || pictureHeight <= 0) return out;
    if (h < pictureHeight) {
        out.push_back({0, pictureHeight, y, h});
        return out;
    }
    int third = pictureHeight / 3;
    out.push_back({0, third, y, third});
    out.push_back({third, pictureHeight - 2 * third, y + third, h - 2 * third});
    out.push_back({pictureHeight - third, third, y + h - third, third});
    return out;
}
