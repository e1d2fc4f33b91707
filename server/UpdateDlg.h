#pragma once
// The update check dialog: shows the installed version, asks the application
// server for a newer one on a thread of its own while a busy bar runs, and offers
// the newer version with its badge and the update button, or says that the
// installed version is the latest, or that no server could be reached. Accepting starts the updater; the dialog then
// ends with IDOK and the caller closes the program.
#include "server/UpdateCheck.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/timer.h>

#include <atomic>
#include <thread>

class CLabel;
class COKButton;
class CProgressST;
class wxStaticBitmap;
class wxStaticText;

class CUpdateDlg : public CHalvorBaseDlg {
public:
    enum {
        IDD = 157, ID_VERSION_CAPTION = 1326, ID_VERSION = 1329, ID_BADGE = 1370, ID_NOTICE = 1327, ID_ACCEPT = 1,
        ID_BUSY = 1087, ID_BUSY_TIMER = 1001
    };

    explicit CUpdateDlg(wxWindow* parent);
    ~CUpdateDlg() override;

    // The OK action: starts the updater and ends the dialog with IDOK; says why and
    // stays open when the updater cannot do its work.
    void Accept();
    bool IsChecking() const { return m_checking; }
    // True once the check has run and its answer is shown.
    bool IsCheckDone() const { return m_started && !m_checking; }
    const wxString& VersionText() const { return m_versionText; }
    const wxString& PackageAddress() const { return m_packageAddress; }

    wxStaticText* VersionCaption() const { return m_versionCaption; }
    wxStaticText* VersionValue() const { return m_versionValue; }
    wxStaticBitmap* Badge() const { return m_badge; }
    CLabel* Notice() const { return m_notice; }
    COKButton* AcceptButton() const { return m_accept; }
    CProgressST* BusyBar() const { return m_busy; }

private:
    void StartCheck();
    // Nothing of the window takes input while the check runs: its controls are
    // switched off, not the window, which would lose its modal grab with that and
    // afterwards answer neither its buttons nor its close box.
    void EnableControls(bool enable);
    void OnBusyTimer();
    void ApplyResult(const UpdateOffer& offer);

    COKButton* m_accept = nullptr;
    wxStaticText* m_versionCaption = nullptr;
    wxStaticText* m_versionValue = nullptr;
    wxStaticBitmap* m_badge = nullptr;
    CLabel* m_notice = nullptr;
    CProgressST* m_busy = nullptr;
    wxString m_versionText;
    wxString m_packageAddress;
    std::thread m_checkThread;
    std::atomic<bool> m_stop{false};
    bool m_checking = false;
    bool m_started = false;
    wxTimer m_busyTimer;
};

// Runs the update check modally over `parent`; IDOK when the updater was started
// and the program is to close, else IDCANCEL.
int RunUpdateCheck(wxWindow* parent);
