#pragma once
// The quick configuration pane: beside the live image, a column of large picture
// buttons that start and stop the live image, focus the imager, start and stop
// self-learning, and run the automatic (or debug) read test and the trigger
// test. The pane only sets the window's requests; the window's worker and the
// image panel do the work and report the end back.
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "pages/devicemain/QuickDeviceTasks.h"
#include "pages/devicemain/QuickRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>
#include <memory>
#include <optional>

class CImageOptDlg;
class CMenuEx;
class CMultipleConfigurationMnt;
class CPngMenuButton;
class CPrivateMessageEvent;
class CSaveCfg;

// The picked point arrives as the image view's WM_POINT_PICKED.
enum : int {
    WM_LEARNING_ARROW = 1186,
    WM_FOCUS_ARROW = 1187,
    WM_TEST_ARROW = 1189,
    WM_TRIGGER_ARROW = 1190,
    WM_READ_TEST_DONE = 1217,
    WM_TRIGGER_TEST_DONE = 1218,
};

enum class QuickTest { Automatic, Debug, Trigger };

// What the pane asks of the configuration window.
class IQuickPaneHost {
public:
    virtual ~IQuickPaneHost() = default;
    virtual void EnablePanes(bool enable, bool enableQuickRight) = 0;
    virtual void QueueLiveCommand(const wxString& text) = 0;
    // Hands over the parameters, sets the learning request and clears the abort flag.
    virtual void StartSelfLearning(const wxString& parameters) = 0;
    virtual void AbortSelfLearning() = 0;
    // Sets (or clears) a read-test request with the block the worker reads.
    virtual void RequestReadTest(QuickTest test, bool on, const AutoTestParameters* parameters,
                                 const TestCounts* counts) = 0;
};

// What the self-learning parameter dialog is given and gives back.
struct LearningDialogInput {
    bool parametersCommandSupported = false;
    CSaveCfg* cmd = nullptr;
    wxString ranges, deviceValue, defaultValue, parameters;
};
struct LearningDialogResult {
    enum Kind { Cancel, Start, Apply } kind = Cancel;
    wxString parameters;
};

class CDeviceCfgQuickDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 449, ID_PREVIEW = 1699, ID_FOCUS = 1700, ID_LEARNING = 1701, ID_TEST = 1703,
                 ID_TRIGGER = 1704, ID_MENU_POINT_FOCUS = 32872, ID_MENU_AUTO_FOCUS = 32873, kFocusMenu = 452 };

    // The support flags come from the device read; `library` may be null.
    CDeviceCfgQuickDlg(wxWindow* parent, IQuickPaneHost* host, CSaveCfg* commandObject,
                       CMultipleConfigurationMnt* library, const QuickSupport& support, bool imageTransfer,
                       bool scanMonitor);
    ~CDeviceCfgQuickDlg() override;

    // The self-learning parameters as the device read reported them.
    void SetLearningTexts(const wxString& ranges, const wxString& deviceValue, const wxString& defaultValue,
                          bool parametersCommandSupported);
    void SetImagePanel(CImageOptDlg* panel);

    void UpdatePreviewButtonText();
    void UpdateTriggerButtonText();
    void UpdateTestButtonText();
    void EnableButtons(CPngMenuButton* pressed, bool enable, bool enablePanel);
    void ResetSelfLearningButton();
    void RecalcLayout() override;

    // The buttons' actions, also driven by tests.
    void OnPreview();
    void OnAutoFocus();
    void OnPointFocusRequest();
    void OnPointPicked();
    void OnSelfLearning();
    void OnSelfLearningArrow();
    void OnFocusArrow();
    void OnTest();
    void OnTestArrow();
    void OnTrigger();
    void OnTriggerArrow();
    void SetLearningConfiguration();
    bool EditLearningParameters();

    // Hooks the program installs: the self-learning parameter dialog, and the
    // image view's point picking (start picking, posting 1158 to `notify` once a
    // point is picked; the picked point in image pixels).
    using LearningDialogRunner = std::function<LearningDialogResult(wxWindow*, const LearningDialogInput&)>;
    static void SetLearningDialogRunner(LearningDialogRunner runner);
    struct PointPicking {
        std::function<void(wxWindow* notify)> start;
        std::function<std::optional<PickedPoint>()> selected;
    };
    static void SetPointPicking(PointPicking picking);
    // How the pane's modal dialogs run (tests answer them without a modal loop).
    static void SetDialogRunner(std::function<int(wxDialog&)> runner);
    // The focus popup menu's choice (0 none); tests answer it.
    static void SetFocusMenuChooser(std::function<int(wxWindow*, const std::vector<std::pair<int, wxString>>&)> chooser);

    CPngMenuButton* Button(int which) const { return m_buttons[size_t(which)]; }
    bool LearningRunning() const { return m_learningRunning; }
    bool TestRunning() const { return m_testRunning; }
    bool TriggerRunning() const { return m_triggerRunning; }
    void SetTestRunning(bool on) { m_testRunning = on; }
    void SetTriggerRunning(bool on) { m_triggerRunning = on; }
    const wxString& LearningParameters() const { return m_learningParameters; }
    void SetLearningParameters(const wxString& text) { m_learningParameters = text; }
    const wxString& FocusPosition() const { return m_focusPosition; }
    const TestCounts& Counts() const { return m_counts; }
    const AutoTestParameters& AutoParameters() const { return m_autoTest; }
    const QuickSupport& Support() const { return m_support; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void RunFocus();
    void SetCaption(int which, const QuickCaption& caption);
    int RunDialog(wxDialog& dialog);
    void StartTest(QuickTest test);

    IQuickPaneHost* m_host;
    std::unique_ptr<CMenuEx> m_focusMenu;  // kept while its pop-up is open
    CSaveCfg* m_cmd;
    CMultipleConfigurationMnt* m_library;
    CImageOptDlg* m_imagePanel = nullptr;
    QuickSupport m_support;
    bool m_imageTransfer;
    bool m_scanMonitor;
    std::vector<CPngMenuButton*> m_buttons;
    bool m_learningRunning = false;
    bool m_testRunning = false;
    bool m_triggerRunning = false;
    bool m_parametersCommandSupported = false;
    bool m_firstLearning = true;
    wxString m_focusPosition;
    wxString m_learningRanges, m_learningDeviceValue, m_learningDefault, m_learningParameters;
    AutoTestParameters m_autoTest;
    TestCounts m_counts;
};
