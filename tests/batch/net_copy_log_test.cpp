// The network settings-file copy and log download without their windows, against
// scanner simulators on their own loopback addresses announced through the
// discovery simulator: the settings land on top of each reader's own and are
// saved, refusals decide the verdict, and each reader's log lands in files named
// after it and a fixed time, compared byte for byte with what the reader sent.
#include "NetReaders.h"
#include "batch/NetConfigCopyModel.h"
#include "batch/NetLogDownloadModel.h"
#include "common/RecordingUiServices.h"
#include "devices/NetUpgradeList.h"
#include "platform/IniFile.h"
#include "shell/ToolSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

using nettest::NetScanner;
using nettest::NetSegment;

namespace {

std::string SettingsXml(const std::string& root, const std::string& type, const std::string& commands) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " DeviceType=\"" + type + "\">" + commands +
           "</" + root + ">";
}

std::string Command(const std::string& name, const std::string& value) {
    return "<Command CommandName=\"" + name + "\" Value=\"" + value + "\"/>";
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

class NetReaders : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(false);
        COutSaveCmdMnt::Instance().Load();
        batchtest::WritePageDescription();
        std::string error;
        ASSERT_TRUE(segment_.Start(&error)) << error;
        dir_ = testenv::MakeTempDir("netreaders");
    }
    NetScanner& AddScanner(const std::string& serial, const std::string& product, int logPort = -1) {
        scanners_.push_back(std::make_unique<NetScanner>(60 + static_cast<int>(scanners_.size()), serial, product));
        NetScanner& s = *scanners_.back();
        std::string error;
        EXPECT_TRUE(s.Start(&error)) << error;
        EXPECT_TRUE(segment_.Announce(s, logPort));
        return s;
    }
    void RunAll(CNetBatchModel& model, const std::function<void()>& start) {
        start();
        model.WaitForJobs({});
        EXPECT_FALSE(model.IsRunning());
    }
    BatchDeviceItem& Row(const char* serial) {
        BatchDeviceItem* item = list_.FindSameDevice(*NetSegment::Device(serial));
        EXPECT_NE(item, nullptr) << serial;
        return *item;
    }
    // The row's status line as the list shows it in text mode 1.
    wxString State(const char* serial) {
        BatchDeviceItem& item = Row(serial);
        UpdateItemStatus(item, kListTextSave);
        return item.StateText();
    }
    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = dir_ + "/" + name;
        platform::WriteFileAtomically(path, content);
        return path;
    }

    CRecordingUiServices ui_;
    NetSegment segment_;
    std::vector<std::unique_ptr<NetScanner>> scanners_;
    CBatchJobQueue queue_{3};
    CNetUpgradeList list_{60};
    std::string dir_;
};

// ------------------------------------------------------------------ settings copy

TEST_F(NetReaders, ASettingsFileIsWrittenOnTopOfEachReadersOwnAndSaved) {
    NetScanner& match = AddScanner("C1", "XY20-A");
    NetScanner& other = AddScanner("C2", "FR500-B");
    ASSERT_TRUE(segment_.WaitForDevices(2));
    CNetConfigCopyModel model(&queue_, &list_);
    ASSERT_EQ(model.AddDeviceRows(false), 2);
    model.path = wxString::FromUTF8(WriteFile(
        "s.xml", SettingsXml("Tambel", "Zeph-XY20-W",
                             Command("BEPVOL", "2") + Command("TXA001", "xyz") + Command("BEPVOL", "0"))));
    ASSERT_TRUE(model.PrepareStart());
    EXPECT_EQ(model.FileDeviceType(), wxT("XY20"));
    RunAll(model, [&] { model.Start(NetSegment::Devices()); });

    EXPECT_EQ(State("C1"), wxString(L"保存成功."));
    EXPECT_EQ(match.scanner.Current("BEPVOL"), "2");
    EXPECT_EQ(match.scanner.Current("TXA001"), "xyz");
    EXPECT_EQ(match.scanner.Current("ILLBRT"), "50");
    const std::vector<std::string> writes = match.scanner.Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_NE(writes.back().find("SAVEFY"), std::string::npos) << writes.back();

    EXPECT_EQ(Row("C2").resultCode.load(), kBatchNameMismatch);
    EXPECT_TRUE(other.scanner.Writes().empty());
    EXPECT_EQ(other.scanner.Current("BEPVOL"), "1");
}

TEST_F(NetReaders, RefusedCommandsDecideTheCopysVerdict) {
    NetScanner& ipOnly = AddScanner("P1", "XY20-A");
    ipOnly.Sim().Engine().SetCommand(batchtest::Row("IPPSET", "192.168.1.9", "", sim::SimCommand::ReadOnly));
    NetScanner& two = AddScanner("P2", "XY20-A");
    two.Sim().Engine().SetCommand(batchtest::Row("IPPSET", "192.168.1.9", "", sim::SimCommand::ReadOnly));
    two.Sim().Engine().SetCommand(batchtest::Row("TXA001", "abc", "", sim::SimCommand::ReadOnly));
    ASSERT_TRUE(segment_.WaitForDevices(2));
    CNetConfigCopyModel model(&queue_, &list_);
    model.AddDeviceRows(false);
    model.path = wxString::FromUTF8(
        WriteFile("s.xml", SettingsXml("Tamble", "XY20", Command("IPPSET", "10.1.1.1") + Command("TXA001", "q"))));
    ASSERT_TRUE(model.PrepareStart());
    RunAll(model, [&] { model.Start(NetSegment::Devices()); });

    EXPECT_EQ(State("P1"), wxString(L"保存成功."));
    EXPECT_FALSE(Row("P2").Succeeded());
    EXPECT_EQ(Row("P2").resultCode.load(), kBatchWriteFailed);
    const wxString detail = Row("P2").ErrorDetail();
    EXPECT_TRUE(detail == wxString(L"命令 :[IPPSET] ") || detail == wxString(L"命令 :[TXA001] ")) << detail;
}

TEST_F(NetReaders, AFileWithoutNamedCommandsWritesTheReadersOwnValuesBackAndSaves) {
    NetScanner& reader = AddScanner("W1", "XY20-A");
    ASSERT_TRUE(segment_.WaitForDevices(1));
    CNetConfigCopyModel model(&queue_, &list_);
    model.AddDeviceRows(false);
    model.path = wxString::FromUTF8(WriteFile("s.xml", SettingsXml("Tamble", "XY20", Command("", "5"))));
    ASSERT_TRUE(model.PrepareStart());
    EXPECT_TRUE(model.CommandValues().empty());
    RunAll(model, [&] { model.Start(NetSegment::Devices()); });
    EXPECT_TRUE(Row("W1").Succeeded());
    const std::vector<std::string> writes = reader.scanner.Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_NE(writes.back().find("SAVEFY"), std::string::npos);
    EXPECT_EQ(reader.scanner.Current("BEPVOL"), "1");
    EXPECT_EQ(reader.scanner.Current("TXA001"), "abc");
}

TEST_F(NetReaders, OnlyTheSettingsFilesRootsAreTaken) {
    CNetConfigCopyModel model(&queue_, &list_);
    struct Case {
        std::string content;
        bool taken;
    } cases[] = {
        {SettingsXml("Tamble", "XY20", Command("BEPVOL", "2")), true},
        {SettingsXml("Tambel", "XY20", Command("BEPVOL", "2")), true},
        {SettingsXml("Settings", "XY20", Command("BEPVOL", "2")), false},
        {SettingsXml("Tamble", "XY20", ""), false},
        {"<Tamble", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        model.path = wxString::FromUTF8(WriteFile("root.xml", c.content));
        ui_.messages.clear();
        EXPECT_EQ(model.PrepareStart(), c.taken);
        if (!c.taken) {
            ASSERT_EQ(ui_.messages.size(), 1u);
            EXPECT_EQ(ui_.messages[0].text, wxString(L"无效文件!"));
        }
    }
    model.path.clear();
    ui_.messages.clear();
    EXPECT_FALSE(model.PrepareStart());
    ASSERT_EQ(ui_.messages.size(), 1u);
}

TEST_F(NetReaders, ASecondCopyReplacesTheEarlierVerdicts) {
    AddScanner("V1", "XY20-A");
    AddScanner("V2", "FR500-B");
    ASSERT_TRUE(segment_.WaitForDevices(2));
    CNetConfigCopyModel model(&queue_, &list_);
    model.AddDeviceRows(false);
    model.path = wxString::FromUTF8(WriteFile("s.xml", SettingsXml("Tamble", "XY20", Command("BEPVOL", "2"))));
    struct Case {
        bool match;
        bool v1, v2;
    } cases[] = {{false, true, true}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        model.matchName = c.match;
        ASSERT_TRUE(model.PrepareStart());
        RunAll(model, [&] { model.Start(NetSegment::Devices()); });
        EXPECT_EQ(Row("V1").Succeeded(), c.v1);
        EXPECT_EQ(Row("V2").Succeeded(), c.v2);
        EXPECT_EQ(Row("V2").resultCode.load(), c.v2 ? 0 : kBatchNameMismatch);
    }
}

// ------------------------------------------------------------------ log download

class NetLogs : public NetReaders {
protected:
    void SetUp() override {
        NetReaders::SetUp();
        model_.SetClock([] {
            std::tm t{};
            t.tm_year = 2024 - 1900;
            t.tm_mon = 2;
            t.tm_mday = 5;
            t.tm_hour = 7;
            t.tm_min = 8;
            t.tm_sec = 9;
            return t;
        });
    }
    void Run() {
        ASSERT_TRUE(model_.PrepareStart());
        RunAll(model_, [&] { model_.Start(NetSegment::Devices()); });
    }
    // The simulator's log of `size` bytes as a file, for cmp.
    std::string ExpectedLog(uint64_t size) {
        const std::string path = dir_ + "/expected-" + std::to_string(size);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::string block(1 << 16, '\0');
        for (uint64_t at = 0; at < size; at += block.size()) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), size - at));
            for (size_t i = 0; i < n; ++i) block[i] = static_cast<char>(sim::ScannerSim::LogByte(at + i));
            std::fwrite(block.data(), 1, n, f);
        }
        std::fclose(f);
        return path;
    }
    // cmp of `length` bytes of `file` with `expected` from `offset` on.
    static int Cmp(const std::string& file, const std::string& expected, uint64_t offset, uint64_t length) {
        return platform::RunProcess("cmp", {"-n", std::to_string(length), file, expected, "0", std::to_string(offset)},
                                    60000)
            .value_or(-1);
    }

    CNetLogDownloadModel model_{&queue_, &list_};
};

TEST_F(NetLogs, EachReadersLogLandsInFilesNamedAfterItAndTheTime) {
    const uint64_t kBig = 120ull << 20;
    AddScanner("123", "ABC").Sim().SetLogSize(5000);
    AddScanner("777", "BIG").Sim().SetLogSize(kBig);
    AddScanner("7", "../x").Sim().SetLogSize(100);
    ASSERT_TRUE(segment_.WaitForDevices(3));
    ASSERT_EQ(model_.AddDeviceRows(true), 3);
    const std::string folder = dir_ + "/logs";
    model_.path = wxString::FromUTF8(folder);
    Run();
    for (const char* serial : {"123", "777", "7"}) EXPECT_TRUE(Row(serial).Succeeded()) << serial;

    const std::string stamp = "_2024-03-05_07-08-09_";
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"ABC_123" + stamp + "0.QXlog", "BIG_777" + stamp + "0.QXlog",
                                                       "BIG_777" + stamp + "1.QXlog", "BIG_777" + stamp + "2.QXlog",
                                                       "_._x_7" + stamp + "0.QXlog"}));
    EXPECT_EQ(Cmp(folder + "/ABC_123" + stamp + "0.QXlog", ExpectedLog(5000), 0, 5001), 0);
    const std::string big = ExpectedLog(kBig);
    const uint64_t part = 50ull << 20;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string file = folder + "/BIG_777" + stamp + std::to_string(i) + ".QXlog";
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(static_cast<uint64_t>(st.st_size), i < 2 ? part : kBig - 2 * part);
        EXPECT_EQ(Cmp(file, big, i * part, static_cast<uint64_t>(st.st_size)), 0);
    }
    EXPECT_EQ(FilesIn(dir_).count("x_7" + stamp + "0.QXlog"), 0u);
}

TEST_F(NetLogs, AShortLogFailsAndKeepsItsFiles) {
    NetScanner& reader = AddScanner("S1", "ABC");
    reader.Sim().SetLogSize(4000);
    reader.Sim().SetLogShortBy(1000);
    ASSERT_TRUE(segment_.WaitForDevices(1));
    model_.AddDeviceRows(true);
    model_.path = wxString::FromUTF8(dir_ + "/short");
    Run();
    EXPECT_FALSE(Row("S1").Succeeded());
    EXPECT_EQ(Row("S1").resultCode.load(), kBatchLogFailed);
    EXPECT_EQ(FilesIn(dir_ + "/short"), (std::set<std::string>{"ABC_S1_2024-03-05_07-08-09_0.QXlog"}));

    // A folder whose parent is missing is not made: every reader fails alone.
    reader.Sim().SetLogShortBy(0);
    model_.path = wxString::FromUTF8(dir_ + "/missing/deeper");
    Run();
    EXPECT_EQ(Row("S1").resultCode.load(), kBatchLogFailed);
    EXPECT_FALSE(Row("S1").Succeeded());
}

TEST_F(NetLogs, ReadersWithoutALogPortAreNotListed) {
    AddScanner("L1", "ABC");
    AddScanner("L2", "ABC", 0);
    ASSERT_TRUE(segment_.WaitForDevices(2));
    EXPECT_EQ(model_.AddDeviceRows(true), 1);
    EXPECT_NE(list_.FindSameDevice(*NetSegment::Device("L1")), nullptr);
    EXPECT_EQ(list_.FindSameDevice(*NetSegment::Device("L2")), nullptr);
}

TEST_F(NetLogs, TheFolderComesFromAndGoesToTheSettingsFile) {
    const std::string ini = ToolSettingsPath().utf8_string();
    model_.LoadPathSetting();
    EXPECT_TRUE(model_.path.empty());
    EXPECT_FALSE(model_.PrepareStart());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, wxString(L"日志存储目录不能为空!"));

    struct Case {
        std::string stored;
        std::string path;  // what the page's path becomes, from "kept"
    } cases[] = {{dir_ + "/a", dir_ + "/a"}, {"", dir_ + "/a"}, {std::string(260, 'p'), dir_ + "/a"},
                 {std::string(259, 'q'), std::string(259, 'q')}};
    model_.path = wxT("kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        platform::WriteProfileString(ini, "LOG", "path", c.stored);
        model_.LoadPathSetting();
        EXPECT_EQ(model_.path.utf8_string(), c.path);
    }
    model_.ChooseFolder(wxString::FromUTF8(dir_ + "/chosen"));
    EXPECT_EQ(platform::GetProfileString(ini, "LOG", "path", ""), dir_ + "/chosen");
    model_.path = wxString::FromUTF8(dir_ + "/started");
    EXPECT_TRUE(model_.PrepareStart());
    EXPECT_EQ(platform::GetProfileString(ini, "LOG", "path", ""), dir_ + "/started");
    struct stat st {};
    EXPECT_EQ(::stat((dir_ + "/started").c_str(), &st), 0);
}

}  // namespace
