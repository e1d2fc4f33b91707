#include "pages/ui/ControlLayout.h"

#include <wx/defs.h>

#include <algorithm>

namespace {
constexpr int kColumnGap = 10;   // between label and value, and after the value
constexpr int kFirstWindowId = 1000;
}  // namespace

RowLayout ComputeRowLayout(const RowLayoutInput& in) {
    RowLayout out;
    RowRect r = in.given;
    out.rowLeft = in.row.left;
    if (r.IsEmpty()) r = in.pageClient;
    else out.rowLeft = r.left;
    out.rowRight = out.rowLeft + r.Width();

    int labelWidth = in.labelWidth;
    int valueLeft = 0;
    if (labelWidth != 0) {
        valueLeft = out.rowLeft + in.indent + labelWidth + kColumnGap;
    } else {
        // Without a common column the label takes two thirds of the row.
        int share = (2 * (out.rowRight - in.indent - out.rowLeft) - 60) / 3;
        labelWidth = share - kColumnGap - in.indent;
        valueLeft = out.rowLeft + share;
    }
    const int valueRight = out.rowRight - kColumnGap;
    const int rowTop = in.row.top + in.rowPosition;
    const int rowHeight = in.row.bottom - in.row.top;
    out.label = {out.rowLeft + in.indent, rowTop, labelWidth, rowHeight};
    if (in.hasLabel)
        out.value = {valueLeft, rowTop + (rowHeight - in.lineHeight) / 2, valueRight - valueLeft, in.lineHeight};
    else
        out.value = {valueLeft, rowTop, valueRight - valueLeft, rowHeight};
    return out;
}

LabelMeasure MeasureLabelRule(TextExtent text, int labelColumnWidth, int rowHeight,
                              const std::function<int(int width)>& linesAt) {
    if (labelColumnWidth <= 0) return {text.width, std::max(rowHeight, text.height + 2)};
    if (text.width < labelColumnWidth + 10) return {text.width, std::max(rowHeight, text.height + 2)};
    int lines = (text.width + labelColumnWidth - 1) / labelColumnWidth;
    if (linesAt) lines = std::max(lines, linesAt(labelColumnWidth));
    return {labelColumnWidth, std::max(rowHeight, lines * (text.height + 2))};
}

int NextControlWindowId(int largestUsed) {
    int id = largestUsed <= 0 ? kFirstWindowId : largestUsed + 1;
    if (id >= wxID_LOWEST && id <= wxID_HIGHEST) id = wxID_HIGHEST + 1;
    return id;
}
