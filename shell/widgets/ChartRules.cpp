/*
 * Turns a chart's pixel height and data maxima into whole-pixel grid divisions, label texts and
 * point coordinates. Division heights are rounded down and the plot height is multiplied back from
 * them, so that the topmost grid line meets the top of the plot.
 */
#include "shell/widgets/ChartRules.h"

#include <algorithm>

ChartAxis PercentAxis(int chartHeight) {
    ChartAxis a;
    a.divisions = 20;
    a.divisionHeight = chartHeight / 20;
    a.plotHeight = a.divisionHeight * 20;
    for (int d = 4; d <= 20; d += 4) a.labels.push_back({d, wxString::Format(wxT("%d"), d * 5)});
    return a;
}

ChartAxis TimeAxis(int chartHeight, uint32_t timeMaximum, uint32_t timeScale) {
    ChartAxis a;
    float step = static_cast<float>(timeMaximum) / 20.0f;
    a.timeScale = static_cast<int>(timeScale);
    // A maximum that 20 does not divide gets a 21st division, and the scale grows with it: 130
    // gives a step of 6.5 and a scale of 136.
    if (timeMaximum % 20 != 0) {
        a.divisions = 21;
        a.timeScale = static_cast<int>(step * 21);
    }
    a.divisionHeight = chartHeight / a.divisions;
    a.plotHeight = a.divisionHeight * a.divisions;
    for (int d = 4; d <= a.divisions; d += 4)
        a.labels.push_back({d, wxString::Format(wxT("%.01f"), d * step / 100.0)});
    return a;
}

std::vector<int> ChartXLabels(size_t pointCount) {
    size_t n = std::max<size_t>(pointCount, 5);
    int k = static_cast<int>((n + 4) / 5);
    return {k, 2 * k, 3 * k, 4 * k, 5 * k};
}

int ChartPointX(size_t i, size_t n, int x0, int right) {
    // Uses the same rounding as ChartXLabels, so that points line up with the labels: 7 points
    // share 10 slots, and the last one stands at 7/10 of the width.
    long long f = static_cast<long long>((std::max<size_t>(n, 5) + 4) / 5) * 5;
    return x0 + static_cast<int>(static_cast<long long>(right - x0) * static_cast<long long>(i + 1) / f);
}

int ChartPointY(uint32_t value, int bottom, int plotHeight, uint32_t fullScale) {
    if (fullScale == 0) return bottom;
    return bottom - static_cast<int>(static_cast<long long>(value) * plotHeight / fullScale);
}
