#pragma once
// The framed name/value table of the info grid panel: how its rows share the
// height, how wide the name column grows, and the drawing of frame, separators
// and texts from pictures. CTotalInfoStatic keeps the rows and paints through it.
#include "description/NavigationModel.h"
#include "shell/InfoRowList.h"

struct InfoGridState {
    int rowHeight = 36;
    int nameColumnWidth = 0;  // grows to fit the names, never shrinks
    int textHeight = 21;
    std::uint32_t background = NavRgb(240, 240, 240);
    std::uint32_t nameColumn = NavRgb(227, 227, 227);
    std::uint32_t text = NavRgb(141, 141, 141);
};

// The rows' common height in a client area: the height divided among the rows, less 2.
int InfoGridRowHeight(int clientHeight, int usedRows);
// The widest name (measured on one line); the text height becomes the last measured.
int MeasureInfoNames(INavPainter& painter, const CInfoRowList& rows, InfoGridState& state);
// The least width at which a row shows its widest name and value whole: the name
// column's margins, the gap before the value and the frame's right edge.
int InfoGridLeastWidth(int widestName, int widestValue);
// Paints the whole client area, recording each row's rectangle in its record.
void DrawInfoGrid(INavPainter& painter, CInfoRowList& rows, const RowRect& client, InfoGridState& state);
// A COLORREF (0x00BBGGRR) as the painters' RGB.
std::uint32_t ColorRefToRgb(std::uint32_t colorRef);
std::uint32_t RgbToColorRef(std::uint32_t rgb);
