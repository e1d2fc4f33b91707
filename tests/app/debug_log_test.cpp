// The program's log target: debugging and trace lines land in the log file and never
// on the terminal; what the user must see still reaches the target before it.
#include "app/DebugLogFile.h"
#include "app/AppTestUtil.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>

using apptest::ReadAll;

namespace {
// Records what reaches it, as the user-facing target would receive it.
class RecordingLog : public wxLog {
public:
    explicit RecordingLog(std::vector<std::pair<wxLogLevel, wxString>>* seen) : m_seen(seen) {}

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        m_seen->emplace_back(level, msg);
    }

private:
    std::vector<std::pair<wxLogLevel, wxString>>* m_seen;
};

// Installs the target for one test and captures the process's standard error.
class DebugLog : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::MakeTempDir("debuglog");
        target = new CDebugLogFile(new RecordingLog(&seen));
        previous = wxLog::SetActiveTarget(target);
        loggingWas = wxLog::EnableLogging(true);  // the test programs keep it off
        wxLog::AddTraceMask("vendrix-test");
        std::fflush(stderr);
        savedStderr = dup(2);
        stderrPath = dir + "/stderr.txt";
        const int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    void TearDown() override {
        std::fflush(stderr);
        dup2(savedStderr, 2);
        close(savedStderr);
        wxLog::RemoveTraceMask("vendrix-test");
        wxLog::EnableLogging(loggingWas);
        delete wxLog::SetActiveTarget(previous);
    }

    std::string dir, stderrPath;
    std::vector<std::pair<wxLogLevel, wxString>> seen;
    CDebugLogFile* target = nullptr;
    wxLog* previous = nullptr;
    int savedStderr = -1;
    bool loggingWas = false;
};

TEST_F(DebugLog, DebugAndTraceLinesGoToTheFileOnly) {
    wxLogDebug("before the folder %d", 1);
    target->SetFile(dir + "/debug.log");
    wxLogDebug("settings folder %s", "/tmp/x/");
    wxLogTrace("vendrix-test", "reopen %s", "ok");
    wxLog::FlushActive();

    const std::string text = ReadAll(dir + "/debug.log");
    struct Case {
        const char* line;
    } cases[] = {{" Debug: before the folder 1\n"},
                 {" Debug: settings folder /tmp/x/\n"},
                 {" Trace: (vendrix-test) reopen ok\n"}};
    size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t found = text.find(c.line, at);
        ASSERT_NE(found, std::string::npos) << text;  // present, and in the order logged
        at = found;
    }
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ReadAll(stderrPath), "");
}

TEST_F(DebugLog, WhatTheUserMustSeeGoesOnToThePreviousTarget) {
    target->SetFile(dir + "/debug.log");
    wxLogError("cannot open %s", "zeph.ini");
    wxLogWarning("low memory");
    wxLogMessage("saved");
    wxLog::FlushActive();

    const std::vector<std::pair<wxLogLevel, wxString>> expected = {
        {wxLOG_Error, "cannot open zeph.ini"}, {wxLOG_Warning, "low memory"}, {wxLOG_Message, "saved"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ReadAll(dir + "/debug.log"), "");
    EXPECT_EQ(ReadAll(stderrPath), "");
}

TEST_F(DebugLog, AnUnwritableFileDropsTheLinesQuietly) {
    target->SetFile(dir + "/no-such-folder/debug.log");
    wxLogDebug("lost");
    wxLog::FlushActive();
    EXPECT_EQ(ReadAll(stderrPath), "");
    EXPECT_TRUE(seen.empty());
}

TEST_F(DebugLog, EachRunStartsTheFileAfresh) {
    std::FILE* old = std::fopen((dir + "/debug.log").c_str(), "w");
    std::fputs("line of an earlier run\n", old);
    std::fclose(old);
    target->SetFile(dir + "/debug.log");
    wxLogDebug("this run");
    const std::string text = ReadAll(dir + "/debug.log");
    EXPECT_EQ(text.find("earlier run"), std::string::npos) << text;
    EXPECT_NE(text.find("this run"), std::string::npos) << text;
}
}  // namespace
