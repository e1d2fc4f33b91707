#pragma once
// What the configuration window's tests share: the program files and command
// tables the window reads, a simulated device named as the catalogue's model, the
// main window that opens it, and its quick view.
#include "WidgetTestSupport.h"
#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "controls/ControlRegistration.h"
#include "description/TransCmdInfo.h"
#include "devicewindow/DeviceMainDlg.h"
#include "shell/Globals.h"

namespace devwin {

// The program files, the command tables and the setting controls, loaded afresh;
// false when the command table did not load.
inline bool LoadWindowTables() {
    testenv::InstallProgramFiles(true);
    g_programDir.clear();
    g_settingsDir.clear();
    COutSaveCmdMnt::Instance().Load();
    if (!CTransCmdInfo::Instance().Load()) return false;
    RegisterSettingControls();
    return true;
}

// The record names the simulator's model, and the main window opens device
// windows as the program does.
inline void UseSimModel(DeviceRecord& record, CDeviceInfo& model) {
    record.productName = wxT("ZEPH-HS100");
    model.m_name = model.m_key = model.m_typeName = wxT("ZEPH-HS100");
    record.catalogueModel = &model;
    CVendrixDlg::SetDeviceWindowFactory(
        [](wxWindow* parent, const DeviceRecordPtr& device, bool online, int command, int* failure) -> CHalvorBase* {
            return CDeviceMainDlg::Open(parent, device, online, command, failure);
        });
}

// The main window, shown (at the given size when one is given).
inline CVendrixDlg* ShowMainWindow(int width = 0, int height = 0) {
    auto* main = new CVendrixDlg();
    main->OnInitDialog();
    if (width > 0) main->SetSize(width, height);
    main->Show();
    widgettest::Pump(50);
    return main;
}

// The configuration window the main window shows, or null.
inline CDeviceMainDlg* DeviceWindowOf(CVendrixDlg* main) {
    auto* page = dynamic_cast<CWindowPage*>(main->DeviceWindow());
    return page && page->HasWindow() ? dynamic_cast<CDeviceMainDlg*>(page->Page()) : nullptr;
}

// Opens the device's configuration window in its quick view; null when either
// did not open.
inline CDeviceMainDlg* OpenQuickView(CVendrixDlg* main, DeviceRecord* record) {
    if (main->OpenDeviceWindow(UnownedRecord(record), true, IDB_DEVICE_PARAMETERS) != 1) return nullptr;
    widgettest::Pump(30);
    CDeviceMainDlg* window = DeviceWindowOf(main);
    if (!window) return nullptr;
    main->Dispatcher().OnSkinButtonClick(IDB_DEVICE_QUICK);
    widgettest::Pump(30);
    return window->QuickPane() ? window : nullptr;
}

// Closes the main window and forgets what UseSimModel set.
inline void CloseMainWindow(CVendrixDlg* main, DeviceRecord& record) {
    delete main;
    CVendrixDlg::SetDeviceWindowFactory({});
    record.catalogueModel = nullptr;
}

}  // namespace devwin
