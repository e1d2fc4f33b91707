#include "controls/model/LedStates.h"

#include "description/SettingsList.h"

#include <wx/arrstr.h>

#include <algorithm>

CLedStates::CLedStates(LedCoding coding, int count) : m_coding(coding), m_count(std::clamp(count, 1, 16)) {}

void CLedStates::SetAllowedFrom(const wxString& settingsList, const wxString& permitted) {
    wxArrayString values;
    SplitBarList(permitted, values);
    SettingsItemList items;
    ParseSettingsItems(settingsList, items, false);
    m_allowed.clear();
    for (const SettingsListItem* item : items)
        if (values.Index(item->value) != wxNOT_FOUND) m_allowed[static_cast<int>(item->number)] = item->display;
    ClearSettingsItems(items);
}

int CLedStates::StateCode() const {
    if (m_coding == LedCoding::Base) return (m_lit[0] + 2 * m_lit[1] + 4 * m_lit[2] + 8 * m_lit[3]) - 1;
    int code = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_lit[i]) code |= 1 << i;
    return code;
}

void CLedStates::SetMode(int value) {
    if (m_coding == LedCoding::Base) {
        if (value < 0 || value > 14) return;
        for (int i = 0; i < 4; ++i) m_lit[i] = ((value + 1) >> i) & 1;
        return;
    }
    for (int i = 0; i < m_count; ++i) m_lit[i] = (value >> i) & 1;
}

bool CLedStates::AllOn() const {
    if (m_coding == LedCoding::BitMaskExclusive) {
        if (m_count > 9 && m_lit[8] && m_lit[9]) return true;
        return std::all_of(m_lit.begin(), m_lit.begin() + std::min(m_count, 8), [](bool b) { return b; });
    }
    return std::all_of(m_lit.begin(), m_lit.begin() + m_count, [](bool b) { return b; });
}

bool CLedStates::SetAllStates(bool on) {
    const auto before = m_lit;
    switch (m_coding) {
    case LedCoding::Base:
        for (int i = 1; i < m_count; ++i) m_lit[i] = on;
        m_lit[0] = on;
        // LED 0 stays lit when "all dark" is not a permitted value.
        if (!on && !m_allowed.count(StateCode())) m_lit[0] = true;
        break;
    case LedCoding::BitMask:
        for (int i = 0; i < m_count; ++i) m_lit[i] = on;
        break;
    case LedCoding::BitMaskExclusive:
        for (int i = 0; i < std::min(m_count, 8); ++i) m_lit[i] = on;
        for (int i = 8; i < m_count; ++i) m_lit[i] = false;
        break;
    }
    return m_lit != before;
}

bool CLedStates::Toggle(int i) {
    if (i < 0 || i >= m_count) return false;
    m_lit[i] = !m_lit[i];
    switch (m_coding) {
    case LedCoding::Base:
        if (!m_allowed.count(StateCode())) {
            m_lit[i] = !m_lit[i];  // not a value the device permits: undone
            return false;
        }
        return true;
    case LedCoding::BitMask:
        return true;
    case LedCoding::BitMaskExclusive:
        if (m_lit[i]) {
            if (i == 8 || i == 9) {
                for (int j = 0; j < 8; ++j) m_lit[j] = false;
            } else {
                for (int j = 8; j < m_count; ++j) m_lit[j] = false;
            }
        }
        return true;
    }
    return true;
}

wxString CLedStates::ValueText() const { return wxString::Format(wxT("%d"), std::max(StateCode(), 0)); }

wxString CLedStates::DisplayText() const {
    if (m_coding != LedCoding::Base) return ValueText();
    auto it = m_allowed.find(std::max(StateCode(), 0));
    return it != m_allowed.end() ? it->second : ValueText();
}

bool PointInPolygon(const std::vector<wxPoint>& polygon, const wxPoint& point) {
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const wxPoint& a = polygon[i];
        const wxPoint& b = polygon[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            const double x = a.x + static_cast<double>(point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) inside = !inside;
        }
    }
    return inside;
}
