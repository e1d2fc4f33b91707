// First steps of a new user beside a serial scanner: the device on the home page,
// its configuration window opened from there, showing a page of the scanner's
// settings with the values the scanner holds.
#include "ConfigWindowSteps.h"

#include <wx/textctrl.h>

namespace journey {
namespace {

class FirstSteps : public ConfigWindowJourney {};

TEST_F(FirstSteps, ParameterConfigurationOpensTheScannersPages) {
    Start({.serialScanner = true});
    ChooseDevice(wxT("ZEPH-HS100"));
    Click(wxT("参数配置"));
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the configuration window", 60000));
    // A page of settings with its rows, the single-read time-out among them.
    std::vector<wxString> rows;
    ASSERT_TRUE(WaitFor(
        [&] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            CPageDlg* page = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
            rows = page && page->IsShownOnScreen() ? RowCaptions(page) : std::vector<wxString>{};
            return rows.size() > 3;
        },
        "a page of the scanner's settings with its rows"));
    EXPECT_NE(std::find(rows.begin(), rows.end(), wxString(L"单次扫描超时(ms):")), rows.end())
        << testing::PrintToString(rows);
    Shot("configuration-window");
    // The row shows what the scanner answered to the read of all its settings.
    EXPECT_TRUE(Received(Scanner(), "@*"));
    const std::string shown = Utf8(OnUi<wxString>([] {
        auto* edit = dynamic_cast<wxTextCtrl*>(ValueWindowOf(wxT("SCNTMO")));
        return edit && IsVisible(edit) ? edit->GetValue() : wxString(wxT("(not shown)"));
    }));
    EXPECT_EQ(shown, Scanner()->Engine().Current("SCNTMO"));
}

}  // namespace
}  // namespace journey
