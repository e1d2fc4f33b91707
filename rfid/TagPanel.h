#pragma once
// What the configuration window knows of an RFID reader's tag panel: the panel
// itself (rfid/ui/TagOutPutDlg.h) comes from a factory the program installs.
#include <functional>

class CSaveCfg;
class ICommandQueue;
class wxWindow;

class ITagPanel {
public:
    virtual ~ITagPanel() = default;
    virtual wxWindow* PanelWindow() = 0;
    // One step of the window's worker; true when it did work.
    virtual bool PollDevice() = 0;
    // Where changed settings go as temporary commands; null when they are not sent at once.
    virtual ICommandQueue* ChangedSettingsQueue() = 0;
};

// Makes the panel as a child of `parent` for the window's command object;
// `deviceWindow` receives the panel's messages.
using TagPanelFactory = std::function<ITagPanel*(wxWindow* parent, CSaveCfg* cfg, wxWindow* deviceWindow)>;
