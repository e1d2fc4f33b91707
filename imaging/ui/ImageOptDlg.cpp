/*
 * Runs a device's image panel: the picture view, thumbnail strip, toolbar, brightness panel and
 * result list, and the device traffic behind them. Commands from the user interface wait in a
 * queue, from which PollDevice sends at most one per pass before it turns to live or trigger
 * images. Incoming results pass through ShowDecodeResults to the list, the grade sink and the
 * counters. Device exchanges run under the command object's recursive lock, and the flags shared
 * between threads are read atomically. Leaving the page pauses the queue and the reading of
 * results; closing ends them.
 */
#include "imaging/ui/ImageOptDlg.h"

#include "connection/SaveCfg.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageControlBrightnessDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "description/CadmriMnt.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

namespace {

// Never 0, which stands for "not yet".
uint32_t Now() {
    const uint32_t t = platform::GetTickMs();
    return t == 0 ? 1 : t;
}

// The constructor looks these names up once. SettingItem returns null both for a name that is
// absent here and for one the page description does not have, so a new lookup needs its name in
// this list.
const wchar_t* const kItemNames[] = {L"CADATP", L"CADABT", L"CADALF", L"CADARG", L"CADDTP", L"CADDBT", L"CADDLF",
                                     L"CADDRG", L"CADTOP", L"CADBOT", L"CADLEF", L"CADRIG", L"IMGROI", L"SCNMOD",
                                     L"NGRENA", L"NGRSET", L"FOCAUT", L"TSUENA", L"TSUSET"};

// A whole address: "10.0.0.1" is not the device "10.0.0.12".
bool SameAddress(const wxString& owner, const wxString& device) {
    // Two empty addresses do not match, so a result without an owner is never taken for the
    // device's own.
    return !owner.empty() && !device.empty() && owner.Strip(wxString::both) == device.Strip(wxString::both);
}

// The address text by which a networked device's group results name it; empty
// for other links.
wxString NetworkAddress(const DeviceRecord* record) {
    return record && record->connectionType == kConnectionNetwork ? wxString(record->netInfo.ipAddress) : wxString();
}

}  // namespace

CImageOptDlg::CImageOptDlg(wxWindow* parent, const Setup& setup)
    : CHalvorBasePage(parent, kTemplate), m_setup(setup), m_cmd(setup.command) {
    SetBackgroundColour(wxColour(217, 217, 217));
    m_outputHeight = ScaleToScreen(230, g_screenWidth);
    if (m_cmd && m_cmd->GetPageDescription())
        for (const wchar_t* name : kItemNames) m_items.emplace_back(name, m_cmd->GetPageDescription()->FindCommand(name));
    const DeviceRecord* record = m_cmd ? m_cmd->GetDeviceRecord() : nullptr;
    OutPutSettings output = setup.output;
    output.connectionType = record ? record->connectionType : -1;
    if (record && record->connectionType == kConnectionNetwork) {
        m_deviceAddress = NetworkAddress(record);
        output.dataOnlyList = record->netInfo.tranCode == 1;
    }
    if (m_cmd) output.statisticsAvailable = m_cmd->StatisticsSupported();
    m_settings.Load(ToolSettingsPath());
    // The read-statistics window asks for its images with the built-in values,
    // whatever the configuration window chose.
    if (m_setup.statisticsMode) {
        const ImageCaptureSettings defaults;
        m_settings.format = defaults.format;
        m_settings.ratio = defaults.ratio;
    }
    if (m_cmd) m_bits = int(m_cmd->m_bitsPerPixel);
    if (m_cmd) m_triggerImageType = int(m_cmd->m_triggerImageCount);
    // Each configuration panel starts the failed-read limit afresh; a read-statistics window
    // leaves the running count alone.
    if (!setup.statisticsMode) g_failedReadImageCount = 0;
    // The view has to exist before the toolbar and the brightness panel, which are both handed its
    // pointer.
    m_view = new CImageDeviceBarCodeStatic(this, ID_IMAGE_VIEW, this);
    m_strip = new CQuickImageThumbCtrl(this, ID_THUMB_STRIP, this);
    if (m_cmd) {
        m_view->SetImageSize(int(m_cmd->m_imageWidth), int(m_cmd->m_imageHeight));
        m_view->SetOverlayImageSize(int(m_cmd->m_imageWidth), int(m_cmd->m_imageHeight));
    }
    // The read-statistics window shows pictures only, framed on both sides.
    if (m_setup.statisticsMode) m_view->Model().editingEnabled = false, m_view->Model().leftCorners = true;
    // The program's multi-region model belongs to the configuration window: only
    // its panel draws the regions; the read-statistics window shows pictures only.
    if (!m_setup.statisticsMode) CCadmriMnt::Instance().SetView(m_view);
    m_play = new CImageControlPlayDlg(m_view, this);
    m_view->SetToolbar(m_play);
    m_play->SetCropShown(SettingItem(wxT("IMGROI")) != nullptr);
    // The strip was made before the panel knew the scan mode: its trigger button
    // shows with the flag, or the strip keeps an empty place for it.
    m_play->SetTriggerShown(IsTriggerButtonMode());
    m_play->Button(CImageControlPlayDlg::ID_TRIGGER)->Show(m_play->TriggerShown());
    m_play->SetStoppedState();
    if (CCmdNameXmlInfo* mode = SettingItem(wxT("SCNMOD"))) mode->m_notifyWindow = this;
    m_brightness = new CImageControlBrightnessDlg(m_view, m_cmd, this);
    m_brightness->Init();
    m_symbologies.Load();
    RowContext rows;
    rows.symbologies = &m_symbologies;
    m_output = new CImageOutPutDlg(this, output, rows, this, [this] { ClearImages(); });
    m_output->SetLibraryNaming(m_setup.libraryNaming);
    if (m_setup.statisticsMode) {
        m_strip->Hide();
        m_output->Hide();
    }
    CopyPageFailedRead();
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        CopyPageFailedRead();
        e.Skip();
    });
    Bind(wxEVT_PRIVATE_MESSAGE, &CImageOptDlg::OnPrivateMessage, this);
    Bind(wxEVT_IMAGE_READY, &CImageOptDlg::OnImageReadyEvent, this);
    // Bound after the child windows are made, because RecalcLayout uses the toolbar and the strip
    // without testing them.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

CImageOptDlg::~CImageOptDlg() {
    m_closed = 1;
    // The item outlives the panel: it must not notify it afterwards.
    if (CCmdNameXmlInfo* mode = SettingItem(wxT("SCNMOD")); mode && mode->m_notifyWindow == this)
        mode->m_notifyWindow = nullptr;
}

// Reached through m_notifyWindow, which the constructor sets on the SCNMOD item. The toolbar is
// placed and laid out again because showing or hiding the trigger button changes the room it
// needs.
void CImageOptDlg::OnItemChanged(CCmdNameXmlInfo* item, const wxString*) {
    if (!item || item != SettingItem(wxT("SCNMOD")) || !m_play) return;
    const bool shown = IsTriggerButtonMode();
    m_play->SetTriggerShown(shown);
    m_play->Button(CImageControlPlayDlg::ID_TRIGGER)->Show(shown);
    m_play->PlaceInParent();
    m_play->RecalcLayout();
}

CCmdNameXmlInfo* CImageOptDlg::SettingItem(const wxString& name) const {
    for (const auto& [n, item] : m_items)
        if (n == name) return item;
    return nullptr;
}

// ----------------------------------------------------------------------------- queue

void CImageOptDlg::QueueCommand(const wxString& text) {
    // The lock covers only the push, not a device exchange, so a caller on the user-interface
    // thread does not wait for the device here. After closing, the text is dropped.
    if (m_closed.load()) return;
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.push_back(text);
}

// Empty text means there is nothing to send. While the page is left the queue is kept, not
// emptied, and its commands go out after OnPageEnter.
wxString CImageOptDlg::PopCommand() {
    if (m_pageLeft.load() || m_closed.load()) return wxString();
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queue.empty()) return wxString();
    wxString text = m_queue.front();
    m_queue.pop_front();
    return text;
}

int CImageOptDlg::QueueCounterReset() {
    QueueCommand(wxT("DBGCNC"));
    return 1;
}

// ----------------------------------------------------------------------------- poll step

int CImageOptDlg::PollDevice() {
    // One pass: one-time queries, scan monitor, postponed counters, a requested single image, a
    // queued command, decode results, then images. A queued command ends the pass, so image
    // requests yield to commands. The return value is 0 on each path; what happened is seen in
    // m_worked and the windows.
    m_worked = false;
    if (m_lastRequestTick.load() == 0) m_lastRequestTick = Now();
    const uint32_t interval = uint32_t(std::max(Settings().interval, 1));
    QueryAutoCropOnce();
    if (!m_aimAsked.load() && m_cmd) {
        m_aimAsked = 1;
        std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
        // The exchange reads and clears the stale mark in one step, so a mark set while the query
        // below runs is kept for the next query.
        if (m_aimStale.exchange(0)) m_cmd->m_aimRead = false;
        m_cmd->QueryAmlPosition();
    }
    CheckScanMonitor();
    if (m_deferredCounterRead.load()) ReadStatistics();
    if (m_setup.statisticsMode) QueryFailedReadSettingsOnce();
    if (m_singleRequest.load()) {
        m_view->SetBusy(true);
        PacketList withImage;
        CaptureImage(kCaptureNormal, withImage);
        m_singleRequest = 0;
        m_view->SetBusy(false);
        // CallAfter leaves the refresh to the user-interface thread. It is queued on the view
        // itself, so it is dropped if the view is destroyed first.
        m_view->CallAfter([view = m_view] { view->Refresh(); });
    }
    ShowBlankImage();
    wxString text = PopCommand();
    if (!text.empty()) {
        SendQueuedCommand(text);
        return 0;
    }
    // The decode results are records of the connection's pool, which any thread's
    // next exchange reuses: they are looked at under the exchange lock only.
    std::unique_lock<std::recursive_mutex> exchange;
    if (m_cmd) exchange = std::unique_lock<std::recursive_mutex>(m_cmd->ExchangeLock());
    // Unlocks before sleeping so that other threads can use the connection. After that the records
    // in the lists may be reused, so no caller reads them once it has paused.
    auto pause = [&exchange] {
        if (exchange.owns_lock()) exchange.unlock();
        platform::SleepMs(1);
    };
    PacketList received;
    ReadDecodeResults(received);
    // A second look at the queue: a command that arrived while results were being read goes out
    // before an image is requested.
    text = PopCommand();
    if (!text.empty()) {
        SendQueuedCommand(text);
        return 0;
    }
    const int type = m_triggerImageType.load();
    // A trigger image is not asked for results that a group member of this device
    // reported for it, when every result of the batch was its own.
    auto wantTriggerImage = [this](const PacketList& list) {
        // On a link other than the network the device address is empty, no result counts as its
        // own, and the image is therefore wanted. A batch that mixes own and foreign results also
        // asks for it.
        return !(AnyResultFromThisDevice(list) && m_allResultsOwn.load());
    };
    if (m_live.load() && !m_pageLeft.load()) {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        const bool intervalPassed = Now() - m_lastRequestTick.load() >= interval;
        if (!intervalPassed) {
            if (type == 0) return 0;
            if (received.empty()) {
                pause();
                return 0;
            }
        }
        // New results are handled here even before the interval has passed. A good read may fetch
        // its trigger image and ends the pass; a failed read goes on to the normal capture below.
        if (type != 0 && !received.empty()) {
            wxLogTrace(wxT("image"), wxT("+++++++++++++++++++++++ GetImageDecodingSuccessInfo "));
            if (!IsFailedReadResult(received)) {
                if (wantTriggerImage(received)) FetchTriggerImage();
                m_lastRequestTick = Now();
                return 0;
            }
        }
        PacketList withImage;
        CaptureImage(kCaptureNormal, withImage);
        if (withImage.empty()) {
            pause();
        } else {
            ShowDecodeResults(withImage, true);
            if (type != 0 && !IsFailedReadResult(withImage) && !AnyResultFromThisDevice(withImage)) FetchTriggerImage();
        }
        // Taken after the capture, so the interval is the gap between requests and not their
        // period: with an interval of 100 ms and a capture of 300 ms, requests start about 400 ms
        // apart.
        m_lastRequestTick = Now();
        return 0;
    }
    // Without the live image: failed reads start their burst; images of good reads
    // are fetched when the tool settings keep them.
    const bool failed = IsFailedReadResult(received);
    if (CurrentToolSettings().saveBarcodeImages != 0 && !failed && !received.empty() && wantTriggerImage(received))
        FetchTriggerImage();
    return 0;
}

// The text holds command and value together, as in "SCNMTR1", so the data argument stays empty.
// Decode results that arrive around the reply are collected in two lists and shown without a
// counter read.
void CImageOptDlg::SendQueuedCommand(const wxString& text) {
    if (!m_cmd || text.empty()) return;
    PacketList before, after;
    int n = 0;
    bool got = false;
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    const ReplyItem* items =
        m_cmd->SendCommandWithData(text.wc_str(), L"", &before, &after, &n, &got, 20000);
    ++m_sent;
    m_worked = true;
    if (got && items && n > 0 && text.Contains(wxT("IMGROI")))
        m_cmd->UpdateImageRoi(wxT("IMGROI"), wxString(items[0].ValueText()), true);
    ShowDecodeResults(before, false);
    ShowDecodeResults(after, false);
}

// Skips the queue and sends on the calling thread, which waits while another thread holds the
// exchange lock.
void CImageOptDlg::SendCommandNow(const wxString& text) {
    if (!m_cmd || text.empty()) return;
    int n = 0;
    bool got = false;
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    m_cmd->SendCommand(text.wc_str(), L"", &n, &got, false);
}

// Returns 1 when the device cannot be asked or did not answer properly, otherwise 0. A missing
// connection or an incomplete answer clears m_scanQuerySupported, and further passes then return
// before sending anything.
int CImageOptDlg::CheckScanMonitor() {
    if (!m_scanMonitorOn.load()) return 0;
    if (!m_scanQuerySupported.load()) return 1;
    if (!m_cmd || !m_cmd->Connection()) {
        m_scanQuerySupported = 0;
        return 1;
    }
    const uint32_t now = Now();
    const uint32_t last = m_lastScanQueryTick.load();
    // The first pass after a start only notes the time, so the first query comes a full spacing
    // later.
    if (last == 0) {
        m_lastScanQueryTick = now;
        return 0;
    }
    if (now - last < kScanMonitorSpacingMs) return 0;
    m_lastScanQueryTick = now;
    m_worked = true;
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    // The shorter timeout applies to this query alone. Nothing may return before the old value is
    // put back below, or later exchanges would run with it.
    const int32_t previous = m_cmd->SetReadTimeout(2000);
    int n = 0;
    bool got = false;
    const ReplyItem* items = m_cmd->SendCommand(L"SCNMTG", L"*", &n, &got, true);
    // Stays -1 when no item is named SCNMTG. Only 0 ends the preview, so an unknown state leaves
    // it running.
    long state = -1;
    bool answered = items && n > 0;
    for (int i = 0; answered && i < n; ++i) {
        if (!items[i].Acked()) answered = false;
        if (items[i].Named(L"SCNMTG")) wxString(items[i].ValueText()).ToLong(&state);
    }
    if (previous > 0) m_cmd->SetReadTimeout(previous);
    if (!answered) {
        m_scanQuerySupported = 0;
        return 1;
    }
    m_scanState = int(state);
    // Posted, not called: StopPreview changes windows, which only the user-interface thread may
    // do.
    if (state == 0) PostPrivateMessage(this, WM_SCAN_MONITOR_OFF, 0, 0);
    return 0;
}

// The outcome is in the list, not in the return value, which is 0 throughout. The entries point to
// pooled records, so a caller that goes on reading them must hold the exchange lock itself.
// m_allResultsOwn starts at 1 here, and ShowDecodeResults clears it at the first null or foreign
// entry.
int CImageOptDlg::ReadDecodeResults(PacketList& list) {
    if (!m_cmd || !m_cmd->Connection() || m_pageLeft.load()) return 0;
    m_allResultsOwn = 1;
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    CQXDeviceDataStream* link = m_cmd->Connection();
    if (link->ReadIncoming() <= 0) return 0;
    m_worked = true;
    list.clear();
    int binary = 0;
    uint8_t kind = 0;
    uint32_t count = 0;
    if (link->TakeResultPackets(true, &binary, &kind, &count, &list, false)) ShowDecodeResults(list, true);
    return 0;
}

void CImageOptDlg::ShowDecodeResults(const PacketList& list, bool withCounters) {
    if (!m_output) return;
    const wxString address = DeviceAddress();
    for (const DecodeResult* r : list) {
        if (!r || !SameAddress(r->ownerIp, address)) m_allResultsOwn = 0;
        if (r) m_output->AddDecodeResult(*r);
    }
    // The grading panel gets the last result of the batch that carries grades: a
    // later one without any would only wipe them.
    const DecodeResult* graded = nullptr;
    for (const DecodeResult* r : list)
        if (r && (r->grades15416[0] >= 0 || r->grades15415[0] >= 0 || r->grades29158[0] >= 0)) graded = r;
    if (graded && !m_setup.statisticsMode) {
        std::lock_guard<std::mutex> guard(m_gradeLock);
        if (m_gradeSink) m_gradeSink(*graded);
    }
    // The counters follow every batch of results.
    if (!m_setup.statisticsMode && withCounters && !list.empty()) ReadStatistics();
}

// The sink is called under the same lock, so once this returns the previous sink is neither
// running nor called again. A sink must not call this method itself: the mutex is not recursive.
void CImageOptDlg::SetGradeSink(std::function<void(const DecodeResult&)> sink) {
    std::lock_guard<std::mutex> guard(m_gradeLock);
    m_gradeSink = std::move(sink);
}

bool CImageOptDlg::AnyResultFromThisDevice(const PacketList& list) const {
    const wxString address = DeviceAddress();
    if (address.empty()) return false;
    for (const DecodeResult* r : list)
        if (r && SameAddress(r->ownerIp, address)) return true;
    return false;
}

// Reads the device's counters into the statistics page. A request that comes too soon after the
// last read is only marked, and PollDevice tries again on each pass, so the last batch of a burst
// still reaches the display. Without a page nothing is sent.
bool CImageOptDlg::ReadStatistics() {
    CDataParseDlg* page = m_counterPage.load();
    if (!m_cmd || !page) return false;
    const uint32_t now = Now();
    if (m_counterTickSet.load() && now - m_lastCounterTick.load() < kCounterSpacingMs) {
        m_deferredCounterRead = 1;
        return false;
    }
    m_deferredCounterRead = 0;
    m_lastCounterTick = now;
    m_counterTickSet = 1;
    PacketList before, after;
    int n = 0;
    bool got = false;
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    const ReplyItem* items = m_cmd->SendCommandWithData(L"#DBGCNT", L"", &before, &after, &n, &got, 5000);
    m_worked = true;
    if (!items || n != 1) return false;
    ReadCounters counters;
    if (!ParseReadCounters(wxString(items[0].ValueText()), counters)) return false;
    page->SetCounts(counters.success, counters.total, counters.timeSum);
    // False keeps ShowDecodeResults from calling this method again.
    ShowDecodeResults(before, false);
    ShowDecodeResults(after, false);
    return true;
}

// ----------------------------------------------------------------------------- live image and scan monitor

void CImageOptDlg::StartPreview() {
    m_previewShown = 1;
    StartScanMonitor();
    m_live = 1;
    m_view->ClearDecodeOverlays();
    m_view->ClearCodeOutlines();
    m_play->SetRunningState();
    const CCmdNameXmlInfo* explum = m_brightness->BrightnessItem();
    const CCmdNameXmlInfo* explen =
        m_cmd && m_cmd->GetPageDescription() ? m_cmd->GetPageDescription()->FindCommand(wxT("EXPLEN")) : nullptr;
    // A device without EXPLEN counts as having the setting on. In the other case the view's
    // pointer is cleared too, so that it no longer treats the hidden panel as a companion window.
    if (explum && (!explen || explen->m_currentValue == wxT("1"))) {
        m_brightness->Show();
        // Only after Show, since placing does nothing for a hidden panel.
        PlaceBrightnessPanel();
        m_view->SetBrightnessPanel(m_brightness);
    } else {
        m_brightness->Hide();
        m_view->SetBrightnessPanel(nullptr);
    }
    NotifyLiveState();
}

// Unlike StartPreview, this leaves the toolbar state, the old overlays and the brightness panel as
// they are.
void CImageOptDlg::EnterLiveFromToolbar() {
    if (m_setup.statisticsMode) StartScanMonitor();
    m_live = 1;
}

// Also the answer to WM_SCAN_MONITOR_OFF. The monitor command goes through the queue so that the
// user interface does not wait for the device; clearing m_scanMonitorOn already stops the state
// queries.
void CImageOptDlg::StopPreview() {
    m_previewShown = 0;
    m_live = 0;
    m_view->SetBrightnessPanel(nullptr);
    if (m_brightness->IsShown()) m_brightness->Hide();
    if (m_setup.scanMonitorSupported && m_scanMonitorOn.load()) {
        QueueCommand(wxT("SCNMTR0"));
        m_scanMonitorOn = 0;
    }
    m_play->SetStoppedState();
    NotifyLiveState();
}

void CImageOptDlg::StartScanMonitor() {
    if (!m_setup.scanMonitorSupported) return;
    m_scanMonitorOn = 1;
    // Zero makes CheckScanMonitor wait a full spacing. With an old tick it could ask before the
    // queued SCNMTR1 had gone out, and an answer of 0 would stop the preview just started.
    m_lastScanQueryTick = 0;
    QueueCommand(wxT("SCNMTR1"));
}

void CImageOptDlg::ApplySessionInfo() {
    if (!m_cmd) return;
    m_bits = int(m_cmd->m_bitsPerPixel);
    // The panel was made before the device was open: what the opening learned
    // decides whether trigger images are asked for and which group results are the
    // device's own.
    m_triggerImageType = int(m_cmd->m_triggerImageCount);
    {
        std::lock_guard<std::mutex> guard(m_addressLock);
        m_deviceAddress = NetworkAddress(m_cmd->GetDeviceRecord());
    }
    // Copied now so that the posted call does not read the command object from the user-interface
    // thread.
    const int width = int(m_cmd->m_imageWidth), height = int(m_cmd->m_imageHeight);
    const bool cut = SettingItem(wxT("IMGROI")) != nullptr;
    CallAfter([this, width, height, cut] {
        m_view->SetImageSize(width, height);
        m_play->SetCropShown(cut);
        m_play->Button(CImageControlPlayDlg::ID_CROP)->Show(cut && !LiveRunning());
        m_play->PlaceInParent();
        m_play->RecalcLayout();
    });
}

// Returns a copy made under the lock, because ApplySessionInfo may replace the string on another
// thread.
wxString CImageOptDlg::DeviceAddress() const {
    std::lock_guard<std::mutex> guard(m_addressLock);
    return m_deviceAddress;
}

// Does not raise m_previewShown, so a WM_BRIGHTNESS_ENABLE message does not bring up the
// brightness panel on account of this start.
void CImageOptDlg::StartReceiving() {
    if (m_setup.statisticsMode) StartScanMonitor();
    m_live = 1;
    m_view->ClearDecodeOverlays();
    m_view->ClearCodeOutlines();
    // Called on the owner's device thread: the toolbar follows on its own thread.
    CallAfter([this] { m_play->SetRunningState(); });
}

void CImageOptDlg::SetMultiRegionMode(bool on) {
    m_multiRegion = on ? 1 : 0;
    m_play->SetRegionShown(on);
    m_play->Button(CImageControlPlayDlg::ID_REGION)->Show(on && !LiveRunning());
    m_play->PlaceInParent();
    m_play->RecalcLayout();
}

void CImageOptDlg::ShowRegionFrame(bool on, bool newSelection) {
    m_regionFrame = on ? 1 : 0;
    // The overlays are drawn again with the next picture.
    if (!m_view->HasImage()) m_redrawPending = 1;
    if (newSelection) {
        // A new frame can be drawn: the current one is no longer selected.
        for (size_t i = 0; CDrawBarCodeArea* shape = m_view->Model().Overlay(i); ++i) shape->selected = false;
        m_view->Refresh(false);
    }
    RefreshRegionOverlays();
}

void CImageOptDlg::StopScanMonitor() {
    if (!m_setup.scanMonitorSupported || !m_scanMonitorOn.load()) return;
    // Cleared before the command goes out, so polls that follow ask for no state. The command is
    // sent directly because a queued one would stay unsent while the page is left or closed.
    m_scanMonitorOn = 0;
    SendCommandNow(wxT("SCNMTR0"));
}

// The mode is compared as whole text: "1" does not match "17". A device without the item has no
// trigger button.
bool CImageOptDlg::IsTriggerButtonMode() const {
    const CCmdNameXmlInfo* item = SettingItem(wxT("SCNMOD"));
    if (!item) return false;
    for (const wchar_t* mode : {L"0", L"4", L"7", L"12", L"17", L"18", L"19"})
        if (item->m_currentValue == mode) return true;
    return false;
}

void CImageOptDlg::ShowTestResultsPage() {
    if (m_output) m_output->SwitchView(kViewTests, true);
}

void CImageOptDlg::EnableControls(bool enable) {
    CImageViewModel& view = m_view->Model();
    view.contextMenuEnabled = enable;
    // The read-statistics window never edits overlays.
    view.editingEnabled = enable && !m_setup.statisticsMode;
    // The test for null matters for the result list, whose pointer Close clears.
    for (wxWindow* w : {static_cast<wxWindow*>(m_play), static_cast<wxWindow*>(m_strip),
                        static_cast<wxWindow*>(m_output), static_cast<wxWindow*>(m_brightness)})
        if (w) w->Enable(enable);
}

// ----------------------------------------------------------------------------- messages

void CImageOptDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_STATISTICS_PAGE:
        // The page pointer is used later by ReadStatistics and ResetCounters, so the page must
        // send a null one before it is destroyed; null also turns the counter reads off.
        m_counterPage = reinterpret_cast<CDataParseDlg*>(e.GetWParam());
        break;
    case WM_RESET_COUNTERS:
        ResetCounters();
        break;
    case WM_SCAN_MONITOR_OFF:
        StopPreview();
        break;
    case WM_THUMB_CLICKED:
        OnShowStoredImage(int(e.GetLParam()));
        break;
    case WM_REGION_ADDED:
        RefreshRegionOverlays();
        break;
    case WM_BRIGHTNESS_ENABLE:
        if (e.GetLParam()) {
            // Without a running preview the request is ignored; StartPreview decides afresh
            // whether the panel appears.
            if (m_previewShown.load()) {
                m_brightness->Show();
                PlaceBrightnessPanel();
            }
        } else if (m_brightness->IsShown()) {
            m_brightness->Hide();
        }
        break;
    default:
        e.Skip();
        break;
    }
}

void CImageOptDlg::ResetCounters() {
    // Lifts the spacing so that the next counter read is not postponed. The page shows zeros at
    // once, while the device's own reset still waits in the queue.
    m_counterTickSet = 0;
    QueueCounterReset();
    if (CDataParseDlg* page = m_counterPage.load()) page->SetCounts(0, 0, 0);
    g_statisticsResetRequest = 1;
}

void CImageOptDlg::ClearImages() {
    ApplyCodeOverlays({}, {});
    m_view->ClearImage();
    m_strip->ClearThumbnails();
    m_view->Refresh();
}

// ----------------------------------------------------------------------------- pages and layout

bool CImageOptDlg::OnPageLeave() {
    // Raised before the pictures go, so that a poll beginning now takes no more commands or
    // results.
    m_pageLeft = 1;
    ApplyCodeOverlays({}, {});
    m_view->ClearImage();
    m_strip->ClearThumbnails();
    return true;
}

bool CImageOptDlg::OnPageEnter() {
    m_pageLeft = 0;
    return true;
}

// Both flags go up before a window is destroyed, to stop the polling side first. The list pointer
// is cleared because layout, full screen and result display test it before use.
void CImageOptDlg::Close() {
    m_pageLeft = 1;
    m_closed = 1;

    if (m_output) m_output->Destroy();
    m_output = nullptr;
    Destroy();
}

// Example: a client area of 1000 by 800 with an output height of 230 gives strip and view 570
// pixels, and the list starts at 586 with 214, leaving a gap of 16. In a panel lower than the
// output height, strip and view shrink to 0 instead of going negative.
void CImageOptDlg::RecalcLayout() {
    if (!m_view || !m_output) return;
    const wxSize c = GetClientSize();
    if (m_fullScreen || m_setup.statisticsMode) {
        m_view->SetSize(0, 0, c.x, c.y);
        PlaceBrightnessPanel();
        if (m_setup.statisticsMode) {
            m_play->PlaceInParent();
            m_play->RecalcLayout();
        }
        return;
    }
    const int r = m_outputHeight;
    // In a narrow panel the picture strip yields the view room for the toolbar.
    const int strip = ThumbStripWidthFor(c.x, m_play->UnfoldedWidth(1), m_play->UnfoldedWidth(2), kStripWidth);
    m_strip->SetSize(0, 0, strip, std::max(0, c.y - r));
    m_output->SetSize(0, c.y - r + 16, c.x, std::max(0, r - 16));
    m_view->SetSize(strip, 0, std::max(0, c.x - strip), std::max(0, c.y - r));
    PlaceBrightnessPanel();
    m_play->PlaceInParent();
    m_play->RecalcLayout();
    m_strip->LayoutStrip();
}

// The panel sits at the right edge of the view. A view 300 high puts it at 50 with a height of
// 200, centred; below 201 it takes the full height less a scaled margin at both ends.
void CImageOptDlg::PlaceBrightnessPanel() {
    if (!m_brightness || !m_brightness->IsShown()) return;
    const wxSize v = m_view->GetClientSize();
    const int width = m_brightness->GetSize().x;
    if (v.y < 201) {
        const int m = ScaleToScreen(8, g_screenWidth);
        m_brightness->SetSize(v.x - width, m, width, std::max(0, v.y - 2 * m));
    } else {
        m_brightness->SetSize(v.x - width, v.y / 6, width, 2 * v.y / 3);
    }
}

void CImageOptDlg::SetFullScreen(bool on) {
    CHalvorBase::SetFullScreen(on);
    // The keys go to the picture, which alone is shown: Escape ends the full screen
    // even when the control that had the focus was hidden with the rest.
    if (on) m_view->SetFocus();
    m_play->Show(!on);
    // The read-statistics window shows its pictures alone at all times.
    if (!m_setup.statisticsMode) {
        // The constructor hid the strip and the list in the read-statistics window; without this
        // condition, ending full screen would bring them up there.
        m_strip->Show(!on);
        if (m_output) m_output->Show(!on);
    }
    RecalcLayout();
}
