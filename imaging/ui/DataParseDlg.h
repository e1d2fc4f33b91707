#pragma once
// The decode statistics panel of the result panel: a read test's totals as four
// text rows and, beside them, a chart of the good-read rate and the average
// decode time with at most one point a second. It announces itself to the image
// panel when it is made.
#include <functional>

#include "imaging/DecodeStatistics.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CTotalInfoStatic;
class CXStatic;
class wxEvtHandler;

enum : int { WM_STATISTICS_PAGE = 10373, WM_RESET_COUNTERS = 10375 };

class CDataParseDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 169, ID_CHART = 1436, ID_TEXT = 1437 };

    // `imagePanel` gets message 10373 with this panel as its first parameter.
    CDataParseDlg(wxWindow* parent, wxEvtHandler* imagePanel);

    // User-interface thread: running totals of the current test (successes,
    // attempts, decode time in ms); zero attempts start a new chart.
    void ShowStatistics(uint32_t successes, uint32_t attempts, uint32_t timeTotal);
    // Any thread: the running totals of a read test or the device's read counters,
    // shown as ShowStatistics shows them (on the user-interface thread).
    void SetCounts(long success, long total, long timeSum);
    // The millisecond tick the chart's spacing is measured with (tests set their own).
    void SetClock(std::function<uint32_t()> nowMs) { m_now = std::move(nowMs); }

    wxString Text() const { return m_textShown; }
    CTotalInfoStatic* TextBlock() const { return m_text; }
    CXStatic* Chart() const { return m_chart; }
    void RecalcLayout() override;

private:
    void ShowText(const wxString& text);

    CTotalInfoStatic* m_text = nullptr;
    CXStatic* m_chart = nullptr;
    DecodeStatisticsModel m_model;
    std::function<uint32_t()> m_now;
    wxString m_textShown;
};
