#pragma once
// The image side of one open device inside its configuration window: the image
// view, the thumbnail strip and the decode-result panel, the queue of commands
// for the device and the poll step that the owner's worker calls over and over.
// A poll step sends at most one queued command, reads what the device pushed and
// shows its decode results, and keeps the scan monitor and the read counters.
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "connection/QXDeviceDataStream.h"
#include "imaging/ResultHistory.h"
#include "pages/Symbologies.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCmdNameXmlInfo;
class CDataParseDlg;
class CImageOutPutDlg;
class CPrivateMessageEvent;
class CSaveCfg;

enum : int { WM_IMAGE_READY = 1403, WM_SCAN_MONITOR_OFF = 1344, WM_SETTING_ITEM_CHANGED = 1977 };

class CImageOptDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 161, ID_IMAGE_VIEW = 1173, ID_THUMB_STRIP = 1174 };
    // Counter reads are spaced by this much at least.
    static constexpr uint32_t kCounterSpacingMs = 500;
    static constexpr uint32_t kScanMonitorSpacingMs = 2000;

    struct Setup {
        CSaveCfg* command = nullptr;            // not owned
        OutPutSettings output;                  // for the result panel
        bool scanMonitorSupported = false;      // the device answered "SCNMTR*"
        bool statisticsMode = false;            // the panel sits in the read-statistics window
    };

    CImageOptDlg(wxWindow* parent, const Setup& setup);
    ~CImageOptDlg() override;

    // Any thread.
    void QueueCommand(const wxString& text);
    wxString PopCommand();
    int QueueCounterReset();

    // The owner's worker thread: one poll step (result 0); `Worked` tells whether
    // it exchanged anything with the device.
    int PollDevice();
    bool LastStepWorked() const { return m_worked; }
    void SendQueuedCommand(const wxString& text);
    void SendCommandNow(const wxString& text);
    int ReadDecodeResults(PacketList& list);
    void ShowDecodeResults(const PacketList& list, bool withCounters);
    bool AnyResultFromThisDevice(const PacketList& list) const;
    bool ReadStatistics();

    // User-interface thread.
    void StartPreview();
    void StopPreview();
    void StartScanMonitor();
    void StopScanMonitor();
    void ShowTestResultsPage();
    bool IsTriggerButtonMode() const;
    bool OnPageLeave() override;
    bool OnPageEnter() override;
    void RecalcLayout() override;
    void SetFullScreen(bool on) override;
    // Before the owner destroys the panel: later commands are dropped.
    virtual void Close();

    CImageOutPutDlg* ResultPanel() const { return m_output; }
    wxWindow* ImageView() const { return m_view; }
    wxWindow* ThumbnailStrip() const { return m_strip; }
    CDataParseDlg* CounterPage() const { return m_counterPage.load(); }
    bool LiveRunning() const { return m_live.load() != 0; }
    bool PageLeft() const { return m_pageLeft.load() != 0; }
    bool ScanMonitorOn() const { return m_scanMonitorOn.load() != 0; }
    bool ScanMonitorQuerySupported() const { return m_scanQuerySupported.load() != 0; }
    size_t CommandsSent() const { return m_sent.load(); }
    const wxString& DeviceAddress() const { return m_deviceAddress; }
    CCmdNameXmlInfo* SettingItem(const wxString& name) const;

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    int CheckScanMonitor();
    void ResetCounters();
    void ClearImages();

    Setup m_setup;
    CSaveCfg* m_cmd = nullptr;
    CSymbologies m_symbologies;
    wxWindow* m_view = nullptr;
    wxWindow* m_strip = nullptr;
    CImageOutPutDlg* m_output = nullptr;
    int m_outputHeight = 230;
    std::atomic<CDataParseDlg*> m_counterPage{nullptr};
    wxString m_deviceAddress;
    std::vector<std::pair<wxString, CCmdNameXmlInfo*>> m_items;

    std::mutex m_queueLock;
    std::deque<wxString> m_queue;
    std::atomic<int> m_closed{0};
    std::atomic<size_t> m_sent{0};

    std::atomic<int> m_live{0};
    std::atomic<int> m_pageLeft{0};
    std::atomic<int> m_previewShown{0};
    std::atomic<int> m_scanMonitorOn{0};
    std::atomic<int> m_scanQuerySupported{1};
    std::atomic<int> m_scanState{1};
    std::atomic<uint32_t> m_lastScanQueryTick{0};
    std::atomic<uint32_t> m_lastRequestTick{0};
    std::atomic<uint32_t> m_lastCounterTick{0};
    std::atomic<int> m_counterTickSet{0};
    std::atomic<int> m_deferredCounterRead{0};
    std::atomic<int> m_aimAsked{0};
    std::atomic<int> m_allResultsOwn{0};
    bool m_worked = false;
};
