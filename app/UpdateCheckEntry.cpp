#include "app/UpdateCheckEntry.h"

#include "app/AboutDlg.h"
#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "server/UpdateDlg.h"

void InstallUpdateCheck(CVendrixDlg& dlg) {
    dlg.RegisterTool(ID_CMD_CHECK_UPDATE, [&dlg] { return RunUpdateCheck(&dlg); });
    CAboutDlg::SetUpdateCheckAvailable(true);
}
