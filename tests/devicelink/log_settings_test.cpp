// Log lines, the library settings file and the version exports.
#include <gtest/gtest.h>

#include <fstream>

#include "devicelink/Log.h"
#include "devicelink/Settings.h"
#include "common/TestEnvironment.h"
#include "support/DeviceLinkFixture.h"

using namespace dltest;

namespace {

// Captures the library's log output in memory and checks level filtering, line format and
// truncation, then where settings are read from and how versions are packed. The fixture puts one
// sink in place for narrow lines and one for wide lines, each appending to its own vector, and the
// tests read those vectors after the calls that log. The version tests need no fixture and work on
// small files of their own.
class LogLines : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        devicelink::SetLogSink([this](const std::string& l) { lines_.push_back(l); });
        devicelink::SetWideLogSink([this](const std::wstring& l) { wide_.push_back(l); });
    }
    void TearDown() override {
        // The sinks capture this fixture, so they must go before it does; a line logged later
        // would otherwise be appended to a destroyed vector.
        devicelink::SetLogSink(nullptr);
        devicelink::SetWideLogSink(nullptr);
        DeviceLinkTest::TearDown();
    }
    std::vector<std::string> lines_;
    std::vector<std::wstring> wide_;
};

}  // namespace

TEST_F(LogLines, LevelFiltersAndSevenIsIgnored) {
    QXSetLogLevel(0);
    devicelink::ReadLibrarySetting("UseCommEvent", 0);  // a level-5 line of the library
    EXPECT_TRUE(lines_.empty());

    QXSetLogLevel(6);
    // Level 7 is ignored rather than clamped or stored, so the 6 set just before stays in force.
    QXSetLogLevel(7);
    EXPECT_EQ(devicelink::LogLevel(), 6u);
    devicelink::ReadLibrarySetting("UseCommEvent", 0);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("Settings.cpp("), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("] - UseCommEvent=0\r\n"), std::string::npos) << lines_[0];

    logout_line(3, "main.cpp", 42, "%s=%i", "x", 5);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[1].rfind("main.cpp(42) : [", 0), 0u) << lines_[1];
    logout_line(7, "main.cpp", 43, "hidden");
    EXPECT_EQ(lines_.size(), 2u);
}

TEST_F(LogLines, LongMessageIsCutToTheLine) {
    QXSetLogLevel(6);
    std::string text(10000, 'a');
    logout_line(2, "long.cpp", 1, "%s", text.c_str());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].size(), 8192u - 1);  // the terminator is the 8192nd unit
    // The cut falls inside the message, not at the end of the line: the last letter is still
    // followed by CR and LF.
    EXPECT_EQ(lines_[0].substr(lines_[0].size() - 3), "a\r\n");

    std::wstring wtext(10000, L'b');
    logout_line_u(2, "long.cpp", 2, L"%ls", wtext.c_str());
    ASSERT_EQ(wide_.size(), 1u);
    // The limit counts characters, not bytes, so a wide line has the same 8191 as a narrow one.
    EXPECT_EQ(wide_[0].size(), 8192u - 1);
    EXPECT_EQ(wide_[0].substr(wide_[0].size() - 3), L"b\r\n");
}

TEST_F(LogLines, SettingsComeFromTheFileNamedByQxdsIni) {
    SetMain("DetectOld", 3);
    EXPECT_EQ(devicelink::ReadLibrarySetting("DetectOld", 0), 3);
    EXPECT_EQ(devicelink::ReadLibrarySetting("NoSuchKey", 17), 17);
    unsetenv("QXDS_INI");
    // Without QXDS_INI the file sits beside the library itself.
    std::string path = devicelink::LibrarySettingsPath();
    EXPECT_NE(path.find("/QxDataStream.ini"), std::string::npos) << path;
}

TEST(Version, LibraryVersionIsRepacked) {
    // Four 16-bit fields hold 1, 1, 9 and 12. The second export packs the same numbers into one
    // hex digit each, seen in its low 16 bits as 119C.
    EXPECT_EQ(qxds_get_version(nullptr), 0x000100010009000CULL);
    EXPECT_EQ(qxds_get_lib_version(), 0x000000100000119CULL);
}

TEST(Version, FileWithoutVersionGivesZero) {
    std::string dir = testenv::MakeTempDir("version");
    std::ofstream(dir + "/plain.txt") << "no version here";
    std::ofstream(dir + "/tagged.bin") << std::string("\0\0", 2) << "QXFILE" << "VERSION=2.3.4.5" << '\0';
    auto u16 = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
    EXPECT_EQ(qxds_get_version(u16(dir + "/plain.txt").c_str()), 0u);
    EXPECT_EQ(qxds_get_version(u16(dir + "/missing").c_str()), 0u);
    EXPECT_EQ(qxds_get_version(u16(dir + "/tagged.bin").c_str()), 0x0002000300040005ULL);
}
