// The single-device upgrade without its window, against the loader simulator
// over a pseudo-terminal and over TCP: the checks before a run, the worker's
// queries and download, the verdicts and what is left of a package's work folder.
#include "UpgradeFixture.h"
#include "batch/DeviceUpgradeModel.h"
#include "common/RecordingUiServices.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <chrono>
#include <thread>

using upgradetest::DeviceAnswers;
using upgradetest::LoaderDevice;
using upgradetest::MakeBin;
using upgradetest::MakeIfp;
using upgradetest::Pattern;
using Check = CDeviceUpgradeModel::Check;

namespace {

// Runs the upgrade model against a simulated loader and checks what the user is shown, what the
// device received and what stays on disk. A test builds a firmware file, points the model at the
// device through Start, and calls CheckAndStart, which refuses, asks or starts the worker.
// RunToVerdict then ticks the model until the worker has ended, after which the images and
// commands held by the simulator can be compared. Message boxes end up in the recording UI
// services, which also supply the answers.
const wxString kSucceeded = wxString::FromUTF8("更新成功.\r\n注意: 要等待设备重启成功后才可以移除设备.");
const wxString kFailed = wxString::FromUTF8("更新失败.");
// The check drops the first and last part of this name, leaving "ABC-100", and looks for that in
// the firmware's own name.
const wxString kCompareName = wxT("Zeph-ABC-100-S");
const std::string kConfiguration = "{\"product\":\"ABC-100\"}";

// Ticks the model as the dialog's timer does until the worker has ended, and
// returns the progress box: the last progress text, then the verdict.
wxString RunToVerdict(CDeviceUpgradeModel& model) {
    wxString box;
    // The limit turns a hanging worker into a failed test; a steady clock is not moved by changes
    // of the system time.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < limit) {
        const CDeviceUpgradeModel::Tick tick = model.OnTimer();
        // A tick without new text must not wipe the box, because the last progress line has to
        // stand before the verdict.
        if (tick.textChanged) box = tick.progressText;
        if (tick.finished) return box + tick.verdict;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the partial box returned.
    ADD_FAILURE() << "the worker did not end";
    return box;
}

// A folder that cannot be opened counts as not empty, so a missing folder fails the expectation
// instead of passing it.
bool FolderIsEmpty(const wxString& folder) {
    wxDir dir(folder);
    wxString name;
    return dir.IsOpened() && !dir.GetFirst(&name);
}

class DeviceUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected messages are literal texts from the text table, so nothing below can match
        // unless it was loaded.
        ASSERT_TRUE(texts_.loaded);
        dir_ = testenv::MakeTempDir("upgrade");
    }
    // A failed assertion in here only leaves this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Start(sim::LoaderSimOptions options, bool overTcp = false) {
        std::string error;
        ASSERT_TRUE(overTcp ? device_.StartTcp(std::move(options), &error)
                            : device_.StartSerial(std::move(options), &error))
            << error;
        model_.SetDevice(&device_.record);
        model_.SetCompareName(kCompareName);
    }
    wxString File(const std::string& path) const { return wxString::FromUTF8(path.c_str()); }

    upgradetest::ProgramTexts texts_;
    CRecordingUiServices ui_;
    std::string dir_;
    LoaderDevice device_;
    CDeviceUpgradeModel model_;  // last: its worker ends before the device goes
};

}  // namespace

TEST_F(DeviceUpgradeTest, BinNamingTheDeviceDownloadsWithoutAQuestion) {
    ASSERT_NO_FATAL_FAILURE(Start(DeviceAnswers()));
    model_.path = File(MakeBin(dir_, "abc.bin", "ABC-100 scanner"));
    ASSERT_EQ(model_.CheckAndStart({}), Check::Started);
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(model_.ReducedName(), wxT("ABC-100"));
    // The path is readable without a model object, so it outlives the one that started the run.
    EXPECT_EQ(CDeviceUpgradeModel::LastPath(), model_.path);

    const wxString box = RunToVerdict(model_);
    EXPECT_TRUE(box.EndsWith(kSucceeded)) << box;
    EXPECT_TRUE(box.StartsWith(wxString::FromUTF8("更新 Kernel 模块\r\n\t发送升级指令并探测设备\r\n")))
        << box;
    EXPECT_TRUE(box.Contains(wxString::FromUTF8("\t\r\n更新 Appl 模块\r\n"))) << box;
    // Comparing the whole vector also catches an extra, repeated or reordered image.
    EXPECT_EQ(device_.ImageBytes(), (std::vector<std::string>{Pattern(2, 1500), Pattern(4, 900)}));
    // The value stays 0 when the user declines, so 1 shows that the run got as far as the device.
    EXPECT_EQ(model_.DeviceOpened(), 1);
    EXPECT_TRUE(model_.Succeeded());
    EXPECT_FALSE(model_.IsRunning());
}

TEST_F(DeviceUpgradeTest, BinDownloadsToANetworkedDevice) {
    ASSERT_NO_FATAL_FAILURE(Start(DeviceAnswers(), true));
    model_.path = File(MakeBin(dir_, "abc.bin", "ABC-100"));
    ASSERT_EQ(model_.CheckAndStart({}), Check::Started);
    EXPECT_TRUE(RunToVerdict(model_).EndsWith(kSucceeded));
    EXPECT_EQ(device_.ImageBytes(), (std::vector<std::string>{Pattern(2, 1500), Pattern(4, 900)}));
    // The three queries travel as one command, ahead of everything else.
    EXPECT_EQ(device_.sim.Commands().front(), "QRYSYS;BASQSY;IFPCHK");
}

TEST_F(DeviceUpgradeTest, MismatchingNameAsksAndNoSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(DeviceAnswers()));
    model_.SetCompareName(wxT("Zeph-XYZ-9-S"));
    const wxString bin = File(MakeBin(dir_, "abc.bin", "ABC-100 scanner"));
    const wxString ifp = File(MakeIfp(dir_, "abc.ifp", "ABC-100 scanner", 0, kConfiguration));
    // The same file is tried twice to show that a second press does not shorten the already
    // reduced name again; the package adds the path that unpacks before asking.
    for (const wxString& path : {bin, bin, ifp}) {
        SCOPED_TRACE(path.utf8_str().data());
        // Messages are cleared and the answer is supplied anew each round, so the count of one
        // below belongs to this press alone.
        ui_.messages.clear();
        ui_.answers = {IDNO};
        model_.path = path;
        EXPECT_EQ(model_.CheckAndStart({}), Check::Declined);
        ASSERT_EQ(ui_.Messages().size(), 1u);
        EXPECT_EQ(ui_.Messages()[0].text, wxString::FromUTF8("文件名与设备名不匹配，是否继续升级？"));
        EXPECT_EQ(ui_.Messages()[0].style, MB_YESNO | MB_ICONQUESTION);
        // Every press checks against the same reduced name.
        EXPECT_EQ(model_.ReducedName(), wxT("XYZ-9"));
        EXPECT_EQ(model_.CompareName(), wxT("Zeph-XYZ-9-S"));
        EXPECT_FALSE(model_.IsRunning());
    }
    // The declined package was unpacked for the check and is gone again.
    EXPECT_TRUE(FolderIsEmpty(FirmwareUpgradeEngine::Instance().WorkFolder()));
    // The question comes before any contact with the device, so No leaves it untouched.
    EXPECT_TRUE(device_.sim.Commands().empty());
    EXPECT_EQ(model_.DeviceOpened(), 0);
}

TEST_F(DeviceUpgradeTest, ChecksBeforeTheRunStopWithAMessage) {
    ASSERT_NO_FATAL_FAILURE(Start(DeviceAnswers()));
    // The contents are Python byte expressions: four letters followed by 100 zero bytes, and a
    // text that no archive reader can open. missing.bin is deliberately not created.
    upgradetest::MakeFirmwareFiles(dir_, {{"broken.bin", "b'uVEX' + bytes(100)"}, {"broken.ifp", "b'PK not an archive'"}});
    // The missing kernel and the chooser's invalid file share one text key; with
    // the text table loaded both show its text.
    struct Case {
        wxString path;
        const char* message;
    } cases[] = {
        {wxString(), "文件不能为空?"},
        {File(dir_ + "/broken.bin"), "无效文件!"},
        {File(dir_ + "/broken.ifp"), "无效文件!"},
        {File(dir_ + "/missing.bin"), "无效文件!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.utf8_str().data());
        ui_.messages.clear();
        model_.path = c.path;
        EXPECT_EQ(model_.CheckAndStart({}), Check::Refused);
        ASSERT_EQ(ui_.Messages().size(), 1u);
        EXPECT_EQ(ui_.Messages()[0].text, wxString::FromUTF8(c.message));
    }
    EXPECT_TRUE(device_.sim.Commands().empty());
}

TEST_F(DeviceUpgradeTest, ChosenFileMustHoldKernelInformationUnlessItIsAPackage) {
    upgradetest::MakeFirmwareFiles(
        dir_, {{"abc.bin3", upgradetest::BinExpression("ABC-100")}, {"broken.bin", "b'uVEX' + bytes(100)"}});
    const wxString good = File(dir_ + "/abc.bin3");
    // An earlier choice is set first, to show that a refused file leaves it in place.
    model_.path = wxT("/earlier/choice.bin");
    EXPECT_FALSE(model_.AcceptChosenFile(File(dir_ + "/broken.bin")));
    EXPECT_EQ(model_.path, wxT("/earlier/choice.bin"));
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString::FromUTF8("无效文件!"));
    EXPECT_TRUE(model_.AcceptChosenFile(good));
    EXPECT_EQ(model_.path, good);
    EXPECT_EQ(model_.KernelInfo().package_kind, QXDS_PACKAGE_BIN);
    // A package is taken as it is; it is read at the update.
    EXPECT_TRUE(model_.AcceptChosenFile(File(dir_ + "/not-yet-there.IFP")));
    // Still the one message from broken.bin: the package was accepted though it does not exist,
    // and its upper-case extension was recognised.
    EXPECT_EQ(ui_.Messages().size(), 1u);
}

TEST_F(DeviceUpgradeTest, DeviceAnsweringThePackageCheckRefusesABin) {
    ASSERT_NO_FATAL_FAILURE(Start(DeviceAnswers("IFP1")));
    model_.path = File(MakeBin(dir_, "abc.bin", "ABC-100"));
    ASSERT_EQ(model_.CheckAndStart({}), Check::Started);
    EXPECT_TRUE(RunToVerdict(model_).EndsWith(
        wxString::FromUTF8("不支持的固件格式,仅支持ifp格式固件\r\n更新失败.")));
    // The answer to the first query already ends the run, so no further command and no image
    // follows.
    EXPECT_EQ(device_.sim.Commands(), (std::vector<std::string>{"QRYSYS;BASQSY;IFPCHK"}));
    EXPECT_TRUE(device_.sim.Images().empty());
    EXPECT_EQ(model_.DeviceOpened(), 1);
}

TEST_F(DeviceUpgradeTest, PackageRefusedByItsScriptShowsTheEnginesText) {
    ASSERT_NO_FATAL_FAILURE(Start(DeviceAnswers()));
    // The 3 is the result the package's script gives; the engine's text for that number must
    // appear before the verdict, while 0 lets the package through.
    model_.path = File(MakeIfp(dir_, "abc.ifp", "ABC-100", 3, kConfiguration));
    ASSERT_EQ(model_.CheckAndStart({}), Check::Started);
    EXPECT_TRUE(RunToVerdict(model_).EndsWith(GetUpgradeErrorText(3) + wxT("\r\n") + kFailed));
    EXPECT_EQ(GetUpgradeErrorText(3), wxString::FromUTF8("读取底座系统信息失败"));
    // After a run the folder itself is gone, whereas a declined package leaves it behind empty.
    EXPECT_FALSE(wxFileName::DirExists(FirmwareUpgradeEngine::Instance().WorkFolder()));
    EXPECT_TRUE(device_.sim.Images().empty());
    // The next package is unpacked into a new work folder.
    model_.path = File(MakeIfp(dir_, "next.ifp", "ABC-100", 3, kConfiguration));
    EXPECT_EQ(model_.CheckAndStart({}), Check::Started);
    // The run is awaited only so that the worker has ended before the fixture is torn down; its
    // verdict is not looked at.
    RunToVerdict(model_);
}

TEST_F(DeviceUpgradeTest, PackageTakesTheDevicesBlockSizeAndSendsItsConfiguration) {
    // The frame size of a download when the device names no block size.
    uint32_t usual = 0;
    const wxString package = File(MakeIfp(dir_, "abc.ifp", "ABC-100", 0, kConfiguration));
    struct Case {
        const char* blockSize;
        bool usualFrames;
    } cases[] = {{"", true}, {"0", true}, {"600000", true}, {"4096", false}, {"512000", false}};
    // The case without a block size must stay first, because it supplies the reference for the
    // others. 512000 is still taken from the device, while 0 and 600000 fall back to the usual
    // size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blockSize);
        // Each round has its own device and model, so no answer carries over. The model is
        // declared after the device and is therefore destroyed before it.
        LoaderDevice device;
        std::string error;
        ASSERT_TRUE(device.StartSerial(DeviceAnswers("IFP1", c.blockSize), &error)) << error;
        CDeviceUpgradeModel model;
        model.SetDevice(&device.record);
        model.SetCompareName(kCompareName);
        model.path = package;
        ASSERT_EQ(model.CheckAndStart({}), Check::Started);
        EXPECT_TRUE(RunToVerdict(model).EndsWith(kSucceeded));
        const auto images = device.sim.Images();
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0].bytes, Pattern(2, 1500));
        EXPECT_EQ(images[1].bytes, Pattern(4, 900));
        if (usual == 0) usual = images[0].frameSize;
        const uint32_t expected = c.usualFrames ? usual : static_cast<uint32_t>(std::atoi(c.blockSize));
        EXPECT_EQ(images[0].frameSize, expected);
        const auto commands = device.sim.Commands();
        EXPECT_NE(std::find(commands.begin(), commands.end(), "IFPCFG" + kConfiguration), commands.end());
    }
    // If the usual size were 4096 too, the 4096 case could not show that the device's answer was
    // used.
    EXPECT_NE(usual, 4096u);
}

TEST_F(DeviceUpgradeTest, LoaderFallingSilentFailsTheRun) {
    sim::LoaderSimOptions options = DeviceAnswers();
    // The loader stops answering after two frames, in the middle of the download, so the worker
    // has to give up by itself.
    options.silentAfterFrames = 2;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    model_.path = File(MakeBin(dir_, "abc.bin", "ABC-100"));
    ASSERT_EQ(model_.CheckAndStart({}), Check::Started);
    const wxString box = RunToVerdict(model_);
    EXPECT_TRUE(box.EndsWith(wxT("\r\n") + kFailed)) << box;
    // Cutting at the last \r removes the verdict, and what follows the last \n is the line before
    // it. Progress lines begin with a tab and a reason line does not, so the tab shows that no
    // reason was added.
    EXPECT_TRUE(box.BeforeLast('\r').AfterLast('\n').StartsWith(wxT("\t"))) << box;  // no reason line
    EXPECT_FALSE(model_.Succeeded());
}
