#include "app/ProgramTools.h"

#include "app/MainIds.h"
#include "app/MainWindow.h"
#include "shell/LanguageXmlInfo.h"
#include "imaging/ui/AlgorithmTestDlg.h"
#include "imaging/ui/CalibratedDlg.h"
#include "server/OnlineDevicesMntDlg.h"
#include "settingcodes/gui/BarcodeToolDlgs.h"
#include "settingcodes/gui/BarcodeToolQuickSelectionDlg.h"
#include "settingcodes/gui/SettingCodeDlgs.h"
#include "shell/UiServices.h"
#ifdef VENDRIX_HAVE_DEVICES
#include "devices/DeviceImageUploadDlg.h"
#endif
#ifdef VENDRIX_HAVE_SHELL_DIALOGS
#include "shell/dialogs/FtpSettingsDlg.h"
#include "shell/dialogs/LocalConfigurationDlg.h"
#include "shell/dialogs/PasswordDlgs.h"
#endif

void RegisterProgramTools(IMainWindow& window) {
#ifdef VENDRIX_HAVE_SHELL_DIALOGS
    window.RegisterTool(IDB_UNLOCK, [&window] {
        CPermissionValidationDlg ask(window.AsWindow(), window.TextTable().m_toolSettings);
        return ask.ShowModal() == IDOK ? IDOK : IDCANCEL;
    });
    window.RegisterTool(IDB_PASSWORD_EDIT, [&window] {
        CUserPwdEditDlg edit(window.AsWindow(), window.TextTable().m_toolSettings);
        return edit.ShowModal();
    });
    window.RegisterTool(ID_CMD_LOCAL_SETTINGS, [&window] {
        CLocalConfigurationDlg options(window.AsWindow(), &window.TextTable());
        return options.ShowModal();
    });
    window.RegisterTool(ID_CMD_FTP_SETTINGS, [&window] {
        CFtpSettingsDlg ftp(window.AsWindow());
        return ftp.ShowModal();
    });
#endif
    window.RegisterTool(ID_CMD_LOGIN, [&window] {
        COnlineDevicesMntDlg server(window.AsWindow());
        return server.ShowModal();
    });
#ifdef VENDRIX_HAVE_BATCH_UI
    // The console is a page (or the device's console window), not a modal tool:
    // the entry only makes the command available.
    window.RegisterTool(ID_CMD_CONSOLE, [] { return IDOK; });
#endif
    window.RegisterTool(ID_CMD_QUICK_SELECTION, [&window] { return RunQuickSelectionTool(window.AsWindow()); });
    window.RegisterTool(ID_CMD_BARCODE_TOOL, [&window] { return RunBarcodeTool(window.AsWindow()); });
    // Setting codes of the device whose configuration window is shown.
    window.RegisterTool(ID_CMD_SETTING_CODES, [&window] {
        CSaveCfg* command = window.DeviceCommand();
        if (!command) return IDCANCEL;
        CBarCodeDlg codes(window.AsWindow(), command);
        return codes.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    });
    // The decoder evaluation works through the open configuration window's device.
    window.RegisterTool(ID_CMD_ALGORITHM_TEST, [&window] {
        CSaveCfg* command = window.DeviceCommand();
        if (!command) return IDCANCEL;
        CAlgorithmTestDlg evaluation(window.AsWindow(), command);
        return evaluation.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    });
    window.RegisterTool(ID_CMD_IMAGE_CALIBRATION, [&window] {
        CCalibratedDlg calibration(window.AsWindow());
        return calibration.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    });
    // The quick selection's code density button opens the code density tool alone.
    CBarcodeToolQuickSelectionDlg::SetMilToolOpener([](wxWindow* parent) { RunMilTool(parent); });
#ifdef VENDRIX_HAVE_DEVICES
    // The images stored in the device whose configuration window is open.
    window.RegisterTool(ID_CMD_DEVICE_IMAGE_UPLOAD, [&window] {
        return RunDeviceImageUploadDlg(window.AsWindow(), window.DeviceCommand());
    });
#endif
}
