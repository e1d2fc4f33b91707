#pragma once
// Where the installation diagram draws: the reader's picture at the top
// right, the caption above it, the installation picture centred below it, and the
// four result texts at the marks drawn in that picture.

struct TopViewBox {
    int x = 0, y = 0, width = 0, height = 0;
};

struct TopViewPoint {
    int x = 0, y = 0;
};

struct TopViewGeometry {
    bool drawPictures = false;  // false: the diagram shows its fill only
    TopViewBox reader;
    TopViewBox background;
    TopViewPoint caption;
    TopViewPoint rangeText, horizontalText, verticalText, heightText;
};

// The marks of the installation picture, in its own pixels.
constexpr TopViewPoint kTopViewRangeMark{130, 112};
constexpr TopViewPoint kTopViewHorizontalMark{124, 294};
constexpr TopViewPoint kTopViewVerticalMark{10, 226};
constexpr TopViewPoint kTopViewHeightMark{226, 62};

// `client` is the diagram's client area; a picture size of 0 (missing or empty
// picture) leaves only the fill.
TopViewGeometry ComputeTopViewGeometry(const TopViewBox& client, int readerWidth, int readerHeight,
                                       int backgroundWidth, int backgroundHeight);
