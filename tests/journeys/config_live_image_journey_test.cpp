// The live image of the configuration window and the quick pane's preview
// button: the image toolbar's Play and Stop, a change of view, and the device
// turning its scan monitor off, each leave the button saying what its next click
// does. The toolbar offers Play and Stop in the parameter view, and in the quick
// view only for a device that monitors its reads and sends pictures; a change of
// view ends the live image and brings the result list back.
#include "ConfigWindowSteps.h"
#include "ImageJourney.h"

#include "devicewindow/DeviceCfgQuickDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"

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

// The toolbar shows neither Play nor Stop (user-interface thread).
bool ToolbarOffersNoPlay() {
    return !FindControlById(CImageControlPlayDlg::ID_PLAY).found &&
           !FindControlById(CImageControlPlayDlg::ID_STOP).found;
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
    // A scanner on an interface that carries images, with a scan monitor: the
    // quick view's toolbar offers Play and Stop.
    sim::CommandEngine& device = Scanner()->Engine();
    device.SetCommand({"INTERF", "1", "0", "0|1|2|3", sim::SimCommand::Ok});
    device.SetCommand({"SCNMTR", "0", "0", "0-1", sim::SimCommand::Ok});
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    EXPECT_EQ(PreviewCaption(), wxString(L"开启监视"));
    ClickPlaced(CImageControlPlayDlg::ID_PLAY);
    EXPECT_TRUE(WaitForCaption(wxString(L"停止播放"), "the toolbar's Play"));
    Shot("playing");
    ClickPlaced(CImageControlPlayDlg::ID_STOP);
    EXPECT_TRUE(WaitForCaption(wxString(L"开启监视"), "the toolbar's Stop"));
    ASSERT_TRUE(WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play offered again", 5000));

    // Leaving the view stops the live image: the toolbar offers Play again there.
    ClickPlaced(CImageControlPlayDlg::ID_PLAY);
    EXPECT_TRUE(WaitForCaption(wxString(L"停止播放"), "Play again"));
    ClickPlaced(IDB_DEVICE_PARAMETERS);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_PARAMETERS; }, "the parameter view", 5000));
    EXPECT_TRUE(WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play offered", 5000));
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view", 5000));
    EXPECT_EQ(PreviewCaption(), wxString(L"开启监视"));
    EXPECT_TRUE(
        WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play offered in the quick view", 5000));
}

// The scanner as it comes (its interface sends no pictures, it has no scan
// monitor): the quick view leaves the live image to the preview button.
TEST_F(ConfigLiveImage, QuickViewToolbarHasNoPlayForADeviceWithoutPicturesOrMonitor) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    EXPECT_TRUE(WaitFor([] { return ToolbarOffersNoPlay(); }, "no Play or Stop in the quick view's toolbar", 5000));
    Shot("quick-without-play");
    ClickPlaced(IDB_DEVICE_PARAMETERS);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_PARAMETERS; }, "the parameter view", 5000));
    EXPECT_TRUE(
        WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play in the parameter view", 5000));
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view again", 5000));
    EXPECT_TRUE(WaitFor([] { return ToolbarOffersNoPlay(); }, "no Play or Stop in the quick view again", 5000));
}

TEST_F(ConfigLiveImage, DeviceTurningItsScanMonitorOffResetsThePreviewButton) {
    Start({.serialScanner = true});
    // A reader on an interface that carries images, with a scan monitor that it
    // reports off.
    sim::CommandEngine& device = Scanner()->Engine();
    device.SetCommand({"INTERF", "1", "0", "0|1|2|3", sim::SimCommand::Ok});
    device.SetCommand({"SCNMTR", "0", "0", "0-1", sim::SimCommand::Ok});
    device.SetCommand({"SCNMTG", "0", "", "", sim::SimCommand::ReadOnly});
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    EXPECT_EQ(PreviewCaption(), wxString(L"开启监视"));
    const size_t before = Frames(Scanner()).size();
    ClickPlaced(CDeviceCfgQuickDlg::ID_PREVIEW);
    EXPECT_TRUE(WaitForCaption(wxString(L"停止监视"), "the preview button"));
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "SCNMTR1", before); }, "the scan monitor started", 10000));
    // The device answers that its scan monitor is off: the live image stops.
    EXPECT_TRUE(WaitForCaption(wxString(L"开启监视"), "the device's scan monitor off"));
    Shot("monitor-off");
}

// The fixed reader with its camera and scan monitor: the live image of one view
// ends with the change to the other, which shows the result list.
class ViewChangeLiveImage : public ImageJourney {
protected:
    int WindowView() {
        return OnUi<int>([] {
            CDeviceMainDlg* w = ConfigurationWindow();
            return w ? w->View() : 0;
        });
    }
    bool Live() {
        return OnUi<bool>([] { return WindowImagePanel() && WindowImagePanel()->LiveRunning(); });
    }
    int ResultView() {
        return OnUi<int>([] { return WindowImagePanel()->ResultPanel()->CurrentView(); });
    }
};

TEST_F(ViewChangeLiveImage, ChangingTheViewStopsTheLiveImageAndShowsTheResultList) {
    StartFixedReader();
    OpenConfigurationWindow();
    ASSERT_TRUE(WaitFor([this] { return WindowView() == kViewSettings; }, "the parameter view"));
    // The parameter view: the scan performance in the result panel, the live
    // image from the toolbar's Play.
    ClickId(CImageOutPutDlg::ID_TAB_SCAN);
    ASSERT_TRUE(WaitFor([this] { return ResultView() == kViewStatistics; }, "the scan performance"));
    ClickId(CImageControlPlayDlg::ID_PLAY);
    ASSERT_TRUE(WaitFor([this] { return Live() && camera_.ImagesServed() >= 2; }, "the live image's pictures"));
    Shot("parameters-live");

    ClickId(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([this] { return WindowView() == kViewQuickSettings; }, "the quick view"));
    EXPECT_FALSE(Live());
    EXPECT_EQ(ResultView(), kViewResults);
    // This reader monitors its reads and sends pictures: Play is offered here too,
    // and the preview button offers to start again.
    EXPECT_TRUE(WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play in the quick view", 5000));
    EXPECT_EQ(OnUi<wxString>([] { return ConfigurationWindow()->QuickPane()->Button(kQuickPreview)->GetLabel(); }),
              wxString(L"开启监视"));
    // The reader is asked for no more pictures (it would be every 500 ms); one
    // asked for just before the change may still be answered.
    const size_t served = camera_.ImagesServed();
    EXPECT_FALSE(Poll([&] { return camera_.ImagesServed() > served + 1; }, 2000));
    Shot("quick-stopped");

    // The other way: the quick view's preview switches the reader's scan monitor
    // on; the parameter view switches it off again.
    ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
    ASSERT_TRUE(WaitFor([this] { return Received(FixedReader(), "SCNMTR1") && FixedReader()->ScanMonitorOn(); },
                        "the scan monitor on"));
    const size_t before = Frames(FixedReader()).size();
    ClickId(IDB_DEVICE_PARAMETERS);
    ASSERT_TRUE(WaitFor([this] { return WindowView() == kViewSettings; }, "the parameter view again"));
    EXPECT_TRUE(WaitFor([&] { return Received(FixedReader(), "SCNMTR0", before) && !FixedReader()->ScanMonitorOn(); },
                        "the scan monitor off"));
    EXPECT_FALSE(Live());
    EXPECT_TRUE(
        WaitFor([] { return ToolbarOffers(CImageControlPlayDlg::ID_PLAY); }, "Play in the parameter view", 5000));
}

}  // namespace
}  // namespace journey
