#include "settingcodes/QuickSelectionCalc.h"

#include "settingcodes/QuickFormulas.h"
#include "shell/LanguageXmlInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

wxString Number(int64_t v) { return wxString::Format(wxT("%lld"), static_cast<long long>(v)); }

wxString Yes() { return TranslateText(wxT("ID_TOOL_QUICK18"), wxT("是")); }
wxString No() { return TranslateText(wxT("ID_TOOL_QUICK19"), wxT("否")); }

// "<current height>:<H>mm<what>:<bound>mm" and the advice on the next line.
wxString HeightMessage(int32_t height, const wxString& what, int32_t bound, const wxString& advice) {
    return wxString::Format(wxT("%s:%dmm%s%dmm\n%s"), TranslateText(wxT("ID_TOOL_QUICK32"), wxT("当前安装高度")),
                            height, what, bound, advice);
}

wxString AboveBoundMessage(int32_t height, int32_t bound) {
    return HeightMessage(height, TranslateText(wxT("ID_TOOL_QUICK33"), wxT("超出最大安装高度")), bound,
                         TranslateText(wxT("ID_TOOL_QUICK34"), wxT("设备不可用, 请更换更大分辨率设备！")));
}

// Too close to the code: a better resolution does not help, a higher mounting does.
wxString BelowBoundMessage(int32_t height, int32_t bound) {
    return HeightMessage(height, TranslateText(wxT("ID_TOOL_QUICK_BELOW_NEAR"), wxT("低于最小安装高度")), bound,
                         TranslateText(wxT("ID_TOOL_QUICK_RAISE_HEIGHT"), wxT("设备不可用, 请增大安装高度！")));
}

// Readers along one axis for a required size on a field size; false when the
// overlap leaves no forward step.
bool AxisCount(int32_t required, int32_t field, int32_t overlap, int64_t& count) {
    if (required <= field) {
        count = CeilDivWide(required, field);
        return true;
    }
    // Neighbouring fields overlap by the barcode's largest edge so that every code
    // lies whole in one field; a field not larger than that edge never advances.
    if (field <= overlap) return false;
    count = CeilDivWide(static_cast<int64_t>(required) - overlap, static_cast<int64_t>(field) - overlap);
    return true;
}

wxString TrimmedText(const wxString& text) {
    wxString t = text;
    t.Trim(true).Trim(false);
    return t;
}

}  // namespace

bool ParseIntegerInput(const wxString& text, int32_t& value) {
    const std::string s(TrimmedText(text).utf8_str());
    if (s.empty()) return false;
    size_t start = (s[0] == '+') ? 1 : 0;
    if (start == 1 && (s.size() < 2 || s[1] == '-')) return false;
    int32_t v = 0;
    const auto r = std::from_chars(s.data() + start, s.data() + s.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = v;
    return true;
}

bool ParseDecimalInput(const wxString& text, double& value) {
    const std::string s(TrimmedText(text).utf8_str());
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    for (size_t j = i; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9') {
            ++digits;
        } else if (s[j] != '.' || s.find('.', j + 1) != std::string::npos) {
            return false;  // anything but digits and one point
        }
    }
    if (digits == 0) return false;
    double v = 0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    value = (i == 1 && s[0] == '-') ? -v : v;
    return true;
}

wxString FormatDecimalInput(double value) { return wxString::FromCDouble(value); }

wxString QuickModeText(int mode) {
    switch (mode) {
    case kModeByHeight: return TranslateText(wxT("ID_TOOL_QUICK24"), wxT("指定安装距离"));
    case kModeByField: return TranslateText(wxT("ID_TOOL_QUICK25"), wxT("指定视野尺寸"));
    case kModeByHeightAndField: return TranslateText(wxT("ID_TOOL_QUICK26"), wxT("指定安装距离和视野尺寸"));
    default: return wxString();
    }
}

CQuickSelectionCalc::CQuickSelectionCalc(CQuickSelectionXml& table) : m_table(table) {
    for (int i = 0; i < kQuickRowCount; ++i) rows[i].slot = i;
    for (int i = 0; i < kQuickInputCount; ++i) inputRows[i].slot = i;
}

bool CQuickSelectionCalc::ReadInputs(QuickInputTexts texts, QuickInputTexts* refused) {
    bool all = true;
    auto integer = [&](const wxString& text, int32_t& value, wxString QuickInputTexts::*field) {
        if (ParseIntegerInput(text, value)) return;
        all = false;
        if (refused) refused->*field = Number(value);
    };
    integer(texts.H, inputs.H, &QuickInputTexts::H);
    integer(texts.N, inputs.N, &QuickInputTexts::N);
    integer(texts.M, inputs.M, &QuickInputTexts::M);
    integer(texts.L, inputs.L, &QuickInputTexts::L);
    if (!ParseDecimalInput(texts.mil, inputs.mil)) {
        all = false;
        if (refused) refused->mil = FormatDecimalInput(inputs.mil);
    }
    return all;
}

void CQuickSelectionCalc::Initialise() {
    rows[kRowDeviceCount].caption = TranslateLabel(wxT("ID_TOOL_QUICK4"), wxT("建议设备数量"));
    rows[kRowHorizontalField].caption = TranslateLabel(wxT("ID_TOOL_QUICK14"), wxT("当前设备水平视野范围(mm)"));
    rows[kRowVerticalField].caption = TranslateLabel(wxT("ID_TOOL_QUICK15"), wxT("当前设备垂直视野范围(mm)"));
    rows[kRowNearLimit].caption = TranslateLabel(wxT("ID_TOOL_QUICK16"), wxT("当前设备近景深(mm)"));
    rows[kRowFarLimit].caption = TranslateLabel(wxT("ID_TOOL_QUICK17"), wxT("当前设备远景深(mm)"));
    rows[kRowHeight].caption = TranslateLabel(wxT("ID_TOOL_QUICK39"), wxT("建议安装高度(mm)"));
    // The usable row's caption follows the mounting method; until one is chosen
    // it reads as in the method by both.
    rows[kRowUsable].caption = TranslateLabel(wxT("ID_TOOL_QUICK13"), wxT("设备是否可用"));
    FillModeList(kModeByHeight);
    LayoutInputRows();
    LayoutResultRows();
    UpdateRanges();
}

void CQuickSelectionCalc::ResetResultTexts() { usableText = horizontalText = verticalText = wxT("/"); }

void CQuickSelectionCalc::DeviceChanged() {
    // The new reader's picture empties the diagram's result texts.
    if (device) {
        diagram.heightText.clear();
        diagram.horizontalText.clear();
        diagram.verticalText.clear();
    }
    ResetResultTexts();
    FillModeList(Mode());
    LayoutInputRows();
    LayoutResultRows();
    UpdateRanges();
    ResetResultRows();
}

void CQuickSelectionCalc::BarcodeTypeChanged() {
    ResetResultTexts();
    UpdateRanges();
    ResetResultRows();
}

void CQuickSelectionCalc::ModeChanged(int index) {
    if (index >= 0 && index < static_cast<int>(modeItems.size())) modeSelection = index;
    rows[kRowUsable].value = wxT("/");
    rows[kRowUsable].red = false;
    LayoutInputRows();
    LayoutResultRows();
}

void CQuickSelectionCalc::MilChanged(bool editEmpty) {
    ResetResultTexts();
    if (editEmpty) return;
    UpdateRanges();
    ResetResultRows();
}

wxString CQuickSelectionCalc::MilLeft(const wxString& editText) {
    ResetResultTexts();
    wxString shown = editText;
    if (editText.empty()) {
        shown = wxT("10");
        inputs.mil = 10.0;
    }
    UpdateRanges();
    ResetResultRows();
    return shown;
}

void CQuickSelectionCalc::Calculate() {
    UpdateRanges();
    bool done = false;
    switch (Mode()) {
    case kModeByHeight: done = EvaluateByHeight(); break;
    case kModeByField: done = EvaluateByField(); break;
    case kModeByHeightAndField: done = EvaluateByHeightAndField(); break;
    default: return;
    }
    if (!done) {
        diagram.heightText.clear();
        diagram.horizontalText.clear();
        diagram.verticalText.clear();
        diagram.notUsable = false;
    }
}

int CQuickSelectionCalc::Mode() const {
    if (modeSelection < 0 || modeSelection >= static_cast<int>(modeItems.size())) return kModeNone;
    return modeItems[modeSelection].mode;
}

wxString CQuickSelectionCalc::TakeMessage() {
    wxString m = m_message;
    m_message.clear();
    return m;
}

void CQuickSelectionCalc::FillModeList(int preferredMode) {
    if (!device) return;
    modeItems.clear();
    modeItems.push_back({QuickModeText(kModeByHeight), kModeByHeight});
    if (device->LiquidLens) modeItems.push_back({QuickModeText(kModeByField), kModeByField});
    modeItems.push_back({QuickModeText(kModeByHeightAndField), kModeByHeightAndField});
    modeSelection = static_cast<int>(modeItems.size()) - 1;
    for (size_t i = 0; i < modeItems.size(); ++i)
        if (modeItems[i].mode == preferredMode) modeSelection = static_cast<int>(i);
}

void CQuickSelectionCalc::LayoutInputRows() {
    QuickInputRow& h = inputRows[kInputHeight];
    QuickInputRow& n = inputRows[kInputFieldWidth];
    QuickInputRow& m = inputRows[kInputFieldHeight];
    switch (Mode()) {
    case kModeByHeight:
        h = {true, 0};
        n.shown = m.shown = false;
        break;
    case kModeByField:
        h.shown = false;
        n = {true, 0};
        m = {true, 1};
        break;
    case kModeByHeightAndField:
        h = {true, 0};
        n = {true, 1};
        m = {true, 2};
        break;
    default: break;
    }
    rows[kRowHorizontalField].shown = rows[kRowVerticalField].shown = true;
}

void CQuickSelectionCalc::LayoutResultRows() {
    if (!device) return;
    const int mode = Mode();
    int order[4] = {kRowUsable, kRowHorizontalField, kRowVerticalField, -1};
    switch (mode) {
    case kModeByHeight:
        lengthRowShown = false;
        rows[kRowHeight].shown = rows[kRowDeviceCount].shown = false;
        rows[kRowUsable].caption = TranslateLabel(wxT("ID_TOOL_QUICK35"), wxT("该安装高度下设备是否可用"));
        break;
    case kModeByField:
        lengthRowShown = false;
        rows[kRowDeviceCount].shown = false;
        rows[kRowHeight].shown = true;
        rows[kRowUsable].caption = TranslateLabel(wxT("ID_TOOL_QUICK36"), wxT("单台设备是否满足"));
        order[1] = kRowHeight, order[2] = kRowHorizontalField, order[3] = kRowVerticalField;
        break;
    case kModeByHeightAndField:
        lengthRowShown = true;
        rows[kRowDeviceCount].shown = true;
        rows[kRowHeight].shown = false;
        rows[kRowUsable].caption = TranslateLabel(wxT("ID_TOOL_QUICK13"), wxT("设备是否可用"));
        order[1] = kRowDeviceCount, order[2] = kRowHorizontalField, order[3] = kRowVerticalField;
        break;
    default: return;
    }
    int slot = 0;
    for (int row : order)
        if (row >= 0) rows[row].slot = slot++;
    if (device->LiquidLens) {
        rows[kRowFarLimit].shown = rows[kRowNearLimit].shown = false;
    } else {
        rows[kRowFarLimit].shown = rows[kRowNearLimit].shown = true;
        rows[kRowFarLimit].slot = slot++;
        rows[kRowNearLimit].slot = slot;
    }
}

void CQuickSelectionCalc::ResetResultRows() {
    rows[kRowUsable].value = usableText;
    rows[kRowUsable].red = false;
    rows[kRowHorizontalField].value = horizontalText;
    rows[kRowVerticalField].value = verticalText;
    rows[kRowDeviceCount].value = wxT("/");
    rows[kRowFarLimit].value = Number(farLimit);
    rows[kRowNearLimit].value = Number(nearLimit);
}

void CQuickSelectionCalc::Factor(double& value, double& coefficient) const {
    value = coefficient = 0;
    device->FindBarcodeFactor(*barcodeType, value, coefficient);
}

void CQuickSelectionCalc::UpdateRanges() {
    if (!device || !barcodeType) return;
    double value = 0, coefficient = 0;
    Factor(value, coefficient);
    double angle = 0;
    if (Mode() == kModeByField)
        LookupAngle(device->angleViewH, inputs.N, angle);
    else
        LookupAngle(device->angleH, inputs.H, angle);
    const int32_t maxd = m_table.MaxReadDistance(device->width, angle, inputs.mil, value);
    const wxString range = TranslateText(wxT("ID_RANGE"), wxT("范围"));
    if (device->LiquidLens) {
        int32_t limit = std::max(device->min, maxd);
        if (device->max != 0 && limit > device->max) limit = device->max;
        device->rangeLimit = limit;
        diagram.rangeText = wxString::Format(wxT("%s[%d,%d]"), range, device->min, limit);
    } else {
        const QuickDeviceInfo& d = *device;
        nearLimit = m_table.NearFocusLimit(d.width, d.distance, d.focus, d.aperture, coefficient, inputs.mil,
                                           d.angeldistance);
        farLimit = m_table.FarFocusLimit(d.width, d.distance, d.focus, d.aperture, coefficient, inputs.mil,
                                         d.angeldistance, maxd);
        diagram.rangeText = wxString::Format(wxT("%s[%d,%d]"), range, nearLimit, farLimit);
    }
    heightTooltip = diagram.rangeText;
}

void CQuickSelectionCalc::ShowUsable(bool usable) {
    rows[kRowUsable].value = usable ? Yes() : No();
    rows[kRowUsable].red = !usable;
}

void CQuickSelectionCalc::ShowFields(int32_t hf, int32_t vf) {
    rows[kRowHorizontalField].value = Number(hf);
    rows[kRowVerticalField].value = Number(vf);
}

bool CQuickSelectionCalc::EvaluateByHeight() {
    if (!device || !barcodeType) return false;
    const int32_t H = inputs.H;
    double aH = 0, aV = 0;
    LookupAngle(device->angleH, H, aH);
    LookupAngle(device->angleV, H, aV);
    const int32_t hf = FieldAtDistance(aH, H, device->offset);
    const int32_t vf = FieldAtDistance(aV, H, device->offset);
    ShowFields(hf, vf);
    int32_t low = 0, bound = 0;
    wxString heightText;
    if (!device->LiquidLens) {
        rows[kRowFarLimit].value = Number(farLimit);
        rows[kRowNearLimit].value = Number(nearLimit);
        low = nearLimit;
        bound = farLimit;
    } else {
        bound = device->rangeLimit;
        if (device->max > 0 && device->max < bound) bound = device->max;
        low = device->min;
        heightText = Number(bound);
    }
    const bool usable = low <= H && H <= bound;
    ShowUsable(usable);
    diagram.heightText = heightText;
    diagram.notUsable = !usable;
    diagram.horizontalText = Number(hf);
    diagram.verticalText = Number(vf);
    if (!usable) m_message = H > bound ? AboveBoundMessage(H, bound) : BelowBoundMessage(H, low);
    return true;
}

bool CQuickSelectionCalc::EvaluateByField() {
    if (!device || !barcodeType) return false;
    const int32_t N = inputs.N, M = inputs.M;
    double aH = 0, aV = 0, value = 0, coefficient = 0;
    LookupAngle(device->angleViewH, N, aH);
    LookupAngle(device->angleViewV, M, aV);
    Factor(value, coefficient);
    const int32_t need = std::max(DistanceForField(aH, N), DistanceForField(aV, M));
    const int32_t maxd = m_table.MaxReadDistance(device->width, aH, inputs.mil, value);
    const int32_t h = std::min(need, maxd);
    const int32_t hf = FieldAtDistance(aH, h, 0);
    const int32_t vf = FieldAtDistance(aV, h, 0);
    ShowFields(hf, vf);
    QuickResultRow& height = rows[kRowHeight];
    diagram.horizontalText = Number(hf);
    diagram.verticalText = Number(vf);
    if (need > maxd) {
        height.value = Number(maxd);
        height.caption = TranslateLabel(wxT("ID_TOOL_QUICK37"), wxT("单台最大安装高度(mm)"));
        diagram.heightText = wxString::Format(wxT("%d > %d"), need, maxd);
        diagram.notUsable = true;
        ShowUsable(false);
        rows[kRowHorizontalField].shown = rows[kRowVerticalField].shown = false;
        m_message = wxString::Format(wxT("%s:%dmm,%s:%dmm.\n%s"),
                                     TranslateText(wxT("ID_TOOL_QUICK37"), wxT("单台最大安装高度(mm)")), maxd,
                                     TranslateText(wxT("ID_TOOL_QUICK29"), wxT("当前所需高度")), need,
                                     TranslateText(wxT("ID_TOOL_QUICK30"), wxT("不符合安装条件！")));
    } else {
        rows[kRowHorizontalField].shown = rows[kRowVerticalField].shown = true;
        height.value = Number(need);
        height.caption = TranslateLabel(wxT("ID_TOOL_QUICK38"), wxT("最小安装高度(mm)"));
        diagram.heightText = Number(need);
        diagram.notUsable = false;
        ShowUsable(true);
    }
    return true;
}

bool QuickDeviceCount(int32_t N, int32_t M, int32_t L, int32_t hf, int32_t vf, int64_t& count) {
    int64_t n1 = 0, m1 = 0, n2 = 0, m2 = 0;
    if (!AxisCount(N, hf, L, n1) || !AxisCount(M, vf, L, m1)) return false;
    // The reader turned by 90 degrees.
    if (!AxisCount(N, vf, L, n2) || !AxisCount(M, hf, L, m2)) return false;
    count = std::min(n1 * m1, n2 * m2);
    return true;
}

bool CQuickSelectionCalc::EvaluateByHeightAndField() {
    if (!device || !barcodeType) return false;
    const int32_t H = inputs.H;
    double aH = 0, aV = 0, value = 0, coefficient = 0;
    LookupAngle(device->angleH, H, aH);
    LookupAngle(device->angleV, H, aV);
    const int32_t hf = FieldAtDistance(aH, H, device->offset);
    const int32_t vf = FieldAtDistance(aV, H, device->offset);
    ShowFields(hf, vf);
    Factor(value, coefficient);
    const int32_t maxd = m_table.MaxReadDistance(device->width, aH, inputs.mil, value);
    bool usable = false;
    wxString message;
    if (device->LiquidLens) {
        usable = H <= maxd;
        if (!usable) message = AboveBoundMessage(H, maxd);
    } else {
        usable = nearLimit < farLimit && nearLimit < H && H < farLimit;
        if (!usable) message = TranslateText(wxT("ID_TOOL_QUICK30"), wxT("不符合安装条件！"));
    }
    ShowUsable(usable);
    rows[kRowDeviceCount].shown = rows[kRowVerticalField].shown = rows[kRowHorizontalField].shown = usable;
    if (!device->LiquidLens) rows[kRowFarLimit].shown = rows[kRowNearLimit].shown = usable;
    int64_t count = 0;
    if (!QuickDeviceCount(inputs.N, inputs.M, inputs.L, hf, vf, count)) return false;
    rows[kRowDeviceCount].value = Number(count);
    diagram.heightText = Number(H);
    diagram.notUsable = !usable;
    diagram.horizontalText = Number(hf);
    diagram.verticalText = Number(vf);
    m_message = message;
    return true;
}
