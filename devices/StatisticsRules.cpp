#include "devices/StatisticsRules.h"

namespace {

wxRect Ltrb(int left, int top, int right, int bottom) { return wxRect(left, top, right - left, bottom - top); }

}  // namespace

StatisticsCountTexts MakeStatisticsCountTexts(uint32_t success, uint32_t total, uint32_t timeSum) {
    StatisticsCountTexts t;
    t.total = wxString::Format(wxT("%u"), total);
    t.success = wxString::Format(wxT("%u"), success);
    if (total != 0) {
        const float rate = float(success) * 100.0f / float(total);
        t.rate = wxString::Format(wxT("%.2f"), double(rate));
        if (t.rate == wxT("100.00") && success != total) t.rate = wxT("99.99");
    } else {
        t.rate = wxT("0.00");
    }
    if (success != 0) {
        const float average = float(timeSum) / float(success);
        t.average = wxString::Format(wxT("%.2f"), double(average));
    } else {
        t.average = wxT("0.00");
    }
    return t;
}

StatisticsLayout ComputeStatisticsLayout(const wxRect& client, int neededWidth, int row30) {
    StatisticsLayout l;
    const int top = client.y, right = client.GetRight() + 1, bottom = client.GetBottom() + 1;
    const int h = client.height;
    l.wide = h + 10 + neededWidth <= client.width;
    if (l.wide) {
        l.picture = wxRect(10, top + 2, h - 8, h - 8);
        l.textLeft = h + 12;
        l.columnGap = 20;
        l.linkArea = Ltrb(l.textLeft, top + 2, right - 10, bottom - 2);
    } else {
        l.picture = wxRect(h / 2 - 20, top + 2, h / 2, h / 2);
        l.textLeft = h + 3;
        l.columnGap = -6;
        l.linkArea = Ltrb(1, top + 10 + h / 2, h + 10, h - 1);
    }
    l.infoLine = Ltrb(l.textLeft, top + 2, right - 10, top + 2 + row30);
    l.rest = Ltrb(l.textLeft, top + 2 + row30, right - 10, bottom - 2);
    l.height = h;
    return l;
}

int ViewLinkAreaRight(const StatisticsLayout& layout, int resetWidth) {
    if (layout.wide) return layout.linkArea.GetRight() + 1 - (resetWidth + 4);
    return layout.height + 9 - resetWidth;
}

wxRect StatisticsLinkRect(const wxRect& area, const wxSize& text) {
    const int right = area.GetRight() + 1 - 10;
    const int left = right - text.x - 20;
    const int top = area.y + (area.height - text.y - 20) / 2;
    return Ltrb(left, top, right, top + text.y + 10);
}

int StatisticsLinks::MessageAt(bool statisticsShown, const wxPoint& p) const {
    if (!statisticsShown) return 0;
    if (!reset.IsEmpty() && reset.Contains(p)) return WM_STATISTICS_RESET;
    if (!view.IsEmpty() && view.Contains(p)) return WM_STATISTICS_VIEW;
    return 0;
}
