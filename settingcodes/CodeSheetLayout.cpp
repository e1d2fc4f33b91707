#include "settingcodes/CodeSheetLayout.h"

#include <algorithm>

namespace {

SheetRect Centred(int left, int right, int y, int width, int height) {
    return {left + std::max(0, (right - left - width) / 2), y, width, height};
}

}  // namespace

int SheetContentHeight(const SheetGeometry& g) {
    const int n = g.pictureCount;
    int height = n * (g.itemHeight * g.vScale + g.gap);
    if (g.showCaptions) height += n * g.lineHeight;
    if (g.frameCodes) height += 3 * g.gap + g.batchHeight + g.enterHeight + g.exitHeight;
    return height;
}

std::vector<SheetPlace> LayoutSheet(const SheetGeometry& g, int left, int right, int top, bool screen,
                                    int clientHeight) {
    std::vector<SheetPlace> places;
    const int available = right - left;
    const int fullWidth = g.itemWidth * g.hScale;
    const int dw = std::min(fullWidth, available);
    const int dh = g.itemHeight * g.vScale;
    int y = top;
    if (g.frameCodes && g.enterHeight > 0) {
        places.push_back({SheetPart::Enter, -1, Centred(left, right, y, g.enterWidth, g.enterHeight)});
        y += g.gap + g.enterHeight;
    }
    if (g.frameCodes && g.batchHeight > 0) {
        places.push_back({SheetPart::Batch, -1, Centred(left, right, y, g.batchWidth, g.batchHeight)});
        y += g.gap + g.batchHeight;
    }
    for (int i = 0; i < g.pictureCount; ++i) {
        const bool captioned = g.showCaptions && i < g.captionCount;
        // In frame mode a caption spans the code, otherwise the whole width.
        const int captionX = g.frameCodes ? left + (available - dw) / 2 : left;
        const int captionWidth = g.frameCodes ? dw : available;
        if (captioned && g.captionsAbove) {
            places.push_back({SheetPart::Caption, i, {captionX, y, captionWidth, g.lineHeight - 4}});
            y += g.lineHeight;
        }
        const SheetRect code = screen ? SheetRect{left + (available - dw) / 2, y, dw, dh}
                                      : SheetRect{left + (available - fullWidth) / 2, y, dw, dh};
        places.push_back({SheetPart::Code, i, code});
        if (captioned && !g.captionsAbove) {
            places.push_back({SheetPart::Caption, i, {captionX, y + dh, captionWidth, g.lineHeight}});
            y += g.lineHeight;
        }
        y += g.gap + dh;
        if (screen && code.y + dh > clientHeight) return places;
    }
    if (g.frameCodes && g.exitHeight > 0)
        places.push_back({SheetPart::Exit, -1, Centred(left, right, y, g.exitWidth, g.exitHeight)});
    return places;
}
