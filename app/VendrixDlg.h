#pragma once
// The program's one top-level window: borderless, with its own 2-pixel frame and
// edge resizing, three strips at the top (title, pages, window buttons) and one page
// below them. Commands, menus, page switching and the lock are the dispatcher's
// (MainDispatcher.h); this window is its host.
#include "shell/LanguageXmlInfo.h"
#include "app/BatchHostEntry.h"
#include "app/DeviceChangeMonitor.h"
#include "app/MainDispatcher.h"
#include "app/MainWindow.h"
#include "app/WindowPage.h"
#include "connection/QXDataStreamMnt.h"
#include "devicewindow/DeviceMainDlg.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/weakref.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CMenuEx;
class CMenuExPopup;
class CPrivateMessageEvent;

// The page shown while the device list is not built yet: an empty home page that
// keeps the auto-refresh flag and counts the refresh requests it is sent.
class CHomePagePlaceholder : public CHalvorBasePage {
public:
    explicit CHomePagePlaceholder(wxWindow* parent);
    bool m_autoRefresh = true;
    int m_refreshRequests = 0;
    int m_lastRefreshDelay = -1;
    // Home page content (device list): made by the installed factory, fills this
    // page and receives its refresh requests.
    static void SetContentFactory(std::function<wxWindow*(wxWindow* parent)> factory);
    wxWindow* m_content = nullptr;
};

// The device window as the dispatcher sees it: destroying it destroys the window
// (and with it the device's worker and connection).
class CDeviceWindowPage : public CWindowPage {
public:
    explicit CDeviceWindowPage(CHalvorBase* page) : CWindowPage(page), m_window(page->Window()) {}
    ~CDeviceWindowPage() override { DestroyWindow(); }
    bool HasWindow() const override { return m_window.get() != nullptr; }
    void Show(bool on) override {
        if (m_window) m_window->Show(on);
    }
    bool QueryLeave(int reason) override { return !m_window || CWindowPage::QueryLeave(reason); }
    void OnPageLeave() override {
        if (m_window) CWindowPage::OnPageLeave();
    }
    void DestroyWindow() override {
        if (wxWindow* w = m_window.get()) {
            m_window = nullptr;
            delete w;
        }
    }
    CSaveCfg* CommandObject() override {
        auto* window = dynamic_cast<CDeviceMainDlg*>(m_window.get());
        return window ? &window->Command() : nullptr;
    }
    CDeviceMainDlg* DeviceDialog() const { return dynamic_cast<CDeviceMainDlg*>(m_window.get()); }

private:
    wxWeakRef<wxWindow> m_window;
};

// Makes the configuration window of a device in the page area (null when the
// read failed; `readFailure` then says why).
using DeviceWindowFactory = std::function<CHalvorBase*(wxWindow* parent, const DeviceRecordPtr& record, bool online,
                                                       int command, int* readFailure)>;

class CVendrixDlg : public CHalvorBaseDlg, public IMainHost, public IMainWindow {
public:
    CVendrixDlg();
    ~CVendrixDlg() override;

    // The dialog initialisation: texts, catalogue, fonts, strips, home page, device watch.
    bool OnInitDialog();
    void CreateFonts();
    bool LoadResources();
    void CreateButtons();
    void CreateHomePage();
    void RecalcLayout() override;
    void SetFullScreen(bool on) override;
    void OnMainPlacement(intptr_t wParam);
    void OnDeviceChange(DeviceChange change, const std::string& devnode = std::string());
    void UpdateButtonVisibility(bool quick) { m_dispatcher.UpdateButtonVisibility(quick); }
    void RefreshConfigLibraryButton();
    // IMainWindow
    wxWindow* AsWindow() override { return this; }
    CLanguageXmlInfo& TextTable() override { return m_language; }
    void RegisterTool(int id, std::function<int()> run) override;
    CSaveCfg* DeviceCommand() override { return m_devicePage ? m_devicePage->CommandObject() : nullptr; }
    int OpenDeviceWindow(const DeviceRecordPtr& record, bool online, int command) override {
        return m_dispatcher.OpenDeviceWindow(record, online, command);
    }
    void SetGroupPage(CHalvorBase* page) override;

    // Fonts 1..9 of the main window (1 the large normal font).
    const wxFont& Font(int number) const { return m_fonts[number - 1]; }
    CMainDispatcher& Dispatcher() { return m_dispatcher; }
    CSkinButtonsStatic* TitleStrip() const { return m_titleStrip; }
    CSkinButtonsStatic* PageStrip() const { return m_pageStrip; }
    CSkinButtonsStatic* WindowStrip() const { return m_windowStrip; }
    CHomePagePlaceholder* HomePlaceholder() const { return m_home; }
    bool IsMaximisedFlag() const { return m_maximised; }
    wxRect PageArea() const { return m_pageArea; }
    int PageStripHeight() const { return m_pageStripHeight; }
    const CMenuEx* LastMenu() const { return m_menus.empty() ? nullptr : m_menus.back().menu.get(); }
    CMenuExPopup* LastPopup() const { return m_menus.empty() ? nullptr : m_menus.back().shown; }
    bool DeviceWatchRunning() const { return m_deviceMonitor.Running(); }

    // IMainHost
    IMainPage* HomePage() override { return m_homePage.get(); }
    IMainPage* GroupPage() override { return m_groupPage.get(); }
    IMainPage* DeviceWindow() override { return m_devicePage.get(); }
    IMainPage* BatchPage() override { return m_batch.Page(); }
    void DeleteDeviceWindow() override { m_devicePage.reset(); }
    // The program installs the configuration window's factory (none: no device window).
    static void SetDeviceWindowFactory(DeviceWindowFactory factory);
    // The views of a device come with the configuration window's factory; which
    // of them a device offers the page kind's visibility rules decide.
    bool IsToolAvailable(int id) override {
        return m_tools.count(id) != 0 ||
               ((id == IDB_DEVICE_PARAMETERS || id == IDB_OFFLINE_CFG || id == IDB_DEVICE_QUICK ||
                 id == IDB_DEVICE_LIBRARY) &&
                HasDeviceWindowFactory()) ||
               (id == IDB_MONITORING && kMonitoringBuilt);
    }
    static bool HasDeviceWindowFactory();
    void ShowMenu(int menuId, const std::optional<ScreenPoint>& at) override;
    void Minimise() override { Iconize(true); }
    void PostPlacement(int wParam) override;
    void CloseWindow() override { Close(); }
    int AskAdministratorPassword() override;
    void RunPasswordEdit() override;
    void SaveLock(bool locked) override;
    int RunTool(int command) override;
    // Asks which devices to watch and makes a new monitoring page for them (the
    // page made before goes); null when the choice was cancelled.
    IMainPage* OpenMonitoringPage() override;
    // How the devices to watch are chosen (tests answer without the modal dialog):
    // false when cancelled.
    static void SetMonitoringChooser(std::function<bool(wxWindow* parent, DeviceRecordList& chosen)> chooser);
    CHalvorBase* MonitoringPage() const { return m_monitorPage; }
    // With a device page current the device's console window runs modally (through
    // the opener the configuration window installs); otherwise the port console
    // page is made once and shown.
    IMainPage* OpenCommandConsole() override;
    void SetDeviceConsoleOpener(std::function<void(wxWindow* parent)> opener) {
        m_deviceConsoleOpener = std::move(opener);
    }
    IMainPage* OpenBatchPage() override { return m_batch.Open(this); }
    CBatchHostEntry& Batch() { return m_batch; }
    IMainPage* CreateDeviceWindow(const DeviceRecordPtr& record, bool online, int command,
                                  int* readFailure) override;
    void ShowError(const std::vector<std::pair<wxString, wxString>>& keysAndDefaults) override;
    // The serial console opens as a page once it exists (false: no page change).
    bool OpenCommandConsoleWindow() { return OpenCommandConsole() != nullptr; }
    void OpenHelpFile() override { CHalvorBase::OpenHelpFile(); }
    void RunAbout() override;
    // The open device window's device: not an RFID reader (false without a record),
    // and a configuration library with at least one set read from it.
    bool DeviceIsNotRfidReader() override;
    bool DeviceLibraryHasEntries() override;
    void ShowButton(int id, bool shown) override;
    void SelectButton(int id) override;
    void EnablePageStrip(bool on) override {
        m_pageStrip->Enable(on);
        if (on) m_pageStrip->Refresh();
    }
    void RelayoutPageStrip() override { m_pageStrip->LayoutButtons(); }
    void SetHomeAutoRefresh(bool on) override { m_home->m_autoRefresh = on; }
    void PostHomeRefresh(int delayMs) override;
    void RequestDiscoveryNow() override;

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void OnMenu(wxCommandEvent& e);
    void OnClose(wxCloseEvent& e);
    void OnPaint(wxPaintEvent& e);
    void OnMouse(wxMouseEvent& e);
    void OnDestroy();

    wxFont m_fonts[9];
    CSkinButtonsStatic* m_titleStrip = nullptr;
    CSkinButtonsStatic* m_pageStrip = nullptr;
    CSkinButtonsStatic* m_windowStrip = nullptr;
    int m_windowStripWidth = 146;
    int m_titleStripHeight = 40;
    int m_pageStripHeight = 56;
    CLanguageXmlInfo m_language;
    CDeviceChangeMonitor m_deviceMonitor;
    CBatchHostEntry m_batch;
    wxRect m_pageArea;
    CHomePagePlaceholder* m_home = nullptr;
    std::unique_ptr<CWindowPage> m_homePage;
    std::unique_ptr<CDeviceWindowPage> m_devicePage;
    // Like the device window, the group page is destroyed with its page object.
    std::unique_ptr<CDeviceWindowPage> m_groupPage;
    CMainDispatcher m_dispatcher{*this};
    bool m_devicePending = false;
    bool m_maximised = false;
    wxRect m_savedPlacement;
    wxRect m_savedFullScreenPlacement;
    // Menus shown, each kept while its pop-up window exists.
    struct ShownMenu {
        std::unique_ptr<CMenuEx> menu;
        wxWeakRef<wxWindow> popup;
        CMenuExPopup* shown = nullptr;
    };
    std::vector<ShownMenu> m_menus;
    std::map<int, std::function<int()>> m_tools;
    CHalvorBase* m_consolePage = nullptr;
    std::unique_ptr<CWindowPage> m_consolePageEntry;
    std::function<void(wxWindow* parent)> m_deviceConsoleOpener;
    CHalvorBase* m_monitorPage = nullptr;
    std::unique_ptr<CWindowPage> m_monitorPageEntry;
#ifdef VENDRIX_HAVE_BATCH_UI
    static constexpr bool kMonitoringBuilt = true;
#else
    static constexpr bool kMonitoringBuilt = false;
#endif
    // Edge resizing of the borderless window.
    int m_dragEdge = 0;
    wxPoint m_dragStart;
    wxRect m_dragRect;
    bool m_destroyed = false;
};
