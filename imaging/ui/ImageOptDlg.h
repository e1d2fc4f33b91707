#pragma once
// The image side of one open device inside its configuration window: the image
// view, the thumbnail strip and the decode-result panel, the queue of commands
// for the device and the poll step that the owner's worker calls over and over.
// A poll step sends at most one queued command, reads what the device pushed and
// shows its decode results, and keeps the scan monitor and the read counters.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "connection/QXDeviceDataStream.h"
#include "imaging/CapturedImage.h"
#include "imaging/FailedRead.h"
#include "imaging/ImageCapture.h"
#include "imaging/ui/ImageFileSave.h"
#include "imaging/ResultHistory.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "description/ModelInterfaces.h"
#include "description/Symbologies.h"
#include "shell/dialogs/WaitTask.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCmdNameXmlInfo;
class CDataParseDlg;
class CImageControlBrightnessDlg;
class CImageControlPlayDlg;
class CImageOutPutDlg;
class CPrivateMessageEvent;
class CQuickImageThumbCtrl;
class CSaveCfg;
class wxBitmap;

// Message 1403: an image for the panel. The event owns its record until the
// handler takes it; a queued event that is never handled frees it.
class CImageReadyEvent : public wxEvent {
public:
    explicit CImageReadyEvent(std::unique_ptr<CapturedImage> image = nullptr);
    wxEvent* Clone() const override { return new CImageReadyEvent(); }
    std::unique_ptr<CapturedImage> Take() { return std::move(m_image); }

private:
    std::unique_ptr<CapturedImage> m_image;
};
wxDECLARE_EVENT(wxEVT_IMAGE_READY, CImageReadyEvent);

enum : int { WM_IMAGE_READY = 1403, WM_SCAN_MONITOR_OFF = 1344, WM_SETTING_ITEM_CHANGED = 1977, WM_REGION_ADDED = 1495 };

class CImageOptDlg : public CHalvorBasePage, public IItemNotifyWindow, public IImageViewOwner {
public:
    enum : int { kTemplate = 161, ID_IMAGE_VIEW = 1173, ID_THUMB_STRIP = 1174 };
    // The picture strip's width at the panel's left.
    static constexpr int kStripWidth = 160;
    // Counter reads are spaced by this much at least.
    static constexpr uint32_t kCounterSpacingMs = 500;
    static constexpr uint32_t kScanMonitorSpacingMs = 2000;

    struct Setup {
        CSaveCfg* command = nullptr;            // not owned
        OutPutSettings output;                  // for the result panel
        bool scanMonitorSupported = false;      // the device answered "SCNMTR*"
        bool statisticsMode = false;            // the panel sits in the read-statistics window
        std::function<LibraryNaming()> libraryNaming;  // the owner window's library entries
        bool failedReadCapture = false;         // TESTMD has the bit of value 8: bursts after failed reads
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

    // Images (Parts of the worker and of callers that want one image).
    int CaptureImage(int kind, PacketList& list);
    // One image of kind 0 for a caller that has no use for the decode results
    // that come with it (they are dropped).
    void CaptureImageOnly();
    int CaptureSingleImage();
    // Sends the request and checks the reply; the image bytes inside the
    // connection's receive buffer, or null. Call under the exchange lock.
    const uint8_t* FetchImageData(int kind, CSaveCfg* command, uint32_t* length, int* width, int* height,
                                  PacketList* list);
    // Trigger images: the image of the latest read with its decode information.
    bool FetchTriggerImage();
    const uint8_t* FetchTriggerImageData(uint32_t* length, PacketList* list, CapturedImage& target);
    int TriggerImageType() const { return m_triggerImageType.load(); }
    // Failed reads: the statistics window's settings query, the recognition (which
    // may run a burst of failed-read images) and the burst.
    int QueryFailedReadSettingsOnce();
    bool IsFailedReadResult(const PacketList& list);
    void CaptureFailedReadImages();
    // The decoded codes and located outlines of the shown image: the view's lists
    // are replaced by copies of these records (empty lists clear them).
    void ApplyCodeOverlays(const std::vector<std::shared_ptr<CodeInfo>>& codes,
                           const std::vector<std::shared_ptr<DbnnPolygon>>& polygons);

    // Pictures from the computer for the device's decoder (the image view's menu:
    // "load image" and "load folder"). A run goes on a wait dialog's thread.
    void DecodeFile();
    void DecodeFolder();
    void LoadImageFile() override { DecodeFile(); }
    void LoadImageFolder() override { DecodeFolder(); }
    bool PictureTestOn() const override;
    bool LoadedFilesPending() const override { return PictureRunPending(); }
    // The device's region of interest changed: the next poll asks for the aiming position again.
    void ForgetAimingPosition() {
        m_aimStale = 1;
        m_aimAsked = 0;
    }
    static int32_t DecodeFilesTask(intptr_t panel, WaitCancelFlag* cancel, WaitProgress* progress);
    int DecodeQueuedFiles();
    bool SendPictureForDecoding(const wxString& path);
    void AddResultRow(const wxString& file, const wxString& text, const wxString& lengthText);
    bool PictureRunPending() const { return m_decodeRun.load() != 0; }
    // Where DecodeFile and DecodeFolder ask for a file or folder (empty = cancel).
    static void SetPictureChooser(std::function<wxString(wxWindow*, bool folder)> chooser);

    void RequestSingleCapture() { m_singleRequest = 1; }
    void RequestBlankImage() { m_blankRequest = 1; }
    void ShowBlankImage();
    int QueryAutoCropOnce();
    ImageCaptureSettings Settings() const;
    void SetSettings(const ImageCaptureSettings& s);
    size_t ImagesShown() const { return m_imagesShown; }

    // User-interface thread.
    void OnImageReady(std::unique_ptr<CapturedImage> image);
    void OnShowStoredImage(int sequence);
    bool ShowPicture(const uint8_t* pixels, size_t length, int width, int height, const wxString& name);
    void SaveCurrentImage();
    void OpenImageSettings();
    void OpenCropDialog();
    void RunAutoFocus();
    // The toolbar's play: the live image without the preview flag and brightness panel.
    void EnterLiveFromToolbar();
    void RefreshRegionOverlays();
    // The configuration window's crop mode is the multi-region mode (3): the
    // toolbar shows its region indicator and is placed again.
    void SetMultiRegionMode(bool on);
    bool MultiRegionMode() const { return m_multiRegion != 0; }
    // The region-of-interest page's frame mode (on while the page shows); a new
    // selection drops the current frame selection first. The overlays are rebuilt.
    void ShowRegionFrame(bool on, bool newSelection);
    bool RegionFrameShown() const { return m_regionFrame != 0; }
    // The overlays wait for a picture to be drawn on.
    bool RedrawPending() const { return m_redrawPending != 0; }
    // The image view's drag ends: overlay 0 (percent), 1 (crop, percent), 3 (decode
    // area, image pixels), 4 (aim distances) and the user regions.
    bool SetImageRoiFromArea(int left, int right, int top, int bottom) override;
    bool SetCropFromRect(int left, int right, int top, int bottom) override;
    bool SetDecodeAreaFromRect(int left, int right, int top, int bottom) override;
    bool SetAimAreaFromRect(int left, int right, int top, int bottom) override;
    bool SetRegionRect(int left, int right, int top, int bottom, void* overlay) override;
    const wxBitmap& CurrentImage() const;
    bool HasRawCopy() const { return m_rawValid; }
    CImageDeviceBarCodeStatic* View() const { return m_view; }
    CQuickImageThumbCtrl* Strip() const { return m_strip; }
    CImageControlPlayDlg* Toolbar() const { return m_play; }
    CImageControlBrightnessDlg* BrightnessPanel() const { return m_brightness; }
    bool PreviewShown() const { return m_previewShown.load() != 0; }

    // Where the save asks for a file name (filter, default name; empty = cancel);
    // tests answer it themselves.
    static void SetImageSaveChooser(std::function<wxString(wxWindow*, const wxString&, const wxString&)> chooser);
    // The self-focus procedure of the settings pages, once it is there, and in
    // place of the region cut dialog (tests): (panel, setting item, current image or null).
    static void SetCropDialogRunner(std::function<void(wxWindow*, CCmdNameXmlInfo*, const wxBitmap*)> runner);
    static void SetSelfFocusRunner(std::function<void(wxWindow*, CCmdNameXmlInfo*)> runner);
    // How the image-settings dialog runs (tests drive it without a modal loop).
    static void SetSettingsDialogRunner(std::function<int(wxDialog&)> runner);

    // User-interface thread.
    void StartPreview();
    void StopPreview();
    void StartScanMonitor();
    void StopScanMonitor();
    // The read-statistics window's device thread, once it opened the device: the
    // panel takes over the command object's image values (bit depth and size, the
    // trigger-image type, a networked device's address, the cut button for a
    // device with the IMGROI setting), and receiving starts (the running state
    // without the preview's controls; the scan monitor in statistics mode).
    void ApplySessionInfo();
    void StartReceiving();
    void SetLiveFlag(bool on) { m_live = on ? 1 : 0; }
    void ShowTestResultsPage();
    // While another action of the owner window runs, the panel takes no commands
    // of its own: its toolbar, thumbnails, result panel and brightness slider are
    // off, and its two enable flags keep the image view's menu and its overlay
    // editing off. The view itself still takes the point a running focus asked for.
    void EnableControls(bool enable);
    bool IsTriggerButtonMode() const;
    // Message 1977 of the SCNMOD item: the trigger button follows the scan mode.
    void OnItemChanged(CCmdNameXmlInfo* item, const wxString* valueText) override;
    bool OnPageLeave() override;
    bool OnPageEnter() override;
    void RecalcLayout() override;
    void SetFullScreen(bool on) override;
    // Before the owner destroys the panel: later commands are dropped.
    virtual void Close();

    CImageOutPutDlg* ResultPanel() const { return m_output; }
    // Who is told the last decoded code of each batch (the quick view's grading
    // panel); called on the thread that reads the results.
    void SetGradeSink(std::function<void(const DecodeResult&)> sink);
    // Who hears that the live image started or stopped (the quick pane's preview
    // button follows it); user-interface thread.
    void SetLiveStateListener(std::function<void()> listener) { m_liveListener = std::move(listener); }
    void NotifyLiveState() {
        if (m_liveListener) m_liveListener();
    }
    wxWindow* ImageView() const;
    wxWindow* ThumbnailStrip() const;
    CDataParseDlg* CounterPage() const { return m_counterPage.load(); }
    bool LiveRunning() const override { return m_live.load() != 0; }
    bool PageLeft() const { return m_pageLeft.load() != 0; }
    bool ScanMonitorOn() const { return m_scanMonitorOn.load() != 0; }
    bool ScanMonitorQuerySupported() const { return m_scanQuerySupported.load() != 0; }
    size_t CommandsSent() const { return m_sent.load(); }
    // A networked device's address text (empty for other links).
    wxString DeviceAddress() const;
    CCmdNameXmlInfo* SettingItem(const wxString& name) const;

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    int CheckScanMonitor();
    void ResetCounters();
    void ClearImages();
    void OnImageReadyEvent(CImageReadyEvent& e);
    void PlaceBrightnessPanel();
    void ShowBitmap(const wxBitmap& bitmap, const wxString& name);
    bool SetRectItems(const wchar_t* const names[4], const int values[4]);

    Setup m_setup;
    CSaveCfg* m_cmd = nullptr;
    CSymbologies m_symbologies;
    CImageDeviceBarCodeStatic* m_view = nullptr;
    CQuickImageThumbCtrl* m_strip = nullptr;
    CImageControlPlayDlg* m_play = nullptr;
    CImageControlBrightnessDlg* m_brightness = nullptr;
    CImageOutPutDlg* m_output = nullptr;
    int m_outputHeight = 230;
    std::atomic<CDataParseDlg*> m_counterPage{nullptr};
    std::mutex m_gradeLock;
    std::function<void(const DecodeResult&)> m_gradeSink;
    std::function<void()> m_liveListener;
    // Set when the panel is made and, in the read-statistics window, by the device
    // thread once it opened the device; read by the thread that polls.
    mutable std::mutex m_addressLock;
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
    std::atomic<int> m_aimStale{0};  // the command object's aiming position is to be read again
    std::atomic<int> m_allResultsOwn{0};
    bool m_worked = false;
    int m_multiRegion = 0;       // user-interface thread
    int m_regionFrame = 0;
    int m_redrawPending = 0;

    // Images.
    mutable std::mutex m_settingsLock;
    ImageCaptureSettings m_settings;
    std::atomic<int> m_divisor{4};
    std::atomic<int> m_bits{8};
    std::atomic<int> m_singleRequest{0};
    std::atomic<int> m_blankRequest{0};
    std::atomic<int> m_autoCropAsked{0};
    std::atomic<int> m_autoCropSupported{0};
    std::atomic<int> m_autoCropHalf{0}, m_autoCropX{0}, m_autoCropY{0};
    std::atomic<int> m_triggerImageType{0};
    std::atomic<int> m_failedReadAsked{0};
    std::mutex m_failedReadLock;
    FailedReadSettings m_failedRead;  // statistics mode
    // The page's NGRENA, NGRSET, TSUENA and TSUSET as failed-read texts: the
    // user-interface thread edits the items, so it copies them here (when the
    // panel is made and whenever its event loop goes idle) for the worker.
    FailedReadTexts m_pageFailedRead;
    void CopyPageFailedRead();
    std::atomic<int> m_decodeRun{0};
    std::mutex m_decodeLock;
    std::vector<wxString> m_decodeFiles;
    std::vector<uint8_t> m_raw;  // the last single raw image (user-interface thread)
    bool m_rawValid = false;
    size_t m_imagesShown = 0;
};
