#include "devicewindow/DeviceCfgQuickDlg.h"

#include "devicewindow/QuickTestDlgs.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"

#include "connection/SaveCfg.h"
#include "pages/library/MultipleConfiguration.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/UiServices.h"
#include "shell/dialogs/WaitDlg.h"
#include "controls/SelfLearningDlg.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/menu.h>

namespace {

// The self-learning parameter dialog, unless a test answers it.
LearningDialogResult RunLearningDialog(wxWindow* parent, const LearningDialogInput& in) {
    SelfLearningRequest request;
    request.cfg = in.cmd;
    request.rangeText = in.ranges;
    request.extraText = in.deviceValue;
    request.initialValue = in.defaultValue;
    request.currentValue = in.parameters;
    request.offerSave = in.parametersCommandSupported;
    LearningDialogResult result;
    wxString value;
    int kind = 0;
    if (!RunSelfLearningDialog(parent, request, value, kind)) return result;
    result.kind = kind == 1 ? LearningDialogResult::Apply : LearningDialogResult::Start;
    result.parameters = value;
    return result;
}

CDeviceCfgQuickDlg::LearningDialogRunner& LearningRunner() {
    static CDeviceCfgQuickDlg::LearningDialogRunner runner = RunLearningDialog;
    return runner;
}

CDeviceCfgQuickDlg::PointPicking& Picking() {
    static CDeviceCfgQuickDlg::PointPicking picking;
    return picking;
}

std::function<int(wxDialog&)>& DialogRunner() {
    static std::function<int(wxDialog&)> runner;
    return runner;
}

using FocusMenuChooser = std::function<int(wxWindow*, const std::vector<std::pair<int, wxString>>&)>;
FocusMenuChooser& FocusChooser() {
    static FocusMenuChooser chooser;
    return chooser;
}

wxString CountsFile() { return ToolSettingsPath(); }

// What the focus task in the wait dialog works with; the worker fills the result.
struct FocusRun {
    FocusTaskInput input;
    FocusTaskResult result;
};

int32_t FocusTask(intptr_t argument, WaitCancelFlag*, WaitProgress* progress) {
    auto* run = reinterpret_cast<FocusRun*>(argument);
    return RunFocusExchange(run->input, run->result, progress ? &progress->position : nullptr) ? 1 : 0;
}

const wchar_t* const kIcons[kQuickButtonCount][3] = {
    {L"image1.png", L"image.png", L"image2.png"},
    {L"target.png", L"target1.png", L"target2.png"},
    {L"learning1.png", L"learning.png", L"learning2.png"},
    {L"test1.png", L"test.png", L"test2.png"},
    {L"trigger1.png", L"trigger.png", L"trigger2.png"},
};

}  // namespace

void CDeviceCfgQuickDlg::SetLearningDialogRunner(LearningDialogRunner runner) { LearningRunner() = std::move(runner); }
void CDeviceCfgQuickDlg::SetPointPicking(PointPicking picking) { Picking() = std::move(picking); }
void CDeviceCfgQuickDlg::SetDialogRunner(std::function<int(wxDialog&)> runner) { DialogRunner() = std::move(runner); }
void CDeviceCfgQuickDlg::SetFocusMenuChooser(FocusMenuChooser chooser) { FocusChooser() = std::move(chooser); }

CDeviceCfgQuickDlg::CDeviceCfgQuickDlg(wxWindow* parent, IQuickPaneHost* host, CSaveCfg* commandObject,
                                       CMultipleConfigurationMnt* library, const QuickSupport& support,
                                       bool imageTransfer, bool scanMonitor)
    : CHalvorBasePage(parent, kTemplate),
      m_host(host),
      m_cmd(commandObject),
      m_library(library),
      m_support(support),
      m_imageTransfer(imageTransfer),
      m_scanMonitor(scanMonitor) {
    SetBackgroundColor(0xF0F0F0);
    m_counts = LoadTestCounts(CountsFile());
    const int ids[kQuickButtonCount] = {ID_PREVIEW, ID_FOCUS, ID_LEARNING, ID_TEST, ID_TRIGGER};
    const unsigned arrows[kQuickButtonCount] = {0, WM_FOCUS_ARROW, WM_LEARNING_ARROW, WM_TEST_ARROW, WM_TRIGGER_ARROW};
    const std::vector<bool> shown = QuickButtonsShown(m_support);
    for (int i = 0; i < kQuickButtonCount; ++i) {
        auto* button = new CPngMenuButton(this, ids[i], wxString());
        button->SetIcons(kIcons[i][0], kIcons[i][1], kIcons[i][2]);
        const bool arrow = i == kQuickFocus ? FocusButtonHasArrow(m_support.pointFocus, m_library ? m_library->Count() : 0)
                                            : i != kQuickPreview;
        button->SetDropDown(arrow, arrows[i]);
        if (g_defaultFont.IsOk()) button->SetFont(g_defaultFont);
        button->Show(shown[size_t(i)]);
        m_buttons.push_back(button);
    }
    UpdatePreviewButtonText();
    SetCaption(kQuickFocus, {L"ID_SELF_AUTO_FOCUS_START", L"自动对焦"});
    SetCaption(kQuickLearning, LearningCaption(false));
    UpdateTestButtonText();
    UpdateTriggerButtonText();
    if (!m_imageTransfer) m_buttons[kQuickPreview]->Disable();

    m_buttons[kQuickPreview]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreview(); });
    m_buttons[kQuickFocus]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAutoFocus(); });
    m_buttons[kQuickLearning]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelfLearning(); });
    m_buttons[kQuickTest]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTest(); });
    m_buttons[kQuickTrigger]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTrigger(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAutoFocus(); }, ID_MENU_AUTO_FOCUS - kMenuItemIdBase);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPointFocusRequest(); }, ID_MENU_POINT_FOCUS - kMenuItemIdBase);
    Bind(wxEVT_PRIVATE_MESSAGE, &CDeviceCfgQuickDlg::OnPrivateMessage, this);
}

CDeviceCfgQuickDlg::~CDeviceCfgQuickDlg() = default;

void CDeviceCfgQuickDlg::SetLearningTexts(const wxString& ranges, const wxString& deviceValue,
                                          const wxString& defaultValue, bool parametersCommandSupported) {
    m_learningRanges = ranges;
    m_learningDeviceValue = m_learningParameters = deviceValue;
    m_learningDefault = defaultValue;
    m_parametersCommandSupported = parametersCommandSupported;
}

void CDeviceCfgQuickDlg::SetImagePanel(CImageOptDlg* panel) {
    m_imagePanel = panel;
    UpdatePreviewButtonText();
}

void CDeviceCfgQuickDlg::SetCaption(int which, const QuickCaption& caption) {
    CPngMenuButton* button = m_buttons[size_t(which)];
    button->SetLabel(TranslateText(caption.key, wxString(caption.text)));
    button->Refresh();
}

void CDeviceCfgQuickDlg::UpdatePreviewButtonText() {
    const bool live = m_imagePanel && m_imagePanel->LiveRunning();
    const bool previewing = m_imagePanel && m_imagePanel->PreviewShown();
    SetCaption(kQuickPreview, PreviewCaption(m_imagePanel != nullptr, live, previewing, m_scanMonitor));
}

void CDeviceCfgQuickDlg::UpdateTriggerButtonText() { SetCaption(kQuickTrigger, TriggerCaption(m_triggerRunning)); }

void CDeviceCfgQuickDlg::UpdateTestButtonText() {
    SetCaption(kQuickTest, TestCaption(m_testRunning, m_support.debugTest));
}

void CDeviceCfgQuickDlg::EnableButtons(CPngMenuButton* pressed, bool enable, bool enablePanel) {
    CPngMenuButton* preview = m_buttons[kQuickPreview];
    preview->Enable(enable && m_imageTransfer);
    preview->SetSelected(m_imagePanel && m_imagePanel->LiveRunning());
    for (int i = kQuickFocus; i < kQuickButtonCount; ++i) {
        m_buttons[size_t(i)]->Enable(enable);
        m_buttons[size_t(i)]->SetSelected(false);
    }
    if (!enable && pressed) {
        // The running action's own button stays usable, so that a second click stops it.
        pressed->Enable(true);
        pressed->SetSelected(true);
    }
    if (m_host) m_host->EnablePanes(enable, enablePanel);
}

void CDeviceCfgQuickDlg::ResetSelfLearningButton() {
    m_learningRunning = false;
    SetCaption(kQuickLearning, LearningCaption(false));
    EnableButtons(m_buttons[kQuickLearning], true, true);
}

void CDeviceCfgQuickDlg::RecalcLayout() {
    if (m_buttons.empty()) return;
    std::vector<bool> shown;
    for (CPngMenuButton* b : m_buttons) shown.push_back(b->IsShown());
    const std::vector<QuickButtonRect> rects =
        QuickButtonLayout(shown, GetClientSize().x, g_screenWidth, g_screenHeight);
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].shown) m_buttons[i]->SetSize(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
}

int CDeviceCfgQuickDlg::RunDialog(wxDialog& dialog) {
    if (DialogRunner()) return DialogRunner()(dialog);
    return dialog.ShowModal();
}

// ----------------------------------------------------------------------------- live image

void CDeviceCfgQuickDlg::OnPreview() {
    if (!m_imagePanel) return;
    if (m_imagePanel->LiveRunning()) {
        m_buttons[kQuickPreview]->SetSelected(false);
        m_imagePanel->StopPreview();
    } else {
        m_imagePanel->StartPreview();
        m_buttons[kQuickPreview]->SetSelected(true);
    }
    UpdatePreviewButtonText();
}

// ----------------------------------------------------------------------------- focus

void CDeviceCfgQuickDlg::OnAutoFocus() {
    EnableButtons(m_buttons[kQuickFocus], false, false);
    g_focusByPoint = 0;
    RunFocus();
}

void CDeviceCfgQuickDlg::OnPointFocusRequest() {
    if (Picking().start) {
        Picking().start(this);
    } else if (CImageDeviceBarCodeStatic* view = m_imagePanel ? m_imagePanel->View() : nullptr) {
        // The image view reports the picked point with 1158.
        view->SetPointPickTarget(this);
        view->StartPointSelection();
    }
    EnableButtons(m_buttons[kQuickFocus], false, false);
}

void CDeviceCfgQuickDlg::OnPointPicked() {
    g_focusByPoint = 1;
    RunFocus();
}

void CDeviceCfgQuickDlg::RunFocus() {
    FocusRun run;
    run.input.cmd = m_cmd;
    run.input.byPoint = g_focusByPoint.load() != 0;
    if (run.input.byPoint && Picking().selected) {
        run.input.point = Picking().selected();
    } else if (CImageDeviceBarCodeStatic* view = m_imagePanel ? m_imagePanel->View() : nullptr; run.input.byPoint && view) {
        PickedPoint p;
        if (view->GetSelectedPoint(p.x, p.y)) run.input.point = p;
    }
    run.input.imageTransfer = m_imageTransfer && m_imagePanel;
    if (CImageOptDlg* panel = m_imagePanel) {
        run.input.hooks.captureImage = [panel] { panel->CaptureImageOnly(); };
        run.input.hooks.captureSingle = [panel] { panel->CaptureSingleImage(); };
    }
    bool ok = false;
    {
        CWaitDlg wait(g_mainWindow ? g_mainWindow : static_cast<wxWindow*>(this));
        if (m_cmd) wait.SetRunner(m_cmd);
        wait.SetTask(&FocusTask, reinterpret_cast<intptr_t>(&run));
        ok = wait.ShowModal() == kWaitResultOk;
    }
    if (ok) {
        m_focusPosition = run.result.position;
        // The pages and the library change here, on the user-interface thread,
        // never from the worker that ran the exchange.
        if (run.result.acknowledged)
            ApplyFocusPosition(m_focusPosition, m_cmd ? m_cmd->GetPageDescription() : nullptr, m_library,
                               QuickToolSettings().focus, g_currentConfigIndex);
        UiServices().MessageBox(wxString::Format(wxT("%s %s"),
                                                 TranslateText(wxT("ID_FRDTEXT_FOCPO"), wxString(L"对焦参数!")),
                                                 m_focusPosition),
                                wxT("Vendrix"), MB_OK);
    }
    EnableButtons(m_buttons[kQuickFocus], true, true);
}

void CDeviceCfgQuickDlg::OnFocusArrow() {
    if (m_library && m_library->Count() > 0) {
        CDeviceFocusCfgDlg dialog(this);
        if (RunDialog(dialog) != wxID_OK) return;
        if (dialog.Result() == 0) OnAutoFocus();
        else OnPointFocusRequest();
        return;
    }
    const std::vector<std::pair<int, wxString>> items = {
        {ID_MENU_AUTO_FOCUS, TranslateText(wxT("ID_TEXT_MENU_FOCUS_AUTO"), wxString(L"自动对焦"))},
        {ID_MENU_POINT_FOCUS, TranslateText(wxT("ID_TEXT_MENU_FOCUS_POINT"), wxString(L"点对焦"))}};
    int chosen = 0;
    if (FocusChooser()) {
        chosen = FocusChooser()(this, items);
    } else {
        // The owner-drawn pop-up sends the chosen command to this pane.
        auto* menu = new wxMenu;
        for (const auto& [id, text] : items) menu->Append(id - kMenuItemIdBase, text);
        m_focusMenu = std::make_unique<CMenuEx>(this);
        m_focusMenu->Attach(menu);
        m_focusMenu->MakeOwnerDraw(false);
        m_focusMenu->TrackPopupMenu(wxGetMousePosition());
        return;
    }
    if (chosen == ID_MENU_AUTO_FOCUS) OnAutoFocus();
    else if (chosen == ID_MENU_POINT_FOCUS) OnPointFocusRequest();
}

// ----------------------------------------------------------------------------- self-learning

void CDeviceCfgQuickDlg::OnSelfLearning() {
    // Learning reads every setting back into the command object, which a running save still owns.
    if (!m_learningRunning && m_cmd && m_cmd->SaveRunning()) {
        UiServices().MessageBox(CSaveCfg::SaveRunningText(), wxT("Vendrix"), MB_OK);
        return;
    }
    if (m_firstLearning && !m_learningRunning) {
        const CParse parameters(m_learningParameters);
        if (!parameters.IsWithinRanges(m_learningRanges) && !EditLearningParameters()) return;
        m_firstLearning = false;
    }
    m_learningRunning = !m_learningRunning;
    EnableButtons(m_buttons[kQuickLearning], false, false);
    if (m_learningRunning) {
        g_learningProgress = 0;
        SetLearningConfiguration();
        if (m_host) m_host->StartSelfLearning(m_learningParameters);
        if (m_imagePanel && m_imagePanel->ResultPanel()) m_imagePanel->ResultPanel()->StartProgress();
        SetCaption(kQuickLearning, LearningCaption(true));
    } else if (m_host) {
        // The caption stays until the window reports the end of the run.
        m_host->AbortSelfLearning();
    }
}

void CDeviceCfgQuickDlg::SetLearningConfiguration() {
    m_learningParameters = ::SetLearningConfiguration(m_learningParameters, g_currentConfigIndex);
}

bool CDeviceCfgQuickDlg::EditLearningParameters() {
    if (!LearningRunner()) return false;
    LearningDialogInput in{m_parametersCommandSupported, m_cmd, m_learningRanges, m_learningDeviceValue,
                           m_learningDefault, m_learningParameters};
    const LearningDialogResult result = LearningRunner()(this, in);
    if (result.kind == LearningDialogResult::Cancel) return false;
    m_learningParameters = result.parameters;
    m_firstLearning = false;
    if (result.kind == LearningDialogResult::Apply) {
        if (m_host) m_host->QueueLiveCommand(wxString::Format(wxT("@%s%s"), wxT("ATLPAS"), m_learningParameters));
        return false;
    }
    return true;
}

void CDeviceCfgQuickDlg::OnSelfLearningArrow() {
    if (!m_support.learning) return;
    SetLearningConfiguration();
    if (EditLearningParameters()) OnSelfLearning();
}

// ----------------------------------------------------------------------------- read tests

void CDeviceCfgQuickDlg::StartTest(QuickTest test) {
    if (m_host) m_host->RequestReadTest(test, true, &m_autoTest, &m_counts);
    if (m_imagePanel) m_imagePanel->ShowTestResultsPage();
}

void CDeviceCfgQuickDlg::OnTest() {
    m_testRunning = !m_testRunning;
    if (m_testRunning) {
        const bool debug = m_support.debugTest;
        StartTest(debug ? QuickTest::Debug : QuickTest::Automatic);
        // The debug test leaves the quick right panel usable.
        EnableButtons(m_buttons[kQuickTest], false, debug);
    } else if (m_host) {
        m_host->RequestReadTest(QuickTest::Debug, false, nullptr, nullptr);
        m_host->RequestReadTest(QuickTest::Automatic, false, nullptr, nullptr);
    }
    UpdateTestButtonText();
}

void CDeviceCfgQuickDlg::OnTestArrow() {
    if (!m_cmd) return;
    if (m_support.debugTest) {
        CTestAutoExDlg dialog(this, m_counts.debugCount);
        if (RunDialog(dialog) != wxID_OK) return;
        m_counts.debugCount = dialog.Count();
        SaveTestCounts(CountsFile(), m_counts);
        m_testRunning = true;
        UpdateTestButtonText();
        EnableButtons(m_buttons[kQuickTest], false, true);
        StartTest(QuickTest::Debug);
        return;
    }
    CTestAutoDlg dialog(this, m_library, &m_autoTest);
    if (RunDialog(dialog) != wxID_OK) return;
    m_testRunning = true;
    UpdateTestButtonText();
    EnableButtons(m_buttons[kQuickTest], false, false);
    StartTest(QuickTest::Automatic);
}

void CDeviceCfgQuickDlg::OnTrigger() {
    m_triggerRunning = !m_triggerRunning;
    if (m_triggerRunning) {
        StartTest(QuickTest::Trigger);
        EnableButtons(m_buttons[kQuickTrigger], false, false);
    } else if (m_host) {
        m_host->RequestReadTest(QuickTest::Trigger, false, nullptr, nullptr);
    }
    UpdateTriggerButtonText();
}

void CDeviceCfgQuickDlg::OnTriggerArrow() {
    if (!m_cmd) return;
    CTestAutoExDlg dialog(this, m_counts.triggerCount);
    if (RunDialog(dialog) != wxID_OK) return;
    m_counts.triggerCount = dialog.Count();
    SaveTestCounts(CountsFile(), m_counts);
    m_triggerRunning = true;
    EnableButtons(m_buttons[kQuickTrigger], false, false);
    StartTest(QuickTest::Trigger);
    UpdateTriggerButtonText();
}

void CDeviceCfgQuickDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_POINT_PICKED:
        OnPointPicked();
        break;
    case WM_LEARNING_ARROW:
        OnSelfLearningArrow();
        break;
    case WM_FOCUS_ARROW:
        OnFocusArrow();
        break;
    case WM_TEST_ARROW:
        OnTestArrow();
        break;
    case WM_TRIGGER_ARROW:
        OnTriggerArrow();
        break;
    default:
        e.Skip();
        break;
    }
}
