// The decoder evaluation tool under Xvfb against the scanner simulator over TCP:
// the job the reader receives (decoded by Python), result frames that drive the
// status and end the run with one stop, the traversal status, the 10000-row rule,
// the export read back by Python, and a close during a run.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <atomic>
#include <thread>

#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "connection/SaveCfg.h"
#include "imaging/SecretStore.h"
#include "imaging/ui/AlgorithmTestDlg.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "shell/widgets/ListCtrlEx.h"
#include "sim/EvaluationSim.h"
#include "tests/imaging/ToolTestSupport.h"

namespace {

// Runs the evaluation dialog against a simulated reader and uses Python scripts to read the job
// and the exported workbooks independently. A worker thread polls the command object's console
// while the test thread owns the dialog and its event loop, so the tests wait on conditions
// instead of checking at once. A run goes from SetResults and Open through StartAndReport to
// WaitForEnd, or is broken off by Shutdown. Each run has to cost the reader exactly one stop.
std::string RunPython(const std::vector<std::string>& args) {
    const std::string out = testenv::MakeTempDir("alg-python") + "/out.txt";
    platform::SpawnOptions options;
    options.stdoutPath = out;
    // The scripts print Chinese text, and without this Python would encode it by the locale, which
    // may not be able to hold it.
    options.extraEnv = {"PYTHONIOENCODING=utf-8"};
    // Expects an exit code of 0 within two minutes; a script that fails or gives no exit code
    // fails the test here.
    EXPECT_EQ(platform::RunProcess("python3", args, 120000, options), std::optional<int>(0));
    std::string text;
    platform::ReadWholeFile(out, text);
    return text;
}

class AlgorithmTool : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        ASSERT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        cmd_.SetDeviceRecord(&record_);
        ASSERT_NE(cmd_.OpenDevice(&record_, 0), 0);
        // The connection has to stand before the worker starts polling it.
        ASSERT_TRUE(sim_.WaitForConnections(1, 5000));
        // The configuration window's worker: it serves whatever console is attached.
        worker_ = std::thread([this] {
            // Sleeps only when a poll had nothing to do, so that thousands of results are not
            // slowed by a pause after each.
            while (!stop_.load())
                if (!cmd_.ConsoleSlot().Poll()) wxMilliSleep(1);
        });
    }
    // The order matters. The dialog goes first, while the worker still serves its console; the
    // pump lets the deferred window deletion happen. The worker is joined before the device closes
    // because it uses the same command object, and the simulator stops last.
    void TearDown() override {
        if (dlg_) dlg_->Destroy();
        widgettest::Pump(20);
        stop_ = true;
        // SetUp can give up before the thread exists, and joining a thread that was never started
        // throws.
        if (worker_.joinable()) worker_.join();
        cmd_.CloseDevice(0);
        sim_.Stop();
    }
    void Open() {
        dlg_ = new CAlgorithmTestDlg(nullptr, &cmd_, &store_);
        dlg_->Show();
    }
    // Starts a run and lets the reader report once the worker is back from the start command.
    void StartAndReport() {
        // Taken before the start, so the wait below sees this run's command and not one from an
        // earlier run.
        const int sent = dlg_->CommandsSent();
        dlg_->StartOrStop();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg_->CommandsSent() > sent; }));
        ASSERT_TRUE(eval_.PushResults());
    }
    // Waits until the reader has had its stop and the status shows the last result.
    bool WaitForEnd(int stops) {
        // Stops are counted over the whole test, so a second run waits for 2.
        const bool ended = widgettest::WaitUntil([&] { return eval_.Stops() >= stops && !dlg_->IsRunning(); });
        if (!ended)
            ADD_FAILURE() << "stops " << eval_.Stops() << " running " << dlg_->IsRunning() << " rows "
                          << dlg_->ResultList()->GetItemCount() << " status " << dlg_->StatusText() << " frames "
                          << sim_.ReceivedFrames().size();
        return ended;
    }

    sim::ScannerSim sim_{simlink::BasicTable()};
    // Built on sim_, so it must stay declared after it: members are created in this order and
    // destroyed in reverse.
    sim::EvaluationSim eval_{sim_};
    DeviceRecord record_;
    CSaveCfg cmd_;
    // Outlives each dialog of a test, which lets a second dialog find the password that the first
    // one stored.
    tooltest::MapSecretStore store_;
    CRecordingUiServices ui_;
    CAlgorithmTestDlg* dlg_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stop_{false};
};

TEST_F(AlgorithmTool, TheReaderGetsExactlyTheTypedJobAndResultsEndTheRunWithOneStop) {
    std::vector<std::string> results;
    // A total of 0 marks a result sent before the number of images is known.
    results.push_back(sim::EvaluationSim::ResultJson(0, 0, "NG", 0));  // still walking the folders
    for (int id = 1; id <= 4; ++id) results.push_back(sim::EvaluationSim::ResultJson(id, 4, id == 3 ? "NG" : "ok", id % 3));
    eval_.SetResults(results);
    Open();
    dlg_->ShareEdit()->ChangeValue(wxString::FromUTF8("\\\\srv\\图库 \"x\""));
    dlg_->UserEdit()->ChangeValue(wxString::FromUTF8("DOMAIN\\张三"));
    // The quotes and the "mode" text would end the string and add a second mode if the job were
    // put together without escaping. The job must still carry mode 2 and this password letter for
    // letter.
    dlg_->PasswordEdit()->ChangeValue(wxString::FromUTF8("p\"w\\d\",\"mode\":9"));
    dlg_->ThreadEdit()->ChangeValue("3");
    dlg_->ModeBox()->SetSelection(2);
    dlg_->AddFolder("Z:\\samples\\set1");
    dlg_->AddFolder(wxString::FromUTF8("Z:\\样本\\二"));
    // The drive letter is dropped and backslashes become slashes as soon as the folder is added.
    EXPECT_EQ(dlg_->FolderList()->GetItemText(0, 1), "/samples/set1");
    StartAndReport();
    ASSERT_EQ(eval_.Jobs().size(), 1u);
    EXPECT_TRUE(dlg_->IsRunning()) << "results are shown by the event loop";
    EXPECT_FALSE(dlg_->ShareEdit()->IsEnabled());
    ASSERT_TRUE(WaitForEnd(1));
    // 4/4 is the last id and its total. The rate counts all five results, the traversal one
    // included, and three were ok: 3/5 is 60.00%.
    EXPECT_EQ(dlg_->StatusText(), wxString::FromUTF8("4/4  解码成功数:3 读到数量:5 解码成功率:60.00%"));
    EXPECT_EQ(dlg_->ResultList()->GetItemCount(), 5);
    // Row 0 is the traversal result, so row 1 is id 1 with its single code. A space follows each
    // code.
    EXPECT_EQ(dlg_->ResultList()->GetItemText(1, 5), "123 ");
    EXPECT_TRUE(dlg_->ShareEdit()->IsEnabled());
    // Share path and user name arrive with slashes in place of backslashes, but the password keeps
    // its own. The job bytes are decoded with the OEM code page, which the script receives as its
    // last argument.
    EXPECT_EQ(RunPython({testenv::SourceDir() + "/tests/imaging/read_job.py", eval_.Jobs()[0],
                         std::to_string(platform::OemCodePage())}),
              "keys mode,thread,share_path,username,password,barcode_config,dir_list\nmode 2\nthread 3\n"
              "share_path //srv/图库 \"x\"\nusername DOMAIN/张三\npassword p\"w\\d\",\"mode\":9\n"
              "barcode_config {}\ndir /samples/set1\ndir /样本/二\n");
    // Closing after the run sends no second stop.
    dlg_->Shutdown();
    EXPECT_EQ(eval_.Stops(), 1);
}

TEST_F(AlgorithmTool, TotalZeroKeepsTheTraversalStatusAndABrokenConfigurationRefusesTheStart) {
    eval_.SetResults({sim::EvaluationSim::ResultJson(0, 0, "NG", 0)});
    Open();
    // Cut off in the middle of the object, so it cannot be parsed and the run must not begin.
    dlg_->ConfigEdit()->ChangeValue("{\"a\":");
    dlg_->StartOrStop();
    EXPECT_FALSE(dlg_->IsRunning());
    // Stops the test here if no message came, since back() on an empty list is undefined.
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().text, wxString::FromUTF8("算法配置格式错误!"));
    dlg_->ConfigEdit()->ChangeValue("{\"a\": 1}");
    StartAndReport();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg_->ResultList()->GetItemCount() == 1; }));
    EXPECT_EQ(dlg_->StatusText(), wxString::FromUTF8("正在遍历网络目录..."));
    // With a total of 0 the run cannot be complete, so it goes on and no stop has been sent,
    // although a row is already listed.
    EXPECT_TRUE(dlg_->IsRunning());
    EXPECT_EQ(eval_.Stops(), 0);
    // Closing during a run stops the reader once.
    dlg_->Shutdown();
    EXPECT_EQ(eval_.Stops(), 1);
}

TEST_F(AlgorithmTool, TenThousandAndOneRowsThenASecondRunClearsTheListAndExportsItsOwnRows) {
    // One row more than the limit of 10000, so that the next run has to clear the list.
    constexpr int kRows = 10001;
    std::vector<std::string> results;
    for (int id = 1; id <= kRows; ++id) results.push_back(sim::EvaluationSim::ResultJson(id, kRows, "OK", 1));
    eval_.SetResults(results);
    Open();
    dlg_->AddFolder("/lib");
    StartAndReport();
    ASSERT_TRUE(WaitForEnd(1));
    EXPECT_EQ(dlg_->ResultList()->GetItemCount(), kRows);
    // Typed with ".xls", written as the XLSX workbook it is; a workbook of that
    // name is replaced only when the user says so.
    const std::string folder = testenv::MakeTempDir("alg-export");
    const std::string first = folder + "/first.xlsx";
    ASSERT_TRUE(platform::WriteFileAtomically(first, "an older workbook"));
    // Answers to the replace question in order: the first export is refused and the second
    // allowed.
    ui_.answers = {IDNO, IDYES};
    const size_t before = ui_.Messages().size();
    EXPECT_FALSE(dlg_->ExportTo(wxString::FromUTF8(folder + "/first.xls")));
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(first, kept));
    EXPECT_EQ(kept, "an older workbook");
    // One question for each attempt, and it names the .xlsx file that would really be replaced,
    // not the .xls name typed.
    ASSERT_EQ(ui_.Messages().size(), before + 1);
    EXPECT_TRUE(ui_.Messages().back().text.Contains(wxString::FromUTF8(first))) << ui_.Messages().back().text;
    ASSERT_TRUE(dlg_->ExportTo(wxString::FromUTF8(folder + "/first.xls")));
    EXPECT_EQ(ui_.Messages().size(), before + 2);
    EXPECT_FALSE(platform::FileExists(folder + "/first.xls"));
    // An XLSX workbook is a zip archive with this entry, so listing it proves the format whatever
    // the file name says.
    EXPECT_NE(RunPython({"-m", "zipfile", "-l", first}).find("xl/workbook.xml"), std::string::npos);
    std::string text = RunPython({testenv::SourceDir() + "/tests/shell/read_xlsx.py", first, "barcode!A1", "barcode!B10002"});
    // The heading row plus 10001 results make 10002 rows, and cell B10002 is in the last of them.
    EXPECT_NE(text.find("sheet barcode 10002\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/samples/10001.bmp"), std::string::npos) << text;

    eval_.SetResults({sim::EvaluationSim::ResultJson(1, 1, "OK", 2)});
    StartAndReport();
    ASSERT_TRUE(WaitForEnd(2));
    EXPECT_EQ(dlg_->ResultList()->GetItemCount(), 1) << "a list above 10000 rows is emptied first";
    // Rows left over from the first run would make this number far larger, so the export data was
    // cleared along with the visible list.
    EXPECT_EQ(dlg_->Table().ExportCells().size(), 10u);
    // A new folder holds no workbook of that name, so no question comes up; both prepared answers
    // have been used.
    const std::string second = testenv::MakeTempDir("alg-export2") + "/second.xlsx";
    ASSERT_TRUE(dlg_->ExportTo(wxString::FromUTF8(second)));
    text = RunPython({testenv::SourceDir() + "/tests/shell/read_xlsx.py", second, "barcode!A1", "barcode!F2"});
    EXPECT_NE(text.find("sheet barcode 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("cell barcode A1 " + std::string(wxString::FromUTF8("结果").utf8_str())), std::string::npos)
        << text;
    // Column F of the only result row holds its two codes, parted by a space.
    EXPECT_NE(text.find("cell barcode F2 123 123"), std::string::npos) << text;
}

TEST_F(AlgorithmTool, SettingsComeBackInTheNextDialogWithThePasswordOutsideTheIni) {
    Open();
    dlg_->ShareEdit()->ChangeValue("//srv/lib");
    dlg_->PasswordEdit()->ChangeValue("secret\\pw");
    dlg_->AddFolder("/a");
    dlg_->ConfigEdit()->ChangeValue("{\"k\":1}");
    dlg_->StartOrStop();  // saves the settings
    dlg_->Shutdown();
    dlg_->Destroy();
    // Keeps TearDown from destroying this dialog a second time; Open then sets the pointer to the
    // new one.
    dlg_ = nullptr;
    std::string ini;
    ASSERT_TRUE(platform::ReadWholeFile(testenv::SettingsDir() + "/zeph.ini", ini));
    // Looks for the part before the backslash, so the password would be found even if the ini file
    // wrote the backslash in another form.
    EXPECT_EQ(ini.find("secret"), std::string::npos) << ini;
    Open();
    EXPECT_EQ(dlg_->ShareEdit()->GetValue(), "//srv/lib");
    EXPECT_EQ(dlg_->PasswordEdit()->GetValue(), "secret\\pw");
    EXPECT_EQ(dlg_->FolderList()->GetItemCount(), 1);
    EXPECT_EQ(dlg_->ConfigEdit()->GetValue(), "{\"k\":1}");
}

}  // namespace
