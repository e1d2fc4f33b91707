#pragma once
// The image pre-processing value without windows: the device's range text
// (groups, step positions, offered methods with their strengths), the value of
// groups "kZInZS" with entries "idZFstrength" plus the method's two letters, the
// method and strength names, and one group's ordered list of steps.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// A range text beyond these is treated as malformed: each group and position
// becomes windows, and each method a tag of its own.
constexpr int kPreproMaxGroups = 16;
constexpr int kPreproMaxPositions = 64;
constexpr int kPreproMaxMethodId = 26 * 26 - 1;  // two letters
constexpr size_t kPreproMaxMethods = 256;
constexpr size_t kPreproMaxStrengths = 256;

struct PreproMethod {
    wxString name;
    int strengthMaximum = 0;
    int strengthMinimum = 0;
    wxString strengthList;
    int id = 0;
};

struct PreproRanges {
    int firstGroup = 0, lastGroup = 0;
    int positionLow = 0, positionHigh = 0;
    std::vector<PreproMethod> methods;
    int Groups() const { return lastGroup - firstGroup + 1; }
    int Positions() const { return positionHigh - positionLow + 1; }
    const PreproMethod* Find(int id) const;
};

void FillPreprocessMethodNames(wxArrayString& names);
void FillPreprocessStrengthNames(wxArrayString& names);
wxString GetPreprocessOptionText(const wxArrayString& names, int index);
// The two letters of a method id ("AC" for 2).
wxString PreproMethodLetters(int id);

// Reads the range text; false leaves no group. Method names missing for an offered
// id are appended to `names` as generic names.
bool ParsePreproRanges(const wxString& rangeText, wxArrayString& names, PreproRanges& ranges);

// The texts of the groups of a value, in order (an empty value has none).
std::vector<wxString> SplitPreproGroups(const wxString& value);
bool ParsePreprocessStep(const wxString& groupText, int& group, std::vector<int>& methods, std::vector<int>& strengths);
void ParsePreprocessEntries(const wxString& entries, std::vector<int>& methods, std::vector<int>& strengths);

struct PreproStep {
    int strength = 0;
    const PreproMethod* method = nullptr;
};
wxString FormatPreproStepLabel(const PreproStep& step, const wxString& strengthLabel);

// The strengths a method offers (empty for a method without a choice).
std::vector<int> PreproStrengths(const PreproMethod& method);

// One group: its steps in order and the selected one (-1 for none).
class PreproGroupModel {
public:
    PreproGroupModel(const PreproRanges* ranges, int group) : m_ranges(ranges), m_group(group) {}

    // Clears and shows the group text; steps of methods not offered or with a
    // strength outside the method's range are dropped.
    void SetValue(const wxString& text);
    wxString BuildValue() const;

    // Each returns whether the steps changed as the user asked.
    bool Add(const PreproMethod* method, int strength);
    bool Delete();
    bool Up();
    bool Down();
    bool Update(const PreproMethod* method, int strength);
    void Select(int index) { m_selection = index >= 0 && index < int(m_steps.size()) ? index : -1; }
    void Clear();

    struct Buttons {
        bool up = false, down = false, add = false, del = false, update = false;
    };
    Buttons ButtonStates() const;

    const std::vector<PreproStep>& Steps() const { return m_steps; }
    int Selection() const { return m_selection; }
    int Group() const { return m_group; }
    int Positions() const { return m_ranges ? m_ranges->Positions() : 0; }

private:
    const PreproRanges* m_ranges;
    int m_group;
    std::vector<PreproStep> m_steps;
    int m_selection = -1;
};
