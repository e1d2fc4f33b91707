#pragma once
// The arithmetic of a settings row, without windows: where the label and the
// value window go, how wide a label makes the label column and which window id
// comes next. The control base applies the results to its windows.
#include "description/ModelInterfaces.h"

#include <functional>

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowBox&) const = default;
};

struct RowLayoutInput {
    RowRect given;       // the rectangle handed to the layout; empty: the page's client area
    RowRect pageClient;  // the client area of the page
    RowRect row;         // the row rectangle before the layout
    int rowPosition = 0; // vertical place of the row on the page
    int indent = 28;
    int labelWidth = 0;  // 0: the columns are shared out by the row's own width
    int lineHeight = 0;  // height of a one-line value window
    bool hasLabel = true;
};

struct RowLayout {
    int rowLeft = 0, rowRight = 0;  // the row's edges after the layout
    WindowBox label, value;
};

RowLayout ComputeRowLayout(const RowLayoutInput& in);

struct LabelMeasure {
    int width = 0;      // the label column this row needs
    int rowHeight = 0;  // the row height, raised for the label's lines
};

// A label (its text with room for the changed mark) narrower than the column
// + 10 keeps one line; a wider one wraps at the column width. Its words decide
// where its lines end: `linesAt` (when given) counts the lines the label draws at
// a width, which the row's height must hold; without it each column width of
// text makes a line.
LabelMeasure MeasureLabelRule(TextExtent text, int labelColumnWidth, int rowHeight,
                              const std::function<int(int width)>& linesAt = {});

// The window id after the largest one handed out (0: none yet). Ids start at
// 1000 and only grow; they jump over the ids the window library reserves for
// its standard buttons, so that a row window never answers as OK or Cancel.
int NextControlWindowId(int largestUsed);
