// The Vendrix program.
#include "app/VendrixApp.h"
#include "controls/ControlRegistration.h"
#include "dataformat/DataFormatControl.h"

#include <wx/app.h>

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(CVendrixApp);

int main(int argc, char** argv) {
    CVendrixApp::MarkProcessStart();
    // The setting rows by keyword, before any settings page is built.
    RegisterSettingControls();
    RegisterDataFormatControls();
    // GTK's other backends have no global screen coordinates for the borderless window.
    ::setenv("GDK_BACKEND", "x11", 0);
    return wxEntry(argc, argv);
}
