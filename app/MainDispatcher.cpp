#include "app/MainDispatcher.h"

#include "connection/DeviceRecord.h"
#include "shell/UiServices.h"
#include "app/MainIds.h"

namespace {
bool IsBatchCommand(int id) {
    switch (id) {
    case ID_CMD_BATCH_RESTORE_FACTORY:
    case ID_CMD_BATCH_UPDATE_XML:
    case ID_CMD_BATCH_COPY_DEVICE:
    case ID_CMD_BATCH_COMPARE:
    case ID_CMD_BATCH_UPDATE:
    case ID_CMD_BATCH_UPDATE_NET:
    case ID_CMD_BATCH_UPDATE_XML_NET:
    case ID_CMD_DEVICE_LOG_UPLOAD:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool CMainDispatcher::PassLockGate(int id) {
    switch (LockGateStep(m_pageKind, id, m_locked)) {
    case GateStep::Pass:
        return true;
    case GateStep::PasswordEdit:
        m_host.RunPasswordEdit();
        return false;
    case GateStep::Lock:
        m_locked = true;
        m_host.SaveLock(true);
        m_host.ShowButton(IDB_LOCK, false);
        m_host.ShowButton(IDB_UNLOCK, ButtonAvailable(IDB_UNLOCK));
        m_host.RelayoutPageStrip();
        return false;
    case GateStep::Unlock:
        if (m_host.AskAdministratorPassword() == IDOK) {
            m_locked = false;
            m_host.SaveLock(false);
            m_host.ShowButton(IDB_LOCK, ButtonAvailable(IDB_LOCK));
            m_host.ShowButton(IDB_UNLOCK, false);
            m_host.RelayoutPageStrip();
        }
        return false;
    case GateStep::Stop:
        return false;
    case GateStep::AskPassword:
        return m_host.AskAdministratorPassword() == IDOK;
    }
    return false;
}

void CMainDispatcher::OnSkinButtonClick(int id, const std::optional<ScreenPoint>& at) {
    const int oldKind = m_pageKind;
    if (!PassLockGate(id)) return;

    IMainPage* next = nullptr;
    bool quick = false;
    IMainPage* device = m_host.DeviceWindow();
    switch (id) {
    case IDB_OFFLINE_CFG:
    case IDB_DEVICE_QUICK:
    case IDB_DEVICE_PARAMETERS:
    case IDB_DEVICE_LIBRARY:
        // The device window's own pages, only while it has a window.
        if (device && device->HasWindow()) {
            m_host.SetHomeAutoRefresh(false);
            m_host.SelectButton(id);
            device->SetPageCommand(id);
            next = device;
            if (id == IDB_OFFLINE_CFG) {
                m_pageKind = kPageOffline;
            } else {
                quick = m_host.DeviceIsNotRfidReader();
                m_pageKind = kPageDevice;
            }
        }
        break;
    case IDB_BATCH_MENU:
        m_host.ShowMenu(IDR_MENU_BATCH, at);
        break;
    case IDB_MINIMISE:
        m_host.Minimise();
        break;
    case IDB_CLOSE:
        if (!m_current || m_current->QueryLeave(0)) {
            m_pageKind = kPageHome;
            m_host.CloseWindow();
        }
        break;
    case IDB_MAXIMISE:
        m_host.PostPlacement(kPlacementMaximise);
        break;
    case IDB_RESTORE:
        m_host.PostPlacement(kPlacementRestore);
        break;
    case IDB_GROUP_PAGE:
        next = m_host.GroupPage();
        m_pageKind = kPageHome;
        m_host.SelectButton(id);
        m_host.SetHomeAutoRefresh(false);
        break;
    case IDB_HOME:
        if (m_current && !m_current->QueryLeave(0)) break;
        next = m_host.HomePage();
        m_pageKind = kPageHome;
        m_host.SelectButton(id);
        break;
    case IDB_OPTIONS_MENU:
        m_host.ShowMenu(IDR_MENU_OPTIONS, at);
        break;
    case IDB_HELP_MENU:
        m_host.ShowMenu(IDR_MENU_HELP, at);
        break;
    case IDB_MONITORING:
        if (m_pageKind != kPageMonitoring && m_host.IsToolAvailable(id)) {
            if (IMainPage* stats = m_host.OpenMonitoringPage()) {
                m_host.SetHomeAutoRefresh(false);
                m_pageKind = kPageMonitoring;
                next = stats;
                m_host.SelectButton(id);
            }
        }
        break;
    case IDB_TOOLS_MENU:
        m_host.ShowMenu(IDR_MENU_TOOLS, at);
        break;
    case ID_CMD_CONSOLE:
        if (m_host.IsToolAvailable(id)) {
            if (IMainPage* console = m_host.OpenCommandConsole()) {
                m_host.SetHomeAutoRefresh(false);
                next = console;
                m_pageKind = kPageTools;
            }
        }
        break;
    case ID_CMD_DEVICE_IMAGE_UPLOAD:
        if (device && m_host.IsToolAvailable(id)) m_host.RunTool(id);
        break;
    case ID_CMD_LOGIN:
    case ID_CMD_BARCODE_TOOL:
    case ID_CMD_QUICK_SELECTION:
    case ID_CMD_FTP_SETTINGS:
    case ID_CMD_ALGORITHM_TEST:
    case ID_CMD_IMAGE_CALIBRATION:
        if (m_host.IsToolAvailable(id)) m_host.RunTool(id);
        break;
    default:
        if (IsBatchCommand(id) && m_host.IsToolAvailable(id)) {
            next = m_host.OpenBatchPage();
            if (next) {
                m_pageKind = kPageTools;
                m_host.SelectButton(IDB_BATCH_MENU);
                if (id == ID_CMD_BATCH_UPDATE_NET || id == ID_CMD_BATCH_UPDATE_XML_NET ||
                    id == ID_CMD_DEVICE_LOG_UPLOAD)
                    m_host.SetHomeAutoRefresh(false);
            }
        }
        break;
    }
    if (next) SwitchTo(next, id, oldKind, quick);
}

void CMainDispatcher::SwitchTo(IMainPage* page, int id, int oldKind, bool quick) {
    if (page == m_current) {
        if (id != page->GetPageCommand()) page->SetPageCommand(id);
        return;
    }
    m_host.EnablePageStrip(false);
    UpdateButtonVisibility(quick);
    IMainPage* left = m_current;
    if (left) {
        left->OnPageLeave();
        left->Show(false);
    }
    IMainPage* home = m_host.HomePage();
    if (page == home && left && left != home && left->HasWindow()) {
        m_current = nullptr;
        left->DestroyWindow();
        if (left == m_host.DeviceWindow()) m_host.DeleteDeviceWindow();
    }
    m_current = page;
    page->SetPageCommand(id);
    page->OnPageEnter();
    page->Show(true);
    if (page == home && ((left && left == m_host.GroupPage()) || oldKind == kPageDevice || oldKind == kPageTools)) {
        m_host.SetHomeAutoRefresh(true);
        m_host.RequestDiscoveryNow();
        m_host.PostHomeRefresh(1500);
    }
    m_host.EnablePageStrip(true);
    m_host.RecalcLayout();
}

void CMainDispatcher::OnCommand(int command) {
    if (IsForwardedCommand(command)) {
        OnSkinButtonClick(command);
        return;
    }
    switch (command) {
    case ID_CMD_LOCAL_SETTINGS:
        if (m_host.IsToolAvailable(command)) m_host.RunTool(command);
        break;
    case ID_CMD_HELP:
        m_host.OpenHelpFile();
        break;
    case ID_CMD_CHECK_UPDATE:
        // The update dialog answers OK once the updater is started: the program
        // ends, through the close that asks the password on the locked page.
        if (m_host.IsToolAvailable(command) && m_host.RunTool(command) == IDOK) m_host.CloseWindow();
        break;
    case ID_CMD_SETTING_CODES:
        if (m_host.IsToolAvailable(command) && m_host.DeviceWindow()) m_host.RunTool(command);
        break;
    case ID_CMD_ABOUT:
        m_host.RunAbout();
        break;
    default:
        break;
    }
}

int CMainDispatcher::OpenDeviceWindow(const DeviceRecordPtr& record, bool online, int command) {
    if (!record) return 0;
    if (IMainPage* old = m_host.DeviceWindow()) {
        if (m_current == old) m_current = nullptr;
        if (old->HasWindow()) {
            old->OnPageLeave();
            old->Show(false);
            old->DestroyWindow();
        }
        m_host.DeleteDeviceWindow();
    }
    // An online device is read while its window is created: the home page's list
    // refresh waits meanwhile.
    if (online) m_host.SetHomeAutoRefresh(false);
    int readFailure = 0;
    IMainPage* created = m_host.CreateDeviceWindow(record, online, command, &readFailure);
    if (online) m_host.SetHomeAutoRefresh(true);
    if (created && created->HasWindow()) {
        OnSkinButtonClick(command);
        return 1;
    }
    if (created) m_host.DeleteDeviceWindow();
    // The settings could not be read; a device that could not even be opened says so too.
    std::vector<std::pair<wxString, wxString>> texts{{wxT("ID_DEVICE_GET_ERROR"), wxT("获取设备参数失败!")}};
    if (readFailure == 1) texts.push_back({wxT("ID_ERROR_CONNECT"), wxT("连接失败!")});
    m_host.ShowError(texts);
    if (record->homePageKind == 1) m_host.PostHomeRefresh(1500);
    return 1;
}

bool CMainDispatcher::OnCancel() {
    if (m_pageKind == kPageMonitoring && m_locked && m_host.AskAdministratorPassword() != IDOK) return false;
    if (m_current && m_current != m_host.HomePage() && m_current->HasWindow()) m_current->OnPageLeave();
    return true;
}

bool CMainDispatcher::ButtonAvailable(int id) {
    auto anyOf = [&](int menuId) {
        for (int c : MenuCommands(menuId))
            if (c != 0 && (c == ID_CMD_HELP || c == ID_CMD_ABOUT || m_host.IsToolAvailable(c))) return true;
        return false;
    };
    switch (id) {
    case IDB_HOME:
    case IDB_HELP_MENU:
    case IDB_MINIMISE:
    case IDB_MAXIMISE:
    case IDB_RESTORE:
    case IDB_CLOSE:
        return true;
    case IDB_OPTIONS_MENU:
        return anyOf(IDR_MENU_OPTIONS);
    case IDB_TOOLS_MENU:
        return anyOf(IDR_MENU_TOOLS);
    case IDB_BATCH_MENU:
        return anyOf(IDR_MENU_BATCH);
    case IDB_LOCK:
        return m_host.IsToolAvailable(IDB_UNLOCK);
    default:
        return m_host.IsToolAvailable(id);
    }
}

void CMainDispatcher::UpdateButtonVisibility(bool quick) {
    for (auto [id, shown] :
         ButtonVisibilityFor(m_pageKind, quick, m_host.DeviceWindow() && m_host.DeviceLibraryHasEntries(), m_locked))
        m_host.ShowButton(id, shown && ButtonAvailable(id));
    m_host.RelayoutPageStrip();
}
