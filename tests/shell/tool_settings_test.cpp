#include "shell/ToolSettings.h"

#include "common/TestEnvironment.h"
#include "shell/Globals.h"
#include "shell/Md5.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::string IniPath() { return std::string(ToolSettingsPath().utf8_str()); }

void WriteIni(const std::string& text) { ASSERT_TRUE(platform::WriteFileAtomically(IniPath(), text)); }

std::string Read(const char* section, const char* key) {
    return platform::GetProfileString(IniPath(), section, key, "<missing>");
}

}  // namespace

TEST(ToolSettings, BuiltInValuesBeforeLoading) {
    g_netRefreshIntervalMs = 1;
    ToolSettings s;
    EXPECT_EQ(g_netRefreshIntervalMs, 15000);
    EXPECT_EQ(s.imageQuality, 0);
    EXPECT_EQ(s.imageType, 1);
    EXPECT_EQ(s.lang, wxT(""));
    EXPECT_EQ(s.reserved, 1);
    EXPECT_EQ(s.ngCount, 200);
    EXPECT_EQ(s.realtimeTransfer, 1);
    EXPECT_EQ(s.syncTimeOffset, 1000);
}

TEST(ToolSettings, MissingFileGivesTheDefaults) {
    ToolSettings s;
    LoadToolSettings(s);
    EXPECT_EQ(s.imagePath, ProgramFolder() + wxT("image/"));
    EXPECT_TRUE(platform::DirectoryExists(std::string(s.imagePath.utf8_str())));
    EXPECT_EQ(s.imageQuality, 100);
    EXPECT_EQ(s.imageType, 1);
    EXPECT_EQ(s.lang, wxT("cn"));
    EXPECT_EQ(s.reserved, 0);
    EXPECT_EQ(s.statAutoSaveInterval, 60);
    EXPECT_EQ(s.ngCount, 100);
    EXPECT_EQ(s.ngGet, 4);
    EXPECT_EQ(s.refreshIntervalSec, 15);
    EXPECT_EQ(g_netRefreshIntervalMs, 15000);
    EXPECT_EQ(s.saveBarcodeImages, 0);
    EXPECT_EQ(s.saveBarcodes, 1);
    EXPECT_EQ(s.hexInputMode, 1);
    EXPECT_EQ(s.userName, wxT("admin"));
    // The shipped default password is accepted: its digest is what is held.
    EXPECT_EQ(s.userPasswordDigest, Md5HexOfText(wxT("vumoki")));
    EXPECT_EQ(s.realtimeTransfer, 0);
    EXPECT_EQ(s.burn, 0);
    EXPECT_EQ(s.threadCount, 5);
    EXPECT_EQ(s.asyncTimeOffset, 0);
    EXPECT_EQ(s.syncTimeOffset, 1000);
    EXPECT_EQ(s.interfaceLocked, 0);
    EXPECT_EQ(s.testFeatures, 0);
    EXPECT_EQ(s.focus, 0);
    EXPECT_FALSE(platform::FileExists(IniPath()));  // loading writes nothing
}

TEST(ToolSettings, LoadClampsAndKeepsValuesAsTheFileHasThem) {
    struct Case {
        const char* cfg;
        int quality, type, refreshSec, refreshMs;
    } cases[] = {
        {"ImageQuality=30\nImageType=7\nTIMEREFRESH=0\n", 100, 1, 0, 1000},
        {"ImageQuality=50\nImageType=0\nTIMEREFRESH=500\n", 50, 0, 500, 120000},
        {"ImageQuality=101\nImageType=3\nTIMEREFRESH=120\n", 100, 3, 120, 120000},
        {"ImageQuality=75x\nImageType=-1\nTIMEREFRESH=-5\n", 75, 1, -5, 1000},
        {"ImageQuality=abc\nImageType=2\nTIMEREFRESH=7\n", 100, 2, 7, 7000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        WriteIni(std::string("[cfg]\n") + c.cfg);
        ToolSettings s;
        LoadToolSettings(s);
        EXPECT_EQ(s.imageQuality, c.quality);
        EXPECT_EQ(s.imageType, c.type);
        EXPECT_EQ(s.refreshIntervalSec, c.refreshSec);
        EXPECT_EQ(g_netRefreshIntervalMs, c.refreshMs);
    }
}

TEST(ToolSettings, EmptyTextValuesKeepTheBuiltInOnesOrTheImageFolder) {
    WriteIni("[cfg]\nlang=\nImagePath=\n[USER]\nname=\npwd=\n");
    ToolSettings s;
    LoadToolSettings(s);
    EXPECT_EQ(s.lang, wxT(""));  // so no language matches and every text shows its default
    EXPECT_EQ(s.imagePath, ProgramFolder() + wxT("image/"));
    EXPECT_EQ(s.userName, wxT(""));
    EXPECT_EQ(s.userPasswordDigest, wxT(""));

    std::string custom = testenv::MakeTempDir("images") + "/shots/";
    WriteIni("[cfg]\nlang=en\nImagePath=" + custom + "\n[USER]\nname=operator\npwd=0123abcd\n");
    LoadToolSettings(s);
    EXPECT_EQ(s.lang, wxT("en"));
    EXPECT_EQ(s.imagePath, wxString::FromUTF8(custom));
    EXPECT_TRUE(platform::DirectoryExists(custom));
    EXPECT_EQ(s.userName, wxT("operator"));
    EXPECT_EQ(s.userPasswordDigest, wxT("0123abcd"));
}

TEST(ToolSettings, SaveWritesTheOptionsButNeitherLockNorUser) {
    ToolSettings s;
    LoadToolSettings(s);
    ASSERT_TRUE(SaveLockSetting(s, 7));
    EXPECT_EQ(s.interfaceLocked, 7);
    EXPECT_EQ(Read("cfg", "Lock"), "1");

    s.lang = wxT("en");
    s.imageQuality = 80;
    s.saveBarcodeImages = 5;  // flags are written as 1/0
    s.focus = 0;
    s.refreshIntervalSec = 30;
    s.syncTimeOffset = -20;
    s.burn = 1;
    s.threadCount = 9;
    s.interfaceLocked = 0;
    ASSERT_TRUE(SaveToolSettings(s));
    EXPECT_EQ(Read("cfg", "lang"), "en");
    EXPECT_EQ(Read("cfg", "ImageQuality"), "80");
    EXPECT_EQ(Read("cfg", "BARCODE_IMAGE_SAVE"), "1");
    EXPECT_EQ(Read("cfg", "focus"), "0");
    EXPECT_EQ(Read("cfg", "TIMEREFRESH"), "30");
    EXPECT_EQ(Read("cfg", "SynTimeOffset"), "-20");
    EXPECT_EQ(Read("cfg", "Lock"), "1");  // only SaveLockSetting changes it
    EXPECT_EQ(Read("cfg", "burn"), "<missing>");
    EXPECT_EQ(Read("cfg", "thread"), "<missing>");
    EXPECT_EQ(Read("USER", "pwd"), "<missing>");

    ToolSettings again;
    LoadToolSettings(again);
    EXPECT_EQ(again.imageQuality, 80);
    EXPECT_EQ(again.refreshIntervalSec, 30);
    EXPECT_EQ(again.interfaceLocked, 1);
}

// The user-interface thread edits and saves its record while a worker (the image
// panel's) reads the settings: the worker sees whole records, each as it was saved
// (the ThreadSanitizer phase runs this test too).
TEST(ToolSettings, OtherThreadsTakeTheRecordAsLastLoadedOrSaved) {
    ToolSettings live;
    LoadToolSettings(live);
    ToolSettings first;
    ASSERT_TRUE(PublishedToolSettings(first));
    EXPECT_EQ(first.imagePath, live.imagePath);
    constexpr int kSaves = 60;
    std::atomic<bool> saving{true};
    std::atomic<int> torn{0}, seen{0};
    std::thread worker([&] {
        bool more = true;
        do {
            more = saving.load();
            ToolSettings copy;
            if (!PublishedToolSettings(copy)) continue;
            ++seen;
            if (copy.ngCount >= 1000 && copy.imagePath != wxString::Format(wxT("/images/%d/"), copy.ngCount)) ++torn;
        } while (more);
    });
    for (int i = 0; i < kSaves; ++i) {
        live.imagePath = wxString::Format(wxT("/images/%d/"), 1000 + i);
        live.ngCount = 1000 + i;
        SaveToolSettings(live);
    }
    saving = false;
    worker.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(seen.load(), 0);
    ToolSettings last;
    ASSERT_TRUE(PublishedToolSettings(last));
    EXPECT_EQ(last.ngCount, 1000 + kSaves - 1);
    EXPECT_EQ(last.imagePath, wxString::Format(wxT("/images/%d/"), 1000 + kSaves - 1));
    // The lock setting and the user settings publish the whole record too.
    SaveLockSetting(live, 1);
    ASSERT_TRUE(PublishedToolSettings(last));
    EXPECT_EQ(last.interfaceLocked, 1);
}

TEST(ToolSettings, UserSettingsHoldTheDigestOnly) {
    ToolSettings s;
    LoadToolSettings(s);
    s.userPasswordDigest = Md5HexOfText(wxT("new secret"));
    ASSERT_TRUE(SaveUserSettings(s));
    EXPECT_EQ(Read("USER", "name"), "admin");
    EXPECT_EQ(Read("USER", "pwd"), std::string(Md5HexOfText(wxT("new secret")).utf8_str()));
    std::string file;
    platform::ReadWholeFile(IniPath(), file);
    EXPECT_EQ(file.find("new secret"), std::string::npos);
}

TEST(ToolSettings, EncoderLookupByMimeType) {
    ImageEncoderId id;
    EXPECT_EQ(GetEncoderId(wxT("image/png"), id), 4);
    EXPECT_EQ(id.mimeType, wxT("image/png"));
    EXPECT_EQ(GetEncoderId(wxT("image/jpeg"), id), 1);
    id.mimeType = wxT("kept");
    EXPECT_EQ(GetEncoderId(wxT("image/webp"), id), -1);
    EXPECT_EQ(id.mimeType, wxT("kept"));
    EXPECT_EQ(GetEncoderId(wxT("IMAGE/PNG"), id), -1);  // exact match only
}
