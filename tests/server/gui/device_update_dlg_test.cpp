// The batch device update dialog under Xvfb: arrivals handed over through the
// arrival hook, the loader simulator as the device, the test server as the
// project's server. Firmware at the first arrival with the moving bar, the
// configuration at the next, nothing at the third; nothing while stopped.
#include "DialogTestSupport.h"
#include "UpdateDevice.h"
#include "common/RecordingUiServices.h"
#include "server/DeviceUpdateDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/ListCtrlEx.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

namespace {

class DeviceUpdateDialog : public updatetest::UpdateServerTest {
protected:
    void SetUp() override {
        updatetest::UpdateServerTest::SetUp();
        CRemoteDeviceInfoMnt::DeleteInstance();
        server.Reply("isHardwareUpdate", R"({"result":"Y","ack":0})");
        server.Reply("isConfigUpdate", R"({"result":"Y","ack":0})");
        server.Reply("getHardwareUpdateCnt", R"({"result":"Y","allCnt":0})");
        server.Reply("getConfigUpdateCnt", R"({"result":"Y","allCnt":0})");
        const std::string package = upgradetest::MakeBin(Folder(), "made.bin", "ABC-100");
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(package, bytes));
        ServeFile("fw.bin", bytes);
        ServeFile("cfg.xml", updatetest::SettingsXml("Tambel", "<Command CommandName=\"SCNTMO\" Value=\"1234\"/>"));
        ServeLocations("cfg.xml", "fw.bin");
        std::string error;
        sim::LoaderSimOptions options = updatetest::ScannerAnswers("ABC-100", "SN42");
        options.startStatus = '4';  // a fast erase, which the test can hold
        ASSERT_TRUE(device.StartSerial(std::move(options), &error)) << error;
    }
    void TearDown() override {
        device.Stop();
        CRemoteDeviceInfoMnt::DeleteInstance();
    }

    static void Arrive() {
        DeviceNotice notice;
        notice.deviceType = kNoticePort;
        notice.name = wxString::Format(wxT("COM%d"), upgradetest::LoaderDevice::kPort);
        EXPECT_TRUE(CallDeviceArrivalHook(notice));
    }

    upgradetest::ProgramTexts texts;
    upgradetest::LoaderDevice device;
    CRecordingUiServices ui;
};

// Showing the dialog fills nothing a second time: two columns, one row per slot.
TEST_F(DeviceUpdateDialog, ShownDialogKeepsItsColumnsAndRows) {
    CDeviceUpdateDlg dlg(nullptr);
    dlg.Show();
    EXPECT_EQ(dlg.List()->GetColumnCount(), 2);
    EXPECT_EQ(dlg.List()->GetItemCount(), CRemoteDeviceInfoMnt::kRows);
}

TEST_F(DeviceUpdateDialog, FirmwareThenConfigurationThenNothing) {
    updatetest::OneModelProject p(u"ABC-100", u"", 5);
    CDeviceUpdateDlg dlg(nullptr);
    dlg.SetProject(&p.project);
    EXPECT_TRUE(HasDeviceArrivalHook());
    EXPECT_EQ(dlg.ChangeEdit()->GetValue(), dlg.Model().ChangeText());
    EXPECT_EQ(dlg.List()->GetItemCount(), CRemoteDeviceInfoMnt::kRows);
    CListCtrlEx* list = dlg.List();
    auto state = [&] { return list->GetItemText(0, 1); };

    auto script = [&] {
        dlgtest::Press(&dlg, CDeviceUpdateDlg::ID_START);
        EXPECT_TRUE(dlg.IsRunning());
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, wxString(L"请依次插入需要操作的设备."));

        // The erase is held, so the download stays in one step: the bar moves.
        device.sim.SetEraseHeld(true);
        Arrive();
        ASSERT_TRUE(dlgtest::WaitUntil([&] { return state().EndsWith(wxT("%")); }));
        EXPECT_EQ(list->GetItemText(0, 0), wxString(L"ABC-100(序列号:SN42)"));
        const long bar = list->GetItemData(0);
        ASSERT_TRUE(dlgtest::WaitUntil([&] { return list->GetItemData(0) != bar; }));
        device.sim.SetEraseHeld(false);
        ASSERT_TRUE(dlgtest::WaitUntil([&] { return state() == wxString(L"更新成功."); }));
        EXPECT_EQ(device.ImageBytes(),
                  (std::vector<std::string>{upgradetest::Pattern(2, 1500), upgradetest::Pattern(4, 900)}));
        EXPECT_EQ(Calls("addHardwareLog"), 1u);

        ASSERT_TRUE(dlgtest::WaitUntil([&] { return dlg.Pool().Pool()->BusyCount() == 0; }));
        Arrive();
        ASSERT_TRUE(dlgtest::WaitUntil([&] { return state() == wxString(L"保存成功!"); }));
        EXPECT_EQ(device.sim.Engine()->Current("SCNTMO"), "1234");
        EXPECT_EQ(Calls("addConfigLog"), 1u);

        ASSERT_TRUE(dlgtest::WaitUntil([&] { return dlg.Pool().Pool()->BusyCount() == 0; }));
        Arrive();
        const wxString done = TranslateText(wxT("IDD_DLG_BAT_DEVICE_EXIST"), wxString(L"设备已经操作过."));
        ASSERT_TRUE(dlgtest::WaitUntil([&] { return state() == done; }));
    };
    dlgtest::RunModal(dlg, [&] {
        script();
        device.sim.SetEraseHeld(false);
        dlg.Close();
    });
    EXPECT_FALSE(dlg.IsRunning());
}

TEST_F(DeviceUpdateDialog, ArrivalsWhileStoppedAreDropped) {
    updatetest::OneModelProject p(u"ABC-100", u"", 5);
    auto dlg = std::make_unique<CDeviceUpdateDlg>(nullptr);
    dlg->SetProject(&p.project);
    Arrive();  // never started
    dlgtest::Press(dlg.get(), CDeviceUpdateDlg::ID_START);
    dlgtest::Press(dlg.get(), CDeviceUpdateDlg::ID_START);  // started and stopped again
    EXPECT_FALSE(dlg->IsRunning());
    Arrive();
    EXPECT_EQ(dlg->Pool().Pool()->BusyCount(), 0u);
    for (int row = 0; row < CRemoteDeviceInfoMnt::kRows; ++row) EXPECT_TRUE(dlg->List()->GetItemText(row, 0).empty());
    EXPECT_TRUE(device.sim.Commands().empty());
    dlg.reset();
    EXPECT_FALSE(HasDeviceArrivalHook());
    EXPECT_EQ(CDeviceUpdateDlg::Current(), nullptr);
}

}  // namespace
