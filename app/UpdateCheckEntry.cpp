#include "app/UpdateCheckEntry.h"

#include "app/AboutDlg.h"
#include "app/MainIds.h"
#include "app/MainWindow.h"
#include "server/UpdateDlg.h"

void InstallUpdateCheck(IMainWindow& window) {
    window.RegisterTool(ID_CMD_CHECK_UPDATE, [&window] { return RunUpdateCheck(window.AsWindow()); });
    CAboutDlg::SetUpdateCheckAvailable(true);
}
