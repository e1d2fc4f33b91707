// Main of the window test programs: a wxApp under the X display, which CTest gives
// each test process of its own (own_display.sh).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "common/ChildWork.h"

namespace testenv { void SetUpCommon(); }

namespace {
class CTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CTestApp);

int main(int argc, char** argv) {
    if (const int status = testenv::RunChildWorkIfAsked(argc, argv); status >= 0) return status;
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new CTestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "%s: no X display; run it through tests/common/own_display.sh as CTest does\n", argv[0]);
        return 2;
    }
    if (!wxTheApp->CallOnInit()) return 2;
    testenv::SetUpCommon();
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
