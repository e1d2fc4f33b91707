#include "controls/model/SelfLearningModel.h"

#include "shell/Parse.h"

#include <algorithm>

const std::vector<SelfLearningRowDef>& SelfLearningRowDefs() {
    using K = SelfLearningKind;
    static const std::vector<SelfLearningRowDef> defs = {
        {L"AN", L"ID_TEXT_AN", L"自学习模式", K::List, 1392, 1394, 0, 30, true},
        {L"AA", L"ID_TEXT_SELECTBARCODE", L"选择条码形态", K::List, 1525, 1526, 0, 30, true},
        {L"AB", L"ID_TEXT_CODEWIDTH", L"码制宽度(mil)", K::Slider, 1536, 1545, 1635, 44, true},
        {L"AC", L"ID_TEXT_SPEED", L"移动速度(mm/s)", K::Slider, 1535, 1544, 1633, 44, true},
        {L"AD", L"ID_TEXT_CODETYPE", L"条码类型", K::List, 1528, 1527, 0, 30, true},
        {L"AE", L"ID_TEXT_BrightnessOptimization", L"优化亮度", K::List, 1530, 1529, 0, 30, true},
        {L"AF", L"ID_FRDTEXT_EXPEMN", L"最小曝光时间(μs)", K::Slider, 1531, 1540, 1651, 44, true},
        {L"AG", L"ID_FRDTEXT_EXPEMX", L"最大曝光时间(μs)", K::Slider, 1532, 1541, 1652, 44, true},
        {L"AH", L"ID_FRDTEXT_EXPGMN", L"最小增益", K::Slider, 1533, 1542, 1654, 44, true},
        {L"AI", L"ID_FRDTEXT_EXPGMX", L"最大增益", K::Slider, 1534, 1543, 1656, 44, true},
        {L"AJ", L"ID_FRDTEXT_LED_SELF", L"轮循照明灯", K::Switch, 1537, 1515, 0, 30, true},
        {L"AK", L"ID_PRE_PRO_IMAGE", L"预处理", K::Switch, 1539, 1516, 0, 32, false},
        {L"AL", L"ID_FRDTEXT_SELF_PPM", L"图像压缩", K::Switch, 1546, 1518, 0, 30, true},
        {L"AO", L"ID_TEXT_AO", L"复杂度", K::List, 1547, 1395, 0, 28, false},
        {L"AP", L"ID_ATLSTP_AP", L"去噪", K::Switch, 1548, 1519, 0, 30, true},
        {L"AQ", L"ID_ATLSTP_AQ", L"消除暗角", K::Switch, 1549, 1520, 0, 30, true},
        {L"AM", L"", L"", K::List, 1391, 1393, 0, 30, true},
    };
    return defs;
}

SelfLearningModel::SelfLearningModel(bool libraryHasConfigs) : m_libraryHasConfigs(libraryHasConfigs) {
    for (const SelfLearningRowDef& def : SelfLearningRowDefs()) {
        SelfLearningRow row;
        row.def = &def;
        m_rows.push_back(row);
    }
}

SelfLearningRow* SelfLearningModel::Find(const wxString& tag) {
    for (SelfLearningRow& r : m_rows)
        if (tag == r.def->tag) return &r;
    return nullptr;
}

const SelfLearningRow* SelfLearningModel::Find(const wxString& tag) const {
    return const_cast<SelfLearningModel*>(this)->Find(tag);
}

void SelfLearningModel::ApplyRange(const wxString& rangeText) {
    CParse parse(rangeText);
    for (SelfLearningRow& row : m_rows) {
        wxString value;
        parse.GetString(value, row.def->tag);
        std::vector<wxString> parts;
        SplitString(value, wxT("-"), parts);
        if (value.empty() || parts.size() != 2 || parts[0].empty() || parts[1].empty()) continue;
        row.minimum = int(LeadingDecimal(parts[0]));
        row.maximum = int(LeadingDecimal(parts[1]));
        row.offered = true;
        row.shown = !(m_libraryHasConfigs && row.Tag() == wxT("AM"));
    }
}

std::vector<SelfLearningRow*> SelfLearningModel::ApplyValues(const wxString& valueText) {
    std::vector<SelfLearningRow*> applied;
    CParse parse(valueText);
    for (SelfLearningRow& row : m_rows) {
        if (!row.offered) continue;
        wxString value;
        parse.GetString(value, row.def->tag);
        if (value.empty()) continue;
        int v = int(LeadingDecimal(value));
        if (row.def->kind == SelfLearningKind::Slider && row.minimum <= row.maximum)
            v = std::clamp(v, row.minimum, row.maximum);
        row.value = v;
        applied.push_back(&row);
    }
    return applied;
}

void SelfLearningModel::ShowRows(std::initializer_list<const wchar_t*> tags, bool shown) {
    for (const wchar_t* tag : tags)
        if (SelfLearningRow* r = Find(tag)) r->shown = shown && r->offered;
}

void SelfLearningModel::ApplyFormRule(int value) { ShowRows({L"AB", L"AC"}, value != 0); }

void SelfLearningModel::ApplyBrightnessRule(int value) { ShowRows({L"AF", L"AG", L"AH", L"AI"}, value != 0); }

wxString SelfLearningModel::BuildResult() const {
    std::vector<const SelfLearningRow*> offered;
    for (const SelfLearningRow& r : m_rows)
        if (r.offered) offered.push_back(&r);
    std::sort(offered.begin(), offered.end(),
              [](const SelfLearningRow* a, const SelfLearningRow* b) { return a->Tag() < b->Tag(); });
    wxString result;
    for (const SelfLearningRow* r : offered) result += wxString::Format(wxT("%d%s"), r->value, r->Tag());
    return result;
}

std::vector<int> SelfLearningModel::ModeValues() const {
    std::vector<int> values;
    const SelfLearningRow* r = Find(wxT("AN"));
    for (int v = std::max(0, r->minimum); v <= std::min(2, r->maximum); ++v) values.push_back(v);
    return values;
}

std::vector<int> SelfLearningModel::ComboNumbers() const {
    std::vector<int> values;
    const SelfLearningRow* r = Find(wxT("AM"));
    // A device's range never fills a list beyond the usual bound of announced ranges.
    for (long v = r->minimum; v <= r->maximum && values.size() < kMaxExpandedValues; ++v) values.push_back(int(v));
    return values;
}

int CoupledSliderPosition(bool isMinimum, int position, int partner) {
    if (isMinimum) return std::min(position, partner);
    return std::max(position, partner);
}

bool CoupledEditValue(bool isMinimum, bool hasPartner, long typed, int minimum, int maximum, int partner,
                      int& result) {
    if (typed < minimum || typed > maximum) return false;
    int v = int(typed);
    if (hasPartner) v = CoupledSliderPosition(isMinimum, v, partner);
    result = std::clamp(v, minimum, maximum);
    return true;
}
