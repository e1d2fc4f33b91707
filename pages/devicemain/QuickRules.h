#pragma once
// The quick configuration view's decisions that need no display: the button
// column (which buttons show, their captions and places), the configuration
// number written into the self-learning parameters, the texts that report a
// self-learning run, the automatic test's configuration list and the two test
// counts kept in zeph.ini.
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <vector>

// 0 the focus task focuses automatically, 1 on the point picked in the image.
extern std::atomic<int> g_focusByPoint;

// The digits directly before the first "AM" become the configuration number:
// 0 for the current settings (255), else the set's number + 1. Without "AM" the
// text stays as it is.
wxString SetLearningConfiguration(const wxString& parameters, int configIndex);

// What the device read reported for the button column.
struct QuickSupport {
    bool autoFocus = false;     // FOCAUT
    bool pointFocus = false;    // FOCPOT
    bool learning = false;      // ATLSTP
    bool autoTest = false;      // TESLIB
    bool debugTest = false;     // TESSRN: the test button runs the debug test
    bool trigger = false;       // SCNITG
};

enum QuickButton : int { kQuickPreview, kQuickFocus, kQuickLearning, kQuickTest, kQuickTrigger, kQuickButtonCount };

struct QuickButtonRect {
    bool shown = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// Which of the five buttons show: preview always, the others by what the device supports.
std::vector<bool> QuickButtonsShown(const QuickSupport& support);
// The column: every shown button from x = 24 to the client width - 24, 60 high
// (ScaleToScreen(80) on screens at least 1000 pixels high), the first at y = 24
// and each next shown one 24 pixels below the one before.
std::vector<QuickButtonRect> QuickButtonLayout(const std::vector<bool>& shown, int clientWidth, int screenWidth,
                                               int screenHeight);
// The focus button carries its arrow when a point can be picked or the library has sets.
bool FocusButtonHasArrow(bool pointFocus, int libraryCount);

// A caption: its text key and built-in default.
struct QuickCaption {
    const wchar_t* key;
    const wchar_t* text;
};
QuickCaption PreviewCaption(bool hasPanel, bool live, bool previewing, bool scanMonitor);
QuickCaption LearningCaption(bool running);
QuickCaption TestCaption(bool running, bool debugMode);
QuickCaption TriggerCaption(bool running);

// The message that reports the end of a self-learning run (-1 stopped, 1 failed,
// 2 succeeded, 3 refused for multi-region decoding, 4 refused for burst mode).
struct LearningReport {
    int outcome = -1;
    int configuredCount = 0;
    int learnedCount = 0;
    int libraryCount = 0;          // sets of the on-device library
    int configIndex = 255;         // g_currentConfigIndex
    bool currentSettingsFlag = false;
    wxString configName;           // name of set configIndex
};
wxString LearningOutcomeText(const LearningReport& report);

// The counts of the debug test and of the trigger test, handed to the worker as one block.
struct TestCounts {
    int32_t debugCount = 1000;
    int32_t triggerCount = 1000;
};
// Sections "testEx" and "Trigger", key "number", of the ini file at `path`; 1000 when absent.
TestCounts LoadTestCounts(const wxString& path);
bool SaveTestCounts(const wxString& path, const TestCounts& counts);

// The parameters of the automatic read test that its dialog edits.
struct AutoTestParameters {
    int32_t configChoice = 0;   // 0 current settings, n + 1 set n, 255 every set in turn
    int32_t intervalMs = 3000;  // 0 to 30000
    uint8_t saveFailedImages = 0;
    uint8_t autoTrigger = 0;
};
// One entry of the automatic test's configuration list.
struct AutoTestChoice {
    wxString text;
    int32_t data = 0;
};
// The current settings (when the library offers them), every set by name, the cycle.
std::vector<AutoTestChoice> AutoTestChoices(bool currentSettingsShown, const std::vector<wxString>& setNames);
// The entry to select for a configuration choice: the one carrying it, else the first.
int AutoTestChoiceIndex(const std::vector<AutoTestChoice>& choices, int32_t configChoice);
// The interval or count text as a decimal number, 0 when it is none.
int32_t DecimalOrZero(const wxString& text);
