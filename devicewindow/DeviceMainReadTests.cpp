// The read tests on the configuration window's worker: which test a pass runs,
// and the library test's hand-over of its reads to the window's thread.
#include "devicewindow/DeviceMainDlg.h"

#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "imaging/LibraryReadTest.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"

#include "shell/widgets/PrivateMessages.h"

namespace {

// What the library test shows goes through the window: records as message 1315,
// counts to the statistics view (which takes them from any thread), images
// through the image panel on this same worker thread.
class CWindowTestView : public ILibraryTestView {
public:
    CWindowTestView(CDeviceMainDlg* window, CImageOptDlg* panel) : m_window(window), m_panel(panel) {}

    void ShowResult(std::unique_ptr<ReadTestResult> record) override {
        PostPrivateMessage(m_window, WM_READ_TEST_RESULT, 0, reinterpret_cast<intptr_t>(record.release()));
    }
    void ShowCounts(const ReadTestCounters& counts) override {
        if (CDataParseDlg* page = m_panel ? m_panel->CounterPage() : nullptr)
            page->SetCounts(counts.success, counts.total, counts.timeSum);
    }
    void FetchTriggerImage() override {
        if (m_panel) m_panel->FetchTriggerImage();
    }
    void CaptureImage() override {
        if (m_panel) m_panel->CaptureImageOnly();
    }
    void CaptureFailedReadImages() override {
        if (m_panel) m_panel->CaptureFailedReadImages();
    }

private:
    CDeviceMainDlg* m_window;
    CImageOptDlg* m_panel;
};

}  // namespace

bool CDeviceMainDlg::RunReadTestStep() {
    if (m_readTests.trigger.load() && m_readTests.counts.load()) return StartTriggerTest();
    if (m_readTests.debug.load() && m_readTests.counts.load()) return StartExtendedTest();
    const AutoTestParameters* parameters = m_readTests.parameters.load();
    // Without a test the pass did nothing, and the worker may rest.
    if (!m_readTests.automatic.load() || !parameters) return false;
    RunLibraryReadTest(*parameters);
    // The flag goes down here too, so that a refused start is not tried again
    // before the window has handled the end message.
    m_readTests.automatic = false;
    PostPrivateMessage(this, WM_READ_TEST_DONE, 0, 0);
    return true;
}

bool CDeviceMainDlg::RunLibraryReadTest(const AutoTestParameters& settings) {
    CImageOptDlg* panel = m_imagePanel;
    BeginTestViewLater(true);
    CWindowTestView view(this, panel);
    CLibraryReadTest::Setup setup;
    setup.command = m_cmd.get();
    setup.settings = settings;
    setup.view = &view;
    setup.running = [this] { return m_readTests.automatic.load() && !m_worker.Stopped() && !m_abort.load(); };
    setup.resetRequest = &g_statisticsResetRequest;
    setup.imagesAllowed = m_caps.imageTransfer && panel;
    CLibraryReadTest test(setup);
    const bool result = test.Run();
    BeginTestViewLater(false);
    // The device's read counters start again after the test.
    if (panel) panel->QueueCounterReset();
    return result;
}
