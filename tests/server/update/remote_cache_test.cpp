// The project files' cache against the test server: one download per file
// whatever the number of devices, failed downloads tried again, waits that end
// when the dialog closes; the configuration file's reading; the server's
// permission and quota.
#include "UpdateServer.h"
#include "server/update/DeviceUpdateRules.h"
#include "server/update/RemoteDeviceInfoMnt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using updatetest::SettingsXml;

namespace {

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(i % 251);
    return s;
}

}  // namespace

TEST(RemoteDeviceInfo, ReadsConfigurationFiles) {
    struct Case {
        const char* what;
        std::string xml;
        bool read;
        CRemoteDeviceInfo::ValueMap values;
    } cases[] = {
        {"Tambel root", SettingsXml("Tambel", "<Command CommandName=\"SCNMOD\" Value=\"1\"/>"), true,
         {{wxT("SCNMOD"), wxT("1")}}},
        {"Tamble root", SettingsXml("Tamble", "<Command CommandName=\"SCNMOD\" Value=\"2\"/>"), true,
         {{wxT("SCNMOD"), wxT("2")}}},
        {"lower-case root", SettingsXml("tambel", "<Command CommandName=\"SCNMOD\" Value=\"1\"/>"), false, {}},
        {"other root", SettingsXml("Settings", "<Command CommandName=\"SCNMOD\" Value=\"1\"/>"), false, {}},
        {"first value wins",
         SettingsXml("Tambel", "<Command CommandName=\"SCNTMO\" Value=\"100\"/><Command CommandName=\"SCNTMO\" "
                               "Value=\"200\"/>"),
         true, {{wxT("SCNTMO"), wxT("100")}}},
        {"missing name skipped, missing value empty",
         SettingsXml("Tambel", "<Command Value=\"9\"/><Command CommandName=\"RRDENA\"/><Other CommandName=\"X\" "
                               "Value=\"1\"/>"),
         true, {{wxT("RRDENA"), wxT("")}}},
        {"no Command elements", SettingsXml("Tambel", "<Other/>"), true, {}},
        {"root without children", SettingsXml("Tambel", ""), false, {}},
        {"not XML", "Tambel SCNMOD=1", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRemoteDeviceInfo info;
        EXPECT_EQ(info.ParseConfiguration(reinterpret_cast<const unsigned char*>(c.xml.data()),
                                          int32_t(c.xml.size())),
                  c.read);
        EXPECT_EQ(info.Values(), c.values);
    }
}

class RemoteCacheTest : public updatetest::UpdateServerTest {};

TEST_F(RemoteCacheTest, TenDevicesOfOneModelDownloadTheFirmwareOnce) {
    const std::string package = Pattern(70000);
    ServeLocations("", "fw.bin");
    // A slow body keeps the first download busy while the others arrive.
    ServeFile("fw.bin", package, ",\"slow_ms\":300");
    CRemoteDeviceInfoMnt mnt;
    std::vector<std::thread> jobs;
    std::atomic<int> fetched{0};
    for (int i = 0; i < 10; ++i)
        jobs.emplace_back([&] {
            if (mnt.Fetch(wxT("P1"), wxT("M1"), 1)) ++fetched;
        });
    for (auto& j : jobs) j.join();
    EXPECT_EQ(fetched.load(), 10);
    EXPECT_EQ(Gets("fw.bin"), 1u);
    EXPECT_EQ(Calls("getAllFirmware"), 10u);  // the location is asked for by every device

    const unsigned char* bytes = nullptr;
    int32_t length = 0;
    wxString location;
    ASSERT_TRUE(mnt.GetFirmware(wxT("P1"), wxT("M1"), &bytes, &length, &location));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size_t(length)), package);
    EXPECT_EQ(location, wxString(FileUrl("fw.bin")));
    EXPECT_FALSE(mnt.GetFirmware(wxT("P1"), wxT("M2"), &bytes, &length, &location));
}

TEST_F(RemoteCacheTest, FailedDownloadIsTriedAgainByTheNextDevice) {
    ServeLocations("cfg.xml", "fw.bin");
    server.Behave("/files/fw.bin", R"({"status":404,"text":"gone"})");
    server.Behave("/files/cfg.xml", R"({"status":200,"text":"<tambel/>"})");
    CRemoteDeviceInfoMnt mnt;
    EXPECT_FALSE(mnt.Fetch(wxT("P1"), wxT("M1"), 1));
    EXPECT_FALSE(mnt.Fetch(wxT("P1"), wxT("M1"), 2));  // downloaded but not a settings file
    const unsigned char* bytes = nullptr;
    int32_t length = 0;
    ASSERT_TRUE(mnt.GetFirmware(wxT("P1"), wxT("M1"), &bytes, &length, nullptr));
    EXPECT_EQ(bytes, nullptr);

    ServeFile("fw.bin", Pattern(1000));
    ServeFile("cfg.xml", SettingsXml("Tamble", "<Command CommandName=\"SCNMOD\" Value=\"1\"/>"));
    EXPECT_TRUE(mnt.Fetch(wxT("P1"), wxT("M1"), 1));
    EXPECT_TRUE(mnt.Fetch(wxT("P1"), wxT("M1"), 2));
    EXPECT_TRUE(mnt.Fetch(wxT("P1"), wxT("M1"), 1));  // here now: no third download
    EXPECT_EQ(Gets("fw.bin"), 2u);
    EXPECT_EQ(Gets("cfg.xml"), 2u);

    // The caller's values keep theirs; the file's others are added.
    CRemoteDeviceInfo::ValueMap values{{wxT("SCNMOD"), wxT("0")}};
    wxString location;
    ASSERT_TRUE(mnt.GetConfiguration(wxT("P1"), wxT("M1"), &location, values));
    EXPECT_EQ(values.at(wxT("SCNMOD")), wxT("0"));
    EXPECT_EQ(location, wxString(FileUrl("cfg.xml")));
}

TEST_F(RemoteCacheTest, NoFirmwareLocationDownloadsNothing) {
    ServeLocations("", "");
    CRemoteDeviceInfoMnt mnt;
    EXPECT_TRUE(mnt.Fetch(wxT("P1"), wxT("M1"), 1));
    EXPECT_FALSE(mnt.Fetch(wxT("P1"), wxT("M1"), 2));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>("x");
    int32_t length = 5;
    wxString location = wxT("x");
    ASSERT_TRUE(mnt.GetFirmware(wxT("P1"), wxT("M1"), &bytes, &length, &location));
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(location.empty());
    EXPECT_EQ(Calls("getAllFirmware"), 2u);
    for (const auto& r : server.Requests()) EXPECT_NE(r.path.rfind("/files/", 0), 0u) << r.path;
}

TEST_F(RemoteCacheTest, ClosingEndsTheWaitForAnotherJobsDownload) {
    pmstest::StallTimeout stall;
    ServeLocations("", "fw.bin");
    server.Behave("/files/fw.bin", R"({"pattern":5000,"stall_body":true})");
    CRemoteDeviceInfoMnt mnt;
    std::atomic<int> first{-1}, second{-1};
    std::thread downloader([&] { first = mnt.Fetch(wxT("P1"), wxT("M1"), 1) ? 1 : 0; });
    // The second job must find the file busy: wait until the first one asked for it.
    for (;;) {
        if (Gets("fw.bin") == 1) break;
        std::this_thread::yield();
    }
    std::thread waiter([&] { second = mnt.Fetch(wxT("P1"), wxT("M1"), 1) ? 1 : 0; });
    mnt.SetStop(true);
    waiter.join();
    EXPECT_EQ(second.load(), 0);
    downloader.join();  // the stalled download gives up at the library's time-out
    EXPECT_EQ(first.load(), 0);
}

TEST_F(RemoteCacheTest, PermissionAndQuota) {
    struct Case {
        const char* what;
        int kind;
        std::string ack;    // the answer for the device; "fail" when the call fails
        std::string count;  // the project's recorded updates; "fail" when the call fails
        int need;
        UpdatePermission expected;
    } cases[] = {
        {"quota used up", 1, "0", "5", 5, UpdatePermission::Exceeded},
        {"one left", 1, "0", "4", 5, UpdatePermission::Permitted},
        {"device permitted whatever the count", 1, "1", "50", 5, UpdatePermission::Permitted},
        {"device call fails, quota left", 1, "fail", "0", 5, UpdatePermission::Permitted},
        {"count call fails", 1, "0", "fail", 5, UpdatePermission::NoPermission},
        {"configuration: quota used up", 2, "0", "3", 3, UpdatePermission::Exceeded},
        {"configuration: device permitted", 2, "1", "3", 3, UpdatePermission::Permitted},
        {"configuration: count call fails", 2, "0", "fail", 3, UpdatePermission::NoPermission},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Reset();
        const std::string device = c.kind == 1 ? "isHardwareUpdate" : "isConfigUpdate";
        const std::string quota = c.kind == 1 ? "getHardwareUpdateCnt" : "getConfigUpdateCnt";
        if (c.ack == "fail")
            server.Behave(device, R"({"status":500,"json":{"result":"N"}})");
        else
            server.Reply(device, "{\"result\":\"Y\",\"ack\":" + c.ack + "}");
        if (c.count == "fail")
            server.Reply(quota, R"({"result":"N"})");
        else
            server.Reply(quota, "{\"result\":\"Y\",\"allCnt\":" + c.count + "}");
        EXPECT_EQ(CheckUpdatePermission(c.kind, wxT("P1"), wxT("M1"), wxT("SN1"), c.need), c.expected);
    }
}
