#include "controls/model/OutputOrder.h"

#include <algorithm>

void OutputOrder::SetOffered(const wxString& range) {
    m_offered.clear();
    m_chosen.clear();
    for (wxChar c = wxT('A'); c <= wxT('J'); ++c)
        if (range.find(c) != wxString::npos) m_offered.push_back(c);
}

bool OutputOrder::IsOffered(wxChar letter) const {
    return std::find(m_offered.begin(), m_offered.end(), letter) != m_offered.end();
}

bool OutputOrder::IsChosen(wxChar letter) const {
    return std::find(m_chosen.begin(), m_chosen.end(), letter) != m_chosen.end();
}

void OutputOrder::Show(const wxString& value) {
    m_chosen.clear();
    for (wxUniChar c : value) {
        const wxChar letter = static_cast<wxChar>(c.GetValue());
        if (IsOffered(letter) && !IsChosen(letter)) m_chosen.push_back(letter);
    }
    if (m_chosen.empty() && IsOffered(wxT('A'))) m_chosen.push_back(wxT('A'));
}

bool OutputOrder::Toggle(wxChar letter, bool checked) {
    if (!IsOffered(letter)) return false;
    const bool chosen = IsChosen(letter);
    if (checked) {
        if (chosen) return false;
        m_chosen.push_back(letter);
        return true;
    }
    if (!chosen || m_chosen.size() <= 1) return false;
    m_chosen.erase(std::find(m_chosen.begin(), m_chosen.end(), letter));
    return true;
}

wxString OutputOrder::Value() const {
    wxString value;
    for (wxChar c : m_chosen) value += c;
    return value;
}

wxString OutputPreview(const std::vector<wxString>& names) {
    wxString text;
    for (const wxString& name : names) text = wxString::Format(wxT("%s [%s] \r\n"), text, name);
    return text;
}
