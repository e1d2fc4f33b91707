// Leaving the configuration window with Yes or No: the changes written or taken
// back on the scanner simulator, and a failure reported with the commands named.
#include "pages/devicemain/LeaveTasks.h"

#include "connection/save_cfg_fixture.h"

using namespace savecfg_test;

namespace {

class LeaveTask : public SimulatedDevice {
protected:
    void Change(const wxChar* name, const wxString& value) {
        CCmdNameXmlInfo* item = Item(name);
        ASSERT_NE(item, nullptr) << wxString(name);
        item->SetValue(value);
    }
};

TEST_P(LeaveTask, ReportsWhatTheDeviceDidNotTake) {
    struct Case {
        const char* name;
        bool writeNew;
        const wchar_t* length;  // PFXLEN, which the device refuses to change; null: left alone
        int32_t result;
        const char* volumeAfter;
    } cases[] = {
        {"yes, all taken", true, nullptr, 1, "0"},
        {"yes, one refused", true, L"5", 0, "0"},
        {"no: the device's values go back", false, nullptr, 1, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ReadDeviceWith({SimRow("BEPVOL", "2", "2", "0-2")}, {Command("BEPVOL", "EDIT"), Command("PFXLEN", "EDIT")});
        // A temporary setting of the window reached the device before the user left.
        sim_.Engine().SetCommand(SimRow("BEPVOL", "1", "2", "0-2"));
        Change(wxT("BEPVOL"), wxT("0"));
        if (c.length) Change(wxT("PFXLEN"), c.length);
        wxString failure;
        EXPECT_EQ(SendChangedSettingsTask(*cfg_, c.writeNew, failure), c.result);
        EXPECT_EQ(sim_.Engine().Current("BEPVOL"), c.volumeAfter);
        if (c.result) {
            EXPECT_TRUE(failure.empty()) << failure;
        } else {
            EXPECT_TRUE(failure.StartsWith(wxString(L"保存失败"))) << failure;
            EXPECT_TRUE(failure.Contains(wxT(" :[PFXLEN] "))) << failure;
            EXPECT_FALSE(failure.Contains(wxT("BEPVOL"))) << failure;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LeaveTask, ::testing::Values("serial", "tcp"), LinkName);

}  // namespace
