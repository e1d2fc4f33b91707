#include "controls/model/LcaValue.h"

#include "shell/Parse.h"

#include <vector>

const std::array<LcaEventInfo, 8>& LcaEvents() {
    static const std::array<LcaEventInfo, 8> events = {{
        {L"E", L"ID_FRDTEXT_LCA1", L"结束扫码", 1902, 1903},
        {L"B", L"ID_FRDTEXT_LCA2", L"启动扫码", 1904, 1905},
        {L"P", L"ID_FRDTEXT_LCA3", L"识读到正向参考条码", 1906, 1799},
        {L"N", L"ID_FRDTEXT_LCA4", L"识读到反向参考条码", 1908, 1823},
        {L"S", L"ID_FRDTEXT_LCA5", L"扫码成功", 1910, 1911},
        {L"F", L"ID_FRDTEXT_LCA6", L"扫码失败", 1912, 1913},
        {L"R", L"ID_FRDTEXT_LCA7", L"扫描到反光面", 1830, 1831},
        {L"D", L"ID_FRDTEXT_LCA8", L"没有扫描到反光面", 1916, 1917},
    }};
    return events;
}

namespace {

bool IsNumber(const wxString& text) {
    if (text.empty() || text.length() > 9) return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

LcaFlags ParseLcaRanges(const wxString& rangeText, std::array<int, 8>* offValues, std::array<int, 8>* onValues) {
    CParse parse(rangeText);
    LcaFlags present{};
    for (size_t i = 0; i < LcaEvents().size(); ++i) {
        wxString text;
        parse.GetString(text, LcaEvents()[i].tag);
        std::vector<wxString> parts;
        SplitString(text, wxT("-"), parts);
        if (parts.size() != 2 || !IsNumber(parts[0]) || !IsNumber(parts[1])) continue;
        present[i] = true;
        if (offValues) (*offValues)[i] = static_cast<int>(LeadingDecimal(parts[0]));
        if (onValues) (*onValues)[i] = static_cast<int>(LeadingDecimal(parts[1]));
    }
    return present;
}

LcaFlags ReadLcaStates(const wxString& value) {
    CParse parse(value);
    LcaFlags on{};
    for (size_t i = 0; i < LcaEvents().size(); ++i) {
        wxString text;
        on[i] = parse.GetString(text, LcaEvents()[i].tag) == wxT("1");
    }
    return on;
}

wxString ComposeLcaValue(const LcaFlags& present, const LcaFlags& on) {
    wxString value;
    for (size_t i = 0; i < LcaEvents().size(); ++i)
        if (present[i]) value += wxString::Format(wxT("%d%s"), on[i] ? 1 : 0, LcaEvents()[i].tag);
    return value;
}
