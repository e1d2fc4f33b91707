// The live image of the configuration window and the quick pane's preview
// button: the image toolbar's Play and Stop, a change of view, and the device
// turning its scan monitor off, each leave the button saying what its next click
// does.
#include "ConfigWindowSteps.h"

#include "devicewindow/DeviceCfgQuickDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"

namespace journey {
namespace {

// The image toolbar shows the button and not its partner (Play or Stop), laid
// out where the screen shows it (user-interface thread).
bool ToolbarOffers(int id) {
    const int partner = id == CImageControlPlayDlg::ID_PLAY ? CImageControlPlayDlg::ID_STOP : CImageControlPlayDlg::ID_PLAY;
    const Spot shown = FindControlById(id);
    if (!shown.found || FindControlById(partner).found) return false;
    return Placed(shown.window);
}

class ConfigLiveImage : public ConfigWindowJourney {
protected:
    wxString PreviewCaption() {
        return OnUi<wxString>([] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            return w && w->QuickPane() ? w->QuickPane()->Button(kQuickPreview)->GetLabel() : wxString();
        });
    }
    bool WaitForCaption(const wxString& caption, const std::string& what) {
        return WaitFor([&] { return PreviewCaption() == caption; }, what + ": " + std::string(caption.utf8_str()), 10000);
    }
};

TEST_F(ConfigLiveImage, ToolbarPlayAndStopAndAViewChangeKeepThePreviewButtonTrue) {
    Start({.serialScanner = true});
    OpenDevice(wxT("SIM-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    EXPECT_EQ(PreviewCaption(), wxString(L"播放"));
    ClickPlaced(CImageControlPlayDlg::ID_PLAY);
    EXPECT_TRUE(WaitForCaption(wxString(L"停止播放"), "the toolbar's Play"));
    Shot("playing");
    ClickPlaced(CImageControlPlayDlg::ID_STOP);
    EXPECT_TRUE(WaitForCaption(wxString(L"播放"), "the toolbar's Stop"));
    ASSERT_TRUE(WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play offered again", 5000));

    // Leaving the view stops the live image: the toolbar offers Play again there.
    ClickPlaced(CImageControlPlayDlg::ID_PLAY);
    EXPECT_TRUE(WaitForCaption(wxString(L"停止播放"), "Play again"));
    ClickPlaced(IDB_DEVICE_PARAMETERS);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_PARAMETERS; }, "the parameter view", 5000));
    EXPECT_TRUE(WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play offered", 5000));
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view", 5000));
    EXPECT_EQ(PreviewCaption(), wxString(L"播放"));
}

TEST_F(ConfigLiveImage, DeviceTurningItsScanMonitorOffResetsThePreviewButton) {
    Start({.serialScanner = true});
    // A reader on an interface that carries images, with a scan monitor that it
    // reports off.
    sim::CommandEngine& device = Scanner()->Engine();
    device.SetCommand({"INTERF", "1", "0", "0|1|2|3", sim::SimCommand::Ok});
    device.SetCommand({"SCNMTR", "0", "0", "0-1", sim::SimCommand::Ok});
    device.SetCommand({"SCNMTG", "0", "", "", sim::SimCommand::ReadOnly});
    OpenDevice(wxT("SIM-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    EXPECT_EQ(PreviewCaption(), wxString(L"开启监视"));
    const size_t before = Frames(Scanner()).size();
    ClickPlaced(CDeviceCfgQuickDlg::ID_PREVIEW);
    EXPECT_TRUE(WaitForCaption(wxString(L"停止监视"), "the preview button"));
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "SCNMTR1", before); }, "the scan monitor started", 10000));
    // The device answers that its scan monitor is off: the live image stops.
    EXPECT_TRUE(WaitForCaption(wxString(L"开启监视"), "the device's scan monitor off"));
    Shot("monitor-off");
}

}  // namespace
}  // namespace journey
