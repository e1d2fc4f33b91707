#pragma once
// The firmware upgrade of one device: the user chooses a firmware file, presses
// update, the file is checked against the device, and a worker downloads it while
// a 200 ms timer shows module and step lines, a progress bar and the verdict. The
// dialog cannot be closed while the worker runs.
#include "batch/DeviceUpgradeModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/timer.h>

#include <functional>

class CProgressST;
class COKButton;
class CCancelButton;
class wxTextCtrl;

class CDeviceUpgradeDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kPathId = 1097,
        kChooseId = 1095,
        kUpdateId = 1096,
        kExitId = 2,
        kProgressTextId = 1154,
        kInfoTextId = 1155,
        kBarId = 1087,
        kTimerId = 1001,
    };
    static constexpr int kTimerMs = 200;

    explicit CDeviceUpgradeDlg(wxWindow* parent);
    ~CDeviceUpgradeDlg() override;

    CDeviceUpgradeModel& Model() { return m_model; }

    // Handlers, also driven by tests.
    void OnInit();
    void OnChooseFile();
    void OnUpdate();
    void OnTimer();
    void OnOK();
    void OnCancel();

    // How a file is chosen: the firmware chooser unless a test puts its own in
    // place (true with the path when a file was chosen).
    using FileChooser = std::function<bool(wxWindow* parent, wxString& path)>;
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    wxTextCtrl* PathEdit() const { return m_path; }
    wxTextCtrl* ProgressBox() const { return m_progressText; }
    wxTextCtrl* InfoBox() const { return m_infoText; }
    CProgressST* Bar() const { return m_bar; }
    COKButton* ChooseButton() const { return m_choose; }
    COKButton* UpdateButton() const { return m_update; }
    CCancelButton* ExitButton() const { return m_exit; }
    bool TimerRunning() const { return m_timer.IsRunning(); }

private:
    void EnableControls(bool on);
    void EndIfIdle(int result);

    CDeviceUpgradeModel m_model;
    wxTextCtrl* m_path = nullptr;
    wxTextCtrl* m_progressText = nullptr;
    wxTextCtrl* m_infoText = nullptr;
    CProgressST* m_bar = nullptr;
    COKButton* m_choose = nullptr;
    COKButton* m_update = nullptr;
    CCancelButton* m_exit = nullptr;
    wxTimer m_timer;
    FileChooser m_chooser;
    bool m_initialised = false;
};

// Opens the upgrade dialog modally for one device (not owned; it must outlive
// the dialog) with its information text and the name its firmware files must
// contain; returns the device-opened flag, which tells the caller to refresh its
// device list.
int RunDeviceUpgradeDlg(wxWindow* parent, DeviceRecord* record, const wxString& informationText,
                        const wxString& compareName);
