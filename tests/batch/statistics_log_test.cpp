// The read-statistics log without windows: the counter reply, the log's name,
// line format and encoding, the history's records, the timing of log lines and
// the monitoring grid.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "batch/StatisticsLog.h"
#include "common/ChildWork.h"
#include "common/TestEnvironment.h"
#include "platform/Paths.h"
#include "devices/StatisticsRules.h"
#include "platform/FileUtil.h"

namespace {

TEST(StatisticsLog, ParsesCounterReplies) {
    struct Case {
        const char* value;
        bool ok;
        uint32_t success, total, timeSum;
    } cases[] = {
        {"95M100N3D1234T", true, 95, 100, 1234},
        {"0M0N0D0T", true, 0, 0, 0},
        {"MNDT", true, 0, 0, 0},
        {"4294967295M4294967296N0D99999999999T", true, 4294967295u, 4294967295u, 4294967295u},
        {"95M100N3D1234", false, 0, 0, 0},   // no 'T'
        {"95M100N1234T", false, 0, 0, 0},    // no 'D'
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DeviceCounters counters;
        counters.success = 7;
        ASSERT_EQ(ParseDeviceCounters(wxString(c.value), counters), c.ok);
        if (!c.ok) {
            EXPECT_EQ(counters.success, 7u);  // a failed reading changes nothing
            continue;
        }
        EXPECT_EQ(counters.success, c.success);
        EXPECT_EQ(counters.total, c.total);
        EXPECT_EQ(counters.timeSum, c.timeSum);
    }
}

TEST(StatisticsLog, CountTextsFollowSinglePrecisionPrintf) {
    // Expected texts are C's printf("%.2f", (float)x) of the same quotients.
    struct Case {
        uint32_t success, total, sum;
        const char *rate, *average;
    } cases[] = {
        {0, 0, 0, "0.00", "0.00"},
        {19999, 20000, 0, "99.99", "0.00"},   // the float prints 100.00
        {3000, 3000, 0, "100.00", "0.00"},
        {9999, 10000, 0, "99.99", "0.00"},
        {1, 3, 0, "33.33", "0.00"},
        {3, 3, 100, "100.00", "33.33"},
        {95, 100, 1234, "95.00", "12.99"},
        {4294967295u, 4294967295u, 4294967295u, "100.00", "1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.success << "/" << c.total << " sum " << c.sum);
        const StatisticsCountTexts t = MakeStatisticsCountTexts(c.success, c.total, c.sum);
        EXPECT_EQ(t.rate, wxString(c.rate));
        EXPECT_EQ(t.average, wxString(c.average));
        EXPECT_EQ(t.total, wxString::Format(wxT("%u"), c.total));
        EXPECT_EQ(t.success, wxString::Format(wxT("%u"), c.success));
    }
    DeviceCounters counters;
    ASSERT_TRUE(ParseDeviceCounters(wxT("95M100N3D1234T"), counters));
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 8, t.tm_sec = 9;
    EXPECT_EQ(StatisticsLogLine(t, MakeStatisticsCountTexts(counters.success, counters.total, counters.timeSum).Line()),
              wxT("2026-12-05 07:08:09,100,95,95.00,12.99\r\n"));
}

TEST(StatisticsLog, FileNamesAreMadeSafe) {
    struct Case {
        const wchar_t *model, *serial, *name;
    } cases[] = {
        {L"VZ470", L"SN0001", L"VZ470SN0001.txt"},
        {L"VZ/470", L"../../etc", L"VZ_470______etc.txt"},
        {L"", L".hidden", L"_hidden.txt"},
        {L"", L"", L"_.txt"},
        {L"A:B", L"x*y?\"<>|", L"A_Bx_y_____.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name));
        const wxString name = StatisticsLogFileName(c.model, c.serial);
        EXPECT_EQ(name, wxString(c.name));
        EXPECT_TRUE(platform::IsPlainFileName(std::string(name.utf8_str())));
    }
}

// The log folder of a user whose program and settings folders are the argument's
// two lines.
VENDRIX_CHILD_WORK(StatisticsLogFolderOfUser) {
    const size_t line = argument.find('\n');
    platform::SetProgramDir(argument.substr(0, line));
    platform::SetSettingsDir(argument.substr(line + 1));
    return StatisticsLogFolder();
}

TEST(StatisticsLog, LogFolderIsInTheProgramFolderWhenWritable) {
    EXPECT_EQ(StatisticsLogFolder(), testenv::ProgramDir() + "/log");
    const std::string program = testenv::ProgramDir(), settings = testenv::SettingsDir();
    testenv::Unprivileged nobody;
    std::string whyNot;
    if (!testenv::CanDropPrivileges(nobody, whyNot)) {
        ::chmod(program.c_str(), 0555);
        EXPECT_EQ(StatisticsLogFolder(), settings + "/log");
        ::chmod(program.c_str(), 0755);
        return;
    }
    // Root writes everywhere: an unprivileged user asks, for whom the program
    // folder (root's, open to read) is not writable until it is given the folder.
    const std::string root = program.substr(0, program.rfind('/'));
    ::chmod(root.c_str(), 0755);
    ::chmod(program.c_str(), 0755);
    const std::string folders = program + "\n" + settings;
    std::string folder;
    ASSERT_TRUE(testenv::RunAsUnprivileged(nobody, "StatisticsLogFolderOfUser", folders, folder)) << folder;
    EXPECT_EQ(folder, settings + "/log");
    ASSERT_EQ(::chown(program.c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_TRUE(testenv::RunAsUnprivileged(nobody, "StatisticsLogFolderOfUser", folders, folder)) << folder;
    EXPECT_EQ(folder, program + "/log");
    ::chown(program.c_str(), 0, 0);
}

TEST(StatisticsLog, AppendsUtf16WithoutByteOrderMarkAndReadsHistoryBack) {
    const std::string path = testenv::ProgramDir() + "/log/dev.txt";
    std::tm t{};
    t.tm_year = 126, t.tm_mday = 1;
    const wxString lines[] = {StatisticsLogLine(t, wxT("10,9,90.00,1.00")), StatisticsLogLine(t, wxT("10,9,90.00,1.00")),
                              wxT("2026-01-01 00:00:05,20,18,90.00,1.50\r\n"), wxT("2026-01-01 00:00:05,20,18,90.00,1.50\r\n"),
                              wxT("2026-01-01 00:00:09,设备,1,2,3\r\n")};
    for (const wxString& l : lines) ASSERT_TRUE(AppendStatisticsLogLine(path, l));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("2\0000\000", 4));  // no FF FE in front
    EXPECT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(DecodeUtf16Le(bytes), lines[0] + lines[1] + lines[2] + lines[3] + lines[4]);

    const std::vector<StatisticsRecord> records = ReadStatisticsLog(path);
    ASSERT_EQ(records.size(), 3u);  // each pair of equal lines once, newest first
    EXPECT_EQ(records[0][1], wxString(L"设备"));
    EXPECT_EQ(records[1][0], wxT("2026-01-01 00:00:05"));
    EXPECT_EQ(records[2][4], wxT("1.00"));

    std::vector<StatisticsRecord> kept = {records[0], records[2]};
    ASSERT_TRUE(RewriteStatisticsLog(path, kept));
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(DecodeUtf16Le(bytes), lines[0] + lines[4]);

    EXPECT_TRUE(ReadStatisticsLog(testenv::ProgramDir() + "/log/none.txt").empty());
    EXPECT_FALSE(AppendStatisticsLogLine(testenv::ProgramDir() + "/log/dev.txt/x", lines[0]));
}

TEST(StatisticsLog, GateWritesAtMostOnceASecondAndPeriodically) {
    StatisticsLogGate gate(0);
    gate.Start(1000);
    EXPECT_FALSE(gate.MayWrite(2000, wxT("1,1,100.00,1.00")));  // 1000 ms is not more than a second
    EXPECT_TRUE(gate.MayWrite(2001, wxT("1,1,100.00,1.00")));
    EXPECT_FALSE(gate.MayWrite(5000, wxString()));
    EXPECT_TRUE(gate.PeriodicDue(1001));  // nothing logged yet
    gate.Written(2001, wxT("1,1,100.00,1.00"));
    EXPECT_TRUE(gate.PeriodicDue(2002));  // interval 0: every poll
    EXPECT_FALSE(gate.MayWrite(3001, wxT("1,1,100.00,1.00")));

    StatisticsLogGate hourly(60);
    hourly.Start(0);
    hourly.Written(5000, wxT("x"));
    EXPECT_FALSE(hourly.PeriodicDue(5000 + 60 * 60000 - 1));
    EXPECT_TRUE(hourly.PeriodicDue(5000 + 60 * 60000));
    // Across the tick counter's wrap.
    StatisticsLogGate wrap(1);
    wrap.Written(0xFFFFFF00u, wxT("x"));
    EXPECT_FALSE(wrap.PeriodicDue(0x100u));
    EXPECT_TRUE(wrap.MayWrite(0xFFFFFF00u + 1001u, wxT("x")));
}

TEST(StatisticsLog, GridForWindowCounts) {
    struct Case {
        size_t n;
        int columns, rows;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {5, 3, 2}, {7, 3, 3}, {9, 3, 3}, {10, 4, 3}, {13, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const MonitorGrid g = MonitorGridFor(c.n);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
    }
    const std::vector<wxRect> cells = MonitorGridCells(wxRect(0, 0, 1002, 601), MonitorGridFor(5), 5);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], wxRect(2, 1, 332, 300));
    EXPECT_EQ(cells[1], wxRect(335, 1, 332, 300));
    EXPECT_EQ(cells[2], wxRect(668, 1, 332, 300));
    EXPECT_EQ(cells[3], wxRect(2, 301, 332, 300));
    const std::vector<wxRect> tiny = MonitorGridCells(wxRect(0, 0, 0, 0), MonitorGridFor(4), 4);
    EXPECT_EQ(tiny[3].GetSize(), wxSize(1, 2));
}

}  // namespace
