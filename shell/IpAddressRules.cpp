#include "shell/IpAddressRules.h"

#include <wx/defs.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <utility>

namespace ipaddressrules {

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

}  // namespace ipaddressrules

bool AddressFieldTakesKey(int unicodeKey) {
    if (unicodeKey == WXK_NONE || unicodeKey < WXK_SPACE || unicodeKey == WXK_DELETE) return true;
    return unicodeKey >= '0' && unicodeKey <= '9';
}

wxString ClampAddressField(const wxString& typed) {
    wxString digits;
    for (wxUniChar c : typed) {
        if (c < '0' || c > '9') break;
        digits += c;
    }
    if (digits.empty()) return digits;
    unsigned long value = 0;
    for (wxUniChar c : digits) {
        value = value * 10 + static_cast<unsigned long>(c.GetValue() - '0');
        if (value > 255) return wxT("255");
    }
    return wxString::Format(wxT("%lu"), value);
}

std::optional<AddressFieldTyping> TypeIntoAddressField(const wxString& text, long from, long to, wxUniChar digit) {
    constexpr size_t kFieldDigits = 3;
    if (text == wxT("0")) return AddressFieldTyping{wxString(digit), 1};
    const long length = static_cast<long>(text.length());
    if (from > to) std::swap(from, to);
    from = std::clamp<long>(from, 0, length);
    to = std::clamp<long>(to, from, length);
    wxString typed = text.Left(static_cast<size_t>(from)) + wxString(digit) + text.Mid(static_cast<size_t>(to));
    if (typed.length() > kFieldDigits) return std::nullopt;
    return AddressFieldTyping{typed, from + 1};
}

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
        const long n = ipaddressrules::FieldNumber(m_original[i]);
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
            long n = fields[i].empty() ? 0 : ipaddressrules::FieldNumber(fields[i]);
            part = wxString::Format(wxT("%ld"), std::clamp<long>(n < 0 ? 0 : n, 0, 255));
        }
        if (i > 0) value += wxT(".");
        value += part;
    }
    return value;
}
