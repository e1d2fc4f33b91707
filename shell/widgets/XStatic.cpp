#include "shell/widgets/XStatic.h"

#include "shell/widgets/ChartRules.h"
#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/control.h>
#include "shell/widgets/WidgetSupport.h"

namespace {
constexpr int kLeftMargin = 36, kTabHeight = 24, kBottomMargin = 18;
const wxColour kTextColour = skin::FromColorRef(0x8D8D8D);
}  // namespace

CXStatic::CXStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
    m_axisFont = wxFont(wxFontInfo(wxSize(0, 18)).FaceName(skin::FontFace()));
    m_tabFont = wxFont(wxFontInfo(wxSize(0, kTabHeight - 4)).FaceName(skin::FontFace()));
    m_caption[0] = skin::Text(wxT("ID_TEXT_GOOD_READ_PERCENT"), wxT("解码成功率"));
    m_caption[1] = skin::Text(wxT("ID_TEXT_AVG_DECODE_TIME"), wxT("解码平均时间(ms)"));
    m_tabPicture[0] = skin::Picture(wxT("btn_left_noamal.png"));
    m_tabPicture[1] = skin::Picture(wxT("btn_left_selected.png"));
    m_tabPicture[2] = skin::Picture(wxT("btn_right_normal.png"));
    m_tabPicture[3] = skin::Picture(wxT("btn_right_selected.png"));
    BindBufferedPaint(this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        if (m_tabRect[0].Contains(e.GetPosition())) SelectTab(0);
        else if (m_tabRect[1].Contains(e.GetPosition())) SelectTab(1);
    });
}

void CXStatic::AddPoint(uint32_t percentage, uint32_t time) {
    m_percent.push_back(percentage);
    m_time.push_back(time);
    if (time > m_timeMax) m_timeMax = m_timeScale = time;
    Refresh(false);
}

void CXStatic::Clear() {
    m_percent.clear();
    m_time.clear();
    m_timeMax = m_timeScale = 1000;
    m_plotHeight = 10;
    Refresh(false);
}

void CXStatic::SelectTab(int tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    Refresh(false);
}

void CXStatic::Render(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(skin::FromColorRef(0xF0F0F0)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    // Tabs.
    dc.SetFont(m_tabFont);
    if (m_tabWidth == 0) m_tabWidth = std::max(dc.GetTextExtent(m_caption[0]).x, dc.GetTextExtent(m_caption[1]).x) + 20;
    m_tabRect[0] = wxRect(rect.x + kLeftMargin, rect.y, m_tabWidth, kTabHeight);
    m_tabRect[1] = wxRect(m_tabRect[0].GetRight() + 1, rect.y, m_tabWidth, kTabHeight);
    for (int t = 0; t < 2; ++t) {
        bool selected = t == m_tab;
        skin::DrawStretched(dc, m_tabPicture[t * 2 + (selected ? 1 : 0)], m_tabRect[t]);
        dc.SetTextForeground(selected ? *wxWHITE : kTextColour);
        dc.DrawLabel(m_caption[t], m_tabRect[t], wxALIGN_CENTER);
    }

    // Axes.
    int chartTop = rect.y + kTabHeight + 2, bottom = rect.GetBottom() + 1 - kBottomMargin;
    int right = rect.GetRight() + 1;
    int chartHeight = bottom - chartTop;
    int x0 = rect.x + kLeftMargin;
    dc.SetFont(m_axisFont);
    dc.SetTextForeground(kTextColour);
    wxPen grid(skin::FromColorRef(0xC0C0C0), 1);
    dc.SetPen(grid);
    dc.DrawLine(x0, bottom, right, bottom);
    ChartAxis axis = m_tab == 0 ? PercentAxis(chartHeight) : TimeAxis(chartHeight, m_timeMax, m_timeScale);
    if (m_tab == 1) m_timeScale = static_cast<uint32_t>(axis.timeScale);
    m_plotHeight = axis.plotHeight;
    for (const ChartAxis::Label& l : axis.labels) {
        int y = bottom - l.division * axis.divisionHeight;
        dc.DrawLine(x0 + 2, y, right, y);
        dc.DrawText(l.text, rect.x + 2, y - axis.divisionHeight);
    }
    std::vector<int> xs = ChartXLabels(m_percent.size());
    for (int i = 1; i <= 5; ++i) {
        wxString t = wxString::Format(wxT("%d"), xs[i - 1]);
        int x = x0 + (right - x0) * i / 5;
        dc.DrawText(t, x - dc.GetTextExtent(t).x, bottom);
    }

    // Series.
    const std::vector<uint32_t>& series = m_tab == 0 ? m_percent : m_time;
    if (series.empty()) return;
    uint32_t scale = m_tab == 0 ? 10000 : m_timeScale;
    wxColour colour = m_tab == 0 ? skin::FromColorRef(0xF9915E) : skin::FromColorRef(0x0000FF);
    if (series.size() == 1) {
        int x = ChartPointX(0, 1, x0, right), y = ChartPointY(series[0], bottom, axis.plotHeight, scale);
        wxColour square = m_tab == 0 ? skin::FromColorRef(0xFF0000) : skin::FromColorRef(0x0000FF);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(square));
        dc.DrawRectangle(x - 2, y - 2, 4, 4);
        return;
    }
    dc.SetPen(wxPen(colour, 2));
    int lastX = 0, lastY = 0;
    bool started = false;
    for (size_t i = 0; i < series.size(); ++i) {
        int x = ChartPointX(i, series.size(), x0, right);
        if (started && x == lastX) continue;
        int y = ChartPointY(series[i], bottom, axis.plotHeight, scale);
        if (started) dc.DrawLine(lastX, lastY, x, y);
        lastX = x;
        lastY = y;
        started = true;
    }
}

void DrawListCheckBoxCell(wxDC& dc, const wxRect& cell, const wxString& text, const wxColour& textColour,
                          const wxColour& background, const wxColour& boxBackground, int checked, bool ellipsis) {
    if (cell.IsEmpty()) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(cell);
    wxRect box = CheckBoxCellBox(cell, !text.empty());
    dc.SetBrush(wxBrush(boxBackground));
    dc.SetPen(wxPen(skin::FromColorRef(0x996633)));
    dc.DrawRectangle(box);
    if (checked == 1) skin::DrawStretched(dc, skin::Picture(wxT("on.png")), box);
    if (text.empty()) return;
    wxRect textRect(box.GetRight() + 1 + 4, cell.y, cell.GetRight() + 1 - (box.GetRight() + 1 + 4), cell.height);
    wxString shown = ellipsis ? wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, textRect.width) : text;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(textColour);
    wxDCClipper clip(dc, textRect);
    dc.DrawLabel(shown, textRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}
