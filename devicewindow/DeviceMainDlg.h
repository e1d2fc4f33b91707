#pragma once
// The configuration window of one device, shown in the main window's page area:
// the device tile, the navigation column, the page of the chosen node and the two
// button strips. Online, the device is read in a modal wait dialog before the
// window exists, and afterwards one worker thread performs every exchange with
// the device; offline, the values come from the model's settings file and no
// worker runs.
#include "connection/CommandObjectPeers.h"
#include "connection/UndoMntCmd.h"
#include "devicewindow/DeviceCfgPanes.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "imaging/ReadTestBuffer.h"
#include "description/Symbologies.h"
#include "rfid/TagPanel.h"
#include "pages/devicemain/DeviceMainLayout.h"
#include "pages/devicemain/DeviceReader.h"
#include "pages/devicemain/DeviceWorker.h"
#include "shell/dialogs/WaitTask.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/bitmap.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class CDeviceThumbnail;
class CCmdNameXmlInfo;
class CCmdSearchDlg;
class CLibEnableDlg;
class CLibSelectDlg;
class CMultipleConfigurationMnt;
class CMultipleConfigurationViewDlg;
class CImageOptDlg;
class CDeviceCfgQuickRightDlg;
class CDeviceInfo;
class CDeviceLogDlg;
class CPrivateMessageEvent;
class CSaveCfg;
class CSkinButtonsStatic;
class wxStaticText;
struct DeviceRecord;
struct ReadTestResult;

// Private messages of the configuration window.
enum : int {
    WM_LIBRARY_VIEW_CHANGED = 1174,
    WM_REGION_DISPLAY = 1184,
    WM_DEVICE_SAVE_DONE = 1186,
    WM_SELF_LEARNING_DONE = 1216,
    WM_LIBRARY_SELECT_CHANGED = 3354,
    WM_REGION_MODE_CHANGED = 10585,
    WM_IMAGE_ROI_CHANGED = 10586,
    WM_TAG_PANEL_ENABLE = 10445,  // from the tag panel: lParam 1 enables it, 0 disables it
    WM_READ_TEST_RESULT = 1315,   // lParam: a ReadTestResult the handler owns and deletes
};

class CDeviceMainDlg : public CHalvorBasePage, public IDeviceCfgHost, public IRowMessageHost,
                       private IImageViewWindow, private IDeviceWorkerSteps, private ICommandQueue,
                       private IQuickPaneHost {
public:
    enum : int { kTemplate = 133, kFirstStrip = 1548, kSecondStrip = 1551, kTile = 1585 };
    enum : int {
        ID_OPEN_FILE = 32795,
        ID_SAVE_FILE = 32794,
        ID_COMMAND_SEARCH = 32784,
        ID_DEFAULTS = 32789,
        ID_SAVE_DEVICE = 32790,
        ID_PRINT_CODES = 32855,
        ID_DEVICE_LOG = 32860,
        ID_BATCH_DATA = 32861,
        ID_LOAD_FACTORY = 32793,
        ID_LOAD_USER = 32792,
        ID_SAVE_USER = 32791,
        ID_LIBRARY_ENABLE = 32819,
        ID_EXPORT_SETTINGS = 32853,
        ID_EXPORT_CODES = 32854,
        // The second strip's export button, which opens the export menu (menu 442:
        // 32853, 32854 and 32855) below itself.
        ID_EXPORT_MENU = 442,
    };
    static constexpr int kHomeButton = 3020;

    // Online: reads the device in a modal wait dialog and makes the window only
    // when the read succeeded; otherwise null with `readFailure` 1 (the device
    // could not be opened) or 2. Offline (`online` false) the record's catalogue
    // model gives the values. `view` is the view shown first. The window and its
    // command objects hold the record for as long as they live: the device manager
    // replaces a networked device's record while it is configured.
    static CDeviceMainDlg* Open(wxWindow* parent, const DeviceRecordPtr& record, bool online, int view,
                                int* readFailure);
    ~CDeviceMainDlg() override;

    // Page operations of the main window.
    void RecalcLayout() override;
    void SetPageCommand(int view) override;
    bool QueryLeave(int reason) override;
    bool OnPageLeave() override;
    bool OnPageEnter() override;
    void SetFullScreen(bool on) override;
    // Hands the whole client area to `window` (null gives it back).
    void SetFullScreenWindow(wxWindow* window);

    // IDeviceCfgHost
    void RepaintImageView() override;
    int ShowImagePanel(bool shown) override;
    bool IsRfid() const override { return m_rfid; }
    bool ImagePanelShown() const override { return m_imagePanelShown; }

    void EnablePanes(bool enable, bool enableQuickRight) override;
    // A live command for the device, sent by the worker one at a time; dropped
    // before initialisation and after the window was left.
    void QueueLiveCommand(const wxString& text) override;

    // The user's commands (strip buttons, menu commands).
    void OnSkinButton(int id, const wxPoint* at);
    // A menu of a strip button, shown below it once its click is over; the chosen item runs as a command.
    void ShowStripMenu(const std::vector<std::pair<int, wxString>>& items, const wxPoint* at);
    void OnCommandId(int id);
    void SaveToDevice();
    void LoadSettingsFile();
    void SaveSettingsFile();
    void AskFactoryDefaults();
    void AskUserDefaults();
    void ShowCommandSearch();
    void PlaceNearCursor(wxWindow* dialog);
    void OnShowSetting(const wxString& pageName, CCmdNameXmlInfo* item);
    // Message 10585: the crop-area mode changed (3 is the multi-region mode).
    void OnRegionModeChanged(int mode);
    // Message 1184 of the region-of-interest editor: regions shown or not, and
    // whether the current frame selection is dropped.
    void OnRegionDisplay(bool show, bool dropSelection);
    // The command object's messages 10585 and 10586: handled at once on the
    // user-interface thread, posted from any other (the worker's writes and re-reads).
    long SendViewMessage(int message, long wParam, long lParam) override;
    // The setting-code sheet of the current settings: its texts (false when the
    // page has no items), the sheet picture (not Ok when there is none; `failure`
    // names the texts that could not be coded), saved (after the save dialog when
    // `path` is empty) or shown in the print preview.
    bool BuildSettingCodeTexts(std::vector<wxString>& texts);
    wxBitmap RenderSettingCodeSheet(wxString* failure = nullptr);
    bool SaveSettingCodeSheet(const wxString& path = wxString());
    void PrintSettingCodeSheet();
    void OnSaveDone();

    // Who enables the main window's top-bar buttons (the program installs it).
    static void SetTopBarEnabler(std::function<void(bool)> enabler);
    // Who makes an RFID reader's tag panel (the program installs it).
    static void SetTagPanelFactory(TagPanelFactory factory);
    ITagPanel* TagPanel() const { return m_tagPanel; }

    bool IsOnline() const { return m_online; }
    int View() const { return m_view; }
    CSaveCfg& Command() { return *m_cmd; }
    CSaveCfg* LogCommand() { return m_logCmd.get(); }
    const DeviceReadCapabilities& Capabilities() const { return m_caps; }
    const DeviceRecordPtr& Record() const { return m_record; }
    CDeviceWorker& Worker() { return m_worker; }
    CSkinButtonsStatic* FirstStrip() const { return m_firstStrip; }
    CSkinButtonsStatic* SecondStrip() const { return m_secondStrip; }
    CDeviceThumbnail* Tile() const { return m_tile; }
    CDeviceCfgLeftDlg* LeftPane() const { return m_leftPane; }
    CDeviceCfgRightDlg* RightPane() const { return m_rightPane; }
    CCmdSearchDlg* CommandSearch() const { return m_search; }
    // The device log panel: only while the log port of a networked device is open.
    CDeviceLogDlg* LogPanel() const { return m_logPanel; }
    const DeviceMainLayout& LastLayout() const { return m_layout; }
    const DeviceMainSizes& Sizes() const { return m_sizes; }
    // Live commands sent by the worker so far.
    size_t LiveCommandsSent() const;
    // The image panel of the settings views (null for RFID readers).
    CImageOptDlg* ImagePanel() const { return m_imagePanel; }
    // The device's configuration library and its windows (null without sets).
    CMultipleConfigurationMnt* Library() const { return m_library.get(); }
    CLibSelectDlg* LibraryStrip() const { return m_libraryStrip; }
    CMultipleConfigurationViewDlg* LibraryView() const { return m_libraryView; }
    CLibEnableDlg* LibraryEnableDialog() const { return m_libraryEnable; }
    void ShowLibraryEnable();

    // The quick view: its button column and its right panel (null for RFID
    // readers and offline windows), and the self-learning run.
    CDeviceCfgQuickDlg* QuickPane() const { return m_quickPane; }
    CDeviceCfgQuickRightDlg* QuickRight() const { return m_quickRight; }
    // Worker thread: the run and its re-read; true when the re-read succeeded.
    bool RunSelfLearning(int32_t& outcome);
    // Message 1216 on the user-interface thread.
    void OnSelfLearningDone(int32_t outcome);
    void AbortSelfLearning() override;
    // The read-test requests the quick pane sets for the worker's read tests.
    struct ReadTestRequests {
        std::atomic<bool> automatic{false}, debug{false}, trigger{false};
        std::atomic<const AutoTestParameters*> parameters{nullptr};
        std::atomic<const TestCounts*> counts{nullptr};
    };
    const ReadTestRequests& ReadTests() const { return m_readTests; }

    // Trigger and extended read tests
    // Worker thread: each runs its whole test when its request and the counts are
    // set (true otherwise); the device's pushed bytes meanwhile reach the test
    // receive buffer through AppendTestData.
    bool StartTriggerTest();
    bool StartExtendedTest();
    void AppendTestData(const uint8_t* bytes, size_t count);
    const CReadTestBuffer& TestBuffer() const { return m_testBuffer; }
    // Message 1315: one read of a read test for the grading panel and the test
    // view; takes the record (null is ignored).
    void OnReadTestResult(ReadTestResult* record);
    // Message 2308: whether the library selector was last asked to show.
    bool LibraryListShown() const { return m_libraryListShown; }
    // Learned and configured code counts of the last self-learning run.
    const SelfLearningResult& LastLearning() const { return m_learningResult; }

private:
    struct Session;
    CDeviceMainDlg(wxWindow* parent, std::unique_ptr<Session> session, int view);

    void CreatePanes();
    void CreateLibraryPanes();
    void DestroyLibraryPanes();
    void ShowDeviceLog();
    void CreateImagePanel();
    void CloseImagePanel();
    void BuildFirstStrip();
    void BuildSecondStrip();
    void StyleStrip(CSkinButtonsStatic* strip, int left, int middle, int right);
    wxString TileText() const;
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void ShowMessage(const wxString& text);
    void PostHome();
    void CreateQuickPanes();
    void DestroyQuickPanes();
    void SyncQuickPages();
    bool OnQuickMessage(CPrivateMessageEvent& e);
    // Messages 1217 and 1218: the quick pane's test (`trigger` false) or trigger
    // test ended; its button reads start again and the panes take clicks.
    void OnReadTestEnded(bool trigger);
    // A leave that waits for a save ends the read tests and the live image first:
    // the worker takes the leave's task only between passes, and a read test keeps
    // it in the test's loop as long as the test runs.
    void EndReadTests();
    void StartSelfLearning(const wxString& parameters) override;
    void RequestReadTest(QuickTest test, bool on, const AutoTestParameters* parameters,
                         const TestCounts* counts) override;

    // IDeviceWorkerSteps (worker thread)
    bool Reconnect() override;
    bool RunPendingWait() override;
    void RunRequest(DeviceRequest request) override;
    bool PollReadTest() override { return RunReadTestStep(); }
    // One step of the read tests: the trigger test, else the extended test, else
    // the library test, whichever is requested; false when none is (nothing done).
    bool RunReadTestStep();
    bool RunLibraryReadTest(const AutoTestParameters& settings);
    bool PollRfid() override { return m_tagPanel && m_tagPanel->PollDevice(); }
    bool PollAttached(bool& consoleAttached) override {
        consoleAttached = m_cmd && m_cmd->ConsoleSlot().Poll();
        return consoleAttached;
    }
    bool PollImagePanel() override;
    // One save: the plan taken on the user-interface thread, what the worker's
    // exchange gave, and whether the user-interface thread has taken that in.
    struct SaveJob {
        CSaveCfg::WritePlan plan;
        bool ok = false, home = false;
        wxString failure;
        std::atomic<bool> sent{false};  // the worker is done with it (release)
        bool finished = false;          // user-interface thread
    };
    // Worker: sends the queued save, if any is still queued.
    void RunPendingSave();
    // User-interface thread: the items take what the save wrote, then the user is
    // told. Once per save; nothing before the worker is done with it, nor while the
    // window is destroyed. While the window is left, no second save follows and
    // the home page is not asked for.
    void FinishSave(const std::shared_ptr<SaveJob>& job);
    // The items and the value map take what a save wrote and read back.
    void ApplySavedValues();
    // Leaving while a save runs: the save ends first (in the leave's wait dialog
    // when `showWait`), its outcome is taken in, and only then may the link go.
    void FinishRunningSave(bool showWait);
    static int32_t FinishPendingSaveTask(intptr_t window, WaitCancelFlag*, WaitProgress*);
    // True (with a message) when a save runs: what would touch the command
    // object's values meanwhile is refused.
    bool RefuseWhileSaving();
    bool RunDefaultsCommand(const wxString& command);
    void RunSaveUserDefaults();

    // ICommandQueue: the temporary "#" commands of changed settings.
    void QueueCommand(const wxString& text) override;

    DeviceRecordPtr m_record;
    std::unique_ptr<CSaveCfg> m_cmd;
    std::unique_ptr<CSaveCfg> m_logCmd;
    CDeviceInfo* m_model = nullptr;
    DeviceReadCapabilities m_caps;
    bool m_online = false;
    bool m_rfid = false;
    int m_view = kViewSettings;
    bool m_imagePanelShown = true;
    wxWindow* m_fullScreenWindow = nullptr;
    DeviceMainSizes m_sizes;
    StripButtonsInput m_stripButtons;  // the strips' captions as measured when built
    DeviceMainLayout m_layout;

    CSkinButtonsStatic* m_firstStrip = nullptr;
    CSkinButtonsStatic* m_secondStrip = nullptr;
    CDeviceThumbnail* m_tile = nullptr;
    CDeviceCfgLeftDlg* m_leftPane = nullptr;
    CDeviceCfgRightDlg* m_rightPane = nullptr;
    CCmdSearchDlg* m_search = nullptr;
    CDeviceLogDlg* m_logPanel = nullptr;
    ITagPanel* m_tagPanel = nullptr;  // a child window, online RFID readers only
    CImageOptDlg* m_imagePanel = nullptr;
    std::unique_ptr<CMultipleConfigurationMnt> m_library;
    CLibSelectDlg* m_libraryStrip = nullptr;
    CMultipleConfigurationViewDlg* m_libraryView = nullptr;
    CLibEnableDlg* m_libraryEnable = nullptr;
    CDeviceCfgQuickDlg* m_quickPane = nullptr;
    CDeviceCfgQuickRightDlg* m_quickRight = nullptr;

    // Self-learning: the parameters are handed over before the request is set.
    std::mutex m_learningLock;
    wxString m_learningParameters;
    std::atomic<int32_t> m_learningAbort{0};
    SelfLearningResult m_learningResult;  // written by the worker before message 1216
    ReadTestRequests m_readTests;
    bool m_libraryListShown = false;

    // Trigger and extended read tests (worker thread)
    struct TestTally {
        int32_t count = 0, success = 0, time = 0, endFlag = 0;
    };
    bool RunWithTestData(const std::function<bool()>& run);
    bool RunTriggerTest();
    bool WaitTriggerResults(uint32_t waitMs, int32_t& average, const std::atomic<bool>& running);
    bool RunExtendedTest();
    bool SendTestCommand(const wxString& command, const wxString& value, wxString& outValue);
    void SetTestDataWindow(bool set);
    void KeepTestDataWindow(const wxChar* testName);
    void BeginTestViewLater(bool clear);
    void ShowTestCounts(int32_t success, int32_t total, int32_t timeSum);
    bool TestImagesAllowed() const;
    void CaptureTestImage();
    // Reads what the device sent within a short wait into the test buffer.
    bool ReadTestBytes(const std::atomic<bool>& running);
    // Cuts results until none is left, the end flag comes or the window closes.
    void ParseTestResults(TestTally& tally);
    CReadTestBuffer m_testBuffer;
    CSymbologies m_testSymbologies;
    std::atomic<int> m_testReadContinue{0};

    // The save: what it writes is taken on the user-interface thread and handed
    // to the worker; a save asked for while one runs follows it.
    std::mutex m_saveLock;
    std::shared_ptr<SaveJob> m_queuedSave;   // under m_saveLock: not taken by the worker yet
    std::shared_ptr<SaveJob> m_runningSave;  // user-interface thread: until FinishSave
    bool m_saveAgain = false;                // user-interface thread
    bool m_leaving = false;                  // user-interface thread: a leave waits for the save
    bool m_closing = false;                  // user-interface thread: the window is being destroyed
    // A save that changed the link was written (set by the worker): the device
    // restarts under its new settings. The window goes home (once shown again
    // when it was hidden), and nothing is asked about or written over the link
    // the device has left.
    std::atomic<bool> m_linkLeft{false};

    // Worker state: request flags live in the worker; these are the save's.
    CDeviceWorker m_worker;
    std::atomic<bool> m_interfaceChanged{false};
    std::atomic<bool> m_returnHome{false};
    std::atomic<int32_t> m_abort{0};
    CCmdNameXmlInfo* m_kbwporItem = nullptr;
    bool m_kbwporLooked = false;

    // The live queue: filled on the user-interface thread, sent by the worker.
    std::mutex m_liveLock;
    std::deque<wxString> m_live;
    std::atomic<bool> m_liveHeld{true};
    std::atomic<size_t> m_liveSent{0};
};
