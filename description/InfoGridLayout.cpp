/*
 * Paints a table of names and values with a picture frame, and works out its sizes. DrawInfoGrid
 * measures the names first, which settles the name column and the text height, then divides the
 * client height among the rows, draws the frame and finally the rows. InfoGridState carries the
 * column width and text height from one painting to the next.
 */
#include "InfoGridLayout.h"

#include <algorithm>

// Swaps the lowest and third bytes and drops the top one: 0x112233 becomes 0x332211. The swap
// undoes itself, so RgbToColorRef can use it too.
std::uint32_t ColorRefToRgb(std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
std::uint32_t RgbToColorRef(std::uint32_t rgb) { return ColorRefToRgb(rgb); }

// The check also avoids a division by zero. The 2 taken off here is added again as the row step
// when drawing.
int InfoGridRowHeight(int clientHeight, int usedRows) { return usedRows > 0 ? clientHeight / usedRows - 2 : 0; }

int MeasureInfoNames(INavPainter& painter, const CInfoRowList& rows, InfoGridState& state) {
    int widest = 0;
    for (size_t i = 0; i < rows.Count(); ++i) {
        const TextExtent extent = painter.MeasureText(rows.Row(i).caption, 400, 0);
        state.textHeight = extent.height;
        widest = std::max(widest, extent.width);
    }
    return widest;
}

// Uses the same offsets as DrawInfoGrid, so both must change together: names of 100 and values of
// 80 need 224.
int InfoGridLeastWidth(int widestName, int widestValue) { return widestName + 20 + 14 + widestValue + 10; }

void DrawInfoGrid(INavPainter& painter, CInfoRowList& rows, const RowRect& client, InfoGridState& state) {
    painter.FillRect(client, state.background);
    const int used = static_cast<int>(rows.Count());
    if (used == 0) return;
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    // Also sets the text height that centres the rows below, so it has to come before the loop.
    state.nameColumnWidth = std::max(state.nameColumnWidth, MeasureInfoNames(painter, rows, state) + 20);
    painter.FillRect({L, T, L + state.nameColumnWidth, B}, state.nameColumn);
    state.rowHeight = InfoGridRowHeight(B - T, used);

    struct Size { int w = 0, h = 0; };
    auto size = [&painter](const wxChar* file) {
        Size s;
        painter.PictureSize(file, s.w, s.h);
        return s;
    };
    const Size lt = size(wxT("lefttop.png")), lb = size(wxT("leftbottom.png"));
    const Size rt = size(wxT("righttop.png")), rb = size(wxT("rightbottom.png"));
    const Size row = size(wxT("row.png")), column = size(wxT("column.png"));
    painter.DrawPicture(wxT("lefttop.png"), L, T);
    painter.DrawPicture(wxT("leftbottom.png"), L, B - lb.h);
    painter.DrawPicture(wxT("righttop.png"), R - rt.w, T);
    painter.DrawPicture(wxT("rightbottom.png"), R - rb.w, B - rb.h);
    auto stretch = [&painter](const wxChar* file, int x, int y, int w, int h) {
        painter.StretchPicture(file, RowRect(), {x, y, x + w, y + h});
    };
    // The extra pixel makes each stretched piece overlap the corner at its far end, so no gap
    // shows between them.
    stretch(wxT("row.png"), L + lt.w, T, (R - L) - rt.w - lt.w + 1, row.h);
    stretch(wxT("row.png"), L + lb.w, B - row.h, (R - L) - rb.w - lb.w + 1, row.h);
    stretch(wxT("column.png"), L, T + lt.h, column.w, (B - T) - lb.h - lt.h + 1);
    stretch(wxT("column.png"), R - column.w, T + rt.h, column.w, (B - T) - rb.h - rt.h + 1);
    stretch(wxT("column.png"), L + state.nameColumnWidth, T + row.h, column.w, (B - T) - 2 * row.h + 1);

    // Integer division can leave a strip at the bottom: 300 pixels for 7 rows give a height of 40
    // and a step of 42, which leaves 6.
    const int step = state.rowHeight + 2;
    for (int i = 0; i < used; ++i) {
        InfoRow& r = rows.Row(static_cast<size_t>(i));
        r.left = L;
        r.top = T + i * step;
        r.right = R;
        r.bottom = T + (i + 1) * step;
        const int textTop = r.top + (step - state.textHeight) / 2;
        const int flags = INavPainter::kEllipsis;
        painter.DrawText(r.caption, {L + 10, textTop, L + state.nameColumnWidth, textTop + state.textHeight}, state.text,
                         flags);
        // Only the value colour is a COLORREF and needs converting; the colours in the state are
        // already RGB.
        painter.DrawText(r.value, {L + state.nameColumnWidth + 14, textTop, R, textTop + state.textHeight},
                         ColorRefToRgb(r.valueColor), flags);
        // The first row needs no separator, as the frame's top edge is already there.
        if (i > 0) stretch(wxT("row.png"), L + column.w, r.top, (R - L) - 2 * column.w + 1, row.h);
    }
}
