#include "controls/ScrollingTable.h"

#include "controls/RowOperations.h"

#include <algorithm>

CScrollingTable::CScrollingTable(wxWindow* parent, int id)
    : CHalvorBasePage(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        m_bar.page = GetClientSize().y;
        const int position = std::clamp(m_bar.position, m_bar.minimum, std::max(m_bar.minimum, m_bar.Limit()));
        SetScrollbar(wxVERTICAL, position, m_bar.page, m_bar.maximum + 1);
        m_bar.position = position;
        PlaceRows();
    });
    BindVerticalScrolling(
        this, [this](ScrollRequest request, int track) { ScrollRequestVertical(request, track); }, false);
}

void CScrollingTable::ScrollRequestVertical(ScrollRequest request, int trackPosition) {
    const int position = CalcScrollPos(m_bar, request, trackPosition);
    if (position < 0) return;
    SetScrollPos(wxVERTICAL, position);
    ScrollTo(position);
}

void CScrollingTable::ShowEnd() {
    m_bar.minimum = 0;
    m_bar.maximum = ContentHeight();
    m_bar.page = GetClientSize().y;
    const int end = std::max(m_bar.minimum, m_bar.Limit());
    SetScrollbar(wxVERTICAL, end, m_bar.page, m_bar.maximum + 1);
    m_bar.position = end;
    PlaceRows();
    Refresh();
}

void CScrollingTable::ScrollTo(int position) {
    if (position == m_bar.position) return;
    m_bar.position = position;
    PlaceRows();
    Refresh();
}
