#include "controls/model/ExpGainValue.h"

#include "shell/Parse.h"
#include "shell/Utilities.h"

#include <algorithm>

namespace {

std::vector<wxString> SplitAt(const wxString& text, wxUniChar separator) {
    std::vector<wxString> parts;
    if (text.empty()) return parts;
    wxString part;
    for (wxUniChar c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool IsDigitText(const wxString& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

wxString RewriteExpGainSettingsList(const wxString& settingsList) {
    if (settingsList == wxT("0001-6408")) return wxT("00-64_1|2|4|8_1-8_22");
    return settingsList;
}

long ExpGainBoundValue(long n) { return n / 100 * 256 + n / 10 * 16 + n % 10; }

void ParseExpGainSettingsList(const wxString& settingsList, ExpGainLayout& layout) {
    const std::vector<wxString> fields = SplitAt(settingsList, '_');
    if (fields.size() != 4) return;
    const std::vector<wxString> exposure = SplitAt(fields[0], '-');
    if (exposure.size() == 2) {
        const auto bound = [](const wxString& t) {
            return int(std::clamp(ExpGainBoundValue(LeadingDecimal(t)), 0L, long(kExpGainMaxExposure)));
        };
        layout.exposureMinimum = bound(exposure[0]);
        layout.exposureMaximum = bound(exposure[1]);
    }
    layout.gainTexts.clear();
    for (const wxString& gain : SplitAt(fields[1], '|'))
        if (LeadingDecimal(gain) <= kExpGainMaxGain) layout.gainTexts.push_back(gain);
    const std::vector<wxString> rows = SplitAt(fields[2], '-');
    if (rows.size() == 2) {
        layout.minimumRows = int(LeadingDecimal(rows[0]));
        layout.maximumRows = int(LeadingDecimal(rows[1]));
    }
}

wxString ExpGainExposureHeader(const wxString& caption, const ExpGainLayout& layout) {
    return wxString::Format(wxT("%s[%d-%d]"), caption, layout.exposureMinimum, layout.exposureMaximum);
}

int ExpGainFieldCount(const wxString& value) { return int(SplitAt(value, '_').size()); }

void ExpGainMaskMode::Decide(bool online, const wxString& savedValue, int fieldCount) {
    if (m_decided) return;
    if (online) {
        m_on = savedValue.Find('_') != wxNOT_FOUND;
        m_decided = true;
    } else {
        m_on = fieldCount == 2;
    }
}

bool ParseExpGainValue(const wxString& value, bool maskMode, std::vector<ExpGainUnit>& units) {
    const std::vector<wxString> fields = SplitAt(value, '_');
    if (fields.empty() || fields.size() > 2) return false;
    units.clear();
    const wxString& list = fields[0];
    for (size_t i = 0; i + 4 <= list.length(); i += 4) {
        ExpGainUnit unit;
        unit.exposure = HexPairToByte(list[i].GetValue(), list[i + 1].GetValue());
        const wxString gain = list.Mid(i + 2, 2);
        unit.gain = IsDigitText(gain) ? int(LeadingDecimal(gain)) : 0;
        units.push_back(unit);
    }
    if (maskMode && fields.size() == 2) {
        std::vector<bool> enables;
        const wxString& mask = fields[1];
        for (size_t i = mask.length(); i-- > 0;) {
            const int digit = HexPairToByte(L'0', mask[i].GetValue());
            for (int bit = 0; bit < 4; ++bit) enables.push_back((digit >> bit) & 1);
        }
        for (size_t i = 0; i < units.size(); ++i) units[i].enabled = i < enables.size() && enables[i];
    }
    return true;
}

wxString BuildExpGainValue(const std::vector<ExpGainRowState>& rows, bool maskMode) {
    wxString value, mask;
    int digit = 0, counted = 0;
    for (const ExpGainRowState& row : rows) {
        if (!row.filled) continue;
        if (row.unit.enabled) digit += 1 << counted;
        if (counted == 3) {
            mask.Prepend(wxString::Format(wxT("%X"), digit));
            digit = 0;
            counted = 0;
        } else {
            ++counted;
        }
        value += wxString::Format(wxT("%02X%02d"), std::clamp(row.unit.exposure, 0, kExpGainMaxExposure),
                                  std::clamp(row.unit.gain, 0, kExpGainMaxGain));
    }
    // A last digit is written only when it counted a unit: four enabled units
    // give "F", none give "0".
    if (counted > 0) mask.Prepend(wxString::Format(wxT("%X"), digit));
    if (!maskMode) return value;
    if (mask.empty()) mask = wxT("0");
    return value + wxT("_") + mask;
}

int ExpGainRowsFor(int currentRows, int units, const ExpGainLayout& layout) {
    int rows = currentRows;
    while (rows > units + 1 && rows > layout.minimumRows) --rows;
    while (rows < units + 1 && rows < layout.maximumRows) ++rows;
    return rows;
}
