#pragma once
// Axes and point positions of the decode statistics chart.
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct ChartAxis {
    int divisions = 20;
    int divisionHeight = 0;
    int plotHeight = 0;
    int timeScale = 0;  // time tab: the value at the top of the plot
    struct Label {
        int division;   // grid line at this division (counted from the bottom)
        wxString text;
    };
    std::vector<Label> labels;
};

// The percentage tab: 20 divisions, grid every fourth labelled 20 ... 100.
ChartAxis PercentAxis(int chartHeight);
// The time tab for a time maximum (hundredths of a millisecond) and the current
// time axis scale (kept when the maximum is a multiple of 20).
ChartAxis TimeAxis(int chartHeight, uint32_t timeMaximum, uint32_t timeScale);

// x-axis labels: k, 2k, ... 5k with k = ceil(max(count, 5) / 5).
std::vector<int> ChartXLabels(size_t pointCount);
// x of point i (from 0) of n points between x0 and right.
int ChartPointX(size_t i, size_t n, int x0, int right);
// y of a value on the plot (bottom is the x axis).
int ChartPointY(uint32_t value, int bottom, int plotHeight, uint32_t fullScale);
