#pragma once
// The self-learning parameters without windows: the seventeen tagged rows, which
// the device's range text offers, their values clamped to their ranges, the rows
// that depend on the code form and the brightness choice, the coupled minimum and
// maximum of exposure and gain, and the result text sorted by tag.
#include <wx/string.h>

#include <vector>

enum class SelfLearningKind { List, Slider, Switch };

struct SelfLearningRowDef {
    const wchar_t* tag;
    const wchar_t* labelKey;
    const wchar_t* labelText;
    SelfLearningKind kind;
    int labelId, controlId, editId;
    int height;   // pixels
    bool scaled;  // the height goes through the screen scale
};
// In layout order (AN, AA, AB, ..., AM).
const std::vector<SelfLearningRowDef>& SelfLearningRowDefs();

struct SelfLearningRow {
    const SelfLearningRowDef* def = nullptr;
    bool offered = false;
    int maximum = 0, minimum = 0, value = 0;
    bool shown = false;
    wxString Tag() const { return def->tag; }
};

class SelfLearningModel {
public:
    // `libraryHasConfigs`: the device's configuration library holds a
    // configuration, which hides the AM row.
    explicit SelfLearningModel(bool libraryHasConfigs = false);

    // Marks the rows that the range text offers (two numbers joined by "-").
    void ApplyRange(const wxString& rangeText);
    // The values of a current or initial value text into the offered rows (slider
    // rows clamped to their range). Returns the rows that took a value.
    std::vector<SelfLearningRow*> ApplyValues(const wxString& valueText);
    // The code-form rule (AA shows AB and AC) and the brightness rule (AE shows AF to AI).
    void ApplyFormRule(int value);
    void ApplyBrightnessRule(int value);
    // The value of every offered row, hidden ones too, "%d%s" in tag order.
    wxString BuildResult() const;

    SelfLearningRow* Find(const wxString& tag);
    const SelfLearningRow* Find(const wxString& tag) const;
    std::vector<SelfLearningRow>& Rows() { return m_rows; }
    const std::vector<SelfLearningRow>& Rows() const { return m_rows; }
    bool LibraryHasConfigs() const { return m_libraryHasConfigs; }

    // The mode entries (values 0 quick+deep, 1 quick, 2 deep) from the minimum to the
    // maximum index.
    std::vector<int> ModeValues() const;
    // AM without a library: the numbers from the minimum to the maximum.
    std::vector<int> ComboNumbers() const;

private:
    void ShowRows(std::initializer_list<const wchar_t*> tags, bool shown);
    std::vector<SelfLearningRow> m_rows;
    bool m_libraryHasConfigs;
};

// Where a minimum (or maximum) slider ends when moved to `position` while its
// partner stands at `partner`: never above (below) it.
int CoupledSliderPosition(bool isMinimum, int position, int partner);
// A number typed into a coupled edit. False when outside the slider's range (the
// edit shows the slider's position again); else `result` is the number limited by
// the partner (no partner: `hasPartner` false).
bool CoupledEditValue(bool isMinimum, bool hasPartner, long typed, int minimum, int maximum, int partner,
                      int& result);
