#include "devicewindow/DeviceMainDlg.h"
#include "devices/DeviceStatistics.h"
#include "batch/ui/BrisyncDlg.h"
#include "batch/ui/DeviceLogDlg.h"

#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"

#include "connection/DeviceInfo.h"
#include "controls/SelfFocusTask.h"
#include "description/CadmriMnt.h"
#include "connection/DeviceRecord.h"
#include "connection/SaveCfg.h"
#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "devicewindow/DeviceWindowPrompts.h"
#include "description/1D2DCmdMnt.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "pages/devicemain/DeviceMainRules.h"
#include "pages/devicemain/LeaveTasks.h"
#include "pages/library/MultipleConfiguration.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "pages/libraryui/MultipleConfigurationViewDlg.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/CmdSearchDlg.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/UiThread.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/ResumeWatch.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

std::function<void(bool)>& TopBarEnabler() {
    static std::function<void(bool)> enabler;
    return enabler;
}

// Every window call of the configuration window is made on the user-interface thread.
void AssertUiThread() { ::AssertUiThread("the configuration window"); }

int32_t ReadTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    return reinterpret_cast<CDeviceReader*>(argument)->ReadDevice() ? 1 : 0;
}

int32_t ReadRfidTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    return reinterpret_cast<CDeviceReader*>(argument)->ReadRfidDevice() ? 1 : 0;
}

wxColour Rgb(int r, int g, int b) { return wxColour(r, g, b); }

}  // namespace

// What exists before the window: the command objects and what the read learned.
struct CDeviceMainDlg::Session {
    DeviceRecordPtr record;
    std::unique_ptr<CSaveCfg> cmd;
    std::unique_ptr<CSaveCfg> logCmd;
    CDeviceInfo* model = nullptr;
    DeviceReadCapabilities caps;
    std::unique_ptr<CMultipleConfigurationMnt> library;
    bool online = false;
    bool rfid = false;
};

// State of the leave task, which runs on the worker while the prompt's wait dialog shows.
struct LeaveTaskState {
    CSaveCfg* cmd = nullptr;
    bool writeNew = false;
    wxString failure;
};

static int32_t LeaveTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    auto* state = reinterpret_cast<LeaveTaskState*>(argument);
    return SendChangedSettingsTask(*state->cmd, state->writeNew, state->failure);
}

// Run by the worker while the leave's wait dialog shows: the device stops streaming.
static int32_t StopScanMonitorTask(intptr_t panel, WaitCancelFlag*, WaitProgress*) {
    reinterpret_cast<CImageOptDlg*>(panel)->StopScanMonitor();
    return 1;
}

void CDeviceMainDlg::SetTopBarEnabler(std::function<void(bool)> enabler) { TopBarEnabler() = std::move(enabler); }

static TagPanelFactory& TagPanels() {
    static TagPanelFactory factory;
    return factory;
}

void CDeviceMainDlg::SetTagPanelFactory(TagPanelFactory factory) { TagPanels() = std::move(factory); }

CDeviceMainDlg* CDeviceMainDlg::Open(wxWindow* parent, const DeviceRecordPtr& record, bool online, int view,
                                     int* readFailure) {
    AssertUiThread();
    if (readFailure) *readFailure = 0;
    auto session = std::make_unique<Session>();
    session->record = record;
    session->online = online;
    session->cmd = std::make_unique<CSaveCfg>(online ? record.get() : nullptr);
    CSaveCfg& cmd = *session->cmd;
    // The library and the command object know each other from the start: page
    // items ask the library whether it keeps their command while the pages load.
    session->library = std::make_unique<CMultipleConfigurationMnt>();
    CMultipleConfigurationMnt* library = session->library.get();
    library->SetCommandObject(&cmd, &cmd.UndoList());
    cmd.SetConfigurationLibrary(library);
    if (online) {
        if (!record) {
            g_lastReadError = 2;
            if (readFailure) *readFailure = 2;
            return nullptr;
        }
        session->model = record->catalogueModel;
        session->logCmd = std::make_unique<CSaveCfg>(record.get());
        session->logCmd->SetDeviceRecord(record);
        cmd.SetOnline(1);
        cmd.SetDeviceRecord(record);
        cmd.LoadEventDescriptions();
        session->rfid = CDeviceReader::IsRfidRecord(*record);
        g_reconnectFlag = 0;
        g_lastReadError = 0;
        CDeviceReader reader(cmd, record->connectionType == kConnectionNetwork ? session->logCmd.get() : nullptr);
        // Runs on the wait dialog's thread, before any window shows the library.
        reader.SetLibraryLoader([library](const DeviceReadCapabilities& caps) {
            library->LoadConfigurations(caps.libraryText);
            if (caps.libraryFlagAnswered) library->SetCurrentSettingsFlag(caps.libraryCurrentSettings);
        });
        // The program's one multi-region model takes this device's region list,
        // also on the wait dialog's thread; its item reaches the device through
        // this command object.
        reader.SetMultiRegionLoader([&cmd](const DeviceReadCapabilities& caps) {
            CCadmriMnt& regions = CCadmriMnt::Instance();
            regions.m_currentText = caps.multiRegionCurrent;
            regions.m_defaultText = caps.multiRegionDefault;
            regions.m_rangeText = caps.multiRegionRange;
            regions.Load(&cmd);
        });
        CWaitDlg wait(parent);
        wait.SetTask(session->rfid ? &ReadRfidTask : &ReadTask, reinterpret_cast<intptr_t>(&reader));
        if (wait.ShowModal() != kWaitResultOk) {
            if (readFailure) *readFailure = g_lastReadError.load();
            cmd.SetConfigurationLibrary(nullptr);
            // A device that was not opened leaves no regions for the next one.
            CCadmriMnt::DeleteInstance();
            return nullptr;
        }
        session->caps = reader.Capabilities();
    } else {
        session->model = record ? record->catalogueModel : nullptr;
        g_illuminationType = 1;
        cmd.SetOnline(0);
        cmd.SetOfflineModel(session->model);
        cmd.LoadEventDescriptions();
        if (session->model) cmd.GetDeviceCommands()->LoadFile(session->model->m_link);
        cmd.GetPageDescription()->Load(cmd.GetPageInfoFileName());
    }
    return new CDeviceMainDlg(parent, std::move(session), view);
}

CDeviceMainDlg::CDeviceMainDlg(wxWindow* parent, std::unique_ptr<Session> session, int view)
    : CHalvorBasePage(parent, kTemplate),
      m_record(session->record),
      m_cmd(std::move(session->cmd)),
      m_logCmd(std::move(session->logCmd)),
      m_model(session->model),
      m_caps(session->caps),
      m_online(session->online),
      m_rfid(session->rfid),
      m_view(view) {
    SetBackgroundColor(0xD9D9D9);
    m_pageCommand = view;
    m_sizes = ComputeDeviceMainSizes(g_screenWidth, g_controlHeight, m_rfid);
    m_library = std::move(session->library);
    Bind(wxEVT_PRIVATE_MESSAGE, &CDeviceMainDlg::OnPrivateMessage, this);
    // The library strip's Enable button.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowLibraryEnable(); }, ID_LIBRARY_ENABLE);
    m_cmd->UndoList().SetImagePanel(this);
    // The crop and region messages of the command object come to this window.
    m_cmd->SetImageView(this);
    CreatePanes();
    // The page items' messages (the URFDCH switch) reach this window as its own.
    m_cmd->SetOwnerNotifier([this](int message, long wParam, long lParam) {
        PostPrivateMessage(this, message, wParam, lParam);
    });
    if (m_online) {
        m_worker.SetRfid(m_rfid);
        m_worker.Start(*this);
    }
    m_liveHeld = false;
    m_worker.SetInitialised();
    RecalcLayout();
}

CDeviceMainDlg::~CDeviceMainDlg() {
    AssertUiThread();
    // A save in flight ends before the link is aborted; what it reports is no
    // window's business any more.
    m_closing = true;
    FinishRunningSave(false);
    m_cmd->SetOwnerNotifier({});
    m_abort = 1;
    m_liveHeld = true;
    m_worker.Stop();
    // The log panel's reader tells the device to stop its log before the
    // connections are aborted.
    if (m_logPanel) {
        m_logPanel->OnDestroy();
        m_logPanel->Destroy();
        m_logPanel = nullptr;
    }
    for (CSaveCfg* c : {m_cmd.get(), m_logCmd.get()})
        if (c && c->Connection()) c->Connection()->SetAbort(true);
    // The worker may wait for a message box on this thread: keep the events flowing
    // until it has ended.
    while (!m_worker.Finished()) {
        if (wxTheApp) wxTheApp->Yield(true);
        m_worker.WaitFinished(std::chrono::milliseconds(10));
    }
    m_worker.Join();
    m_cmd->SetImageView(nullptr);
    DestroyQuickPanes();
    CloseImagePanel();
    DestroyLibraryPanes();
    m_cmd->UndoList().SetImagePanel(nullptr);
    // The tag panel lets go of the command object, which goes before the children.
    if (m_tagPanel) m_tagPanel->PanelWindow()->Destroy();
    m_tagPanel = nullptr;
    if (m_search) m_search->Destroy();
    m_search = nullptr;
    if (m_rightPane) m_rightPane->Destroy();
    if (m_leftPane) m_leftPane->Destroy();
    m_rightPane = nullptr;
    m_leftPane = nullptr;
    m_logCmd.reset();
    m_cmd.reset();
    m_library.reset();
    // The controls of the next window are numbered from the start again.
    g_controlWindowIds.clear();
    CCadmriMnt::DeleteInstance();
}

// ----------------------------------------------------------------------------- panes

void CDeviceMainDlg::CreatePanes() {
    m_tile = new CDeviceThumbnail(this, kTile);
    m_tile->SetDevice(m_model ? m_model->m_picturePath : wxString(wxT("unknowndevice.png")), TileText());
    m_firstStrip = new CSkinButtonsStatic(this, kFirstStrip);
    m_secondStrip = new CSkinButtonsStatic(this, kSecondStrip);
    BuildFirstStrip();
    BuildSecondStrip();
    m_rightPane = new CDeviceCfgRightDlg(this, this);
    m_leftPane = new CDeviceCfgLeftDlg(this, m_cmd.get(), m_rightPane);
    m_search = new CCmdSearchDlg(this, m_cmd.get());
    m_search->Hide();
    // An RFID reader shows its tag panel in place of the image panel; changed
    // settings reach the reader through it only when they take effect at once.
    if (m_rfid && m_online && TagPanels()) {
        m_tagPanel = TagPanels()(this, m_cmd.get(), this);
        m_cmd->UndoList().SetImagePanel(m_tagPanel ? m_tagPanel->ChangedSettingsQueue() : nullptr);
    }
    if (!m_rfid && m_logCmd && m_logCmd->GetLogPortResult()) {
        m_logPanel = new CDeviceLogDlg(this);
        m_logPanel->SetCommandObject(m_logCmd.get());
        m_logPanel->OnInit();
        m_logPanel->Hide();
    }
    CreateLibraryPanes();
    CreateImagePanel();
    CreateQuickPanes();
}

void CDeviceMainDlg::CreateLibraryPanes() {
    if (!m_library || m_rfid) return;
    C1D2DCmdMnt enableLists;
    enableLists.Load(m_cmd.get());
    std::vector<wxString> names1D, names2D;
    for (const CCmdNameXmlInfo* item : enableLists.m_1DList) names1D.push_back(item->m_commandName);
    for (const CCmdNameXmlInfo* item : enableLists.m_2DList) names2D.push_back(item->m_commandName);
    m_library->LoadSymbologyNames(names1D, names2D);
    if (m_library->Count() == 0) return;
    m_libraryView = new CMultipleConfigurationViewDlg(this, m_library.get());
    m_libraryStrip = new CLibSelectDlg(this, m_library.get());
    CMultipleConfigurationMnt::RefreshLibraryButton();
    if (!m_library->CurrentSettingsFlag()) m_library->ShowConfiguration(g_currentConfigIndex);
}

void CDeviceMainDlg::DestroyLibraryPanes() {
    // The pages show the device's own values again before the sets go.
    if (m_library) m_library->ShowConfiguration(-1);
    if (m_libraryView) m_libraryView->Destroy();
    if (m_libraryEnable) m_libraryEnable->Destroy();
    if (m_libraryStrip) m_libraryStrip->Destroy();
    m_libraryView = nullptr;
    m_libraryEnable = nullptr;
    m_libraryStrip = nullptr;
    if (m_cmd) m_cmd->SetConfigurationLibrary(nullptr);
}

void CDeviceMainDlg::ShowLibraryEnable() {
    AssertUiThread();
    if (!m_library || m_library->Count() == 0) return;
    // Made again each time, so that it shows the sets' names and states as they are.
    if (m_libraryEnable) m_libraryEnable->Destroy();
    m_libraryEnable = new CLibEnableDlg(this, m_library.get());
    PlaceNearCursor(m_libraryEnable);
    m_libraryEnable->Show();
}

void CDeviceMainDlg::ShowDeviceLog() {
    AssertUiThread();
    // A log panel already shown is left as it is.
    if (m_logPanel && !m_logPanel->IsShown()) m_logPanel->ShowLog();
}

void CDeviceMainDlg::CreateImagePanel() {
    if (m_rfid) return;
    CImageOptDlg::Setup setup;
    setup.command = m_cmd.get();
    setup.scanMonitorSupported = m_caps.scanMonitor;
    setup.failedReadCapture = m_caps.testMode;
    setup.output.testTabAvailable = m_caps.readTests;
    setup.output.qualityInspection = m_caps.incCqp;
    setup.output.extendedTestLayout = m_caps.serialTest;
    setup.libraryNaming = [this] {
        LibraryNaming naming;
        naming.hasDeviceWindow = true;
        naming.currentSettingsFlag = true;  // a device without a library reads with its current settings
        if (m_library) {
            naming.currentSettingsFlag = m_library->CurrentSettingsFlag();
            for (int k = 0; k < m_library->Count(); ++k) naming.entryNames.push_back(m_library->GetConfigName(k));
        }
        return naming;
    };
    m_imagePanel = new CImageOptDlg(this, setup);
    // The label items the device can give (its IMGCIQ answer); all without one.
    if (m_caps.codeInfoAnswered) m_imagePanel->View()->SetSupportedInfoItems(&m_caps.codeInfoItems);
    // The regions of the device's crop mode, with the toolbar's region indicator in mode 3.
    m_imagePanel->SetMultiRegionMode(m_cmd->GetCropMode() == 3);
    m_imagePanel->RefreshRegionOverlays();
    // Without a device there is nothing to show or ask for.
    if (!m_online) m_imagePanel->Disable();
    if (!m_imagePanelShown) m_imagePanel->OnPageLeave();
    // Self-focus shows this window's images while the lens moves.
    CImageOptDlg* panel = m_imagePanel;
    SetSelfFocusImageSource(
        [panel] { panel->CaptureImageOnly(); },
        [panel] { panel->CaptureSingleImage(); });
}

void CDeviceMainDlg::CloseImagePanel() {
    // Later temporary settings find no panel and are dropped.
    CImageOptDlg* panel = m_imagePanel;
    m_imagePanel = nullptr;
    if (panel) SetSelfFocusImageSource({}, {});
    if (panel) panel->Close();
}

wxString CDeviceMainDlg::TileText() const {
    const wxString name = m_model ? (m_model->m_name.empty() ? m_model->m_typeName : m_model->m_name)
                                  : (m_record ? m_record->productName : wxString());
    if (!m_online || !m_record) return DeviceTileText(TileKind::Offline, name, {}, {}, {}, 0, {});
    const wxString label = TranslateText(wxT("Serial Number"), wxString(L"序列号"));
    const wxString serial = m_record->connectionType == kConnectionNetwork && m_record->serialNumber.empty()
                                ? wxString(m_record->netInfo.serialNumber)
                                : m_record->serialNumber;
    switch (m_record->connectionType) {
    case kConnectionNetwork:
        return DeviceTileText(TileKind::Network, name, label, serial, {}, 0, wxString(m_record->netInfo.ipAddress));
    case kConnectionSerial:
        return DeviceTileText(TileKind::Serial, name, label, serial,
                              TranslateText(wxT("IDPORT"), wxString(L"端口号")), m_record->serialSettings.port, {});
    default:
        return DeviceTileText(TileKind::Usb, name, label, serial, {}, 0, {});
    }
}

void CDeviceMainDlg::StyleStrip(CSkinButtonsStatic* strip, int left, int middle, int right) {
    strip->ReleaseAll();
    strip->LoadBitmaps(left, middle, right);
    strip->m_flatColours = true;
    strip->m_flatNormalBackground = Rgb(236, 236, 236);
    strip->m_flatSelectedBackground = Rgb(210, 210, 210);
    strip->m_border = true;
    strip->m_selectedBorder = false;
    strip->m_textColour = *wxBLACK;
    strip->m_selectedTextColour = Rgb(12, 52, 132);
    strip->SetBackgroundColour(Rgb(236, 236, 236));
    strip->SetButtonFont(g_skinButtonFont.IsOk() ? g_skinButtonFont : GetFont());
}

void CDeviceMainDlg::BuildFirstStrip() {
    StyleStrip(m_firstStrip, 471, 472, 472);
    struct Def {
        int id;
        const wchar_t* key;
        const wchar_t* text;
    };
    std::vector<Def> defs = {{ID_OPEN_FILE, L"ID_CFGMAINDLG_OPEN", L"打开"},
                             {ID_SAVE_FILE, L"ID_CFGMAINDLG_SAVE", L"保存"},
                             {ID_COMMAND_SEARCH, L"ID_STRING_CMD_SEARCH", L"查找指令"}};
    if (m_online) {
        defs.push_back({ID_DEFAULTS, L"ID_TEXT_SETTINGS_DEFAULT", L"参数默认"});
        defs.push_back({ID_SAVE_DEVICE, L"ID_CFGMAINDLG_SAVEDEVICE", L"保存到设备"});
    }
    wxClientDC dc(g_mainWindow ? g_mainWindow : static_cast<wxWindow*>(this));
    dc.SetFont(m_firstStrip->ButtonFont());
    std::vector<wxString> captions;
    std::vector<int> widths;
    for (const Def& d : defs) {
        captions.push_back(TranslateText(d.key, wxString(d.text)));
        widths.push_back(dc.GetTextExtent(captions.back()).GetWidth());
    }
    const int minWidth = g_screenWidth <= 800 ? 60 : ScaleToScreen(80, g_screenWidth);
    m_stripButtons.firstTexts = widths;
    m_stripButtons.minWidth = minWidth;
    m_stripButtons.gap = ScaleToScreen(10, g_screenWidth);
    m_stripButtons.separator = ScaleToScreen(16, g_screenWidth);
    m_stripButtons.saveIndex = m_online ? 4 : -1;
    const std::vector<StripButtonPlace> places =
        FirstStripPlaces(widths, minWidth, m_stripButtons.gap, m_stripButtons.separator, m_stripButtons.saveIndex);
    const int top = (m_sizes.stripHeight - m_sizes.buttonHeight) / 2;
    for (size_t i = 0; i < defs.size(); ++i)
        m_firstStrip->AddButton(defs[i].id, captions[i], captions[i], 1, wxString(), wxString(),
                                wxRect(places[i].x, top, places[i].width, m_sizes.buttonHeight));
}

void CDeviceMainDlg::BuildSecondStrip() {
    StyleStrip(m_secondStrip, 472, 472, 473);
    m_stripButtons.secondTexts.clear();
    if (m_rfid) {
        m_sizes.secondStripWidth = 0;
        return;
    }
    struct Def {
        int id;
        const wchar_t* key;
        const wchar_t* text;
    };
    std::vector<Def> defs = {{ID_PRINT_CODES, L"ID_MENU_EXPORT_PRINT", L"打印设置码"},
                             {ID_EXPORT_MENU, L"ID_MENU_EXPORT", L"导出"}};
    if (m_logCmd && m_logCmd->GetLogPortResult()) defs.push_back({ID_DEVICE_LOG, L"ID_MENU_DEVICE_LOG", L"设备日志"});
    if (m_caps.storedBarcodes) defs.push_back({ID_BATCH_DATA, L"ID_BATCH_DATA", L"获取批量数据"});
    wxClientDC dc(g_mainWindow ? g_mainWindow : static_cast<wxWindow*>(this));
    dc.SetFont(m_secondStrip->ButtonFont());
    std::vector<wxString> captions;
    std::vector<int> widths;
    for (const Def& d : defs) {
        captions.push_back(TranslateText(d.key, wxString(d.text)));
        widths.push_back(dc.GetTextExtent(captions.back()).GetWidth());
    }
    m_stripButtons.secondTexts = widths;
    int width = 0;
    const std::vector<StripButtonPlace> places = SecondStripPlaces(widths, ScaleToScreen(10, g_screenWidth), width);
    const int top = (m_sizes.stripHeight - m_sizes.buttonHeight) / 2;
    for (size_t i = 0; i < defs.size(); ++i)
        m_secondStrip->AddButton(defs[i].id, captions[i], captions[i], 1, i == 0 ? wxT("print1.png") : wxString(),
                                 i == 0 ? wxT("print0.png") : wxString(),
                                 wxRect(places[i].x, top, places[i].width, m_sizes.buttonHeight));
    m_sizes.secondStripWidth = width;
}

// ----------------------------------------------------------------------------- layout and views

static void Place(wxWindow* window, const PaneRect& r) {
    if (window && r.placed) window->SetSize(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
}

// A strip's buttons where the layout put them (in a narrow window they move
// closer or onto further rows); those already there stay untouched.
static void PlaceStripButtons(CSkinButtonsStatic* strip, const std::vector<PaneRect>& rects) {
    const std::vector<CSkinButton*>& buttons = strip->Buttons();
    bool moved = false;
    for (size_t i = 0; i < buttons.size() && i < rects.size(); ++i) {
        const wxRect r(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        if (buttons[i]->GetRect() == r) continue;
        buttons[i]->SetSize(r);
        moved = true;
    }
    if (moved) strip->Refresh(false);
}

void CDeviceMainDlg::RecalcLayout() {
    AssertUiThread();
    if (!m_leftPane) return;
    const wxSize client = GetClientSize();
    DeviceMainLayoutInput in;
    in.right = client.x;
    in.bottom = client.y;
    // Without their panes the quick view and the library view show the settings.
    in.view = m_online ? int(kViewSettings) : int(kViewOfflineSettings);
    if (m_view == kViewLibrary && m_libraryView) in.view = kViewLibrary;
    if (m_view == kViewQuickSettings && m_quickPane) in.view = kViewQuickSettings;
    in.fullScreen = m_fullScreenWindow != nullptr;
    in.rfid = m_rfid;
    // An RFID reader's tag panel takes the image panel's place.
    in.imagePanelShown = m_tagPanel != nullptr || (m_imagePanel && m_imagePanelShown);
    in.libraryPresent = m_libraryStrip != nullptr;
    in.hasLibraryView = m_libraryView != nullptr;
    in.hasQuickPane = m_quickPane != nullptr;
    in.hasQuickRight = m_quickRight != nullptr;
    in.quickRightPreferredWidth = m_quickRight ? m_quickRight->GetPreferredWidth() : 0;
    in.quickRightHasContent = in.quickRightPreferredWidth > 0;
    in.quickRightCollapsed = m_quickRight && m_quickRight->Collapsed();
    in.leftWidth = m_leftPane->TitlePanel()->GetPreferredWidth();
    in.rightPreferredWidth = m_rightPane->GetPreferredWidth();
    if (m_imagePanel && m_imagePanel->Toolbar())
        in.imagePanelLeastWidth = CImageOptDlg::kStripWidth + m_imagePanel->Toolbar()->UnfoldedWidth() + 4;
    in.sizes = m_sizes;
    in.strips = m_stripButtons;
    m_layout = ComputeDeviceMainLayout(in);
    if (in.fullScreen) {
        Place(m_fullScreenWindow, m_layout.imagePanel);
        return;
    }
    const DeviceMainPanes shown = VisiblePanes(in);
    m_tile->Show(shown.tile);
    m_leftPane->Show(shown.leftPane);
    if (m_quickPane) {
        m_quickPane->Show(shown.quickPane);
        Place(m_quickPane, m_layout.quickPane);
        m_quickPane->RecalcLayout();
    }
    if (m_quickRight) {
        m_quickRight->Show(shown.quickRight);
        Place(m_quickRight, m_layout.quickRight);
        m_quickRight->RecalcLayout();
    }
    m_rightPane->Show(shown.rightPane);
    if (m_tagPanel) {
        m_tagPanel->PanelWindow()->Show(shown.imagePanel);
        Place(m_tagPanel->PanelWindow(), m_layout.imagePanel);
    }
    if (m_imagePanel) m_imagePanel->Show(shown.imagePanel);
    Place(m_imagePanel, m_layout.imagePanel);
    if (m_libraryStrip) {
        m_libraryStrip->Show(shown.libraryStrip);
        Place(m_libraryStrip, m_layout.libraryStrip);
    }
    if (m_libraryView) {
        m_libraryView->Show(shown.libraryView);
        Place(m_libraryView, m_layout.libraryView);
    }
    Place(m_tile, m_layout.tile);
    Place(m_leftPane, m_layout.leftPane);
    Place(m_firstStrip, m_layout.firstStrip);
    Place(m_secondStrip, m_layout.secondStrip);
    PlaceStripButtons(m_firstStrip, m_layout.firstButtons);
    PlaceStripButtons(m_secondStrip, m_layout.secondButtons);
    if (m_layout.rightPane.placed) {
        m_rightPane->SetAutoRelayout(false);
        Place(m_rightPane, m_layout.rightPane);
        m_rightPane->SetAutoRelayout(true);
        m_rightPane->RecalcLayout();
    }
    m_leftPane->RecalcLayout();
    Refresh(false);
}

void CDeviceMainDlg::SetPageCommand(int view) {
    AssertUiThread();
    if (m_imagePanel) m_imagePanel->SetPageCommand(1);
    const int old = m_view;
    m_view = view;
    m_pageCommand = view;
    // Before the window exists the view only takes effect at the first layout.
    if (!m_leftPane) return;
    const bool changed = view != old;
    if (changed) SyncQuickPages();
    CImageControlPlayDlg* toolbar = m_imagePanel ? m_imagePanel->Toolbar() : nullptr;
    CImageOutPutDlg* results = m_imagePanel ? m_imagePanel->ResultPanel() : nullptr;
    if (view == kViewSettings || view == kViewOfflineSettings) {
        if (toolbar) toolbar->ShowPlayControls(true);
        if (results && !results->ProgressShown()) results->SwitchView(kViewResults, false);
    } else if (view == kViewQuickSettings) {
        // The quick pane's preview button plays the live image; the toolbar's pair
        // only offers it where the device monitors its reads and sends pictures.
        if (toolbar) toolbar->ShowPlayControls(m_caps.scanMonitor && m_caps.imageTransfer);
    } else if (view == kViewLibrary && m_libraryView) {
        // The library view shows the sets' values as they are now.
        PostPrivateMessage(m_libraryView, WM_LIBRARY_REFRESH, 0, 0);
    }
    // A new view starts without the live image and with the result list; the
    // layout shows and hides the panes as the view has them.
    if (changed && m_imagePanel) m_imagePanel->StopPreview();
    if (results) results->SwitchView(kViewResults, true);
    if (changed) RecalcLayout();
}

void CDeviceMainDlg::SetFullScreen(bool on) {
    AssertUiThread();
    CHalvorBase::SetFullScreen(on);
    // The main window's full screen is the image panel's: it gets the whole
    // client area and shows its picture alone.
    SetFullScreenWindow(on ? m_imagePanel : nullptr);
    if (m_imagePanel) m_imagePanel->SetFullScreen(on);
}

void CDeviceMainDlg::SetFullScreenWindow(wxWindow* window) {
    AssertUiThread();
    m_fullScreenWindow = window;
    if (window) {
        for (wxWindow* w : {static_cast<wxWindow*>(m_libraryStrip), static_cast<wxWindow*>(m_leftPane),
                            static_cast<wxWindow*>(m_quickPane), static_cast<wxWindow*>(m_quickRight),
                            static_cast<wxWindow*>(m_rightPane), static_cast<wxWindow*>(m_libraryView),
                            static_cast<wxWindow*>(m_firstStrip), static_cast<wxWindow*>(m_secondStrip),
                            static_cast<wxWindow*>(m_tile)})
            if (w) w->Hide();
        window->Show();
    } else {
        // The panes come back as the current view shows them (the layout's part).
        for (wxWindow* w : {static_cast<wxWindow*>(m_firstStrip), static_cast<wxWindow*>(m_secondStrip)})
            if (w) w->Show();
    }
    RecalcLayout();
}

void CDeviceMainDlg::RepaintImageView() {
    AssertUiThread();
    if (m_imagePanel && m_imagePanel->View()) m_imagePanel->View()->Refresh(false);
}

int CDeviceMainDlg::ShowImagePanel(bool shown) {
    AssertUiThread();
    if (m_rfid || m_imagePanelShown == shown) return 1;
    m_imagePanelShown = shown;
    if (m_imagePanel) {
        // Held commands go out once the image page is shown again.
        if (shown)
            m_imagePanel->OnPageEnter();
        else
            m_imagePanel->OnPageLeave();
        m_worker.Wake();
    }
    RecalcLayout();
    // Before the panel exists the flag is kept for it: the first page's choice.
    return m_imagePanel ? 1 : 0;
}

void CDeviceMainDlg::EnablePanes(bool enable, bool enableQuickRight) {
    AssertUiThread();
    if (m_quickRight) m_quickRight->Enable(enableQuickRight);
    if (m_libraryStrip) m_libraryStrip->Enable(enable);
    if (m_imagePanel) m_imagePanel->EnableControls(enable);
    m_firstStrip->EnableButtons(enable);
    m_secondStrip->EnableButtons(enable);
    if (TopBarEnabler()) TopBarEnabler()(enable);
}

bool CDeviceMainDlg::OnPageEnter() {
    AssertUiThread();
    if (m_linkLeft.load()) {
        // The device restarted under the link settings saved while the window
        // was hidden: home, as after such a save in view; the worker stays stopped.
        PostHome();
        return true;
    }
    // A window that was only hidden (for the console or the monitoring page)
    // comes back with a worker: the one its leave stopped has ended first.
    if (m_online && m_worker.Stopped()) {
        while (!m_worker.Finished()) {
            if (wxTheApp) wxTheApp->Yield(true);
            m_worker.WaitFinished(std::chrono::milliseconds(10));
        }
        if (m_cmd->Connection()) m_cmd->Connection()->SetAbort(false);
        m_abort = 0;
        m_liveHeld = false;
        m_worker.Restart(*this);
    }
    if (m_rightPane) m_rightPane->OnPageEnter();
    if (m_imagePanel && m_imagePanelShown) m_imagePanel->OnPageEnter();
    return true;
}

// ----------------------------------------------------------------------------- messages

void CDeviceMainDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (OnQuickMessage(e)) return;
    switch (e.GetMessage()) {
    case WM_SKIN_BUTTON_CLICK: {
        const auto* at = reinterpret_cast<const ScreenPoint*>(e.GetLParam());
        wxPoint point;
        if (at) point = wxPoint(at->x, at->y);
        OnSkinButton(int(e.GetWParam()), at ? &point : nullptr);
        break;
    }
    case WM_DEVICE_SAVE_DONE:
        OnSaveDone();
        break;
    case WM_TAG_PANEL_ENABLE:
        if (m_tagPanel) m_tagPanel->PanelWindow()->Enable(e.GetLParam() != 0);
        break;
    case kMsgShowSetting:
        OnShowSetting(e.GetWParam() ? *reinterpret_cast<const wxString*>(e.GetWParam()) : wxString(),
                      reinterpret_cast<CCmdNameXmlInfo*>(e.GetLParam()));
        break;
    case WM_LIBRARY_SHOW_SET:
        // The pages show the chosen set, or the device's current settings.
        if (m_library) m_library->ShowConfiguration(e.GetLParam() == kCurrentSettingsIndex ? -1 : int(e.GetLParam()));
        break;
    case WM_LIBRARY_VIEW_CHANGED:
        if (m_libraryView) m_libraryView->FillSourceList();
        break;
    case WM_LIBRARY_SELECT_CHANGED:
        if (m_libraryStrip) m_libraryStrip->Fill();
        break;
    case WM_LIBRARY_REFRESH:
        if (m_libraryView) m_libraryView->RefreshCells();
        break;
    case WM_REGION_MODE_CHANGED:
        OnRegionModeChanged(int(e.GetWParam()));
        break;
    case WM_REGION_DISPLAY:
        OnRegionDisplay(e.GetWParam() != 0, e.GetLParam() != 0);
        break;
    case WM_IMAGE_ROI_CHANGED:
        // The panel asks for the image format when it reads an image; the aiming
        // position it asks once, so that question is asked again.
        if (m_imagePanel) m_imagePanel->ForgetAimingPosition();
        break;
    default:
        e.Skip();
        break;
    }
}

void CDeviceMainDlg::OnRegionModeChanged(int mode) {
    AssertUiThread();
    // The multi-region mode works on the global region model: it must exist and
    // hold the value its regions give.
    if (mode == 3) CCadmriMnt::Instance().BuildValue();
    if (!m_imagePanel) return;
    // The toolbar's region indicator shows in the multi-region mode only; the
    // toolbar is placed again for its new width.
    m_imagePanel->SetMultiRegionMode(mode == 3);
    m_imagePanel->RefreshRegionOverlays();
}

void CDeviceMainDlg::OnRegionDisplay(bool show, bool dropSelection) {
    AssertUiThread();
    if (m_imagePanel) m_imagePanel->ShowRegionFrame(show, dropSelection);
}

long CDeviceMainDlg::SendViewMessage(int message, long wParam, long lParam) {
    if (wxThread::IsMain()) SendPrivateMessage(this, message, wParam, lParam);
    else PostPrivateMessage(this, message, wParam, lParam);
    return 0;
}

void CDeviceMainDlg::OnShowSetting(const wxString& pageName, CCmdNameXmlInfo* item) {
    AssertUiThread();
    if (pageName.empty() || !m_leftPane) return;
    CCfgTitlePanelMntInfo& list = m_leftPane->TitlePanel()->List();
    CCfgTitlePanelInfo* node = list.SelectByPageName(pageName);
    if (!node) return;
    Refresh();
    auto focus = [item] {
        if (item && item->m_control)
            if (auto* control = dynamic_cast<CControlBase*>(item->m_control)) control->FocusValue();
    };
    CCfgTitlePanelInfo* quick = node;
    while (quick && quick->m_quick == 0) quick = quick->m_parent;
    if (quick) {
        // A quick entry's page is shown by the quick view: that view first (with
        // its top-bar button), then the entry's tab, then the row.
        if (!m_quickRight) return;
        if (m_view != kViewQuickSettings) {
            if (g_mainWindow) SendPrivateMessage(g_mainWindow, WM_SKIN_BUTTON_CLICK, kViewQuickSettings, 0);
            else SetPageCommand(kViewQuickSettings);
        }
        if (quick == m_leftPane->m_quickEntry1) m_quickRight->ShowScopePage();
        else if (quick == m_leftPane->m_quickEntry2) m_quickRight->ShowGlobalPage();
        focus();
        return;
    }
    focus();
    const int settingsView = m_online ? int(kViewSettings) : int(kViewOfflineSettings);
    if (m_view != settingsView && g_mainWindow) PostPrivateMessage(g_mainWindow, WM_SKIN_BUTTON_CLICK, settingsView, 0);
}

// ----------------------------------------------------------------------------- commands

void CDeviceMainDlg::ShowMessage(const wxString& text) { UiServices().MessageBox(text, wxT("Vendrix"), MB_OK); }

void CDeviceMainDlg::OnSkinButton(int id, const wxPoint* at) {
    AssertUiThread();
    switch (id) {
    case ID_OPEN_FILE:
        LoadSettingsFile();
        break;
    case ID_SAVE_FILE:
        SaveSettingsFile();
        break;
    case ID_COMMAND_SEARCH:
        ShowCommandSearch();
        break;
    case ID_DEFAULTS: {
        if (!m_online) break;
        const std::vector<std::pair<int, wxString>> items = {
            {ID_LOAD_FACTORY, TranslateText(wxT("ID_CFGMAINDLG_DEFAULT"), wxString(L"加载出厂"))},
            {ID_LOAD_USER, TranslateText(wxT("ID_CFGMAINDLG_LOAD_USERDEF"), wxString(L"加载用户"))},
            {ID_SAVE_USER, TranslateText(wxT("ID_CFGMAINDLG_SAVE_USERDEF"), wxString(L"保存用户默认"))}};
        ShowStripMenu(items, at);
        break;
    }
    case ID_EXPORT_MENU: {
        // The settings as a file, the setting-code sheet as a picture, or printed.
        const std::vector<std::pair<int, wxString>> items = {
            {ID_EXPORT_SETTINGS, TranslateText(wxT("ID_MENU_EXPORT_CFG"), wxString(L"导出配置"))},
            {ID_EXPORT_CODES, TranslateText(wxT("ID_MENU_EXPORT_CODES"), wxString(L"导出设置码"))},
            {ID_PRINT_CODES, TranslateText(wxT("ID_MENU_EXPORT_PRINT"), wxString(L"打印设置码"))}};
        ShowStripMenu(items, at);
        break;
    }
    case ID_SAVE_DEVICE:
        if (m_online) SaveToDevice();
        break;
    case ID_DEVICE_LOG:
        ShowDeviceLog();
        break;
    case ID_BATCH_DATA:
        if (m_online) RunBrisyncDlg(this, m_cmd.get(), [this](const wxString& text) { QueueLiveCommand(text); });
        break;
    case ID_PRINT_CODES:
        PrintSettingCodeSheet();
        break;
    default:
        break;
    }
}

void CDeviceMainDlg::ShowStripMenu(const std::vector<std::pair<int, wxString>>& items, const wxPoint* at) {
    const wxPoint point = at ? *at : wxGetMousePosition();
    // Shown once the button's click is over: a menu that takes the pointer
    // while the button still holds it leaves the next click to nobody.
    CallAfter([this, point, items] {
        if (const int chosen = DeviceWindowPrompts().ShowDefaultsMenu(this, point, items)) OnCommandId(chosen);
    });
}

void CDeviceMainDlg::OnCommandId(int id) {
    AssertUiThread();
    switch (id) {
    case ID_LOAD_FACTORY:
        AskFactoryDefaults();
        break;
    case ID_LOAD_USER:
        AskUserDefaults();
        break;
    case ID_SAVE_USER:
        if (m_online && !RefuseWhileSaving()) m_worker.Request(DeviceRequest::SaveUserDefaults);
        break;
    case ID_EXPORT_SETTINGS:
        SaveSettingsFile();
        break;
    case ID_EXPORT_CODES:
        SaveSettingCodeSheet();
        break;
    case ID_PRINT_CODES:
        PrintSettingCodeSheet();
        break;
    case ID_LIBRARY_ENABLE:
        ShowLibraryEnable();
        break;
    default:
        break;
    }
}

void CDeviceMainDlg::LoadSettingsFile() {
    if (RefuseWhileSaving()) return;
    const wxString path = DeviceWindowPrompts().ChooseSettingsFile(this, false);
    if (path.empty()) return;
    if (!m_cmd->LoadFromFile(path)) {
        // What was wrong with the file (a value that would add commands, say) follows the message.
        wxString text = TranslateText(wxT("ID_DEVICE_DLG_OPEN_CFG_ERROR"), wxString(L"配置文件错误!"));
        for (const wxString& failure : m_cmd->GetFailureList()) text += wxT("\n") + failure;
        ShowMessage(text);
        return;
    }
    {
        // The file's values only change the items (and the undo list): they reach
        // the device with the next save to it, as typed values do.
        CUndoMntCmd::PreviewHold held(m_cmd->UndoList());
        m_cmd->ApplyLoadedValuesToItems();
        // A file with a library took its values into the sets: the rows of the
        // chosen set show them again.
        if (m_library && g_currentConfigIndex != kCurrentSettingsIndex)
            m_library->ShowConfiguration(g_currentConfigIndex);
    }
    DeviceWindowPrompts().ShowTimedMessage(this, TranslateText(wxT("ID_DEVICE_LOAD_SUCCESS"), wxString(L"导入配置成功")),
                                           5);
}

void CDeviceMainDlg::SaveSettingsFile() {
    if (RefuseWhileSaving()) return;
    wxString message;
    if (!m_cmd->ValidateCropBounds(message)) {
        ShowMessage(message);
        return;
    }
    const wxString path = DeviceWindowPrompts().ChooseSettingsFile(this, true);
    if (path.empty()) return;
    // A file that could not be written must not pass for a saved one.
    if (!m_cmd->SaveToFile(path))
        ShowMessage(TranslateText(wxT("ID_SAVE_FILE_ERROR"), wxString(L"保存配置文件失败!")) + wxT("\n") + path);
}

void CDeviceMainDlg::AskFactoryDefaults() {
    if (!m_online || RefuseWhileSaving()) return;
    if (UiServices().MessageBox(TranslateText(wxT("ID_TEXT_DEFAULT_PWD_INFO1"),
                                              wxString(L"恢复出厂默认,接口类型等会恢复默认,是否确定?")),
                                wxT("Vendrix"), MB_OKCANCEL) == IDOK)
        m_worker.Request(DeviceRequest::FactoryDefaults);
}

void CDeviceMainDlg::AskUserDefaults() {
    if (!m_online || RefuseWhileSaving()) return;
    if (UiServices().MessageBox(TranslateText(wxT("ID_CFGMAINDLG_LOAD_USERDEF_INFO"),
                                              wxString(L"加载用户默认,接口类型等会恢复默认,是否确定?")),
                                wxT("Vendrix"), MB_OKCANCEL) == IDOK)
        m_worker.Request(DeviceRequest::UserDefaults);
}

void CDeviceMainDlg::ShowCommandSearch() {
    if (!m_search) return;
    wxBusyCursor busy;
    m_search->ShowAt(wxGetMousePosition());
}

void CDeviceMainDlg::PlaceNearCursor(wxWindow* dialog) {
    if (!dialog) return;
    const wxPoint cursor = ScreenToClient(wxGetMousePosition());
    const wxSize size = dialog->GetSize(), client = GetClientSize();
    const PopupPlace p = PlaceNearCursorAt(cursor.x, cursor.y, size.x, size.y, client.x, client.y);
    dialog->Move(ClientToScreen(wxPoint(p.x, p.y)));
    dialog->Show();
}

// ----------------------------------------------------------------------------- saving

void CDeviceMainDlg::SaveToDevice() {
    AssertUiThread();
    if (m_runningSave) {
        m_saveAgain = true;
        return;
    }
    CPageMntXmlInfo* pages = m_cmd->GetPageDescription();
    if (!m_kbwporLooked) {
        m_kbwporItem = pages->FindCommand(wxT("KBWPOR"));
        m_kbwporLooked = true;
    }
    wxString message;
    if (!m_cmd->ValidateCropBounds(message)) {
        ShowMessage(message);
        return;
    }
    m_interfaceChanged = false;
    m_returnHome = false;
    auto changed = [](const CCmdNameXmlInfo* item) { return item && item->m_currentValue != item->m_savedValue; };
    bool interface13 = false;
    SaveCheckInput in;
    in.interfaceChanged = m_cmd->CheckInterfaceChange(interface13);
    in.serialChanged = !in.interfaceChanged && m_cmd->HasSerialSettingChange();
    const CCmdNameXmlInfo* interf = pages->FindCommand(wxT("INTERF"));
    in.hasInterfItem = interf != nullptr;
    if (interf) in.interfValue = interf->m_currentValue;
    in.kbwporChanged = changed(m_kbwporItem);
    in.network = m_record && m_record->connectionType == kConnectionNetwork;
    in.bocusbChanged = changed(pages->FindCommand(wxT("BOCUSB")));
    const SavePrompt prompt = SavePromptFor(in);
    if (prompt.Asks()) {
        if (UiServices().MessageBox(TranslateText(prompt.key, prompt.text), wxT("Vendrix"), MB_OKCANCEL) != IDOK) return;
        m_interfaceChanged = prompt.interfaceChanged;
        m_returnHome = prompt.returnHome;
    }
    // The worker reads no item while the user may edit: what it writes is taken here.
    auto job = std::make_shared<SaveJob>();
    job->plan = m_cmd->TakeWritePlan();
    {
        std::lock_guard<std::mutex> hold(m_saveLock);
        m_queuedSave = job;
    }
    m_runningSave = job;
    m_worker.Request(DeviceRequest::Save);
}

void CDeviceMainDlg::ApplySavedValues() {
    // Edits made while the save ran stay edits: the values read again become the
    // items' device values, and the edited values wait for the next save.
    struct Kept {
        CCmdNameXmlInfo* item;
        wxString value, display;
    };
    std::vector<Kept> kept;
    for (CCmdNameXmlInfo* item : m_cmd->UndoList().GetItems())
        kept.push_back({item, item->m_currentValue, item->m_displayText});
    m_cmd->ApplyValueMapToItems(false, nullptr);
    for (const Kept& k : kept) {
        if (k.item->m_currentValue != k.value) {
            k.item->m_currentValue = k.value;
            k.item->m_displayText = k.display;
            if (k.item->m_control) k.item->m_control->ShowCurrentValue();
        }
        k.item->RefreshChangedMark();
    }
    if (m_libraryStrip) m_libraryStrip->Fill();
    if (m_library && g_currentConfigIndex != kCurrentSettingsIndex) m_library->ShowConfiguration(g_currentConfigIndex);
}

void CDeviceMainDlg::OnSaveDone() {
    AssertUiThread();
    ApplySavedValues();
    ShowMessage(TranslateText(wxT("ID_SAVE_OK"), wxString(L"保存成功!")));
}

void CDeviceMainDlg::PostHome() {
    if (g_mainWindow) PostPrivateMessage(g_mainWindow, WM_SKIN_BUTTON_CLICK, kHomeButton, 0);
}

void CDeviceMainDlg::RunPendingSave() {
    std::shared_ptr<SaveJob> job;
    {
        std::lock_guard<std::mutex> hold(m_saveLock);
        job = std::move(m_queuedSave);
    }
    if (!job) return;
    // The device restarts its link after such a save: its scan monitor goes off
    // first. A save the user was not asked about may change the link too (the
    // USB channel beside an interface setting).
    const bool linkChanges = job->plan.linkChange || job->plan.usbChange || job->plan.serialChange;
    if (m_interfaceChanged.load() || linkChanges)
        if (CImageOptDlg* panel = m_imagePanel) panel->StopScanMonitor();
    job->ok = m_cmd->SendWritePlan(job->plan, false, true, false);
    job->home = job->ok && (job->plan.linkChange || m_returnHome);
    // Before the pass goes on to the live queue: what was edited while the save
    // ran is not tried over the link the device is leaving.
    if (job->home) m_linkLeft.store(true);
    if (!job->ok) job->failure = SaveFailureText(m_cmd->GetFailureList());
    job->sent.store(true, std::memory_order_release);
    // The items, the value map and the windows are the user-interface thread's.
    CallAfter([this, job] { FinishSave(job); });
}

void CDeviceMainDlg::FinishSave(const std::shared_ptr<SaveJob>& job) {
    AssertUiThread();
    if (m_closing || job->finished || !job->sent.load(std::memory_order_acquire)) return;
    job->finished = true;
    if (m_runningSave == job) m_runningSave.reset();
    m_cmd->FinishWritePlan(job->plan);
    // The user leaves: what is still changed is offered by the leave's question.
    if (m_leaving) m_saveAgain = false;
    if (!job->ok) {
        // What the device answered after the write is its state all the same.
        if (job->plan.reread) ApplySavedValues();
        ShowMessage(job->failure);  // the changes stay for the next save
    } else if (job->home) {
        // A leave under way goes on without a question; left for another page, the
        // window is only hidden and goes home when it is shown again.
        if (!m_leaving) PostHome();
        return;
    } else {
        OnSaveDone();
    }
    if (m_saveAgain) {
        m_saveAgain = false;
        SaveToDevice();
    }
}

int32_t CDeviceMainDlg::FinishPendingSaveTask(intptr_t window, WaitCancelFlag*, WaitProgress*) {
    // On the worker, after the pass that may be sending the save: a save still
    // queued goes now, so that the leave waits for it once.
    reinterpret_cast<CDeviceMainDlg*>(window)->RunPendingSave();
    return 1;
}

void CDeviceMainDlg::FinishRunningSave(bool showWait) {
    const std::shared_ptr<SaveJob> job = m_runningSave;
    if (!job) return;
    m_leaving = true;
    // The worker must come back to its passes to take the save, or the leave's task.
    const int32_t abortBefore = m_abort.load();
    const bool waits = !job->sent.load(std::memory_order_acquire);
    if (waits) EndReadTests();
    if (!job->sent.load(std::memory_order_acquire) && showWait && !m_worker.Stopped()) {
        CWaitDlg wait(g_mainWindow ? g_mainWindow : GetParent());
        wait.SetRunner(m_cmd.get());
        wait.SetTask(&FinishPendingSaveTask, reinterpret_cast<intptr_t>(this));
        wait.ShowModal();
    }
    // A worker told to stop sends the save in the pass it is in or has ended.
    while (!job->sent.load(std::memory_order_acquire) && !m_worker.Finished()) {
        if (wxTheApp) wxTheApp->Yield(true);
        m_worker.WaitFinished(std::chrono::milliseconds(10));
    }
    if (job->sent.load(std::memory_order_acquire)) {
        FinishSave(job);
    } else {
        // The worker ended before it took the save: nothing was written, and the
        // changes are still changes.
        {
            std::lock_guard<std::mutex> hold(m_saveLock);
            if (m_queuedSave == job) m_queuedSave.reset();
        }
        if (!m_closing) m_cmd->FinishWritePlan(job->plan);
    }
    if (m_runningSave == job) m_runningSave.reset();
    m_leaving = false;
    // The leave may still be cancelled: later tests are not cut short.
    if (waits) m_abort = abortBefore;
}

void CDeviceMainDlg::EndReadTests() {
    AssertUiThread();
    m_abort = 1;
    if (m_imagePanel && m_imagePanel->LiveRunning()) {
        m_imagePanel->SetLiveFlag(false);
        m_imagePanel->NotifyLiveState();
    }
    const bool test = m_readTests.automatic.exchange(false) | m_readTests.debug.exchange(false);
    const bool trigger = m_readTests.trigger.exchange(false);
    // A test asked for while the save ran has not begun on the worker and will
    // never report its end: the pane is told here (the report of a test that did
    // run says the same again).
    if (test) OnReadTestEnded(false);
    if (trigger) OnReadTestEnded(true);
}

bool CDeviceMainDlg::RefuseWhileSaving() {
    if (!m_runningSave && !m_cmd->SaveRunning()) return false;
    ShowMessage(CSaveCfg::SaveRunningText());
    return true;
}

bool CDeviceMainDlg::RunDefaultsCommand(const wxString& command) {
    wxString value;
    bool got = false;
    const int8_t status = m_cmd->QueryValueStatus(command, value, &got, wxT("@"));
    if (!got || status == 1) return false;
    m_cmd->UndoList().Clear();
    // The message shows before the main window leaves for the home page.
    ShowMessage(TranslateText(wxT("ID_CFG_MAIN_ERROR_RETURN"), wxString(L"参数改变,将退到主界面!")));
    PostHome();
    return true;
}

void CDeviceMainDlg::RunSaveUserDefaults() {
    wxString value;
    bool got = false;
    if (m_cmd->QueryValue(wxT("CUSSAV"), wxEmptyString, value, &got, wxT("@"), true))
        ShowMessage(TranslateText(wxT("ID_SAVE_USER_OK"), wxString(L"保存用户默认成功!")));
    else
        ShowMessage(TranslateText(wxT("ID_SAVE_USER_ERROR"), wxString(L"保存用户默认失败!")));
}

// ----------------------------------------------------------------------------- worker steps

bool CDeviceMainDlg::Reconnect() { return false; }

bool CDeviceMainDlg::RunPendingWait() {
    bool worked = false;
    // Back from standby: a serial or USB link is opened anew (network links reconnect themselves).
    if (g_reconnectFlag.exchange(0) && m_record && m_record->connectionType != kConnectionNetwork) {
        m_cmd->CloseDevice(0);
        m_cmd->OpenDevice(m_record.get(), 0);
        worked = true;
    }
    return m_cmd->RunPendingWait() || worked;
}

void CDeviceMainDlg::RunRequest(DeviceRequest request) {
    switch (request) {
    case DeviceRequest::Save:
        RunPendingSave();
        break;
    case DeviceRequest::FactoryDefaults:
        if (!RunDefaultsCommand(wxT("FACDEF")))
            ShowMessage(TranslateText(wxT("ID_LOAD_DEFAULT_ERROR"), wxString(L"导入出厂默认失败!")));
        break;
    case DeviceRequest::UserDefaults:
        if (!RunDefaultsCommand(wxT("CUSDEF")))
            ShowMessage(TranslateText(wxT("ID_LOAD_USER_ERROR"), wxString(L"导入用户默认失败!")));
        break;
    case DeviceRequest::SaveUserDefaults:
        RunSaveUserDefaults();
        break;
    case DeviceRequest::SelfLearning: {
        int32_t outcome = -1;
        g_learningProgress = 0;
        RunSelfLearning(outcome);
        PostPrivateMessage(this, WM_SELF_LEARNING_DONE, 0, outcome);
        break;
    }
    default:
        break;
    }
}

void CDeviceMainDlg::QueueCommand(const wxString& text) { QueueLiveCommand(text); }

size_t CDeviceMainDlg::LiveCommandsSent() const {
    return m_liveSent.load() + (m_imagePanel ? m_imagePanel->CommandsSent() : 0);
}

void CDeviceMainDlg::QueueLiveCommand(const wxString& text) {
    if (m_liveHeld.load() || !m_online) return;
    if (m_imagePanel) {
        m_imagePanel->QueueCommand(text);
        m_worker.Wake();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_liveLock);
        m_live.push_back(text);
    }
    m_worker.Wake();
}

bool CDeviceMainDlg::PollImagePanel() {
    if (m_linkLeft.load()) return false;
    if (CImageOptDlg* panel = m_imagePanel) {
        panel->PollDevice();
        return panel->LastStepWorked();
    }
    wxString text;
    {
        std::lock_guard<std::mutex> guard(m_liveLock);
        if (m_liveHeld.load() || m_live.empty()) return false;
        text = m_live.front();
        m_live.pop_front();
    }
    int n = 0;
    bool got = false;
    m_cmd->SendCommand(text.wc_str(), L"", &n, &got, false);
    ++m_liveSent;
    return true;
}

// ----------------------------------------------------------------------------- leaving

bool CDeviceMainDlg::QueryLeave(int) {
    AssertUiThread();
    if (!m_online) return true;
    // A save still running ends first; the question is about what it left changed.
    FinishRunningSave(true);
    if (m_linkLeft.load()) {
        // A save changed the link, during this leave, before it or while the
        // window was hidden: nothing can be asked about or written back over the
        // link the device has left, and rows edited meanwhile go with the window.
        m_cmd->UndoList().Clear();
        return true;
    }
    const auto& changed = m_cmd->UndoList().GetItems();
    // Changed library sets are listed as one entry with the whole library.
    const wxString libraryText = m_library && m_library->AnyChanged() ? m_library->EncodeAll() : wxString();
    if (changed.empty() && libraryText.empty()) return true;
    std::vector<UndoSaveRow> rows;
    for (CCmdNameXmlInfo* item : changed) rows.push_back({item->GetCaption(), item->GetValueText(item->m_currentValue)});
    if (!libraryText.empty())
        rows.push_back({TranslateText(wxT("ID_TEXT_SETTINGS_MUL_CFG"), wxString(L"多组配置")), libraryText});
    const int answer = DeviceWindowPrompts().AskToKeepChanges(this, rows);
    if (answer != CUndoSaveInfoDlg::kResultYes && answer != CUndoSaveInfoDlg::kResultNo) return false;
    m_abort = 1;
    // The live image and any read test end before the changes are written.
    if (m_imagePanel) m_imagePanel->SetLiveFlag(false);
    for (std::atomic<bool>* flag : {&m_readTests.automatic, &m_readTests.debug, &m_readTests.trigger}) *flag = false;
    {
        std::lock_guard<std::mutex> guard(m_liveLock);
        m_live.clear();
    }
    LeaveTaskState state;
    state.cmd = m_cmd.get();
    state.writeNew = answer == CUndoSaveInfoDlg::kResultYes;
    {
        CWaitDlg wait(g_mainWindow ? g_mainWindow : GetParent());
        wait.SetRunner(m_cmd.get());
        wait.SetTask(&LeaveTask, reinterpret_cast<intptr_t>(&state));
        wait.ShowModal();
    }
    // The device did not take everything: say what before the window goes.
    if (!state.failure.empty()) ShowMessage(state.failure);
    m_cmd->UndoList().Clear();
    return true;
}

bool CDeviceMainDlg::OnPageLeave() {
    AssertUiThread();
    // The link is never aborted under a save: the save ends first.
    FinishRunningSave(true);
    m_abort = 1;
    // A running read test ends; the worker gets a moment to see each flag go down.
    for (std::atomic<bool>* flag : {&m_readTests.automatic, &m_readTests.debug, &m_readTests.trigger})
        if (flag->exchange(false)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_liveHeld = true;
    if (m_rightPane) m_rightPane->OnPageLeave();
    if (m_imagePanel) {
        m_imagePanel->SetLiveFlag(false);
        // The device stops streaming before the window lets it go; the worker sends
        // the switch-off while the wait dialog shows. Nothing goes over a link the
        // device has left after a save.
        if (m_online && m_imagePanel->ScanMonitorOn() && !m_worker.Stopped() && !m_linkLeft.load()) {
            CWaitDlg wait(g_mainWindow ? g_mainWindow : GetParent());
            wait.SetRunner(m_cmd.get());
            wait.SetTask(&StopScanMonitorTask, reinterpret_cast<intptr_t>(m_imagePanel));
            wait.ShowModal();
        }
        m_imagePanel->OnPageLeave();
    }
    if (m_cmd->Connection()) m_cmd->Connection()->SetAbort(true);
    m_worker.Stop();
    return true;
}
