// The stored-barcode retrieval against the scanner simulator: the frames around
// the transfer, records cut between reads, output files and what the user is told.
#include <gtest/gtest.h>

#include "batch/BrisyncRetrieval.h"
#include "batch/StoredDataDevice.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"

#include <cstdio>
#include <unistd.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class RecordingSink : public IBrisyncSink {
public:
    void ClearView() override {
        std::lock_guard<std::mutex> lock(m);
        view.clear();
        ++clears;
    }
    void AppendViewText(const wxString& text) override {
        std::lock_guard<std::mutex> lock(m);
        view += text;
    }
    void ShowFileName(const wxString& name) override {
        std::lock_guard<std::mutex> lock(m);
        fileName = name;
    }
    void ShowTime(const wxString& text) override {
        std::lock_guard<std::mutex> lock(m);
        time = text;
    }
    std::mutex m;
    wxString view, fileName, time;
    int clears = 0;
};

std::string RunPython(const std::string& script) { return storedsim::RunCommand("python3 -c '" + script + "' 2>&1"); }

class Retrieval : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(device_.Start(244, testenv::SettingsDir() + "/QxDataStream.ini", &error)) << error;
        retrieval_ = std::make_unique<CBrisyncRetrieval>(device_.Cfg(), &sink_);
        // The simulator starts sending well after this pause, so no wait is wasted.
        retrieval_->SetStartPauseMs(50);
        folder_ = testenv::MakeTempDir("brisync_out");
        values_.year = 2024;
        values_.month = 1;
        values_.day = 2;
    }
    void Stream(Strings pieces) { device_.Sim().SetStoredStream(std::move(pieces), 300, 150); }
    std::string File(const std::string& name) {
        std::string content;
        platform::ReadWholeFile(folder_ + "/" + name, content);
        return content;
    }
    void SaveTo(const char* customName, bool csv) {
        values_.options.saveToFile = true;
        values_.options.filePath = wxString::FromUTF8(folder_);
        values_.options.isText = csv ? 1 : 0;
        values_.nameEditText = customName;
    }

    storedsim::StoredDataDevice device_;
    RecordingSink sink_;
    CRecordingUiServices ui_;
    std::unique_ptr<CBrisyncRetrieval> retrieval_;
    BrisyncRunValues values_;
    std::string folder_;
};

}  // namespace

TEST_F(Retrieval, FramesAroundTheTransfer) {
    struct Case {
        const char* what;
        std::vector<sim::SimCommand> rows;
        int32_t result;
        Strings frames;
    } cases[] = {  // each case's rows stay for the next ones
        {"transfer", {}, 1, {"@WLSBAT*;", "@WLSBAT2;", "@TSUSET*;", "@WLSSBT;", "@WLSBAT1;"}},
        {"suffix query fails", {storedsim::Row("TSUSET", "", sim::SimCommand::Nak)}, 0,
         {"@WLSBAT*;", "@WLSBAT2;", "@TSUSET*;", "@WLSBAT1;"}},
        {"transfer refused", {storedsim::Row("TSUSET", "0D0A"), storedsim::Row("WLSSBT", "", sim::SimCommand::Nak)}, 0,
         {"@WLSBAT*;", "@WLSBAT2;", "@TSUSET*;", "@WLSSBT;", "@WLSBAT1;"}},
        {"no stored-data mode", {storedsim::Row("WLSBAT", "", sim::SimCommand::Enq)}, 0, {"@WLSBAT*;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& r : c.rows) device_.Sim().Engine().SetCommand(r);
        device_.Sim().ClearReceived();
        EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), c.result);
        EXPECT_EQ(device_.Bodies(), c.frames);
        EXPECT_TRUE(sink_.view.empty());
    }
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(Retrieval, RecordCutBetweenReadsArrivesWhole) {
    values_.options.displayDate = true;
    values_.options.displaySerial = true;
    values_.options.isWindows = 1;
    Stream({"2024/01/02,10:20:30,ABC1", "23\r\n2024/01/02,10:20:31,X\r\nTAIL"});
    EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 1);
    EXPECT_EQ(sink_.view.utf8_string(),
              "SN0001,2024/01/02,10:20:30,ABC123\nSN0001,2024/01/02,10:20:31,X\nSN0001,,TAIL\n");
    EXPECT_EQ(retrieval_->DataCells(), (std::vector<wxString>{wxT("ABC123"), wxT("X"), wxT("TAIL")}));
    EXPECT_EQ(device_.Bodies().back(), "@WLSBAT1;");
}

TEST_F(Retrieval, RecordsThatBeginWithTheAnswerToTheTransferStartAreKept) {
    values_.options.displayDate = true;
    device_.Sim().PushAfterReplyTo("WLSSBT", "2024/01/02,10:20:30,FIRST\r\n2024/01/02,10:2");
    Stream({"0:31,SECOND\r\n"});
    EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 1);
    EXPECT_EQ(retrieval_->DataCells(), (std::vector<wxString>{wxT("FIRST"), wxT("SECOND")}));
}

TEST_F(Retrieval, EmptySuffixGivesNoEntries) {
    device_.Sim().Engine().SetCommand(storedsim::Row("TSUSET", ""));
    Stream({"A1\r\nB2\r\n"});
    EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 1);
    EXPECT_EQ(retrieval_->EntryCount(), 0u);
    EXPECT_TRUE(sink_.view.empty());
}

TEST_F(Retrieval, FileKeepsItsContentAndReadsAsCsv) {
    ASSERT_TRUE(platform::WriteFileAtomically(folder_ + "/scan.csv", "SN,Time,Data\r\n"));
    values_.options.displayDate = true;
    values_.options.displaySerial = true;
    SaveTo("scan.TXT", true);
    Stream({"2024/01/02,10:20:30,ABC123\r\n2024/01/02,10:20:31,Q\r\n"});
    EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 1);
    EXPECT_EQ(sink_.fileName, wxT("scan.csv"));
    const std::string rows = RunPython(
        "import csv,sys\n"
        "for r in csv.reader(open(sys.argv[1], newline=\"\")): print(\"|\".join(r))\n" +
        std::string("' '") + folder_ + "/scan.csv");
    EXPECT_EQ(rows, "SN|Time|Data\nSN0001|2024/01/02|10:20:30|ABC123\nSN0001|2024/01/02|10:20:31|Q\n");
}

TEST_F(Retrieval, NothingAfterTransferLeavesFileAndRestores) {
    values_.options.autoNaming = true;
    SaveTo("", false);
    ASSERT_TRUE(platform::WriteFileAtomically(folder_ + "/SN0001_20240102_004.txt", "kept\r\n"));
    EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 1);
    EXPECT_EQ(sink_.fileName, wxT("SN0001_20240102_005.txt"));
    EXPECT_TRUE(platform::FileExists(folder_ + "/SN0001_20240102_005.txt"));
    EXPECT_EQ(File("SN0001_20240102_005.txt"), "");
    EXPECT_EQ(File("SN0001_20240102_004.txt"), "kept\r\n");
    EXPECT_TRUE(sink_.view.empty());
    EXPECT_EQ(device_.Bodies().back(), "@WLSBAT1;");
}

TEST_F(Retrieval, FileErrorsEndBeforeTheDevice) {
    struct Case { const char* what; const char* name; std::string folder; const char* message; } cases[] = {
        {"no name", "", folder_, "Please Enter File Name!"},
        {"folder missing", "scan", folder_ + "/missing", "Open File Failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.messages.clear();
        SaveTo(c.name, false);
        values_.options.filePath = wxString::FromUTF8(c.folder);
        EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 0);
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, wxString(c.message));
        EXPECT_EQ(ui_.messages[0].caption, wxT("Error"));
        EXPECT_NE(ui_.messages[0].style & MB_ICONERROR, 0);
        EXPECT_TRUE(device_.Bodies().empty());
    }
}

TEST_F(Retrieval, FailedFileWriteIsReportedNotPassedOver) {
    // A file on a full disk: the codes reach the window but not the file, and the
    // user must not clear the reader believing they were saved.
    ASSERT_EQ(symlink("/dev/full", (folder_ + "/full.txt").c_str()), 0);
    SaveTo("full", false);
    Stream({"A1\r\nB2\r\n"});
    EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 0);
    EXPECT_EQ(sink_.view.utf8_string(), "A1\r\nB2\r\n");
    EXPECT_EQ(device_.Bodies().back(), "@WLSBAT1;");  // the device's mode is put back all the same
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, wxT("Error"));
    EXPECT_NE(ui_.messages[0].style & MB_ICONERROR, 0);
    EXPECT_NE(ui_.messages[0].text.Find(wxString::FromUTF8(folder_ + "/full.txt")), wxNOT_FOUND) << ui_.messages[0].text;
}

TEST_F(Retrieval, CharactersTheCodePageLacksAreReported) {
    SaveTo("wide", false);
    Stream({"OK1\r\n\xF0\x9F\x98\x80Z\r\n"});
    EXPECT_EQ(retrieval_->RetrieveBarcodes(values_), 1);
    EXPECT_EQ(File("wide.txt"), "OK1\r\n?Z\r\n");
    EXPECT_EQ(retrieval_->DataCells().back(), wxString(L"\U0001F600Z"));
    EXPECT_EQ(retrieval_->LossyLines(), 1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].style & MB_ICONWARNING, 0);
}

TEST_F(Retrieval, DeviceClock) {
    EXPECT_EQ(retrieval_->ReadDeviceTime(), 1);
    EXPECT_EQ(sink_.time, wxT("2024/01/02,10:20:30"));
    sink_.time.clear();
    device_.Sim().Engine().SetCommand(storedsim::Row("WLSTMQ", "2024010210", sim::SimCommand::ReadOnly));
    EXPECT_EQ(retrieval_->ReadDeviceTime(), 0);
    EXPECT_TRUE(sink_.time.empty());
}
