// First steps of a new user beside a serial scanner: the device on the home page,
// its configuration window opened from there.
#include "Journey.h"

#include "devicewindow/DeviceMainDlg.h"

namespace journey {
namespace {

class FirstSteps : public Journey {};

TEST_F(FirstSteps, ParameterConfigurationOpensTheScannersPages) {
    Start({.serialScanner = true});
    ClickItem(wxT("SIM-HS100"), 10000, wxT("device tree node"));
    Click(wxT("参数配置"));
    ASSERT_TRUE(WaitFor([] { return FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; }).found; },
                        "the configuration window", 60000));
    Shot("configuration-window");
    EXPECT_TRUE(Received(Scanner(), "@*"));
}

}  // namespace
}  // namespace journey
