#include "app/ProgramTools.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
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

void RegisterProgramTools(CVendrixDlg& dlg) {
#ifdef VENDRIX_HAVE_SHELL_DIALOGS
    dlg.RegisterTool(IDB_UNLOCK, [&dlg] {
        CPermissionValidationDlg ask(&dlg, dlg.TextTable().m_toolSettings);
        return ask.ShowModal() == IDOK ? IDOK : IDCANCEL;
    });
    dlg.RegisterTool(IDB_PASSWORD_EDIT, [&dlg] {
        CUserPwdEditDlg edit(&dlg, dlg.TextTable().m_toolSettings);
        return edit.ShowModal();
    });
    dlg.RegisterTool(ID_CMD_LOCAL_SETTINGS, [&dlg] {
        CLocalConfigurationDlg options(&dlg, &dlg.TextTable());
        return options.ShowModal();
    });
    dlg.RegisterTool(ID_CMD_FTP_SETTINGS, [&dlg] {
        CFtpSettingsDlg ftp(&dlg);
        return ftp.ShowModal();
    });
#endif
    dlg.RegisterTool(ID_CMD_LOGIN, [&dlg] {
        COnlineDevicesMntDlg server(&dlg);
        return server.ShowModal();
    });
#ifdef VENDRIX_HAVE_BATCH_UI
    // The console is a page (or the device's console window), not a modal tool:
    // the entry only makes the command available.
    dlg.RegisterTool(ID_CMD_CONSOLE, [] { return IDOK; });
#endif
    dlg.RegisterTool(ID_CMD_QUICK_SELECTION, [&dlg] { return RunQuickSelectionTool(&dlg); });
    dlg.RegisterTool(ID_CMD_BARCODE_TOOL, [&dlg] { return RunBarcodeTool(&dlg); });
    // Setting codes of the device whose configuration window is shown.
    dlg.RegisterTool(ID_CMD_SETTING_CODES, [&dlg] {
        IMainPage* window = dlg.DeviceWindow();
        CSaveCfg* command = window ? window->CommandObject() : nullptr;
        if (!command) return IDCANCEL;
        CBarCodeDlg codes(&dlg, command);
        return codes.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    });
    // The decoder evaluation works through the open configuration window's device.
    dlg.RegisterTool(ID_CMD_ALGORITHM_TEST, [&dlg] {
        IMainPage* window = dlg.DeviceWindow();
        CSaveCfg* command = window ? window->CommandObject() : nullptr;
        if (!command) return IDCANCEL;
        CAlgorithmTestDlg evaluation(&dlg, command);
        return evaluation.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    });
    dlg.RegisterTool(ID_CMD_IMAGE_CALIBRATION, [&dlg] {
        CCalibratedDlg calibration(&dlg);
        return calibration.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    });
    // The quick selection's code density button opens the code density tool alone.
    CBarcodeToolQuickSelectionDlg::SetMilToolOpener([](wxWindow* parent) { RunMilTool(parent); });
#ifdef VENDRIX_HAVE_DEVICES
    // The images stored in the device whose configuration window is open.
    dlg.RegisterTool(ID_CMD_DEVICE_IMAGE_UPLOAD, [&dlg] {
        IMainPage* window = dlg.DeviceWindow();
        return RunDeviceImageUploadDlg(&dlg, window ? window->CommandObject() : nullptr);
    });
#endif
}
