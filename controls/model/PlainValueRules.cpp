#include "controls/model/PlainValueRules.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// A field's digits as a number, saturated; -1 when it holds anything else.
long FieldNumber(const wxString& text) {
    if (text.empty() || text.length() > 9) return -1;
    long n = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c.GetValue() - '0');
    }
    return n;
}

}  // namespace

bool CropDistanceMaximum(const wxString& command, int imageWidth, int imageHeight, int aimX, int aimY,
                         int& maximum) {
    if (command == wxT("CADATP")) maximum = aimY;
    else if (command == wxT("CADABT")) maximum = std::max(imageHeight - aimY, 0);
    else if (command == wxT("CADALF")) maximum = std::max(aimX, 0);
    else if (command == wxT("CADARG")) maximum = std::max(imageWidth - aimX, 0);
    else return false;
    return true;
}

int SliderPositionFor(const wxString& value, int minimum, int maximum) {
    long n = 0;
    size_t i = 0;
    bool negative = false;
    if (i < value.length() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    for (; i < value.length() && value[i] >= '0' && value[i] <= '9'; ++i) n = std::min(n * 10 + (value[i].GetValue() - '0'), 100000000L);
    if (negative) n = -n;
    return static_cast<int>(std::clamp<long>(n, std::min(minimum, maximum), std::max(minimum, maximum)));
}

wxString FormatDateValue(int year, int month, int day) { return wxString::Format(wxT("%04d-%02d-%02d"), year, month, day); }

void CIpv4Fields::Show(const wxString& value) {
    wxArrayString parts = wxStringTokenize(value, wxT("."), wxTOKEN_RET_EMPTY_ALL);
    if (value.empty()) parts.clear();
    // Parts beyond the fourth stay with the fourth, so that nothing is lost.
    while (parts.size() > 4) {
        parts[3] += wxT(".") + parts[4];
        parts.RemoveAt(4);
    }
    for (int i = 0; i < 4; ++i) {
        m_original[i] = i < static_cast<int>(parts.size()) ? parts[i] : wxString();
        const long n = FieldNumber(m_original[i]);
        m_representable[i] = n >= 0 && n <= 255;
        m_shown[i] = m_representable[i] ? wxString::Format(wxT("%ld"), n) : wxString();
    }
}

bool CIpv4Fields::IsAddress() const {
    return std::all_of(m_representable.begin(), m_representable.end(), [](bool b) { return b; });
}

std::optional<wxString> CIpv4Fields::Compose(const std::array<wxString, 4>& fields) const {
    if (fields == m_shown) return std::nullopt;
    wxString value;
    for (int i = 0; i < 4; ++i) {
        wxString part;
        if (!m_representable[i] && fields[i] == m_shown[i] && !m_original[i].empty()) {
            part = m_original[i];  // untouched: what the device holds
        } else {
            long n = fields[i].empty() ? 0 : FieldNumber(fields[i]);
            part = wxString::Format(wxT("%ld"), std::clamp<long>(n < 0 ? 0 : n, 0, 255));
        }
        if (i > 0) value += wxT(".");
        value += part;
    }
    return value;
}
