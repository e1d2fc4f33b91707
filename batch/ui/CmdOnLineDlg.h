#pragma once
// The console on the device of the open configuration window: a window that only
// hosts the console panel and lends it to that window's device worker through the
// worker's console slot, so no second connection is opened. Closing it waits
// until the worker has left the panel.
#include "shell/widgets/HalvorBaseDlg.h"

class CCommandCenterDlg;
class CConsoleSlot;
class CSaveCfg;

class CCmdOnLineDlg : public CHalvorBaseDlg {
public:
    explicit CCmdOnLineDlg(wxWindow* parent);
    ~CCmdOnLineDlg() override;

    // Set by the opener before the window runs (neither is owned).
    void SetCommandObject(CSaveCfg* commandObject) { m_command = commandObject; }
    void SetConsoleSlot(CConsoleSlot* slot) { m_slot = slot; }

    // Handlers, also driven by tests.
    void OnInit();
    void OnDestroy();
    CCommandCenterDlg* Panel() const { return m_panel; }

private:
    void End(int result);

    CSaveCfg* m_command = nullptr;
    CConsoleSlot* m_slot = nullptr;
    CCommandCenterDlg* m_panel = nullptr;
};

// The console window over a configuration window's command object and its
// worker's console slot, run modally.
int RunDeviceCommandConsole(wxWindow* parent, CSaveCfg* commandObject, CConsoleSlot* slot);
