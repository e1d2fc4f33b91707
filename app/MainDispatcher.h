#pragma once
// The main window's command dispatch, without a window: the lock gate of the
// monitoring page, what each button and menu command does, and the switch from one
// page to another. The main window is its host and gives it the pages; tests give it
// fake ones.
#include "app/MainIds.h"
#include "app/MainRules.h"

#include "connection/DeviceRecord.h"

#include <optional>
#include <utility>
#include <vector>

class CSaveCfg;

// A page that the main window shows below its top bar.
class IMainPage {
public:
    virtual ~IMainPage() = default;
    virtual void SetPageCommand(int command) = 0;
    virtual int GetPageCommand() const = 0;
    virtual bool QueryLeave(int reason) = 0;
    virtual void OnPageLeave() = 0;
    virtual void OnPageEnter() = 0;
    virtual bool HasWindow() const = 0;
    virtual void Show(bool on) = 0;
    // Destroys the page's window; the object stays.
    virtual void DestroyWindow() = 0;
    // The device window's command object, for the tools that work through its
    // connection; null for every other page.
    virtual CSaveCfg* CommandObject() { return nullptr; }
};

// What the dispatch asks of the main window.
class IMainHost {
public:
    virtual ~IMainHost() = default;
    // Pages; null where the page does not exist.
    virtual IMainPage* HomePage() = 0;
    virtual IMainPage* GroupPage() = 0;
    virtual IMainPage* DeviceWindow() = 0;
    virtual IMainPage* BatchPage() = 0;
    // Deletes the device window object (its window is gone already).
    virtual void DeleteDeviceWindow() = 0;
    // Whether the tool behind a button or command exists in this build.
    virtual bool IsToolAvailable(int id) = 0;

    virtual void ShowMenu(int menuId, const std::optional<ScreenPoint>& at) = 0;
    virtual void Minimise() = 0;
    virtual void PostPlacement(int wParam) = 0;
    virtual void CloseWindow() = 0;
    // Modal dialogs; the answer is IDOK, IDCANCEL, ...
    virtual int AskAdministratorPassword() = 0;
    virtual void RunPasswordEdit() = 0;
    virtual void SaveLock(bool locked) = 0;
    // Runs the modal tool of a command (login, FTP settings, tools of other subsystems).
    virtual int RunTool(int command) = 0;
    // The monitoring selection: the new statistics page, or null when cancelled.
    virtual IMainPage* OpenMonitoringPage() = 0;
    // The console page, or null when the console ran as a modal dialog.
    virtual IMainPage* OpenCommandConsole() = 0;
    virtual IMainPage* OpenBatchPage() = 0;
    // Creates the configuration window of a device (its initialisation reads the
    // device). Null when it could not be created; `readFailure` is then 1 when the
    // device could not be opened.
    virtual IMainPage* CreateDeviceWindow(const DeviceRecordPtr& record, bool online, int command,
                                          int* readFailure) = 0;
    // One message box holding the texts of the keys, one after another.
    virtual void ShowError(const std::vector<std::pair<wxString, wxString>>& keysAndDefaults) = 0;
    virtual void OpenHelpFile() = 0;
    virtual void RunAbout() = 0;

    virtual bool DeviceIsNotRfidReader() = 0;
    virtual bool DeviceLibraryHasEntries() = 0;

    virtual void ShowButton(int id, bool shown) = 0;
    virtual void SelectButton(int id) = 0;
    virtual void EnablePageStrip(bool on) = 0;
    virtual void RelayoutPageStrip() = 0;
    virtual void RecalcLayout() = 0;

    virtual void SetHomeAutoRefresh(bool on) = 0;
    virtual void PostHomeRefresh(int delayMs) = 0;
    virtual void RequestDiscoveryNow() = 0;
};

class CMainDispatcher {
public:
    explicit CMainDispatcher(IMainHost& host) : m_host(host) {}

    // A top-bar button or a forwarded command (WM_SKIN_BUTTON_CLICK).
    void OnSkinButtonClick(int id, const std::optional<ScreenPoint>& at = std::nullopt);
    // A menu command (WM_COMMAND).
    void OnCommand(int command);
    // Replaces the device window with one for this device and shows it; 0 for a
    // null record, else 1 (a failure is shown to the user). The window holds the
    // record for as long as it lives.
    int OpenDeviceWindow(const DeviceRecordPtr& record, bool online, int command);
    // Closing the program: false keeps it open.
    bool OnCancel();

    // Shows and hides the page buttons for the page kind; a button whose tool does
    // not exist stays hidden.
    void UpdateButtonVisibility(bool quickConfiguration);
    // Whether a button is offered at all in this build.
    bool ButtonAvailable(int id);

    int PageKind() const { return m_pageKind; }
    void SetPageKind(int kind) { m_pageKind = kind; }
    bool Locked() const { return m_locked; }
    void SetLocked(bool on) { m_locked = on; }
    IMainPage* CurrentPage() const { return m_current; }
    void SetCurrentPage(IMainPage* page) { m_current = page; }
    // The device window is going away: forget it as the current page.
    void ForgetPage(IMainPage* page) {
        if (m_current == page) m_current = nullptr;
    }

private:
    bool PassLockGate(int id);
    void SwitchTo(IMainPage* page, int id, int oldKind, bool quick);

    IMainHost& m_host;
    int m_pageKind = kPageHome;
    bool m_locked = false;
    IMainPage* m_current = nullptr;
};
