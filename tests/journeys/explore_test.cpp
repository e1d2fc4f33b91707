// Scratch exploration (not kept).
#include "Journey.h"
#include "devicewindow/DeviceMainDlg.h"
#include <thread>

namespace journey {
namespace {
class Explore : public Journey {};
TEST_F(Explore, Offline) {
    Start({.serialScanner = true});
    ClickItem(wxT("SIM-HS100"), 10000, wxT("device tree node"));
    // Opens the parameter view for the device chosen in the tree, so the node is clicked first.
    ClickId(1355);
    WaitFor([] { return FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; }).found; }, "dev", 60000);
    // Counted before the save, so the later difference leaves out frames from opening the window.
    const size_t frames = Frames(Scanner()).size();
    Click(wxT("保存到设备"));
    // Ten shots half a second apart span about five seconds, in which the save's frames can
    // arrive.
    for (int i = 0; i < 10; ++i) { Shot("after-save"); std::this_thread::sleep_for(std::chrono::milliseconds(500)); }
    Note("frames " + std::to_string(Frames(Scanner()).size() - frames));
    DumpFront();
    CloseFront();
    Click(wxT("参数默认"));
    Shot("defaults");
    DumpFront();
    Note(OnUi<bool>([] { return NativeDialogShown(); }) ? "native" : "no native");
}
}  // namespace
}  // namespace journey
