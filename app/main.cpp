// The Vendrix program.
#include "app/VendrixApp.h"

#include <wx/app.h>

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(CVendrixApp);

int main(int argc, char** argv) {
    CVendrixApp::MarkProcessStart();
    // GTK's other backends have no global screen coordinates for the borderless window.
    ::setenv("GDK_BACKEND", "x11", 0);
    return wxEntry(argc, argv);
}
