#include "shell/widgets/HexEditRules.h"

#include <algorithm>

namespace {
bool IsHexDigit(wxChar c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int HexValue(wxChar c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
bool PairInRange(const wxString& pair, const HexRange& r) {
    return pair.Cmp(r.minimum) >= 0 && pair.Cmp(r.maximum) <= 0;
}
}  // namespace

bool HexRange::SetCompareValues(const wxString& min, const wxString& max) {
    minimum = min.Upper().Trim(true).Trim(false);
    maximum = max.Upper().Trim(true).Trim(false);
    if (minimum != maximum) active = true;
    return minimum == maximum;
}

bool HexRange::Accepts(const wxString& candidateIn) const {
    if (!active) return true;
    if (byteLimit > 0 && candidateIn.length() > static_cast<size_t>(byteLimit) * 2) return false;
    if (minimum == maximum) return true;
    wxString candidate = candidateIn.Upper();
    size_t i = 0;
    for (; i + 1 < candidate.length(); i += 2)
        if (!PairInRange(candidate.Mid(i, 2), *this)) return false;
    if (i < candidate.length() && !PairInRange(wxString(wxT("0")) + candidate[i], *this)) return false;
    return true;
}

bool HexRange::AcceptsInsert(const wxString& text, long from, long to, wxChar c) const {
    wxString candidate = text;
    long len = static_cast<long>(text.length());
    if (from != to && from >= 0 && to <= len && from < to) candidate = text.Left(from) + text.Mid(to);
    candidate += c;
    return Accepts(candidate);
}

wxString HexDigitsOfChar(wxChar c) {
    unsigned b = static_cast<unsigned>(c) & 0xFF;
    return wxString::Format(wxT("%X%X"), b >> 4, b & 0xF);
}

HexTypeResult HexTypeChar(const wxString& text, long from, long to, wxChar c, bool hexInputMode,
                          const HexRange& range) {
    HexTypeResult r;
    long len = static_cast<long>(text.length());
    from = std::clamp<long>(std::min(from, to), 0, len);
    to = std::clamp<long>(std::max(from, to), 0, len);
    if (c < 32) {
        if (c == '\b' && HexBackspaceSwallowed(text, to)) return r;
        r.action = HexTypeResult::PassThrough;
        return r;
    }
    auto asPair = [&](wxChar ch) {
        if (ch > 255 && !hexInputMode) return r;  // swallowed
        wxString digits = HexDigitsOfChar(ch);
        // Both digits must pass: the first over the selection, the second after it.
        if (!range.AcceptsInsert(text, from, to, digits[0])) return r;
        if (!range.Accepts(text.Left(from) + text.Mid(to) + digits)) return r;
        HexTypeResult out;
        out.action = HexTypeResult::Replace;
        out.text = (text.Left(from) + digits + text.Mid(to)).Upper();
        out.caret = static_cast<long>(out.text.length());
        return out;
    };
    if (hexInputMode) return asPair(c);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
        wxChar up = (c >= 'a' && c <= 'f') ? static_cast<wxChar>(c - 'a' + 'A') : c;
        if (!range.AcceptsInsert(text, from, to, up)) return r;
        r.action = HexTypeResult::Insert;
        r.insert = up;
        return r;
    }
    if (c > 255) return r;
    return asPair(c);
}

bool HexPasteAccepted(const wxString& current, long from, long to, const wxString& p) {
    bool currentPrefixed = current.length() >= 2 && (current[1] == 'x' || current[1] == 'X');
    if (currentPrefixed && to < 2) return false;
    size_t start = 0;
    if (p.length() >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        if (!(from == 0 && (!currentPrefixed || to > 1))) return false;
        start = 2;
    } else if (!p.empty() && (p[0] == 'x' || p[0] == 'X')) {
        if (!(!current.empty() && current[0] == '0' && from == 1 && to >= 1)) return false;
        start = 1;
    }
    for (size_t i = start; i < p.length(); ++i)
        if (!IsHexDigit(p[i])) return false;
    return true;
}

wxString HexPasteText(const wxString& clipboard) {
    wxString out;
    for (wxChar c : clipboard)
        if (c != ' ') out += c;
    return out;
}

bool HexDeleteSwallowed(const wxString& command, const wxString& text, long from, long to) {
    if (command != wxT("NGRSET") && command != wxT("SCNTCT") && command != wxT("SCNTCP")) return false;
    bool spaceAhead = (text.length() > 0 && text[0] == ' ') || (text.length() > 1 && text[1] == ' ');
    return spaceAhead && from == 0 && to <= 1;
}

bool HexBackspaceSwallowed(const wxString& text, long to) {
    return text.length() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && to == 1;
}

bool HexCutSwallowed(const wxString& text, long from, long to) {
    return text.length() >= 2 && (text[1] == 'x' || text[1] == 'X') && from == 0 && to == 1;
}

wxString HexCommitText(const wxString& textIn, const HexRange& range) {
    if (!range.active) return textIn;
    wxString text = textIn;
    bool minIsPair = range.minimum.length() == 2;
    size_t i = 0;
    for (; i + 1 < text.length(); i += 2) {
        wxString pair = text.Mid(i, 2).Upper();
        if (!PairInRange(pair, range) && minIsPair) text = text.Left(i) + range.minimum + text.Mid(i + 2);
    }
    if (i < text.length()) {
        wxString pair = wxString(wxT("0")) + wxString(text[i]).Upper();
        if (!PairInRange(pair, range)) text = text.Left(i) + range.minimum;
        else text = text.Left(i) + wxT("0") + text.Mid(i);
    }
    return text;
}

bool HexHeaderAllowed(const wxString& command, const wxString& value) {
    if (command != wxT("SCNTCT") && command != wxT("SCNTCP")) return true;
    return !value.StartsWith(wxT("3F"));
}

wxString HexBuddyText(const wxString& textIn, bool padOdd) {
    wxString text = textIn;
    if (padOdd && text.length() % 2 == 1) text.insert(text.length() - 1, wxT("0"));
    wxString out;
    for (size_t i = 0; i + 1 < text.length(); i += 2)
        out += static_cast<wxChar>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
    return out;
}
