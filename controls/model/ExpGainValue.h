#pragma once
// The exposure-and-gain list value without windows: the layout that the item's
// SettingsList gives (exposure range, gain texts, row counts), the value text of
// units "%02X%02d" with an optional "_" enable mask, and the mask-mode decision.
#include <wx/string.h>

#include <vector>

// A unit holds exactly two hexadecimal exposure digits and two decimal gain
// digits: anything larger would shift every later unit of the value.
constexpr int kExpGainMaxExposure = 255;
constexpr int kExpGainMaxGain = 99;

struct ExpGainLayout {
    int exposureMinimum = 0;
    int exposureMaximum = 100;
    std::vector<wxString> gainTexts;
    int maximumRows = 8;
    int minimumRows = 1;
};

// The SettingsList that old descriptions carry for this control, and what it stands for.
wxString RewriteExpGainSettingsList(const wxString& settingsList);
// A bound whose decimal digits are read as hexadecimal digits ("64" gives 100).
long ExpGainBoundValue(long n);
// Applies "exposure range_gain texts_row range_number"; a text without exactly four
// fields leaves every default, a range without two parts leaves that range. The
// exposure range is kept within 0..255 and gain texts above 99 are left out.
void ParseExpGainSettingsList(const wxString& settingsList, ExpGainLayout& layout);
// "%s[%d-%d]" of the exposure caption and range.
wxString ExpGainExposureHeader(const wxString& caption, const ExpGainLayout& layout);

struct ExpGainUnit {
    int exposure = 0;
    int gain = 0;
    bool enabled = true;
    bool operator==(const ExpGainUnit&) const = default;
};

// The fields of a value split at "_" (an empty value has none).
int ExpGainFieldCount(const wxString& value);

// Whether the value carries the enable mask. Online the device's saved value
// decides once for the editor's life; offline each shown value decides.
class ExpGainMaskMode {
public:
    void Decide(bool online, const wxString& savedValue, int fieldCount);
    bool IsOn() const { return m_on; }
    bool IsDecided() const { return m_decided; }

private:
    bool m_on = false;
    bool m_decided = false;
};

// Reads the units; false (units untouched) when the value has no field or more than
// two. Without mask mode, or without a mask field, every unit is enabled.
bool ParseExpGainValue(const wxString& value, bool maskMode, std::vector<ExpGainUnit>& units);

// One row as the editor holds it: a row whose exposure edit is empty is skipped.
struct ExpGainRowState {
    bool filled = false;
    ExpGainUnit unit;
};
wxString BuildExpGainValue(const std::vector<ExpGainRowState>& rows, bool maskMode);

// The number of rows that shows `units` units: one empty row after them when the
// largest row count allows, never fewer than the smallest count.
int ExpGainRowsFor(int currentRows, int units, const ExpGainLayout& layout);
// The height of the editor for `rows` rows of height h.
inline int ExpGainEditorHeight(int rowHeight, int rows) { return (rowHeight + 6) * rows + 2 * rowHeight + 6; }
