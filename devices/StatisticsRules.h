#pragma once
// The rules of the read-statistics panel without a window: the count texts and the
// log line made of them, where the panel draws its picture, table and links, and
// which link a click hits.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>

// Private messages of the panel's links (to its parent).
enum : int { WM_STATISTICS_RESET = 10255, WM_STATISTICS_VIEW = 10257 };

struct StatisticsCountTexts {
    wxString total, success, rate, average;
    // "total,success,rate,average": what the host appends to its log.
    wxString Line() const { return total + wxT(",") + success + wxT(",") + rate + wxT(",") + average; }
};

// The texts of the four columns. The rate is success × 100 / total and the
// average sum / success, both in single precision with two decimals; a rate that
// rounds to "100.00" while reads failed shows "99.99".
StatisticsCountTexts MakeStatisticsCountTexts(uint32_t success, uint32_t total, uint32_t timeSum);

// Where the panel draws (client rectangle, H = its height). Wide when the picture,
// gap and the needed width fit; else the picture shrinks and the links go below it.
struct StatisticsLayout {
    bool wide = true;
    wxRect picture;
    int textLeft = 0;
    int columnGap = 20;
    wxRect infoLine;     // the device information line
    wxRect rest;         // below it: the not-connected text
    wxRect linkArea;     // where the reset link is placed (right-aligned)
    int height = 0;      // the client height H
};
// `neededWidth` is the table's and links' width; `row30` the 30-pixel row height
// after screen scaling.
StatisticsLayout ComputeStatisticsLayout(const wxRect& client, int neededWidth, int row30);
// The right edge of the view link's area once the reset link is `resetWidth` wide.
int ViewLinkAreaRight(const StatisticsLayout& layout, int resetWidth);
// A link of text size `text` right-aligned in `area`.
wxRect StatisticsLinkRect(const wxRect& area, const wxSize& text);

// The two links as last drawn; empty until then.
struct StatisticsLinks {
    wxRect reset, view;
    // The message a left-button release at `p` posts, or 0: nothing while the
    // statistics are not shown, nothing outside the links.
    int MessageAt(bool statisticsShown, const wxPoint& p) const;
};
