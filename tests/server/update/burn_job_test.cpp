// One device's update from arrival to the server's record, against the loader
// simulator and the test server.
#include "UpdateDevice.h"
#include "connection/SaveCfg.h"
#include "shell/LanguageXmlInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using upgradetest::Pattern;
using updatetest::SettingsXml;

namespace {

class BurnJobTest : public updatetest::UpdateServerTest {
protected:
    void SetUp() override {
        updatetest::UpdateServerTest::SetUp();
        CRemoteDeviceInfoMnt::DeleteInstance();
        mnt = CRemoteDeviceInfoMnt::Instance();
        for (int row = 0; row < CRemoteDeviceInfoMnt::kRows; ++row) mnt->ReleaseRow(row);
        server.Reply("isHardwareUpdate", R"({"result":"Y","ack":0})");
        server.Reply("isConfigUpdate", R"({"result":"Y","ack":0})");
        server.Reply("getHardwareUpdateCnt", R"({"result":"Y","allCnt":0})");
        server.Reply("getConfigUpdateCnt", R"({"result":"Y","allCnt":0})");
    }
    void TearDown() override {
        device.Stop();
        CRemoteDeviceInfoMnt::DeleteInstance();
    }

    void StartDevice(sim::LoaderSimOptions options) {
        std::string error;
        ASSERT_TRUE(device.StartSerial(std::move(options), &error)) << error;
    }

    // The project's firmware (a bin package of two images) and configuration.
    void ServeProject(const std::string& configuration) {
        const std::string package = upgradetest::MakeBin(Folder(), "made.bin", "ABC-100");
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(package, bytes));
        ServeFile("fw.bin", bytes);
        ServeFile("cfg.xml", configuration);
        ServeLocations("cfg.xml", "fw.bin");
    }

    // One arrival of the device in row `row`; the job runs on this thread.
    void Arrive(int row = 0) {
        mnt->TakeRow(row);
        auto* record = new DeviceRecord;
        record->CopyFrom(device.record);
        CBurnDeviceJob job(host, row);
        job.Run(record);
    }

    std::string Engine(const char* name) { return device.sim.Engine()->Current(name); }

    size_t Sent(const std::string& prefix) {
        size_t n = 0;
        for (const auto& c : device.sim.Commands())
            if (c.find(prefix) != std::string::npos) ++n;
        return n;
    }

    upgradetest::ProgramTexts texts;
    upgradetest::LoaderDevice device;
    updatetest::RecordingHost host;
    CRemoteDeviceInfoMnt* mnt = nullptr;
};

const std::string kConfiguration = SettingsXml(
    "Tambel", "<Command CommandName=\"SCNMOD\" Value=\"2\"/><Command CommandName=\"SCNTMO\" Value=\"1234\"/>");

TEST_F(BurnJobTest, FirmwareThenConfigurationThenNothing) {
    updatetest::OneModelProject p(u"ABC-100", u"", 5);
    host.model.SetProject(&p.project);
    ServeProject(kConfiguration);
    StartDevice(updatetest::ScannerAnswers("ABC-100", "SN42"));

    Arrive();
    EXPECT_EQ(host.Texts(0, 0), std::vector<wxString>{wxString(L"ABC-100(序列号:SN42)")});
    EXPECT_EQ(host.Texts(0, 1), (std::vector<wxString>{wxString(L"开始更新"), wxString(L"更新成功.")}));
    EXPECT_EQ(host.progressRows.load(), 1);
    EXPECT_EQ(device.ImageBytes(), (std::vector<std::string>{Pattern(2, 1500), Pattern(4, 900)}));
    EXPECT_EQ(Calls("addHardwareLog"), 1u);
    EXPECT_EQ(mnt->Marks(wxT("SN42")), 1);
    EXPECT_EQ(Sent("PINFEN"), 0u);
    for (const auto& r : server.Requests())
        if (r.action == "addHardwareLog") {
            const auto params = r.Params();
            EXPECT_NE(std::find(params.begin(), params.end(), std::pair<std::string, std::string>{"deviceSn", "SN42"}),
                      params.end());
            EXPECT_NE(std::find(params.begin(), params.end(),
                                std::pair<std::string, std::string>{"hardwarePath", FileUrl("fw.bin")}),
                      params.end());
        }

    host.ClearTexts();
    Arrive();
    EXPECT_EQ(host.Texts(0, 1), (std::vector<wxString>{wxString(L"正在保存。。。"), wxString(L"保存成功!")}));
    EXPECT_EQ(Engine("SCNMOD"), "2");
    EXPECT_EQ(Engine("SCNTMO"), "1234");
    EXPECT_EQ(Calls("addConfigLog"), 1u);
    EXPECT_EQ(mnt->Marks(wxT("SN42")), 3);

    host.ClearTexts();
    Arrive(4);
    EXPECT_EQ(host.State(4), TranslateText(wxT("IDD_DLG_BAT_DEVICE_EXIST"), wxString(L"设备已经操作过.")));
    EXPECT_EQ(Calls("addHardwareLog") + Calls("addConfigLog"), 2u);
    EXPECT_EQ(Gets("fw.bin"), 1u);
}

TEST_F(BurnJobTest, RefusalsClearTheMarkAndRecordNothing) {
    struct Case {
        const char* what;
        std::u16string model;  // the project's model
        const char* ack;
        int count;
        const wchar_t* state;
    } cases[] = {
        {"quota used up", u"ABC-100", "0", 5, L"超出允许更新数量!"},
        {"model not in the project", u"XYZ-9", "1", 0, L"没有更新权限!"},
        {"name with trailing blanks matched, device permitted", u"ABC-100", "1", 9, L"更新成功."},
    };
    ServeProject(kConfiguration);
    StartDevice(updatetest::ScannerAnswers("ABC-100  ", "SN42"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        updatetest::OneModelProject p(c.model, u"", 5);
        host.model.SetProject(&p.project);
        server.Reply("isHardwareUpdate", std::string("{\"result\":\"Y\",\"ack\":") + c.ack + "}");
        server.Reply("getHardwareUpdateCnt", "{\"result\":\"Y\",\"allCnt\":" + std::to_string(c.count) + "}");
        host.ClearTexts();
        Arrive();
        EXPECT_EQ(host.State(0), wxString(c.state));
        const bool updated = wxString(c.state) == wxString(L"更新成功.");
        EXPECT_EQ(mnt->Marks(wxT("SN42")), updated ? 1 : 0);
        EXPECT_EQ(Calls("addHardwareLog"), updated ? 1u : 0u);
    }
}

TEST_F(BurnJobTest, NoFirmwareLocationSaysNoOperation) {
    updatetest::OneModelProject p(u"ABC-100", u"", 5);
    host.model.SetProject(&p.project);
    ServeLocations("cfg.xml", "");
    StartDevice(updatetest::ScannerAnswers("ABC-100", "SN42"));
    Arrive();
    EXPECT_EQ(host.State(0), wxString(L"无操作"));
    EXPECT_EQ(mnt->Marks(wxT("SN42")), 0);
    EXPECT_TRUE(device.ImageBytes().empty());
}

TEST_F(BurnJobTest, FailedDownloadsSayInfoFailed) {
    struct Case {
        const char* what;
        std::string behaviour;
        const wchar_t* state;
    } cases[] = {
        {"server refuses the file", R"({"status":404,"text":"gone"})", L"获取设备信息失败!"},
        {"not a package", R"({"text":"this is no firmware package at all"})", L"更新失败.:"},
    };
    updatetest::OneModelProject p(u"ABC-100", u"", 5);
    host.model.SetProject(&p.project);
    ServeLocations("cfg.xml", "fw.bin");
    StartDevice(updatetest::ScannerAnswers("ABC-100", "SN42"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRemoteDeviceInfoMnt::Instance()->Clear();
        server.Behave("/files/fw.bin", c.behaviour);
        host.ClearTexts();
        Arrive();
        EXPECT_EQ(host.State(0), wxString(c.state));
        EXPECT_EQ(mnt->Marks(wxT("SN42")), 0);
        EXPECT_TRUE(device.ImageBytes().empty());  // nothing reached the device's loader
        EXPECT_EQ(Calls("addHardwareLog"), 0u);
    }
}

TEST_F(BurnJobTest, ModelChangeIsSentOnceAndRecorded) {
    updatetest::OneModelProject p(u"ABC-100", u"ABC-200", 5);
    host.model.SetProject(&p.project);
    ServeProject(kConfiguration);
    StartDevice(updatetest::ScannerAnswers("ABC-100", "SN42"));
    Arrive();
    const std::vector<std::string> sent = device.sim.Commands();
    auto pinfen = std::find_if(sent.begin(), sent.end(), [](const std::string& c) { return c.find("PINFEN1") != std::string::npos; });
    auto pdnedt = std::find_if(sent.begin(), sent.end(), [](const std::string& c) { return c.find("PDNEDTABC-200") != std::string::npos; });
    ASSERT_NE(pinfen, sent.end());
    ASSERT_NE(pdnedt, sent.end());
    EXPECT_LT(pinfen, pdnedt);
    EXPECT_EQ(Engine("PDNEDT"), "ABC-200");
    EXPECT_EQ(Calls("addModelChangeLog"), 1u);
    EXPECT_EQ(host.Texts(0, 1).front(), wxString(L"ABC-100=>ABC-200 更新成功."));
    EXPECT_EQ(host.State(0), wxString(L"更新成功."));
    EXPECT_EQ(p.project.detail[0].is_new_model, 1);

    // The device now names itself by its new model: nothing more to change.
    device.sim.Engine()->SetCommand({"QRYPDN", "ABC-200", "", "", sim::SimCommand::ReadOnly});
    Arrive();
    EXPECT_EQ(Sent("PINFEN"), 1u);
    EXPECT_EQ(Calls("addModelChangeLog"), 1u);
    EXPECT_EQ(host.State(0), wxString(L"保存成功!"));
}

TEST_F(BurnJobTest, RefusedOrUnsafeModelChangeStopsTheRun) {
    struct Case {
        const char* what;
        std::u16string newModel;
        sim::SimCommand::Mode mode;
        const wchar_t* state;
        size_t pinfens;
    } cases[] = {
        {"device refuses the new name", u"ABC-200", sim::SimCommand::Nak, L"更新失败.", 1},
        {"new name would add a command", u"X;FACDEF", sim::SimCommand::Ok, L"获取设备信息失败!", 0},
    };
    ServeProject(kConfiguration);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device.Stop();
        StartDevice(updatetest::ScannerAnswers("ABC-100", "SN42", c.mode));
        updatetest::OneModelProject p(u"ABC-100", c.newModel, 5);
        host.model.SetProject(&p.project);
        host.ClearTexts();
        Arrive();
        EXPECT_EQ(host.State(0), wxString(c.state));
        EXPECT_EQ(Sent("PINFEN"), c.pinfens);
        EXPECT_EQ(Sent("FACDEF"), 0u);
        EXPECT_EQ(Calls("addModelChangeLog"), 0u);
        EXPECT_TRUE(device.ImageBytes().empty());
        EXPECT_EQ(mnt->Marks(wxT("SN42")), 0);
    }
}

TEST_F(BurnJobTest, FailedOrUnsafeConfigurationRecordsNothing) {
    struct Case {
        const char* what;
        std::string xml;
        bool deviceRefuses;  // the device answers SCNTMO settings with NAK
        const wchar_t* state;
    } cases[] = {
        {"device refuses a value", SettingsXml("Tambel", "<Command CommandName=\"SCNTMO\" Value=\"1234\"/>"), true,
         L"更新失败."},
        {"value would add a command",
         SettingsXml("Tambel", "<Command CommandName=\"SCNTMO\" Value=\"10;FACDEF\"/>"), false,
         L"获取设备信息失败!"},
        {"no values", SettingsXml("Tambel", "<Other/>"), false, L"获取设备信息失败!"},
    };
    updatetest::OneModelProject p(u"ABC-100", u"", 5);
    host.model.SetProject(&p.project);
    ServeLocations("cfg.xml", "fw.bin");
    StartDevice(updatetest::ScannerAnswers("ABC-100", "SN42"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRemoteDeviceInfoMnt::Instance()->Clear();
        ServeFile("cfg.xml", c.xml);
        device.sim.Engine()->SetCommand({"SCNTMO", "5000", "5000", "0-60000",
                                         c.deviceRefuses ? sim::SimCommand::ReadOnly : sim::SimCommand::Ok});
        mnt->SetMark(wxT("SN42"), 1);  // the firmware is done
        host.ClearTexts();
        Arrive();
        EXPECT_EQ(host.State(0), wxString(c.state));
        EXPECT_EQ(mnt->Marks(wxT("SN42")), 1);
        EXPECT_EQ(Calls("addConfigLog"), 0u);
        EXPECT_EQ(Sent("FACDEF"), 0u);
        EXPECT_EQ(Engine("SCNTMO"), "5000");
    }
}

TEST_F(BurnJobTest, DeviceArrivingWhileEveryRowIsHeldTakesTheNextFreeRow) {
    updatetest::OneModelProject p(u"XYZ-9", u"", 5);
    host.model.SetProject(&p.project);
    StartDevice(updatetest::ScannerAnswers("ABC-100", "SN42"));
    for (int row = 0; row < CRemoteDeviceInfoMnt::kRows; ++row) mnt->TakeRow(row);
    auto* record = new DeviceRecord;
    record->CopyFrom(device.record);
    CBurnDeviceJob job(host, -1);
    std::thread worker([&] { job.Run(record); });
    mnt->ReleaseRow(17);
    worker.join();
    EXPECT_EQ(job.Row(), 17);
    EXPECT_EQ(host.State(17), wxString(L"没有更新权限!"));
    EXPECT_TRUE(host.Texts(-1, 1).empty());
    EXPECT_EQ(mnt->TakeFreeRow(), 17);  // given back at the end
}

}  // namespace
