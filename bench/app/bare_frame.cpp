// The yardstick of the program's start-up: a bare wx frame, started and measured
// the way bench/app_startup.sh measures the Vendrix program. It writes "shown <ms>"
// (from main to the frame's first paint) to the file named by VENDRIX_TEST_REPORT
// and closes. With --screen-size the frame covers the screen's work area, as the
// program's maximised main window does; otherwise it has wx's default size.
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::chrono::steady_clock::time_point g_start;
bool g_screenSize = false;

class BareFrameApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bare frame"));
        if (g_screenSize) frame->SetSize(wxDisplay(0u).GetClientArea());
        frame->Show();
        frame->CallAfter([frame] {
            frame->Update();
            const long long ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start)
                    .count();
            if (const char* report = std::getenv("VENDRIX_TEST_REPORT"))
                if (FILE* f = std::fopen(report, "a")) {
                    std::fprintf(f, "shown %lld\n", ms);
                    std::fclose(f);
                }
            frame->Close();
        });
        return true;
    }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BareFrameApp);

int main(int argc, char** argv) {
    g_start = std::chrono::steady_clock::now();
    ::setenv("GDK_BACKEND", "x11", 0);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screen-size") == 0) g_screenSize = true;
    return wxEntry(argc, argv);
}
