#pragma once
// The small dialogs of the quick configuration view: the automatic read test's
// parameters, the count of a counted test run and the focus settings. They only
// edit what they are given; the quick pane acts on the result.
#include "pages/devicemain/QuickRules.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCancelButton;
class CMultipleConfigurationMnt;
class COKButton;
class CRangeEdit;
class wxCheckBox;
class wxChoice;

class CTestAutoDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 455, ID_LIBRARY_CAPTION = 1710, ID_LIBRARY = 1712, ID_INTERVAL_CAPTION = 1706,
                 ID_INTERVAL = 1708, ID_AUTO_TRIGGER = 1758, ID_SAVE_FAILED = 1759 };
    // `library` may be null; `parameters` is written only on OK.
    CTestAutoDlg(wxWindow* parent, const CMultipleConfigurationMnt* library, AutoTestParameters* parameters);

    // OK: the block takes the list's choice, the check boxes and the interval.
    void Accept();

    wxChoice* LibraryList() const { return m_list; }
    CRangeEdit* Interval() const { return m_interval; }
    wxCheckBox* AutoTrigger() const { return m_trigger; }
    wxCheckBox* SaveFailed() const { return m_save; }

private:
    AutoTestParameters* m_parameters;
    std::vector<AutoTestChoice> m_choices;
    wxChoice* m_list = nullptr;
    CRangeEdit* m_interval = nullptr;
    wxCheckBox *m_trigger = nullptr, *m_save = nullptr;
};

class CTestAutoExDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 541, ID_COUNT_CAPTION = 1911, ID_COUNT = 1912 };
    CTestAutoExDlg(wxWindow* parent, int32_t count);

    void Accept();
    int32_t Count() const { return m_count; }
    CRangeEdit* CountBox() const { return m_box; }

private:
    int32_t m_count;
    CRangeEdit* m_box = nullptr;
};

// The focus settings: alternating focus (the tool setting "focus") and the
// choice between automatic focus and focus on a picked point. Enter and Escape
// keep their usual meaning here.
class CDeviceFocusCfgDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 548, ID_AUTO = 1922, ID_POINT = 1923, ID_ALTERNATE = 1924 };
    CDeviceFocusCfgDlg(wxWindow* parent);

    // Buttons 1922 (0) and 1923 (1): the check box is stored and the dialog ends with OK.
    void Choose(int result);
    int Result() const { return m_result; }
    wxCheckBox* Alternate() const { return m_alternate; }

private:
    void OnCharHookKeys(wxKeyEvent& e);
    int m_result = 0;
    wxCheckBox* m_alternate = nullptr;
};

// The tool settings of the running program (a default set before it loaded them).
ToolSettings& QuickToolSettings();
