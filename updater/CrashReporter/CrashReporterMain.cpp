// VendrixCrashReporter: shows that the main program stopped with an error and that
// a report was written. It does nothing with the report itself.
#include "updater/CrashReporter/CrashReporterDlg.h"
#include "updater/CrashReporter/CrashReporterRules.h"

#include <wx/app.h>
#include <wx/log.h>

#include <cstdlib>

namespace {
class CCrashReporterApp : public wxApp {
public:
    bool OnInit() override {
        wxLogDebug(wxT("%s"), argv[1]);
        wxLogDebug(wxT("%s"), argv[2]);
        CCrashReporterDlg dlg(argv[2]);
        SetTopWindow(&dlg);
        dlg.ShowModal();
        return false;
    }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CCrashReporterApp);

int main(int argc, char** argv) {
    // Any other number of arguments ends the program at once, without a window.
    if (!CrashReporterShouldShow(argc)) return 0;
    ::setenv("GDK_BACKEND", "x11", 0);
    int rc = wxEntry(argc, argv);
    // Ending the dialog ends the program; OnInit's false is not a failure here.
    return rc == -1 ? 0 : rc;
}
