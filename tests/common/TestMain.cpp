// Main of the test programs that need no display: wx's base initialised once.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "common/ChildWork.h"

namespace testenv { void SetUpCommon(); }

int main(int argc, char** argv) {
    if (const int status = testenv::RunChildWorkIfAsked(argc, argv); status >= 0) return status;
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk()) return 2;
    testenv::SetUpCommon();
    return RUN_ALL_TESTS();
}
