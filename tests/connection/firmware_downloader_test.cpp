// The package and file downloaders over the TCP transport, against the loader
// simulator; socat carries the TCP connection to the simulator's terminal.
#include "connection/FirmwareDownloader.h"
#include "connection/FirmwareUpgradeEngine.h"
#include "connection/RpcSocket.h"
#include "platform/FileUtil.h"
#include "shell/LanguageXmlInfo.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Tick.h"
#include "common/TestEnvironment.h"
#include "sim/LoaderSim.h"
#include "sim/TcpBridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cwchar>

namespace {

std::string Pattern(int seed, size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed * 13) & 0xFF);
    return s;
}

// Writes a package with the fixture generator's own builders (an expression of
// make_packages.py's functions) and returns its path.
std::string MakeFirmware(const std::string& dir, const std::string& name, const std::string& expression) {
    const std::string generator = testenv::SourceDir() + "/tests/devicelink/firmware";
    const std::string path = dir + "/" + name;
    const std::string code = "import sys; sys.path.insert(0, '" + generator +
                             "'); import make_packages as m; open('" + path + "', 'wb').write(" + expression + ")";
    EXPECT_EQ(platform::RunProcess("python3", {"-c", code}, 60000).value_or(-1), 0) << expression;
    return path;
}

platform::SpawnOptions Quiet() {
    platform::SpawnOptions o;
    o.quiet = true;
    return o;
}


class DownloaderOverTcp : public ::testing::Test {
protected:
    void Start(sim::LoaderSimOptions options) {
        const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
        std::string error;
        ASSERT_TRUE(sim_.Start(9, ini, options, &error)) << error;
        const std::string terminal = platform::GetProfileString(ini, "ports", "COM9", "");
        port_ = static_cast<uint16_t>(testenv::FreeLoopbackPort());
        ASSERT_TRUE(bridge_.Start(port_, terminal, &error)) << error;
        record_.connectionType = kConnectionNetwork;
        std::wcsncpy(record_.netInfo.ipAddress, L"127.0.0.1", 31);
        record_.netInfo.controlPort = port_;
        socket_ = std::make_unique<CRpcSocket>(&record_);
        ASSERT_NE(socket_->Open(), 0u);
    }
    void TearDown() override {
        if (socket_) socket_->Close();
        bridge_.Stop();
        sim_.Stop();
        FirmwareUpgradeEngine::Destroy();
    }

    sim::LoaderSim sim_;
    sim::TcpBridge bridge_;
    uint16_t port_ = 0;
    DeviceRecord record_;
    std::unique_ptr<CRpcSocket> socket_;
    qxds_update_status status_{};
};

std::vector<std::string> Switches(const std::vector<std::string>& commands) {
    std::vector<std::string> out;
    for (const auto& c : commands)
        if (c.front() == '~' || c == "@NextBlock" || c == "@NextDown" || c == "@Exit" || c == ">Start") out.push_back(c);
    return out;
}

}  // namespace

TEST_F(DownloaderOverTcp, PackageSendsBothGroupsInOrder) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    std::string zfp = MakeFirmware(testenv::SettingsDir(), "two_plus_one.zfp",
                                   "m.zfp([('kern', 11, 3000, 0), ('appl', 12, 1500, 0)], [('exfl', 13, 800, 9998)])");
    EXPECT_EQ(DownloadFirmwareFile(socket_.get(), wxString::FromUTF8(zfp), &status_, 0), 1);
    EXPECT_EQ(Switches(sim_.Commands()),
              (std::vector<std::string>{"~upDate~", ">Start", "@NextBlock", ">Start", "~upBlock~", ">Start", "@Exit"}));
    auto images = sim_.Images();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].bytes, Pattern(11, 3000));
    EXPECT_EQ(images[1].bytes, Pattern(12, 1500));
    EXPECT_EQ(images[2].bytes, Pattern(13, 800));
    EXPECT_EQ(images[0].fileType, "kern");
    EXPECT_EQ(images[2].fileType, "flah:9998");
    EXPECT_EQ(status_.image_types[0], 2);
    EXPECT_EQ(status_.image_types[1], 4);
    EXPECT_EQ(status_.image_types[2], QXDS_IMAGE_EXPANSION_BLOCK);
    EXPECT_EQ(status_.image_index, 2u);
    EXPECT_EQ(status_.progress.send_percent, 100u);
}

TEST_F(DownloaderOverTcp, FileSendsTheBootImageFirstInWholeFrames) {
    sim::LoaderSimOptions options;
    options.startStatus = '4';
    options.eraseDots = 5;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    std::string bin = MakeFirmware(testenv::SettingsDir(), "boot_second.bin",
                                   "m.bin_package([('kern', 2, 1025, 0, 0), ('boot', 3, 300, 0, 0)])");
    EXPECT_EQ(DownloadFirmwareFile(socket_.get(), wxString::FromUTF8(bin), &status_, 0), 1);
    auto images = sim_.Images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].bytes, Pattern(3, 300));  // boot first
    EXPECT_EQ(images[1].bytes, Pattern(2, 1025));
    EXPECT_EQ(images[1].frameSize, 512u);
    EXPECT_EQ(images[1].framesReceived, 3u);  // 512 + 512 + 1 filled up with zeros
    auto commands = Switches(sim_.Commands());
    EXPECT_EQ(commands.front(), "~upGrade~");
    EXPECT_EQ(commands.back(), "@Exit");
    EXPECT_NE(std::find(sim_.Commands().begin(), sim_.Commands().end(), ">Erase"), sim_.Commands().end());
}

TEST_F(DownloaderOverTcp, SilentLoaderFailsAndSaysExit) {
    sim::LoaderSimOptions options;
    options.silentAfterFrames = 2;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    std::string zfp = MakeFirmware(testenv::SettingsDir(), "one.zfp", "m.zfp([('kern', 14, 3000, 0)], [])");
    CPackageDownloader downloader;
    downloader.Setup(wxString::FromUTF8(zfp), socket_.get(), &status_, 0);
    CFirmwareDownloader::Timing quick;
    quick.replyMs = 300;
    quick.ackMs = 200;
    quick.completionBaseMs = 600;
    downloader.SetTiming(quick);
    ASSERT_TRUE(downloader.Load());
    EXPECT_EQ(downloader.Run(), 0);
    EXPECT_EQ(status_.progress.step, 2u);
    EXPECT_EQ(status_.progress.send_percent, 100u);
}

TEST_F(DownloaderOverTcp, IfpPackageReachesTheLoaderWhenItsScriptAgrees) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    platform::SetProgramDir(testenv::BuildProgramDir());
    const std::string content = testenv::MakeTempDir("ifp");
    MakeFirmware(content, "firmware.zfp", "m.zfp([('kern', 21, 2000, 0), ('appl', 22, 700, 0)], [])");
    platform::WriteFileAtomically(content + "/upgrade.lua",
                                  "local cjson = require('cjson')\n"
                                  "function CheckUpGrade(q, b, i, cfg)\n"
                                  "  if cjson.decode(cfg).product ~= q then return 5 end\n"
                                  "  return 0\nend\n");
    platform::WriteFileAtomically(content + "/cfg.json", "{\"product\":\"VX-100\"}");
    const std::string ifp = testenv::SettingsDir() + "/update.ifp";
    platform::SpawnOptions inContent = Quiet();
    inContent.workingDir = content;
    ASSERT_EQ(platform::RunProcess("7zz", {"a", "-tzip", ifp, "firmware.zfp", "upgrade.lua", "cfg.json"}, 30000,
                                   inContent)
                  .value_or(-1),
              0);
    auto& engine = FirmwareUpgradeEngine::Instance();
    ASSERT_TRUE(engine.UnpackPackage(wxString::FromUTF8(ifp)));
    int code = 0;
    EXPECT_FALSE(engine.RunUpgradeScript(wxT("VX-200"), wxT(""), wxT(""), &code));
    EXPECT_EQ(code, 5);
    CLanguageXmlInfo texts;  // the default language's table, from the program folder
    ASSERT_TRUE(texts.Load());
    CLanguageXmlInfo::SetActive(&texts);
    EXPECT_EQ(GetUpgradeErrorText(5), wxString::FromUTF8("升级包与设备产品型号不匹配"));
    CLanguageXmlInfo::SetActive(nullptr);
    ASSERT_TRUE(engine.RunUpgradeScript(wxT("VX-100"), wxT(""), wxT(""), &code));
    EXPECT_EQ(engine.Upgrade(socket_.get(), wxT("other.ifp"), &status_), 0);
    EXPECT_EQ(engine.Upgrade(socket_.get(), wxString::FromUTF8(ifp), &status_), 1);
    auto images = sim_.Images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].bytes, Pattern(21, 2000));
    EXPECT_EQ(images[1].bytes, Pattern(22, 700));
}

TEST(FirmwareDownloader, FrameSizeFollowsTheFileAndTheDevice) {
    const std::string dir = testenv::MakeTempDir("frames");
    // A bin trailer is 588 bytes: these files are exactly 10 MiB and one byte more.
    std::string exact = MakeFirmware(dir, "exact.bin", "m.bin_package([('appl', 1, 0xA00000 - 588, 0, 0)])");
    std::string larger = MakeFirmware(dir, "larger.bin", "m.bin_package([('appl', 1, 0xA00000 - 587, 0, 0)])");
    qxds_update_status status{};
    struct Case { std::string path; uint32_t kib; uint32_t bytes; uint32_t frame; } cases[] = {
        {exact, 0, 0, 512}, {larger, 0, 0, 1024}, {exact, 4, 0, 4096}, {exact, 100, 0, 512}, {exact, 0, 2048, 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.kib) + " " + std::to_string(c.bytes));
        CFileDownloader d;
        d.Setup(wxString::FromUTF8(c.path), nullptr, &status, c.kib);
        if (c.bytes) d.SetFrameSizeOverride(c.bytes);
        ASSERT_TRUE(d.Load());
        EXPECT_EQ(d.FrameSize(), c.frame);
    }
}

TEST(FirmwareDownloader, RefusesFilesThatAreNotItsKind) {
    const std::string dir = testenv::MakeTempDir("refuse");
    struct Case { const char* name; const char* expression; bool package; } cases[] = {
        {"bad_crc.zfp", "m.zfp([('kern', 1, 2000, 0)], [], corrupt_image=True)", true},
        {"wrong_magic.zfp", "m.zfp([('kern', 1, 2000, 0)], [], magic='Other')", true},
        {"changed_trailer.bin", "(lambda b: b[:-568] + bytes([b[-568] ^ 1]) + b[-567:])(m.bin_package([('kern', 2, 1500, 0, 0)]))",
         false},
        {"short.bin", "b'uVEX' + bytes(300)", false},
        {"into_trailer.bin", "m.bin_package([('kern', 2, 1500, 0, 0)], entry_override={0: (1000, 600)})", false},
    };
    qxds_update_status status{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = MakeFirmware(dir, c.name, c.expression);
        CPackageDownloader p;
        CFileDownloader f;
        CFirmwareDownloader& d = c.package ? static_cast<CFirmwareDownloader&>(p) : f;
        d.Setup(wxString::FromUTF8(path), nullptr, &status, 0);
        EXPECT_FALSE(d.Load());
    }
}
