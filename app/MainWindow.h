#pragma once
// The main window as the parts the program installs on it see it: the modal tools,
// the batch commands, the update check and the home page's actions. The main window
// implements it and the composition root hands it to each part, so that no part
// reaches back into the main window class.
#include "connection/DeviceRecord.h"

#include <functional>

class CHalvorBase;
class CLanguageXmlInfo;
class CSaveCfg;
class wxWindow;

class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // The window itself: the parent of the parts' dialogs and pages, and the target
    // of their private messages.
    virtual wxWindow* AsWindow() = 0;
    // The text table the window loaded at start.
    virtual CLanguageXmlInfo& TextTable() = 0;
    // Registers the modal tool of a command (or button); its entries are offered from now on.
    virtual void RegisterTool(int id, std::function<int()> run) = 0;
    // The command object of the open configuration window; null without one.
    virtual CSaveCfg* DeviceCommand() = 0;
    // Replaces the device window with one for this device and shows it.
    virtual int OpenDeviceWindow(const DeviceRecordPtr& record, bool online, int command) = 0;
    // The group editor page made by the home page; a previous one is destroyed.
    // The page's window goes when the user returns home.
    virtual void SetGroupPage(CHalvorBase* page) = 0;
};
