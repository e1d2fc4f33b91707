#pragma once
// Chart panel of the decode statistics: two tabs (good-read percentage, average
// decode time) over a line chart with one point per statistics interval.
#include <wx/control.h>
#include <wx/image.h>

#include <cstdint>
#include <vector>

class CXStatic : public wxControl {
public:
    CXStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);

    // percentage in hundredths of a percent, time in hundredths of a millisecond.
    void AddPoint(uint32_t percentage, uint32_t time);
    void Clear();
    // The points so far, oldest first.
    const std::vector<uint32_t>& Percentages() const { return m_percent; }
    const std::vector<uint32_t>& Times() const { return m_time; }
    void SelectTab(int tab);
    int GetSelectedTab() const { return m_tab; }
    uint32_t GetTimeMaximum() const { return m_timeMax; }
    uint32_t GetTimeScale() const { return m_timeScale; }
    int GetPlotHeight() const { return m_plotHeight; }
    wxRect GetTabRect(int tab) const { return m_tabRect[tab]; }
    const wxString& GetTabCaption(int tab) const { return m_caption[tab]; }

    void Render(wxDC& dc, const wxRect& rect);

protected:
    wxSize DoGetBestSize() const override { return wxSize(480, 260); }

private:
    std::vector<uint32_t> m_time, m_percent;
    uint32_t m_timeMax = 1000, m_timeScale = 1000;
    int m_tab = 0;
    wxFont m_axisFont, m_tabFont;
    wxString m_caption[2];
    wxRect m_tabRect[2];
    int m_tabWidth = 0;
    int m_plotHeight = 10;
    wxImage m_tabPicture[4];  // left normal, left selected, right normal, right selected
};

// Check-box cell of a list: the box (on.png when checked) and the cell's text.
void DrawListCheckBoxCell(wxDC& dc, const wxRect& cell, const wxString& text, const wxColour& textColour,
                          const wxColour& background, const wxColour& boxBackground, int checked, bool ellipsis);
