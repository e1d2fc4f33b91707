/*
 * Turns running totals into chart points. Every call returns the text, but a point is made only
 * after the minimum spacing and covers the change since the last one; zero attempts reset the
 * state.
 */
#include "imaging/DecodeStatistics.h"

#include <algorithm>

StatisticsStep DecodeStatisticsModel::Show(uint32_t s, uint32_t t, uint32_t total, uint32_t nowMs,
                                           const TranslateFn& tr) {
    StatisticsStep step;
    step.text = CountsText(long(s), long(t), long(total), tr);
    if (t == 0) {
        m_tick = m_successes = m_attempts = m_time = 0;
        step.clearChart = true;
        return step;
    }
    const uint32_t now = nowMs == 0 ? 1 : nowMs;  // 0 stands for "no sample"
    // Unsigned subtraction stays right when the millisecond counter wraps.
    if (m_tick != 0 && now - m_tick < kPointSpacingMs) return step;
    if (m_tick == 0) m_successes = m_attempts = m_time = 0;
    // Fewer than before: a new test began, counted from zero.
    if (s < m_successes || t < m_attempts) m_successes = m_attempts = m_time = 0;
    const uint32_t ds = s - m_successes, dt = t - m_attempts, dT = total - m_time;
    m_tick = now;
    StatisticsPoint p;
    // Rates are hundredths of a percent: 3 successes in 4 attempts give 7500.
    if (dt != 0) p.rate = std::min(uint32_t(float(ds) * 100.0f / float(dt) * 100.0f), uint32_t(10000));
    // Mean time per new success, times 100: 50 over 4 gives 1250.
    if (ds != 0) p.time = uint32_t(float(dT) / float(ds) * 100.0f);
    if (t == m_attempts && s == m_successes) {
        // Nothing happened since the last point: the whole test's figures.
        p.rate = m_successes != 0 ? 10000 : 0;
        if (s != 0) p.time = uint32_t(float(total) / float(s) * 100.0f);
    }
    step.point = p;
    m_successes = s;
    m_attempts = t;
    m_time = total;
    return step;
}
