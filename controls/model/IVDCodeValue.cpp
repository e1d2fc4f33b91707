#include "controls/model/IVDCodeValue.h"

#include "shell/Parse.h"

namespace {

const wchar_t* const kLengthTags[3] = {L"F", L"S", L"T"};

bool IsDecimal(const wxString& text) {
    if (text.empty() || text.length() > 9) return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::vector<IvdLengthRange> ParseIvdRanges(const wxString& rangeText) {
    CParse parse(rangeText);
    std::vector<IvdLengthRange> ranges;
    for (const wchar_t* tag : kLengthTags) {
        wxString text;
        parse.GetString(text, tag);
        const int dash = text.Find('-');
        if (dash == wxNOT_FOUND) break;
        const wxString low = text.Left(dash), high = text.Mid(dash + 1);
        if (!IsDecimal(low) || !IsDecimal(high)) break;
        ranges.push_back({static_cast<int>(LeadingDecimal(low)), static_cast<int>(LeadingDecimal(high))});
    }
    return ranges;
}

std::optional<IvdShown> ReadIvdValue(const wxString& value) {
    CParse parse(value);
    wxString mode;
    if (parse.GetString(mode, wxT("M")).empty()) return std::nullopt;
    IvdShown shown;
    shown.mode = LeadingDecimal(mode);
    for (int i = 0; i < 3; ++i) parse.GetString(shown.lengths[i], kLengthTags[i]);
    return shown;
}

wxString ComposeIvdValue(int mode, const wxString& first, const wxString& second, const wxString& third) {
    return wxString::Format(wxT("%dM"), mode) + first + wxT("F") + second + wxT("S") + third + wxT("T");
}
