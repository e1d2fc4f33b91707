#include "imaging/ui/DataParseDlg.h"

#include <algorithm>

#include "pages/ui/TotalInfoStatic.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/XStatic.h"

CDataParseDlg::CDataParseDlg(wxWindow* parent, wxEvtHandler* imagePanel)
    : CHalvorBasePage(parent, kTemplate), m_now([] { return platform::GetTickMs(); }) {
    SetBackgroundColour(wxColour(240, 240, 240));
    m_text = new CTotalInfoStatic(this, ID_TEXT);
    m_chart = new CXStatic(this, ID_CHART);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    PostPrivateMessage(imagePanel, WM_STATISTICS_PAGE, reinterpret_cast<intptr_t>(this), 0);
    ShowStatistics(0, 0, 0);
}

void CDataParseDlg::ShowStatistics(uint32_t successes, uint32_t attempts, uint32_t timeTotal) {
    const StatisticsStep step = m_model.Show(successes, attempts, timeTotal, m_now(), &TranslateText);
    ShowText(step.text);
    if (step.clearChart) m_chart->Clear();
    if (step.point) m_chart->AddPoint(step.point->rate, step.point->time);
}

void CDataParseDlg::SetCounts(long success, long total, long timeSum) {
    // The text is the same as ShowStatistics gives; the chart follows the totals too.
    const auto clamp = [](long v) { return uint32_t(std::max(v, 0L)); };
    const uint32_t s = clamp(success), t = clamp(total), time = clamp(timeSum);
    CallAfter([this, s, t, time] { ShowStatistics(s, t, time); });
}

void CDataParseDlg::ShowText(const wxString& text) {
    m_textShown = text;
    m_text->SetInfoText(text);
}

void CDataParseDlg::RecalcLayout() {
    if (!m_text || !m_chart) return;
    const wxSize c = GetClientSize();
    const int textWidth = ScaleToScreen(260);
    m_text->SetSize(0, 0, textWidth, c.y);
    m_chart->SetSize(textWidth + 10, 0, std::max(0, c.x - textWidth - 10), c.y);
}
