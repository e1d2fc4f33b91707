#include "shell/InfoRowList.h"

void CInfoRowList::AddRow(const wxString& caption, const wxString& value, uint32_t valueColor) {
    if (m_used == m_pool.size()) m_pool.push_back(std::make_unique<InfoRow>());
    InfoRow& row = *m_pool[m_used];
    row.caption = caption;
    row.value = value;
    row.valueColor = valueColor;
    ++m_used;
}

void CInfoRowList::ClearRows() {
    m_pool.clear();
    m_used = 0;
}

void CInfoRowList::SetInfoText(const wxString& text, uint32_t captionColor) {
    m_used = 0;
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find_first_of(wxT("\r\n"), start);
        if (end == wxString::npos) end = text.length();
        const wxString line = text.Mid(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const size_t colon = line.find(wxT(':'));
        wxString caption = colon == wxString::npos ? line : line.Left(colon);
        wxString value = colon == wxString::npos ? wxString() : line.Mid(colon + 1);
        value.Trim(false);
        if (caption.empty()) continue;
        AddRow(caption + wxT(":"), value, captionColor);
    }
}

wxString CInfoRowList::CopyText() const {
    wxString text;
    for (size_t i = 0; i < m_used; ++i) text += m_pool[i]->caption + m_pool[i]->value + wxT("\r\n");
    return text;
}
