#pragma once
// The decode statistics panel without a window: the four text lines of a read
// test's running totals and the chart's points, at most one a second, each the
// good-read rate (hundredths of a percent) and the average decode time
// (hundredths of a millisecond) since the point before.
#include <wx/string.h>

#include <cstdint>
#include <optional>

#include "imaging/ResultHistory.h"

struct StatisticsPoint {
    uint32_t rate = 0, time = 0;
    bool operator==(const StatisticsPoint&) const = default;
};

struct StatisticsStep {
    wxString text;                         // lines ending in "\r\n"
    bool clearChart = false;               // a new test: the chart starts empty
    std::optional<StatisticsPoint> point;  // a point for the chart
};

class DecodeStatisticsModel {
public:
    static constexpr uint32_t kPointSpacingMs = 1000;

    // Running totals of the current test (successes, attempts, decode time in ms)
    // at `nowMs` (a millisecond tick); what the panel shows for them.
    StatisticsStep Show(uint32_t successes, uint32_t attempts, uint32_t timeTotal, uint32_t nowMs,
                        const TranslateFn& tr);

private:
    uint32_t m_tick = 0;  // 0: no sample yet
    uint32_t m_successes = 0, m_attempts = 0, m_time = 0;
};
