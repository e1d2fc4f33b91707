// The updater's window under Xvfb against a real local HTTP server: a package is
// downloaded and installed over a temporary program folder; failures, a waiting
// window and Cancel during a stalled download.
#include "updater/Update/InetFile.h"
#include "updater/Update/TambleUpdateDlg.h"
#include "updater/Update/TambleUpdateRules.h"
#include "platform/Process.h"
#include "DialogTestSupport.h"
#include "ScreenshotCheck.h"
#include "UpdateTestSupport.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listbox.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using updatetest::Files;
using updatetest::Snapshot;

namespace {

class UpdaterWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        updatetest::BypassProxies();
        s_server = new pmstest::PmsServer();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_server->Ready());
        s_server->Reset();
        program_ = testenv::ProgramDir();
        std::ofstream(program_ + "/Vendrix") << "the installed program";
        std::ofstream(program_ + "/a.txt") << "old a";
        packages_ = testenv::MakeTempDir("packages");
    }
    TambleUpdateSettings Settings(const std::string& address, bool autoStart = true) const {
        TambleUpdateSettings s;
        s.address = address;
        s.autoStart = autoStart;
        s.programDir = program_ + "/";
        return s;
    }
    Files Installed() const {
        Files files = Snapshot(program_);
        std::erase_if(files, [](const auto& f) { return f.first.rfind(kStagingFolderName, 0) == 0; });
        return files;
    }
    static std::string Lines(const wxListBox* log) {
        std::string all;
        for (unsigned i = 0; i < log->GetCount(); ++i) all += std::string(log->GetString(i).utf8_str()) + "\n";
        return all;
    }

    static pmstest::PmsServer* s_server;
    std::string program_, packages_;
};
pmstest::PmsServer* UpdaterWindow::s_server = nullptr;

}  // namespace

TEST_F(UpdaterWindow, InstallsAPackageAndReportsCompletion) {
    const std::string package = packages_ + "/update.7z";
    updatetest::MakePackage(package, {{"a.txt", "new a"}, {"sub/b.txt", "b"}, {"sub/more/c.txt", "c"}});
    const std::string address = updatetest::ServePackage(*s_server, package, "update.7z");
    std::vector<wxString> reported;
    std::string log;
    {
        CTambleUpdateDlg dlg(Settings(address), [&](const wxString& verdict) {
            reported.push_back(verdict);
            // The window as the user sees it when the verdict comes.
            shottest::SaveChecked(shottest::Picture(&dlg), wxT("updater"), wxT("updater-completed.png"));
        });
        EXPECT_EQ(dlgtest::RunModal(dlg), wxID_CANCEL);
        log = Lines(dlg.LogList());
        EXPECT_EQ(dlg.Bar()->GetValue(), 100);
        EXPECT_EQ(dlg.GetTitle(), wxT("TambleUpdate"));
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], wxT("Updated completely"));
    EXPECT_NE(log.find("updating file:update.7z"), std::string::npos) << log;
    EXPECT_NE(log.find("Download the file successfully [update.7z]"), std::string::npos) << log;
    EXPECT_NE(log.find("Updated completely"), std::string::npos) << log;
    // Log lines begin with the time of day.
    EXPECT_TRUE(log.size() > 9 && log[2] == ':' && log[5] == ':' && log[8] == ' ') << log;

    const Files expected = {{"Vendrix", "the installed program"}, {"a.txt", "new a"}, {"sub/", ""},
                            {"sub/b.txt", "b"}, {"sub/more/", ""}, {"sub/more/c.txt", "c"}};
    EXPECT_EQ(Snapshot(program_), expected);  // no package, no ".update", no staging folder
    for (const std::string& member : updatetest::ListedMembers(package)) EXPECT_EQ(expected.count(member), 1u) << member;
}

TEST_F(UpdaterWindow, FailuresEndWithUpdatedFailedAndLeaveTheFolder) {
    const std::string damaged = packages_ + "/damaged.7z";
    updatetest::MakePackage(damaged, {{"a.txt", std::string(40000, 'd')}});
    {
        std::string bytes = updatetest::ReadFile(damaged);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    }
    const std::string climbing = packages_ + "/climb.zip";
    updatetest::MakeRawArchive(climbing, "zip", {"file:a.txt=evil", "file:../escaped.txt=x"});
    const std::string installedName = packages_ + "/Vendrix";
    std::ofstream(installedName) << "whatever the server sends under that name";

    struct Case {
        const char* what;
        std::string address;
        std::string expectLine;
        std::string leftInStaging;  // a partial download that stays, "" none
    } cases[] = {
        {"body cut short", (s_server->Behave("/cut/p.7z", R"({"pattern": 3000, "length": 90000})"),
                            s_server->BaseUrl() + "/cut/p.7z"),
         "Error code [2]", "p.7z.update"},
        {"not found", (s_server->Behave("/nf/p.7z", R"({"status": 404, "text": "no"})"), s_server->BaseUrl() + "/nf/p.7z"),
         "Error Info [Failed to get server files]", ""},
        {"https", "https://127.0.0.1:1/p.7z", "Error Info [URL Parse error]", ""},
        {"query in the name", (s_server->Behave("/q/p.7z", R"({"pattern": 10})"), s_server->BaseUrl() + "/q/p.7z?x=1"),
         "Error code [7]", ""},
        {"damaged package", updatetest::ServePackage(*s_server, damaged, "damaged.7z"), "nothing was installed", ""},
        {"member climbs out", updatetest::ServePackage(*s_server, climbing, "climb.zip"), "nothing was installed", ""},
        {"named like an installed file", updatetest::ServePackage(*s_server, installedName, "Vendrix"),
         "nothing was installed", ""},
    };
    const Files before = Installed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<wxString> reported;
        std::string log;
        {
            CTambleUpdateDlg dlg(Settings(c.address), [&](const wxString& v) { reported.push_back(v); });
            EXPECT_EQ(dlgtest::RunModal(dlg), wxID_CANCEL);
            log = Lines(dlg.LogList());
        }
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], wxT("Updated Failed"));
        EXPECT_NE(log.find(c.expectLine), std::string::npos) << log;
        EXPECT_EQ(Installed(), before);  // byte for byte
        EXPECT_FALSE(fs::exists(fs::path(program_).parent_path() / "escaped.txt"));
        const std::string staging = StagingFolder(program_);
        if (!c.leftInStaging.empty()) {
            EXPECT_TRUE(fs::exists(staging + "/" + c.leftInStaging));
            fs::remove_all(staging);
        }
    }
}

TEST_F(UpdaterWindow, WithoutAutoStartItWaitsForUpdate) {
    const std::string package = packages_ + "/p.zip";
    updatetest::MakePackage(package, {{"a.txt", "new a"}});
    const std::string address = updatetest::ServePackage(*s_server, package, "p.zip");
    std::vector<wxString> reported;
    // The program's icon from the folder it updates (and runs from).
    testenv::InstallProgramFiles(true);
    CTambleUpdateDlg dlg(Settings(address, false), [&](const wxString& v) { reported.push_back(v); });
    EXPECT_GT(dlg.GetIcons().GetIconCount(), 0u);
    const int result = dlgtest::RunModal(dlg, [&] {
        // Several timer periods pass without a request.
        widgettest::Pump(600);
        EXPECT_TRUE(s_server->Requests().empty());
        EXPECT_TRUE(dlg.UpdateButton()->IsEnabled());
        EXPECT_EQ(dlg.LogList()->GetCount(), 0u);
        dlgtest::Press(&dlg, CTambleUpdateDlg::ID_UPDATE);
        EXPECT_FALSE(dlg.UpdateButton()->IsEnabled());
    });
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], wxT("Updated completely"));
    EXPECT_EQ(updatetest::ReadFile(program_ + "/a.txt"), "new a");
}

TEST_F(UpdaterWindow, CancelEndsAStalledDownloadAtOnce) {
    // Only the stop request can end this download before the test's time limit.
    CInetFile::SetTimeouts(30, 3600);
    s_server->Behave("/stall/p.7z", R"({"pattern": 100000, "stall_after": 30000})");
    const Files before = Installed();
    std::vector<wxString> reported;
    {
        CTambleUpdateDlg dlg(Settings(s_server->BaseUrl() + "/stall/p.7z"), [&](const wxString& v) { reported.push_back(v); });
        const int result = dlgtest::RunModal(dlg, [&] {
            ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg.Bar()->GetValue() >= 30; }, 15000));
            shottest::SaveChecked(shottest::Picture(&dlg), wxT("updater"), wxT("updater-downloading.png"));
            dlgtest::Press(&dlg, CTambleUpdateDlg::ID_CANCEL);
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }  // the window goes: its download is stopped and its thread has ended
    CInetFile::SetTimeouts(30, 60);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(fs::file_size(StagingFolder(program_) + "/p.7z.update"), 30000u);
    EXPECT_EQ(Installed(), before);
}

TEST_F(UpdaterWindow, NoAddressEndsAtOnce) {
    CTambleUpdateDlg dlg(Settings(""), [](const wxString&) { ADD_FAILURE() << "no verdict without an address"; });
    EXPECT_EQ(dlgtest::RunModal(dlg), wxID_CANCEL);
    EXPECT_EQ(dlg.LogList()->GetCount(), 0u);
    EXPECT_TRUE(s_server->Requests().empty());
}

// The program itself, copied into a temporary program folder: lower-case switches,
// its folder taken from its own path, and its own file replaced while it runs.
TEST_F(UpdaterWindow, TheProgramUpdatesTheFolderItRunsFrom) {
    const std::string built = testenv::BuildProgramDir() + "/TambleExUpdate";
    ASSERT_TRUE(fs::exists(built));
    fs::copy_file(built, program_ + "/TambleExUpdate");
    const std::string package = packages_ + "/release.7z";
    updatetest::MakePackage(package, {{"TambleExUpdate", "#!/bin/sh\n# the next updater\n"}, {"sub/b.txt", "b"}});
    const std::string address = updatetest::ServePackage(*s_server, package, "release.7z");
    const std::string report = testenv::MakeTempDir("report") + "/report.txt";
    platform::SpawnOptions options;
    options.extraEnv = {"TAMBLEEX_TEST_REPORT=" + report, "GDK_BACKEND=x11", "NO_AT_BRIDGE=1"};
    options.stdoutPath = packages_ + "/output.txt";
    auto rc = platform::RunProcess(program_ + "/TambleExUpdate", {"-url", address, "-auto"}, 60000, options);
    ASSERT_TRUE(rc.has_value()) << "the updater did not end";
    EXPECT_EQ(*rc, 0) << updatetest::ReadFile(packages_ + "/output.txt");
    const std::string lines = updatetest::ReadFile(report);
    EXPECT_NE(lines.find("updating file:release.7z"), std::string::npos) << lines;
    EXPECT_NE(lines.find("box Updated completely"), std::string::npos) << lines;
    EXPECT_EQ(updatetest::ReadFile(program_ + "/TambleExUpdate"), "#!/bin/sh\n# the next updater\n");
    EXPECT_EQ(updatetest::ReadFile(program_ + "/sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(StagingFolder(program_)));
}
