#include "controls/model/IocsetValue.h"

#include <algorithm>

namespace {

IocsetRange SplitRange(const wxString& text) {
    IocsetRange r;
    const int dash = text.Find('-');
    if (dash <= 0) return r;
    long minimum = 0, maximum = 0;
    if (!text.Left(static_cast<size_t>(dash)).ToLong(&minimum) || !text.Mid(static_cast<size_t>(dash) + 1).ToLong(&maximum))
        return r;
    r.minimum = static_cast<int>(minimum);
    r.maximum = static_cast<int>(maximum);
    return r;
}

}  // namespace

bool ParseIocsetRanges(const wxString& rangeText, IocsetRanges& ranges) {
    static const wxChar tags[] = {'N', 'E', 'T', 'P', 'L', 'D'};
    wxString texts[6];
    size_t from = 0;
    for (int i = 0; i < 6; ++i) {
        const size_t at = rangeText.find(tags[i], from);
        if (at == wxString::npos) return false;
        texts[i] = rangeText.substr(from, at - from);
        if (texts[i].empty()) return false;
        from = at + 1;
    }
    IocsetRange* out[] = {&ranges.n, &ranges.e, &ranges.t, &ranges.p, &ranges.l, &ranges.d};
    for (int i = 0; i < 6; ++i) *out[i] = SplitRange(texts[i]);
    return true;
}

int IocsetUnitCount(const IocsetRanges& ranges) {
    return ranges.n.maximum < ranges.n.minimum ? 0 : ranges.n.maximum - ranges.n.minimum + 1;
}

std::vector<wxString> SplitIocsetValue(const wxString& value) {
    std::vector<wxString> parts;
    size_t from = 0;
    for (size_t bar = value.find('|'); bar != wxString::npos; bar = value.find('|', from)) {
        parts.push_back(value.substr(from, bar - from));
        from = bar + 1;
    }
    if (from < value.length()) parts.push_back(value.substr(from));
    return parts;
}

IocsetUnitTexts ReadIocsetUnit(const wxString& part) {
    IocsetUnitTexts t;
    wxString* texts[] = {&t.number, &t.enable, &t.start, &t.stop, &t.level, &t.duration};
    static const wxChar tags[] = {'N', 'E', 'T', 'P', 'L', 'D'};
    size_t from = 0;
    for (int i = 0; i < 6; ++i) {
        const size_t at = part.find(tags[i], from);
        if (at == wxString::npos) break;
        *texts[i] = part.substr(from, at - from);
        from = at + 1;
        t.found = i + 1;
    }
    return t;
}

wxString ComposeIocsetUnit(const IocsetUnitState& s) {
    return s.number + wxT("N") + wxString::Format(wxT("%dE"), s.enabled ? 1 : 0) + s.start + wxT("T") + s.stop +
           wxT("P") + wxString::Format(wxT("%dL"), s.level) + s.duration + wxT("D");
}

int IocsetLevelIndex(const wxString& levelText, int count) {
    long n = 0;
    if (!levelText.ToLong(&n) || n < 0 || n >= count) return 0;
    return static_cast<int>(n);
}

int IocsetHexDialogLimit(const IocsetRange& range) {
    const int span = range.maximum == range.minimum ? 10 : range.maximum - range.minimum;
    return std::max(0, std::min(span, range.maximum));
}
