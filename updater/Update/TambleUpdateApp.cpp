// TambleExUpdate: downloads the one update package whose address it is given and
// installs it over the program folder it runs from.
#include "updater/Update/TambleUpdateApp.h"

#include "updater/Update/TambleUpdateDlg.h"
#include "platform/Paths.h"

#include <curl/curl.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

void AppendLine(const std::string& path, const wxString& line) {
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.utf8_str().data());
        std::fclose(f);
    }
}

}  // namespace

std::string CTambleUpdateApp::ProgramFolder() {
    std::string exe = platform::ExecutablePath();
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(0, slash + 1);
}

bool CTambleUpdateApp::OnInit() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        wxMessageBox(wxT("failed to initiate the socket."), CTambleUpdateDlg::Caption(), wxOK);
        return false;
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i].utf8_str().data());
    const UpdaterCommandLine line = ParseUpdaterCommandLine(args);
    m_address = line.address;
    m_autoStart = line.autoStart;

    TambleUpdateSettings settings;
    settings.address = m_address;
    settings.autoStart = m_autoStart;
    settings.programDir = ProgramFolder();
    CTambleUpdateDlg::Report report;
    CTambleUpdateDlg::LogEcho echo;
    // Test runs read the log and the verdict from a file instead of a message box.
    if (const char* path = std::getenv("TAMBLEEX_TEST_REPORT"); path && *path) {
        const std::string file = path;
        echo = [file](const wxString& l) { AppendLine(file, l); };
        report = [file](const wxString& verdict) { AppendLine(file, wxT("box ") + verdict); };
    }
    {
        CTambleUpdateDlg dlg(settings, report, echo);
        SetTopWindow(&dlg);
        dlg.ShowModal();
        SetTopWindow(nullptr);
    }
    curl_global_cleanup();
    return false;
}

wxIMPLEMENT_APP_NO_MAIN(CTambleUpdateApp);

int main(int argc, char** argv) {
    // Without an address there is nothing to do: the program ends before any window.
    if (ParseUpdaterCommandLine(Arguments(argc, argv)).address.empty()) return 0;
    ::setenv("GDK_BACKEND", "x11", 0);
    int rc = wxEntry(argc, argv);
    // Ending the window ends the program; OnInit's false is not a failure here.
    return rc == -1 ? 0 : rc;
}
