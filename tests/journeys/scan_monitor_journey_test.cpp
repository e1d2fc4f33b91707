// The device's scan monitor, which the quick view's preview switches on: leaving
// the configuration window switches it off before the link is let go, so the
// reader stops reporting its reads, and a save that changes the interface (here
// from a settings file opened in the quick view) switches it off before the
// settings are written.
#include "ImageJourney.h"

#include "connection/DeviceInfo.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "platform/FileUtil.h"

namespace journey {
namespace {

class ScanMonitor : public ImageJourney {
protected:
    // The quick view's preview: the monitor goes on and the reader reports reads.
    void StartPreview() {
        ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
        ASSERT_TRUE(WaitFor([this] { return Received(FixedReader(), "SCNMTR1") && FixedReader()->ScanMonitorOn(); },
                            "the scan monitor on"));
        ASSERT_TRUE(WaitFor([this] { return FixedReader()->PushedResultCount() > 0; }, "reads reported"));
        ASSERT_TRUE(OnUi<bool>([] { return WindowImagePanel()->ScanMonitorOn(); }));
    }
};

TEST_F(ScanMonitor, LeavingTheWindowSwitchesItOff) {
    StartFixedReader();
    OpenConfigurationWindow(wxT("ZEPH-VZ470"), true);
    StartPreview();
    Shot("monitoring");
    const size_t before = Frames(FixedReader()).size();
    ClickId(kHomeButton);
    ASSERT_TRUE(WaitFor([] { return HomePageBack(); }, "the home page", 30000));
    // The reader took the switch-off, so it reports nothing more (it would every
    // 200 ms with its monitor on).
    EXPECT_TRUE(Received(FixedReader(), "SCNMTR0", before));
    EXPECT_FALSE(FixedReader()->ScanMonitorOn());
}

TEST_F(ScanMonitor, SavingAnInterfaceChangeSwitchesItOffFirst) {
    StartFixedReader();
    OpenConfigurationWindow(wxT("ZEPH-VZ470"), true);
    // A settings file of this reader that moves it from USB serial to Ethernet.
    const std::string path = platform::JoinPath(ReportDir(), "ethernet.xml");
    const wxString type = OnUi<wxString>([] { return ConfigurationWindow()->Command().CurrentModel()->m_typeName; });
    ASSERT_TRUE(platform::WriteFileAtomically(
        path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"" + type.utf8_string() +
                  "\"><Command CommandName=\"INTERF\" Value=\"2\"/></Tambel>\n"));
    StartPreview();
    FileDialog(wxString(L"打开"), path);
    ASSERT_TRUE(WaitFor([] { return MessageBoxSays(wxString(L"导入配置成功")); }, "the import message"));
    CloseFront();
    ASSERT_TRUE(OnUi<bool>([] { return WindowImagePanel()->ScanMonitorOn(); }));
    const size_t before = Frames(FixedReader()).size();
    Click(wxString(L"保存到设备"));
    // The question about the restart, answered OK.
    ASSERT_TRUE(WaitFor([] { return FrontNativeDialog().text.Contains(wxString(L"接口改变")); }, "the question"));
    Key("Return");
    ASSERT_TRUE(WaitFor([] { return HomePageBack(); }, "the home page after the save", 30000));
    const std::vector<std::string> frames = Frames(FixedReader());
    long stop = -1, write = -1;
    for (size_t i = before; i < frames.size(); ++i) {
        const std::string body = sim::FrameBody(frames[i]);
        if (stop < 0 && body.find("SCNMTR0") != std::string::npos) stop = long(i);
        if (write < 0 && body.rfind("@", 0) == 0 && body.find("INTERF2") != std::string::npos) write = long(i);
    }
    ASSERT_GE(stop, 0) << "no monitor switch-off";
    ASSERT_GE(write, 0) << "the interface was not written";
    EXPECT_LT(stop, write);
    EXPECT_FALSE(FixedReader()->ScanMonitorOn());
}

}  // namespace
}  // namespace journey
