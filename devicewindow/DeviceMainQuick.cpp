// The configuration window's quick view: creating its two panes, the
// self-learning run on the worker and its report, and the read-test requests.
#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "devicewindow/DeviceMainDlg.h"

#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"

#include "connection/DecodeResult.h"
#include "imaging/ReadTestResult.h"
#include "connection/SaveCfg.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/library/MultipleConfiguration.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/PageDlg.h"
#include "shell/widgets/PrivateMessages.h"

namespace {

// The first node of the column (depth first, quick entries left out) whose page
// has this name; null when none has.
CCfgTitlePanelInfo* ColumnNodeShowing(const std::vector<std::unique_ptr<CCfgTitlePanelInfo>>& nodes,
                                      const wxString& pageName) {
    // The walk is depth first, with a node tested before its children. The skip comes before the
    // descent, so everything below a quick entry is left out together with it.
    for (const auto& node : nodes) {
        if (node->m_quick != 0) continue;
        if (node->m_page && node->m_page->m_name == pageName) return node.get();
        if (CCfgTitlePanelInfo* child = ColumnNodeShowing(node->m_children, pageName)) return child;
    }
    return nullptr;
}

// The node whose page window the quick right panel shows for a quick entry. The
// page's setting items have one set of controls: a quick entry naming a page that
// a node of the column shows too takes that node's page window, which then moves
// between the two views, so both show the same rows and values.
CCfgTitlePanelInfo* PageHolderFor(CCfgTitlePanelMntInfo& column, CCfgTitlePanelInfo* entry) {
    // A null entry, or one without a page, comes back unchanged, so the caller may pass an entry
    // the navigation never had.
    if (!entry || !entry->m_page) return entry;
    CCfgTitlePanelInfo* shown = ColumnNodeShowing(column.m_nodes, entry->m_page->m_name);
    return shown ? shown : entry;
}

}  // namespace

// Needs the left pane, since the quick entries and the column of nodes are read from it. For an
// RFID or offline window nothing is created, which is why the other methods here test both pane
// pointers before using them.
void CDeviceMainDlg::CreateQuickPanes() {
    if (m_rfid || !m_online) return;
    QuickSupport support;
    support.autoFocus = m_caps.autoFocus;
    support.pointFocus = m_caps.focusPosition;
    support.learning = m_caps.selfLearning;
    support.autoTest = m_caps.libraryTest;
    support.debugTest = m_caps.serialTest;
    support.trigger = m_caps.triggerTest;
    m_quickPane = new CDeviceCfgQuickDlg(this, this, m_cmd.get(), m_library.get(), support, m_caps.imageTransfer,
                                         m_caps.scanMonitor);
    m_quickPane->SetLearningTexts(m_caps.selfLearningRange, m_caps.selfLearningCurrent, m_caps.selfLearningDefault,
                                  m_caps.selfLearningPass);
    m_quickPane->Hide();
    CCfgTitlePanelMntInfo& column = m_leftPane->TitlePanel()->List();
    m_quickRight = new CDeviceCfgQuickRightDlg(this, m_cmd.get(), PageHolderFor(column, m_leftPane->m_quickEntry1),
                                               PageHolderFor(column, m_leftPane->m_quickEntry2), m_caps.incCqp);
    m_quickRight->ShowSettingsScope(g_currentConfigIndex);
    m_quickRight->Hide();
    // A page shared with the settings view goes to the view shown first.
    SyncQuickPages();
    if (m_imagePanel) {
        m_quickPane->SetImagePanel(m_imagePanel);
        // The live image starts and stops from the image toolbar and the device too.
        CDeviceCfgQuickDlg* pane = m_quickPane;
        // The listener and the grade sink below hold plain pointers to the panes, so
        // DestroyQuickPanes has to clear both before the panes go.
        m_imagePanel->SetLiveStateListener([pane] { pane->UpdatePreviewButtonText(); });
        // The grades of the last decoded code reach the grading panel on this thread.
        if (CDeviceCfgQuickRightBQDlg* grading = m_quickRight->GradingPanel()) {
            m_imagePanel->SetGradeSink([grading](const DecodeResult& r) {
                // The record is only a reference and the call below runs later, when its arrays
                // may be gone. The three grade blocks are therefore copied into a struct that the
                // queued call carries by value.
                struct Blocks {
                    int32_t linear[kBlock1D], iso15415[kBlock15415], dpm[kBlockDpm];
                } b;
                std::copy(std::begin(r.grades15416), std::end(r.grades15416), b.linear);
                std::copy(std::begin(r.grades15415), std::end(r.grades15415), b.iso15415);
                std::copy(std::begin(r.grades29158), std::end(r.grades29158), b.dpm);
                grading->CallAfter([grading, b] { grading->ShowGrades(b.linear, b.iso15415, b.dpm); });
            });
        }
    }
}

// The order matters: the image panel first lets go of its callbacks and its pick target, then the
// panes are destroyed, and the pointers are nulled last. Each step tests its pointer, so the
// method may also run when no panes were created.
void CDeviceMainDlg::DestroyQuickPanes() {
    if (m_imagePanel) m_imagePanel->SetGradeSink({});
    if (m_imagePanel) m_imagePanel->SetLiveStateListener({});
    // A point still being picked is reported to nobody once the pane goes.
    if (m_imagePanel && m_imagePanel->View()) m_imagePanel->View()->SetPointPickTarget(nullptr);
    if (m_quickPane) m_quickPane->Destroy();
    if (m_quickRight) m_quickRight->Destroy();
    m_quickPane = nullptr;
    m_quickRight = nullptr;
}

// A window has one parent at a time, so a page shared by both views must be moved whenever the
// view changes. In the quick view the right panel takes its pages; in any other view they go to
// the settings view's right pane.
void CDeviceMainDlg::SyncQuickPages() {
    if (!m_quickRight) return;
    if (m_view == kViewQuickSettings) {
        m_quickRight->AdoptPages();
        return;
    }
    // The settings view shows the navigation's pages in its right pane.
    if (!m_rightPane) return;
    for (CPageDlg* page : {m_quickRight->ScopePage(), m_quickRight->GlobalPage()}) {
        // A page already in the right pane keeps its present visibility; only a page that really
        // moves is shown or hidden below.
        if (!page || page->GetParent() == m_rightPane) continue;
        page->Reparent(m_rightPane);
        // Only the page the navigation has selected may be visible after the move, otherwise the
        // other one would lie over it.
        page->Show(page == m_rightPane->CurrentPage());
    }
}

// True means the message is used up here; false leaves it to the window's own handling, also after
// a case that has already done some work.
bool CDeviceMainDlg::OnQuickMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_LIBRARY_SHOW_SET:
        // The first tab names what the pages now show; the window's own handler follows.
        if (m_quickRight) m_quickRight->ShowSettingsScope(int(e.GetLParam()));
        return false;
    case WM_SELF_LEARNING_DONE:
        OnSelfLearningDone(int32_t(e.GetLParam()));
        return true;
    case WM_QUICK_RIGHT_COLLAPSED:
        RecalcLayout();
        return true;
    case WM_QUICK_LIBRARY_LIST:
        if (!m_libraryStrip) return true;
        // The wish is remembered even while another view is open, but the strip appears only when
        // the list is wanted and the quick view is showing.
        m_libraryListShown = e.GetLParam() == 5;
        m_libraryStrip->Show(m_libraryListShown && m_view == kViewQuickSettings);
        RecalcLayout();
        return true;
    case WM_READ_TEST_RESULT:
        // The message carries ownership of the record, so it must be handed on exactly once.
        OnReadTestResult(reinterpret_cast<ReadTestResult*>(e.GetLParam()));
        return true;
    case WM_READ_TEST_DONE:
        OnReadTestEnded(false);
        return true;
    case WM_TRIGGER_TEST_DONE:
        OnReadTestEnded(true);
        return true;
    default:
        return false;
    }
}

// The automatic and the debug test share one button and one end message, so both flags go down
// together. The flags are cleared before the pane is tested, so they are also reset when no quick
// pane exists.
void CDeviceMainDlg::OnReadTestEnded(bool trigger) {
    if (trigger) {
        m_readTests.trigger = false;
    } else {
        m_readTests.automatic = false;
        m_readTests.debug = false;
    }
    if (!m_quickPane) return;
    if (trigger) {
        m_quickPane->SetTriggerRunning(false);
        m_quickPane->UpdateTriggerButtonText();
    } else {
        m_quickPane->SetTestRunning(false);
        m_quickPane->UpdateTestButtonText();
    }
    m_quickPane->EnableButtons(m_quickPane->Button(trigger ? kQuickTrigger : kQuickTest), true, true);
}

void CDeviceMainDlg::OnReadTestResult(ReadTestResult* record) {
    // Taking ownership first frees the record on every path, even when no panel is there to show
    // it.
    const std::unique_ptr<ReadTestResult> owned(record);
    if (!owned) return;
    // A first element of -1 marks a block without grades. One filled block is enough: with -1, -1
    // and 3 the grading panel is updated, with -1 three times it keeps what it shows.
    const bool anyGrade = owned->iso15416[0] != -1 || owned->iso15415[0] != -1 || owned->iso29158[0] != -1;
    if (owned->hasGrades && owned->result && anyGrade && m_quickRight) {
        if (CDeviceCfgQuickRightBQDlg* grading = m_quickRight->GradingPanel())
            grading->ShowGrades(owned->iso15416, owned->iso15415, owned->iso29158);
    }
    if (m_imagePanel && m_imagePanel->ResultPanel()) m_imagePanel->ResultPanel()->AddTestResult(*owned);
}

// The worker reads the parameters in RunSelfLearning, so they are written under the lock. The
// abort flag is cleared before the request, otherwise an earlier abort would still be set when the
// new run starts.
void CDeviceMainDlg::StartSelfLearning(const wxString& parameters) {
    {
        std::lock_guard<std::mutex> guard(m_learningLock);
        m_learningParameters = parameters;
    }
    m_learningAbort = 0;
    m_worker.Request(DeviceRequest::SelfLearning);
}

void CDeviceMainDlg::AbortSelfLearning() {
    // This only raises the flag that the running exchange was given. The worker is not waited for,
    // while the progress display stops at once.
    m_learningAbort = 1;
    if (m_imagePanel && m_imagePanel->ResultPanel()) m_imagePanel->ResultPanel()->StopProgress();
}

// Only the pointers are stored, so the parameters and counts must outlive the test that reads
// them. They are set before the flag, because the worker starts a test once it sees the flag and
// the pointer. Switching off leaves the pointers alone, since a test still ending may read them.
void CDeviceMainDlg::RequestReadTest(QuickTest test, bool on, const AutoTestParameters* parameters,
                                     const TestCounts* counts) {
    if (on) {
        if (parameters) m_readTests.parameters = parameters;
        if (counts) m_readTests.counts = counts;
    }
    switch (test) {
    case QuickTest::Automatic:
        m_readTests.automatic = on;
        break;
    case QuickTest::Debug:
        m_readTests.debug = on;
        break;
    case QuickTest::Trigger:
        m_readTests.trigger = on;
        break;
    }
    m_worker.Wake();
}

// Gathers what the exchange needs as values and callbacks, so that the exchange itself need not
// know the window. The callbacks hold plain pointers to the library, the command object and the
// image panel, which must all outlive the run.
bool CDeviceMainDlg::RunSelfLearning(int32_t& outcome) {
    SelfLearningInput in;
    in.cmd = m_cmd.get();
    {
        std::lock_guard<std::mutex> guard(m_learningLock);
        in.parameters = m_learningParameters;
    }
    in.abort = &m_learningAbort;
    in.stopped = [this] { return m_worker.Stopped(); };
    in.progressQuery = m_caps.progressQuery;
    in.imageTransfer = m_caps.imageTransfer && m_imagePanel;
    in.dataFormat = m_caps.dataFormat;
    in.dataFormatSetMode = m_caps.dataFormatSetMode;
    CMultipleConfigurationMnt* library = m_library.get();
    // An empty string tells the exchange that the library has no unsaved changes.
    if (library) in.unsavedLibrary = [library] { return library->AnyChanged() ? library->EncodeAll() : wxString(); };
    if (CCmdNameXmlInfo* imgrse = m_cmd->GetPageDescription()->FindCommand(wxT("IMGRSE"))) {
        // The value is copied now, because the run may reread the settings and change the item's
        // current value.
        const wxString before = imgrse->m_currentValue;
        in.imgrseValue = [before] { return before; };
        in.rereadImageSettings = [this] { m_cmd->ReadImageRoiSettings(); };
    }
    if (library)
        in.requerySelectedSet = [library] {
            // The index is read when the callback runs, not when it is built, so it follows the
            // selection. An index outside 0 to Count() - 1 queries nothing.
            const int index = g_currentConfigIndex;
            if (CMultipleConfiguration* set = index >= 0 && index < library->Count() ? library->GetConfiguration(index)
                                                                                      : nullptr)
                set->QueryFromDevice();
        };
    if (CImageOptDlg* panel = m_imagePanel) {
        in.hooks.captureImage = [panel] { panel->CaptureImageOnly(); };
        in.hooks.captureSingle = [panel] { panel->CaptureSingleImage(); };
    }
    SelfLearningResult result;
    // The result starts with the caller's outcome, so an exchange that does not set one hands the
    // same value back.
    result.outcome = outcome;
    const bool reread = RunSelfLearningExchange(in, result, &g_learningProgress);
    outcome = result.outcome;
    // OnSelfLearningDone takes its counts from this member, so it has to be filled before the end
    // message is handled.
    m_learningResult = result;
    return reread;
}

void CDeviceMainDlg::OnSelfLearningDone(int32_t outcome) {
    if (m_quickPane) m_quickPane->ResetSelfLearningButton();
    // The learned values count as the device's own.
    m_cmd->ApplyValueMapToItems(false, nullptr);
    // Older undo steps would bring back values from before the learning.
    m_cmd->UndoList().Clear();
    LearningReport report;
    report.outcome = outcome;
    report.configuredCount = m_learningResult.configuredCount;
    report.learnedCount = m_learningResult.learnedCount;
    report.libraryCount = m_library ? m_library->Count() : 0;
    report.configIndex = g_currentConfigIndex;
    report.currentSettingsFlag = m_library && m_library->CurrentSettingsFlag();
    // The current settings have no library name, so the report's name is filled only for a stored
    // configuration.
    if (m_library && g_currentConfigIndex != kCurrentSettingsIndex)
        report.configName = m_library->GetConfigName(g_currentConfigIndex);
    if (m_imagePanel && m_imagePanel->ResultPanel()) m_imagePanel->ResultPanel()->StopProgress();
    if (m_libraryStrip) m_libraryStrip->Fill();
    if (m_library && g_currentConfigIndex != kCurrentSettingsIndex) m_library->ShowConfiguration(g_currentConfigIndex);
    ShowMessage(LearningOutcomeText(report));
}
