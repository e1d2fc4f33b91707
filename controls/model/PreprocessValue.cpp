#include "controls/model/PreprocessValue.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"

#include <algorithm>

namespace {

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }
bool IsLetter(wxUniChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits where a piece begins: right after the letter that precedes the digits in
// front of each `tag`; what lies before the first such place is the first piece.
std::vector<wxString> SplitBeforeTagNumbers(const wxString& text, const wxString& tag) {
    std::vector<size_t> starts;
    for (size_t at = text.find(tag); at != wxString::npos; at = text.find(tag, at + 1)) {
        size_t j = at;
        while (j > 0 && IsDigit(text[j - 1])) --j;
        if (j > 0 && IsLetter(text[j - 1])) starts.push_back(j);
    }
    std::vector<wxString> pieces;
    if (text.empty()) return pieces;
    size_t begin = 0;
    for (size_t s : starts) {
        pieces.push_back(text.Mid(begin, s - begin));
        begin = s;
    }
    pieces.push_back(text.Mid(begin));
    return pieces;
}

// The number written right before position `end`.
int NumberBefore(const wxString& text, size_t end) {
    size_t j = end;
    while (j > 0 && IsDigit(text[j - 1])) --j;
    return int(LeadingDecimal(text.Mid(j, end - j)));
}

bool RangePair(const CParse& parse, const wxChar* tag, int& low, int& high) {
    wxString value;
    parse.GetString(value, tag);
    if (value.empty()) return false;
    long a = 0, b = 0;
    if (!ParseIntRange(value, a, b)) return false;
    low = int(std::clamp(a, -1000000L, 1000000L));
    high = int(std::clamp(b, -1000000L, 1000000L));
    return true;
}

}  // namespace

const PreproMethod* PreproRanges::Find(int id) const {
    for (const PreproMethod& m : methods)
        if (m.id == id) return &m;
    return nullptr;
}

void FillPreprocessMethodNames(wxArrayString& names) {
    static const struct { const wchar_t* key; const wchar_t* text; } kNames[] = {
        {L"ID_PRE_PRO_NONE", L"没有图像"},
        {L"ID_PRE_PRO_ORIIMG", L"原始图像"},
        {L"ID_PRE_PRO_GAUSSBLUR", L"高斯滤波"},
        {L"ID_PRE_PRO_MEANBLUR", L"均值滤波"},
        {L"ID_PRE_PRO_CONTRASTSTRETCH", L"对比度拉伸"},
        {L"ID_PRE_PRO_ENHANCE", L"图像增强"},
        {L"ID_PRE_PRO_HISTEQUAL", L"直方图均衡化"},
        {L"ID_PRE_PRO_LIGHTEQUAL", L"光照均衡化"},
        {L"ID_PRE_PRO_OPEN", L"腐蚀"},
        {L"ID_PRE_PRO_CLOSE", L"膨胀"},
        {L"ID_PRE_PRO_MIDBLUR", L"中值滤波"},
        {L"ID_PRE_PRO_BILATERALFILT", L"双边移动"},
        {L"ID_PRE_PRO_DEMOVEBLUR", L"去移动模糊"},
        {L"ID_PRE_PRO_gamma", L"gamma变化"},
        {L"ID_IPPSET10", L"先腐蚀后膨胀"},
        {L"ID_IPPSET11", L"先膨胀后腐蚀"},
        {L"ID_IPPSET12", L"锐化"},
    };
    names.clear();
    for (const auto& n : kNames) names.Add(TranslateText(n.key, n.text));
}

void FillPreprocessStrengthNames(wxArrayString& names) {
    names.clear();
    names.Add(wxT("0"));
    names.Add(wxT("1"));
    names.Add(wxT("2"));
    names.Add(TranslateText(wxT("ID_IMAGE_LOW"), wxT("Low")));
    names.Add(wxT("4"));
    names.Add(TranslateText(wxT("ID_IMAGE_MIDDLE"), wxT("Middle")));
    names.Add(wxT("6"));
    names.Add(TranslateText(wxT("ID_IMAGE_HIGH"), wxT("High")));
    names.Add(wxT("8"));
    names.Add(TranslateText(wxT("ID_IMAGE_HIGHEST1"), wxT("Highest")));
}

wxString GetPreprocessOptionText(const wxArrayString& names, int index) {
    if (index >= 0 && size_t(index) < names.size()) return names[size_t(index)];
    return wxString::Format(wxT("%d"), index);
}

wxString PreproMethodLetters(int id) {
    return wxString::Format(wxT("%c%c"), wxChar('A' + id / 26), wxChar('A' + id % 26));
}

std::vector<int> PreproStrengths(const PreproMethod& method) {
    std::vector<int> out;
    if (method.strengthMinimum == method.strengthMaximum) return out;
    std::vector<wxString> numbers;
    ExpandNumberList(method.strengthList, numbers);
    for (const wxString& n : numbers) out.push_back(int(LeadingDecimal(n)));
    return out;
}

bool ParsePreproRanges(const wxString& rangeText, wxArrayString& names, PreproRanges& ranges) {
    ranges = PreproRanges();
    CParse parse(rangeText);
    PreproRanges r;
    if (!RangePair(parse, wxT("ZI"), r.firstGroup, r.lastGroup)) return false;
    if (!RangePair(parse, wxT("ZS"), r.positionLow, r.positionHigh)) return false;
    if (r.lastGroup < r.firstGroup) return false;
    if (r.Groups() > kPreproMaxGroups || r.Positions() < 0 || r.Positions() > kPreproMaxPositions) return false;
    wxString offered;
    parse.GetString(offered, wxT("ZF"));
    if (offered.empty()) return false;
    std::vector<wxString> ids;
    ExpandNumberList(offered, ids);
    if (ids.size() > kPreproMaxMethods) return false;
    for (const wxString& idText : ids) {
        const long id = LeadingDecimal(idText);
        if (id < 0 || id > kPreproMaxMethodId) return false;
        PreproMethod m;
        m.id = int(id);
        wxString list;
        parse.GetString(list, PreproMethodLetters(m.id));
        if (!list.empty() && list != wxT("0")) {
            std::vector<wxString> strengths;
            ExpandNumberList(list, strengths);
            if (strengths.size() > kPreproMaxStrengths) return false;
            if (!strengths.empty()) {
                m.strengthList = list;
                m.strengthMinimum = int(LeadingDecimal(strengths.front()));
                m.strengthMaximum = int(LeadingDecimal(strengths.back()));
            }
        }
        while (names.size() <= size_t(m.id))
            names.Add(wxString::Format(wxT("%s%d"), wxString(L"预处理方法"), int(names.size())));
        m.name = names[size_t(m.id)];
        r.methods.push_back(m);
    }
    ranges = std::move(r);
    return true;
}

std::vector<wxString> SplitPreproGroups(const wxString& value) { return SplitBeforeTagNumbers(value, wxT("ZI")); }

bool ParsePreprocessStep(const wxString& groupText, int& group, std::vector<int>& methods, std::vector<int>& strengths) {
    methods.clear();
    strengths.clear();
    const size_t zi = groupText.find(wxT("ZI"));
    if (zi == wxString::npos) return false;
    const size_t zs = groupText.find(wxT("ZS"), zi + 2);
    if (zs == wxString::npos) return false;
    group = NumberBefore(groupText, zi);
    ParsePreprocessEntries(groupText.Mid(zs + 2), methods, strengths);
    return true;
}

void ParsePreprocessEntries(const wxString& entries, std::vector<int>& methods, std::vector<int>& strengths) {
    for (const wxString& entry : SplitBeforeTagNumbers(entries, wxT("ZF"))) {
        const size_t zf = entry.find(wxT("ZF"));
        if (zf == wxString::npos) continue;
        size_t end = zf + 2;
        while (end < entry.length() && !IsLetter(entry[end])) ++end;
        methods.push_back(NumberBefore(entry, zf));
        strengths.push_back(int(LeadingDecimal(entry.Mid(zf + 2, end - zf - 2))));
    }
}

wxString FormatPreproStepLabel(const PreproStep& step, const wxString& strengthLabel) {
    if (!step.method) return wxString();
    if (step.method->strengthMinimum == step.method->strengthMaximum) return step.method->name;
    return wxString::Format(wxT("%s(%s)"), step.method->name, strengthLabel);
}

void PreproGroupModel::Clear() {
    m_steps.clear();
    m_selection = -1;
}

void PreproGroupModel::SetValue(const wxString& text) {
    Clear();
    if (!m_ranges) return;
    int group = 0;
    std::vector<int> methods, strengths;
    if (!ParsePreprocessStep(text, group, methods, strengths)) return;
    m_group = group;
    for (size_t i = 0; i < methods.size(); ++i) {
        const PreproMethod* m = m_ranges->Find(methods[i]);
        if (m && m->strengthMinimum <= strengths[i] && strengths[i] <= m->strengthMaximum)
            m_steps.push_back({strengths[i], m});
    }
    if (!m_steps.empty()) m_selection = int(m_steps.size()) - 1;
}

wxString PreproGroupModel::BuildValue() const {
    const int n = Positions();
    wxString value = wxString::Format(wxT("%dZI%dZS"), m_group, n);
    for (const PreproStep& s : m_steps)
        value += wxString::Format(wxT("%dZF%d"), s.method->id, s.strength) + PreproMethodLetters(s.method->id);
    for (int i = int(m_steps.size()); i < n; ++i) value += wxT("0ZF0AA");
    return value;
}

bool PreproGroupModel::Add(const PreproMethod* method, int strength) {
    if (!method || int(m_steps.size()) >= Positions()) return false;
    m_steps.push_back({strength, method});
    m_selection = int(m_steps.size()) - 1;
    return true;
}

bool PreproGroupModel::Delete() {
    if (m_selection < 0) return false;
    m_steps.erase(m_steps.begin() + m_selection);
    if (m_steps.empty()) m_selection = -1;
    else m_selection = std::min(m_selection, int(m_steps.size()) - 1);
    return true;
}

bool PreproGroupModel::Up() {
    if (m_selection <= 0) return false;
    std::swap(m_steps[size_t(m_selection)], m_steps[size_t(m_selection - 1)]);
    --m_selection;
    return true;
}

bool PreproGroupModel::Down() {
    if (m_selection < 0 || m_selection + 1 >= int(m_steps.size())) return false;
    std::swap(m_steps[size_t(m_selection)], m_steps[size_t(m_selection + 1)]);
    ++m_selection;
    return true;
}

bool PreproGroupModel::Update(const PreproMethod* method, int strength) {
    if (m_selection < 0 || !method) return false;
    m_steps[size_t(m_selection)] = {strength, method};
    return true;
}

PreproGroupModel::Buttons PreproGroupModel::ButtonStates() const {
    Buttons b;
    const int count = int(m_steps.size());
    if (count == 0) {
        b.add = true;
        return b;
    }
    b.del = true;
    b.add = count < Positions();
    if (m_selection >= 0) {
        b.update = true;
        b.up = m_selection > 0;
        b.down = m_selection + 1 < count;
    }
    return b;
}
