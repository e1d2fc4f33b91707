#include "app/ProgramMain.h"

#include "app/VendrixApp.h"
#include "app/VendrixDlg.h"
#include "controls/ControlRegistration.h"
#include "dataformat/DataFormatControl.h"
#include "devicewindow/DeviceMainDlg.h"
#include "rfid/ui/RfidControls.h"
#include "rfid/ui/TagOutPutDlg.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/app.h>

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(CVendrixApp);

int RunVendrixProgram(int argc, char** argv) {
    // The setting rows by keyword, before any settings page is built.
    RegisterSettingControls();
    RegisterDataFormatControls();
    // A static library drops registrars nobody calls: the RFID rows are registered here.
    RegisterRfidControls();
    // RFID readers show their tag panel in the configuration window.
    CDeviceMainDlg::SetTagPanelFactory([](wxWindow* parent, CSaveCfg* cfg, wxWindow* window) -> ITagPanel* {
        return new CTagOutPutDlg(parent, cfg, window);
    });
    // While a quick-view action runs, the configuration window turns the top
    // bar's page buttons off, so that the page cannot change under it.
    CDeviceMainDlg::SetTopBarEnabler([](bool on) {
        if (auto* main = dynamic_cast<CVendrixDlg*>(g_mainWindow)) main->PageStrip()->EnableButtons(on);
    });
    // GTK's other backends have no global screen coordinates for the borderless window.
    ::setenv("GDK_BACKEND", "x11", 0);
    return wxEntry(argc, argv);
}
