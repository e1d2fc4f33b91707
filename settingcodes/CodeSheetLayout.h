#pragma once
// Geometry of the code sheet: where each picture and caption line goes, and the
// height of the whole content. The window, the print preview and the exports
// share it; drawing is left to them.
#include <vector>

struct SheetGeometry {
    int gap = 16;
    int pictureCount = 0;
    int captionCount = 0;  // captions of the first pictures; may be fewer
    bool showCaptions = false;
    bool captionsAbove = false;
    int hScale = 1, vScale = 1;
    int itemWidth = 100, itemHeight = 32;
    int lineHeight = 20;
    bool frameCodes = false;
    // The frame pictures' sizes; zero when they were not loaded.
    int enterWidth = 0, enterHeight = 0;
    int batchWidth = 0, batchHeight = 0;
    int exitWidth = 0, exitHeight = 0;
};

struct SheetRect {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class SheetPart { Enter, Batch, Code, Caption, Exit };

struct SheetPlace {
    SheetPart part;
    int index;  // picture index for Code and Caption, -1 otherwise
    SheetRect rect;
};

// Places the sheet between `left` and `right` from `top` down. On screen
// (`screen` true) codes are centred in the width, clipped to it, and the walk
// stops after the first code that ends below `clientHeight`; the drawing
// operations centre the unclipped width and draw everything.
std::vector<SheetPlace> LayoutSheet(const SheetGeometry& g, int left, int right, int top, bool screen,
                                    int clientHeight = 0);

// n x (item height x scale + gap), the caption lines when shown, and the frame
// pictures with their gaps in frame mode.
int SheetContentHeight(const SheetGeometry& g);
