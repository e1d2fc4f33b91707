// The configuration window end to end under Xvfb: opened through the main
// window's dispatch on the scanner simulator over a pseudo-terminal ("serial")
// and over TCP ("tcp"), read in the wait dialog, edited, saved to the device and
// to settings files, defaults restored and left with each answer of the prompt.
#include "DeviceWindowRig.h"
#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "batch/CommandCenter.h"
#include "batch/ui/BrisyncDlg.h"
#include "batch/ui/DeviceLogDlg.h"
#include "common/Artifacts.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "common/ParamNames.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/ReplyFrames.h"
#include "connection/SaveCfg.h"
#include "controls/ControlRegistration.h"
#include "description/CadmriMnt.h"
#include "devicewindow/DeviceMainDlg.h"
#include "devices/DeviceStatistics.h"
#include "devicewindow/DeviceWindowPrompts.h"
#include "devicewindow/SettingCodeSheet.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "description/TransCmdInfo.h"
#include "pages/ui/CmdSearchDlg.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/PageDlg.h"
#include "pages/library/MultipleConfiguration.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "pages/libraryui/MultipleConfigurationViewDlg.h"
#include "sim/CommandEngine.h"
#define LIBRARY_TEST_SUPPORT_GRID
#include "pages/library/LibraryTestSupport.h"
#include "rfid/ui/TagOutPutDlg.h"
#include "settingcodes/CodeImages.h"
#include "shell/Globals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "sim/RfidReaderSim.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"

#include "platform/FileUtil.h"
#include "platform/Process.h"

#include <ReadBarcode.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/stattext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Answers the window's modal choices as a user would, and records them.
class CTestPrompts : public IDeviceWindowPrompts {
public:
    CTestPrompts() { InstallDeviceWindowPrompts(this); }
    ~CTestPrompts() override { InstallDeviceWindowPrompts(nullptr); }
    wxString ChooseSettingsFile(wxWindow*, bool save) override {
        fileDialogs.push_back(save);
        if (files.empty()) return wxString();
        const wxString f = files.front();
        files.pop_front();
        return f;
    }
    int ShowDefaultsMenu(wxWindow*, const wxPoint& at, const std::vector<std::pair<int, wxString>>& items) override {
        menuPoints.push_back(at);
        menuItems = items;
        if (menuAnswers.empty()) return 0;
        const int a = menuAnswers.front();
        menuAnswers.pop_front();
        return a;
    }
    int AskToKeepChanges(wxWindow*, const std::vector<UndoSaveRow>& rows) override {
        leaveRows.push_back(rows);
        return leaveAnswer;
    }
    void ShowTimedMessage(wxWindow*, const wxString& text, int seconds) override {
        timed.push_back(text);
        timedSeconds = seconds;
    }
    std::deque<wxString> files;
    std::vector<bool> fileDialogs;
    std::deque<int> menuAnswers;
    std::vector<wxPoint> menuPoints;
    std::vector<std::pair<int, wxString>> menuItems;
    int leaveAnswer = CUndoSaveInfoDlg::kResultCancel;
    std::vector<std::vector<UndoSaveRow>> leaveRows;
    std::vector<wxString> timed;
    int timedSeconds = 0;
};


// The batches the writer must send for a change list: each command adds its
// length, the following one's length is looked ahead, and a batch leaves when
// the count would reach the buffer size less 50.
std::vector<std::string> ExpectedBatches(const std::vector<std::string>& commands, int bufferSize) {
    std::vector<std::string> batches;
    std::string batch;
    int count = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        batch += (batch.empty() ? "@" : ";") + commands[i];
        count += static_cast<int>(commands[i].size()) + 1;
        const int next = i + 1 < commands.size() ? static_cast<int>(commands[i + 1].size()) + 1 : 0;
        if (i + 1 == commands.size() || count + next >= bufferSize - 50) {
            batches.push_back(batch + ";");
            batch.clear();
            count = 0;
        }
    }
    return batches;
}

// Three library sets as the device stores them (hex text): "<prefix>0".."<prefix>2",
// the focus fixed and the beeper volume following the set's number; `adjust`
// sets the rest.
std::vector<std::string> ThreeLibrarySets(const wxString& prefix,
                                          const std::function<void(configrecord::RecordValues&)>& adjust) {
    std::vector<std::string> records;
    for (int k = 0; k < 3; ++k) {
        configrecord::RecordValues v;
        v.number = k;
        v.name = prefix + wxString::Format(wxT("%d"), k);
        v.commands = {{wxT("FOCPOS"), wxT("1")}, {wxT("BEPVOL"), wxString::Format(wxT("%d"), k % 3)}};
        adjust(v);
        records.push_back(configrecord::Encode(v).ToStdString());
    }
    return records;
}

// The commands the window's tests add to the simulator's tables.
void AddWindowCommands(sim::CommandEngine& engine) {
    for (const sim::SimCommand& c :
         {sim::SimCommand{"IMGGWH", "640W480H", "", "", sim::SimCommand::ReadOnly},
          sim::SimCommand{"IMGGBD", "8", "", "", sim::SimCommand::ReadOnly},
          sim::SimCommand{"FACDEF", "", "", "", sim::SimCommand::ReadOnly},
          sim::SimCommand{"CUSDEF", "", "", "", sim::SimCommand::Nak},
          sim::SimCommand{"CUSSAV", "", "", "", sim::SimCommand::ReadOnly}})
        engine.SetCommand(c);
}

class DeviceWindow : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(devwin::LoadWindowTables());
        serial_ = std::string(GetParam()) == "serial";
        AddWindowCommands(sim_.Engine());
        if (serial_) {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 244, record_, &error)) << error;
            record_.serialNumber = wxT("SIM0001");
        } else {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
        }
        devwin::UseSimModel(record_, model_);
        main_ = devwin::ShowMainWindow();
    }
    void TearDown() override {
        devwin::CloseMainWindow(main_, record_);
        sim_.Stop();
        CTransCmdInfo::Instance().Clear();
    }

    CDeviceMainDlg* Window() {
        return devwin::DeviceWindowOf(main_);
    }
    // Clicks "parameter configuration" for the record: the device is read and its window shown.
    CDeviceMainDlg* OpenWindow(DeviceRecord& record, bool online = true) {
        const auto start = Clock::now();
        EXPECT_EQ(main_->OpenDeviceWindow(UnownedRecord(&record), online, online ? IDB_DEVICE_PARAMETERS : IDB_OFFLINE_CFG),
                  1);
        openMs_ = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        widgettest::Pump(30);
        return Window();
    }
    std::vector<std::string> Sent() const {
        return sim::FrameBodies(sim_.ReceivedFrames());
    }
    // The permanent frames only: the "#" previews of changed values go out on
    // their own while the window is open, and the image panel's worker asks for
    // the aiming area once at a moment of its own after the window opened.
    // What the window wrote: no preview ("#"), and none of the queries of named
    // settings the worker makes in its own time (the library's, a setting's value
    // "*", default "&" or range "^"), which may come at any moment after the window
    // opens; the whole reads ("@*;") are kept.
    std::vector<std::string> Written() const {
        auto query = [](const std::string& body) {
            if (body.rfind("@AMLQRY", 0) == 0) return true;
            std::string items = body.substr(1);
            if (!items.empty() && items.back() == ';') items.pop_back();
            size_t start = 0;
            for (;;) {
                const size_t end = items.find_first_of(",;", start);
                const std::string item = items.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (item.size() < 2 || std::string("*&^").find(item.back()) == std::string::npos) return false;
                if (end == std::string::npos) return true;
                start = end + 1;
            }
        };
        std::vector<std::string> bodies;
        for (const std::string& b : Sent())
            if (b.rfind("#", 0) != 0 && !query(b)) bodies.push_back(b);
        return bodies;
    }
    CCmdNameXmlInfo* Item(CDeviceMainDlg* w, const wxChar* name) {
        return w->Command().GetPageDescription()->FindCommand(name);
    }
    // Changes a value as its control would and waits until the worker has sent
    // its "#" preview.
    void Change(CDeviceMainDlg* w, const wxChar* name, const wxString& value, bool previewed = true) {
        const size_t sent = w->LiveCommandsSent();
        ASSERT_NE(Item(w, name), nullptr) << wxString(name);
        ASSERT_NE(Item(w, name)->m_currentValue, value);
        Item(w, name)->SetValue(value);
        if (!previewed) return;
        ASSERT_TRUE(widgettest::WaitUntil([&] { return w->LiveCommandsSent() == sent + 1; }));
    }
    // The change list as the writer takes it: the undo list's order.
    std::vector<std::string> ChangeList(CDeviceMainDlg* w) {
        std::vector<std::string> commands;
        for (const CCmdNameXmlInfo* item : w->Command().UndoList().GetItems())
            commands.push_back((item->m_commandName + item->m_currentValue).utf8_string());
        return commands;
    }
    bool Said(const wxString& text) {
        for (const auto& m : ui_.Messages())
            if (m.text.Contains(text)) return true;
        return false;
    }
    bool WaitForMessage(const wxString& text) {
        return widgettest::WaitUntil([&] { return Said(text); }, 10000);
    }
    void Shot(const std::string& name) {
        ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(main_), "devicewindow",
                                          std::string(GetParam()) + "_" + name + ".png"));
    }

    CRecordingUiServices ui_;
    CTestPrompts prompts_;
    bool serial_ = false;
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    CVendrixDlg* main_ = nullptr;
    double openMs_ = 0;
};


// The Data Matrix codes of a saved current-settings sheet read by ZXing where
// the sheet's layout puts them, in order. The codes' sizes follow from the texts;
// the header height from the sheet's height.
std::vector<std::string> ReadSheetCodes(const wxImage& sheet, const std::vector<wxString>& texts) {
    std::vector<wxSize> sizes;
    for (const wxString& t : texts) {
        const std::vector<uint8_t> bmp = MakeDataMatrixBmp(t.utf8_string());
        wxMemoryInputStream in(bmp.data(), bmp.size());
        sizes.push_back(wxImage(in, wxBITMAP_TYPE_BMP).GetSize());
    }
    int tallest = 0;
    for (const wxSize& s : sizes) tallest = std::max(tallest, s.y);
    const int rows = static_cast<int>((texts.size() + 1) / 2);
    const int header = sheet.GetHeight() - 100 - (tallest + 100) * rows;
    const SettingCodeSheetLayout layout = LayOutSettingCodeSheet(sizes, (header - 80) / 3);
    EXPECT_EQ(layout.width, sheet.GetWidth());
    EXPECT_EQ(layout.height, sheet.GetHeight());
    std::vector<std::string> read;
    for (const wxRect& at : layout.codes) {
        // One pixel a module on the sheet: enlarged as a printer and a reader's optics would.
        wxImage code = sheet.GetSubImage(wxRect(at.x - 20, at.y - 20, at.width + 40, at.height + 40));
        code.Rescale(code.GetWidth() * 3, code.GetHeight() * 3, wxIMAGE_QUALITY_NEAREST);
        std::vector<uint8_t> lum;
        for (int py = 0; py < code.GetHeight(); ++py)
            for (int px = 0; px < code.GetWidth(); ++px) lum.push_back(code.GetGreen(px, py));
        ZXing::ImageView view(lum.data(), code.GetWidth(), code.GetHeight(), ZXing::ImageFormat::Lum);
        const ZXing::Result r =
            ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::DataMatrix));
        read.emplace_back(r.bytes().begin(), r.bytes().end());
    }
    return read;
}

std::vector<std::string> Utf8(const std::vector<wxString>& texts) {
    std::vector<std::string> out;
    for (const wxString& t : texts) out.push_back(t.utf8_string());
    return out;
}

TEST_P(DeviceWindow, CurrentSettingsSheetCarriesTheSettingTextsInDataMatrixCodes) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    std::vector<wxString> texts;
    ASSERT_TRUE(w->BuildSettingCodeTexts(texts));
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().Find(wxT("INTERF")), wxNOT_FOUND);
    const std::string dir = testenv::MakeTempDir("sheet");
    const std::string path = dir + "/sheet.bmp";
    ASSERT_TRUE(w->SaveSettingCodeSheet(wxString::FromUTF8(path.c_str())));
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8((path + ".part").c_str())));
    wxImage sheet;
    ASSERT_TRUE(sheet.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_BMP));
    // Every code where the sheet's layout puts it, read by ZXing; all of them by dmtxread.
    const std::vector<std::string> expected = Utf8(texts);
    EXPECT_EQ(ReadSheetCodes(sheet, texts), expected);
    const std::string large = dir + "/sheet3.bmp";
    ASSERT_TRUE(sheet.Scale(sheet.GetWidth() * 3, sheet.GetHeight() * 3, wxIMAGE_QUALITY_NEAREST)
                    .SaveFile(wxString::FromUTF8(large.c_str()), wxBITMAP_TYPE_BMP));
    platform::SpawnOptions options;
    options.stdoutPath = dir + "/dmtx.txt";
    ASSERT_EQ(platform::RunProcess("dmtxread", {"-N", std::to_string(texts.size()), "-n", large}, 120000, options), 0);
    std::string dmtx;
    platform::ReadWholeFile(dir + "/dmtx.txt", dmtx);
    for (const std::string& t : expected) EXPECT_NE(dmtx.find(t), std::string::npos) << t;
    EXPECT_TRUE(ui_.messages.empty());
}

// The sheet of a device with three library sets: one MPCADD code a set; the
// codes read off the saved sheet and sent in reverse order to a fresh device
// give it the first device's settings, data-format rules and library sets.
TEST_P(DeviceWindow, CurrentSettingsSheetReadInReverseConfiguresAFreshDevice) {
    const std::vector<std::string> records = ThreeLibrarySets(wxT("Set"), [](configrecord::RecordValues& v) {
        v.enabled = v.number != 1;
        v.retry = 2 + v.number;
    });
    sim::SetLibrary(sim_.Engine(), records);
    // Settings and data-format rules that differ from a fresh device's.
    const std::string reply =
        sim_.Engine().Answer("~\x01" "0000@BEPVOL2;SCNMOD2;DFMCAL;DFMSETRULEONE12345|RULETWO67890;\x03");
    ASSERT_EQ(reply.find(sim::kNAK), std::string::npos) << reply;
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    std::vector<wxString> texts;
    ASSERT_TRUE(w->BuildSettingCodeTexts(texts));
    ASSERT_GE(texts.size(), 4u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(texts[texts.size() - 3 + k].utf8_string(), "@MPCADD" + records[k]);
    const std::string path = testenv::MakeTempDir("sheet") + "/library.bmp";
    ASSERT_TRUE(w->SaveSettingCodeSheet(wxString::FromUTF8(path.c_str())));
    wxImage sheet;
    ASSERT_TRUE(sheet.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_BMP));
    const std::vector<std::string> read = ReadSheetCodes(sheet, texts);
    ASSERT_EQ(read, Utf8(texts));

    // A fresh device of the same kind, with three library sets of its own.
    sim::ScannerSim fresh;
    AddWindowCommands(fresh.Engine());
    sim::SetLibrary(fresh.Engine(), ThreeLibrarySets(wxT("Factory"), [](configrecord::RecordValues& v) {
                        v.commands = {{wxT("BEPVOL"), wxT("0")}};
                    }));
    ASSERT_TRUE(fresh.StartTcp());
    DeviceRecord freshRecord;
    simlink::PointAtTcp(freshRecord, fresh);
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&freshRecord, 0), 1);
    std::vector<std::string> names;
    for (auto text = read.rbegin(); text != read.rend(); ++text) {
        std::wstring frame;
        ASSERT_TRUE(BuildSingleCommandFrame(wxString::FromUTF8(text->c_str()).ToStdWstring().c_str(), frame));
        ASSERT_TRUE(link.WriteCommand(frame.c_str(), static_cast<int>(frame.size()), true));
        PacketList packets;
        ASSERT_TRUE(link.ReadReply(4000, &packets, true, false)) << *text;
        uint32_t count = 0;
        const std::wstring answer = link.BufferToWide(&count);
        EXPECT_EQ(answer.find(wchar_t(sim::kNAK)), std::wstring::npos) << *text;
        for (const wxString& command : wxSplit(wxString::FromUTF8(text->substr(1).c_str()), ';', 0))
            if (command.length() >= 6) names.push_back(command.Left(6).utf8_string());
    }
    link.SetAbort(true);
    if (link.Transport()) link.Transport()->Close();
    fresh.Stop();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        if (name == "DFMCAL" || name == "DFMSET" || name == "MPCADD") continue;
        EXPECT_EQ(fresh.Engine().Current(name), sim_.Engine().Current(name)) << name;
    }
    EXPECT_EQ(fresh.Engine().Current("DFMQCU"), sim_.Engine().Current("DFMQCU"));
    EXPECT_NE(fresh.Engine().Current("DFMQCU").find("RULEONE12345|RULETWO67890"), std::string::npos);
    EXPECT_EQ(sim::LibraryRecords(fresh.Engine()), records);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_P(DeviceWindow, OpensReadInTheWaitDialogWithNavigationPageAndStrips) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr) << (ui_.messages.empty() ? "" : ui_.messages.back().text.utf8_string());
    std::printf("[ figure ] %s click-to-window %.0f ms\n", GetParam(), openMs_);
    EXPECT_EQ(main_->Dispatcher().CurrentPage(), main_->DeviceWindow());
    EXPECT_TRUE(w->IsShownOnScreen());
    const std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
              (std::vector<std::string>{"@*;", "@&;", "@^;", "@BUFQRY;"}));
    // The navigation column and the page of its default node.
    EXPECT_FALSE(w->LeftPane()->TitlePanel()->List().m_nodes.empty());
    ASSERT_NE(w->RightPane()->CurrentPage(), nullptr);
    EXPECT_TRUE(w->RightPane()->CurrentPage()->IsShown());
    // Online: open, save, find, defaults, save to device; the print button beside.
    std::vector<int> ids;
    for (CSkinButton* b : w->FirstStrip()->Buttons()) ids.push_back(b->GetButtonId());
    EXPECT_EQ(ids, (std::vector<int>{CDeviceMainDlg::ID_OPEN_FILE, CDeviceMainDlg::ID_SAVE_FILE,
                                     CDeviceMainDlg::ID_COMMAND_SEARCH, CDeviceMainDlg::ID_DEFAULTS,
                                     CDeviceMainDlg::ID_SAVE_DEVICE}));
    ASSERT_FALSE(w->SecondStrip()->Buttons().empty());
    EXPECT_EQ(w->SecondStrip()->Buttons()[0]->GetButtonId(), CDeviceMainDlg::ID_PRINT_CODES);
    EXPECT_TRUE(w->Tile()->Text().Contains(wxT("SIM0001")));
    // The panes sit where the layout puts them, inside the window.
    const wxRect client(wxPoint(0, 0), w->GetClientSize());
    for (wxWindow* pane : {static_cast<wxWindow*>(w->LeftPane()), static_cast<wxWindow*>(w->RightPane()),
                           static_cast<wxWindow*>(w->FirstStrip()), static_cast<wxWindow*>(w->Tile())}) {
        EXPECT_TRUE(client.Contains(pane->GetRect())) << pane->GetRect().x << "," << pane->GetRect().y;
        EXPECT_GT(pane->GetSize().x, 0);
    }
    EXPECT_LT(w->LeftPane()->GetRect().GetRight(), w->RightPane()->GetRect().GetLeft());
    Shot("opened");
}

TEST_P(DeviceWindow, SaveToDeviceSendsThePredictedBatchesThenReportsSuccess) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    Change(w, wxT("SCNTMO"), wxT("6000"));
    Change(w, wxT("BEPFQ1"), wxT("3000"));
    Change(w, wxT("C12MIN"), wxT("5"));
    EXPECT_EQ(ChangeList(w), (std::vector<std::string>{"SCNTMO6000", "BEPFQ13000", "C12MIN5"}));
    const std::vector<std::string> batches = ExpectedBatches(ChangeList(w), w->Command().GetDeviceBufferSize());
    sim_.ClearReceived();
    const auto start = Clock::now();
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(WaitForMessage(wxString(L"保存成功!")));
    std::printf("[ figure ] %s save %.0f ms\n", GetParam(),
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    const std::vector<std::string> sent = Written();
    std::vector<std::string> expected = batches;
    expected.push_back("@*;");
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + expected.size()), expected);
    EXPECT_EQ(sim_.Engine().Current("SCNTMO"), "6000");
    EXPECT_EQ(w->Command().UndoList().GetCount(), 0u);
    Shot("saved");
}

// The save runs on the worker while the user goes on editing: what the user-interface
// thread handed over is written, and an edit made meanwhile, also of a value being
// written, is kept for the next save.
TEST_P(DeviceWindow, AnEditMadeWhileTheSaveRunsIsKeptForTheNextSave) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    Change(w, wxT("SCNTMO"), wxT("6000"));
    // The device takes its time over the batch: the edits below happen while it is out.
    sim_.Engine().SetCommand({"SCNTMO", "6000", "5000", "0-60000", sim::SimCommand::Ok, 400});
    sim_.ClearReceived();
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(widgettest::WaitUntil([&] {
        for (const std::string& b : Written())
            if (b.rfind("@SCNTMO6000", 0) == 0) return true;
        return false;
    }));
    Change(w, wxT("BEPFQ1"), wxT("3000"), false);
    Change(w, wxT("SCNTMO"), wxT("7000"), false);
    ASSERT_TRUE(WaitForMessage(wxString(L"保存成功!")));
    std::vector<std::string> changes = ChangeList(w);
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (std::vector<std::string>{"BEPFQ13000", "SCNTMO7000"}));
    EXPECT_EQ(Item(w, wxT("SCNTMO"))->m_currentValue, wxT("7000"));
    EXPECT_EQ(Item(w, wxT("SCNTMO"))->m_deviceValue, wxT("6000"));
    EXPECT_EQ(Item(w, wxT("BEPFQ1"))->m_currentValue, wxT("3000"));

    // The next save writes them.
    sim_.Engine().SetCommand({"SCNTMO", "7000", "5000", "0-60000", sim::SimCommand::Ok});
    sim_.ClearReceived();
    auto saves = [&] {
        size_t n = 0;
        for (const auto& m : ui_.Messages()) n += m.text.Contains(wxString(L"保存成功!")) ? 1 : 0;
        return n;
    };
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return saves() == 2; }, 10000));
    const std::vector<std::string> written = Written();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.front(), "@BEPFQ13000;SCNTMO7000;");
    EXPECT_EQ(w->Command().UndoList().GetCount(), 0u);
    EXPECT_EQ(Item(w, wxT("SCNTMO"))->m_deviceValue, wxT("7000"));
}

TEST_P(DeviceWindow, RefusedCommandIsNamedAndTheChangesStay) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    Change(w, wxT("SCNTMO"), wxT("6000"));
    sim_.Engine().SetCommand({"C12MIN", "1", "1", "1-80", sim::SimCommand::Nak});
    Change(w, wxT("C12MIN"), wxT("5"));
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(WaitForMessage(wxString(L"保存失败")));
    EXPECT_TRUE(Said(wxT(":[C12MIN")));
    EXPECT_FALSE(Said(wxString(L"保存成功!")));
    EXPECT_EQ(w->Command().UndoList().GetCount(), 2u);
    ASSERT_NE(Window(), nullptr);
}

// Leaving while a save runs: the leave waits for the save (the link is not
// aborted under it), takes its outcome in, and then asks only about what the save
// left changed: nothing, an edit made meanwhile, or a value refused as unsafe.
TEST_P(DeviceWindow, LeavingWhileASaveRunsWaitsForItThenAsksAboutWhatItLeft) {
    struct Case {
        const char* what;
        const wxChar* command;  // changed besides the saved ones, "" none
        const wxChar* value;
        bool meanwhile;         // changed while the save runs (else before it, refused)
        const wchar_t* said;
    } cases[] = {
        {"nothing else", wxT(""), wxT(""), false, L"保存成功!"},
        {"an edit made meanwhile", wxT("C12MIN"), wxT("5"), true, L"保存成功!"},
        {"a value refused as unsafe", wxT("PFXTXT"), wxT("1;FACDEF"), false, L"保存失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim_.Engine().SetCommand({"SCNTMO", "5000", "5000", "0-60000", sim::SimCommand::Ok});
        sim_.Engine().SetCommand({"BEPFQ1", "2700", "2700", "20-20000", sim::SimCommand::Ok});
        CDeviceMainDlg* w = OpenWindow(record_);
        ASSERT_NE(w, nullptr);
        Change(w, wxT("SCNTMO"), wxT("6000"));
        Change(w, wxT("BEPFQ1"), wxT("3000"));
        const bool other = *c.command != 0;
        if (other && !c.meanwhile) {
            // The prefix text's row counts while the prefix is on.
            Change(w, wxT("PFXENA"), wxT("1"));
            Change(w, c.command, c.value, false);
        }
        const wxString caption = other ? Item(w, c.command)->GetCaption() : wxString();
        // The device takes its time over the batch.
        sim_.Engine().SetCommand({"SCNTMO", "5000", "5000", "0-60000", sim::SimCommand::Ok, 800});
        sim_.ClearReceived();
        const size_t seen = ui_.Messages().size();
        w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
        ASSERT_TRUE(sim_.WaitForFrames(1, 10000));
        if (other && c.meanwhile) Change(w, c.command, c.value, false);
        prompts_.leaveAnswer = CUndoSaveInfoDlg::kResultNo;
        prompts_.leaveRows.clear();
        main_->Dispatcher().OnSkinButtonClick(IDB_HOME);
        widgettest::Pump(20);
        EXPECT_EQ(Window(), nullptr);
        const std::vector<CRecordingUiServices::Message> told = ui_.Messages();
        ASSERT_GT(told.size(), seen);
        EXPECT_TRUE(told[seen].text.Contains(c.said)) << told[seen].text;
        // The whole save reached the device, read back included, before the window went.
        const std::vector<std::string> sent = Written();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0].rfind("@SCNTMO6000;BEPFQ13000;", 0), 0u) << sent[0];
        EXPECT_EQ(sent[1], "@*;");
        EXPECT_EQ(sim_.Engine().Current("SCNTMO"), "6000");
        EXPECT_EQ(sim_.Engine().Current("BEPFQ1"), "3000");
        EXPECT_EQ(sim_.InterleavedRequests(), 0u);
        if (!other) {
            EXPECT_TRUE(prompts_.leaveRows.empty());
            continue;
        }
        ASSERT_EQ(prompts_.leaveRows.size(), 1u);
        ASSERT_EQ(prompts_.leaveRows[0].size(), 1u);
        EXPECT_EQ(prompts_.leaveRows[0][0].caption, caption);
    }
}

// While the save runs, what would read or write the command object's values is
// refused with a message: opening or saving a settings file, the defaults.
TEST_P(DeviceWindow, WorkOnTheSettingsIsRefusedWhileTheSaveRuns) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    Change(w, wxT("SCNTMO"), wxT("6000"));
    sim_.Engine().SetCommand({"SCNTMO", "5000", "5000", "0-60000", sim::SimCommand::Ok, 800});
    sim_.ClearReceived();
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(sim_.WaitForFrames(1, 10000));
    prompts_.files = {wxString::FromUTF8(testenv::SettingsDir()) + wxT("/saved.xml")};
    const size_t seen = ui_.Messages().size();
    w->OnSkinButton(CDeviceMainDlg::ID_OPEN_FILE, nullptr);
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_FILE, nullptr);
    for (int id : {int(CDeviceMainDlg::ID_EXPORT_SETTINGS), int(CDeviceMainDlg::ID_LOAD_FACTORY),
                   int(CDeviceMainDlg::ID_LOAD_USER), int(CDeviceMainDlg::ID_SAVE_USER)})
        w->OnCommandId(id);
    const wxString refusal = CSaveCfg::SaveRunningText();
    const std::vector<CRecordingUiServices::Message> told = ui_.Messages();
    ASSERT_EQ(told.size(), seen + 6);
    for (size_t i = seen; i < told.size(); ++i) EXPECT_EQ(told[i].text, refusal);
    EXPECT_TRUE(prompts_.fileDialogs.empty());
    ASSERT_TRUE(WaitForMessage(wxString(L"保存成功!")));
    // Only the save reached the device.
    const std::vector<std::string> sent = Written();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "@SCNTMO6000;");
    EXPECT_EQ(sent[1], "@*;");
    for (const std::string& b : sent) EXPECT_TRUE(b.find("FACDEF") == std::string::npos && b.find("CUS") == std::string::npos) << b;
    // Once it has ended they run.
    const size_t after = ui_.Messages().size();
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_FILE, nullptr);
    EXPECT_EQ(prompts_.fileDialogs, std::vector<bool>{true});
    EXPECT_EQ(ui_.Messages().size(), after);
}

TEST_P(DeviceWindow, SettingsFileGivesAnotherWindowTheSameChangesAndFrames) {
    const wxString file = wxString::FromUTF8(testenv::SettingsDir()) + wxT("/saved.xml");
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    Change(w, wxT("SCNTMO"), wxT("6000"));
    Change(w, wxT("BEPFQ1"), wxT("3000"));
    // Cancelled dialogs change nothing.
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_FILE, nullptr);
    w->OnSkinButton(CDeviceMainDlg::ID_OPEN_FILE, nullptr);
    EXPECT_EQ(prompts_.fileDialogs, (std::vector<bool>{true, false}));
    EXPECT_FALSE(wxFileName::FileExists(file));
    EXPECT_TRUE(ui_.Messages().empty());
    prompts_.files = {file};
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_FILE, nullptr);
    ASSERT_TRUE(wxFileName::FileExists(file));

    // Another device state: the values differ from both the file and the first device.
    sim_.Engine().SetCommand({"SCNTMO", "7000", "5000", "0-60000", sim::SimCommand::Ok});
    sim_.Engine().SetCommand({"BEPFQ1", "2800", "2700", "20-20000", sim::SimCommand::Ok});
    w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Command().UndoList().GetCount(), 0u);
    prompts_.files = {file};
    w->OnSkinButton(CDeviceMainDlg::ID_OPEN_FILE, nullptr);
    ASSERT_EQ(prompts_.timed.size(), 1u);
    EXPECT_EQ(prompts_.timed[0], wxString(L"导入配置成功"));
    EXPECT_EQ(prompts_.timedSeconds, 5);
    EXPECT_EQ(Item(w, wxT("SCNTMO"))->m_currentValue, wxT("6000"));
    EXPECT_EQ(Item(w, wxT("BEPFQ1"))->m_currentValue, wxT("3000"));
    std::vector<std::string> changes = ChangeList(w);
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (std::vector<std::string>{"BEPFQ13000", "SCNTMO6000"}));
    const std::vector<std::string> batches = ExpectedBatches(ChangeList(w), w->Command().GetDeviceBufferSize());
    sim_.ClearReceived();
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(WaitForMessage(wxString(L"保存成功!")));
    const std::vector<std::string> sent = Written();
    ASSERT_GE(sent.size(), batches.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + batches.size()), batches);
}

TEST_P(DeviceWindow, FileWhoseValueWouldAddCommandsIsRefusedWhole) {
    const std::string file = testenv::SettingsDir() + "/inject.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"ZEPH-HS100\">"
                           "<Command CommandName=\"BEPFQ1\" Value=\"3000\"/>"
                           "<Command CommandName=\"SCNTMO\" Value=\"1;FACDEF\"/></Tambel>\n";
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    prompts_.files = {wxString::FromUTF8(file)};
    w->OnSkinButton(CDeviceMainDlg::ID_OPEN_FILE, nullptr);
    EXPECT_TRUE(Said(wxString(L"配置文件错误!")));
    EXPECT_TRUE(Said(wxT("SCNTMO")));
    EXPECT_TRUE(prompts_.timed.empty());
    EXPECT_EQ(Item(w, wxT("BEPFQ1"))->m_currentValue, wxT("2700"));
    EXPECT_EQ(Item(w, wxT("SCNTMO"))->m_currentValue, wxT("5000"));
    EXPECT_EQ(w->Command().UndoList().GetCount(), 0u);
}

TEST_P(DeviceWindow, LeavingAsksToKeepUndoOrStay) {
    struct Case {
        int answer;
        bool windowStays;
        const char* sentValue;  // the SCNTMO value written while leaving, "" none
    } cases[] = {
        {CUndoSaveInfoDlg::kResultCancel, true, ""},
        {CUndoSaveInfoDlg::kResultYes, false, "SCNTMO6000"},
        {CUndoSaveInfoDlg::kResultNo, false, "SCNTMO5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        sim_.Engine().SetCommand({"SCNTMO", "5000", "5000", "0-60000", sim::SimCommand::Ok});
        CDeviceMainDlg* w = OpenWindow(record_);
        ASSERT_NE(w, nullptr);
        Change(w, wxT("SCNTMO"), wxT("6000"));
        sim_.ClearReceived();
        prompts_.leaveAnswer = c.answer;
        prompts_.leaveRows.clear();
        main_->Dispatcher().OnSkinButtonClick(IDB_HOME);
        widgettest::Pump(20);
        ASSERT_EQ(prompts_.leaveRows.size(), 1u);
        ASSERT_EQ(prompts_.leaveRows[0].size(), 1u);
        EXPECT_EQ(Window() != nullptr, c.windowStays);
        bool wrote = false;
        for (const std::string& body : Sent()) wrote |= body.find(c.sentValue) != std::string::npos && *c.sentValue;
        EXPECT_EQ(wrote, *c.sentValue != 0);
        if (!c.windowStays) {
            EXPECT_EQ(main_->Dispatcher().CurrentPage(), main_->HomePage());
            // The controls of the next window are numbered from the start again.
            EXPECT_TRUE(g_controlWindowIds.empty());
        }
    }
}

TEST_P(DeviceWindow, DefaultsMenuRunsTheCommandsOnTheWorker) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    const wxPoint below(300, 200);
    // Saving user defaults asks nothing and reports.
    prompts_.menuAnswers = {CDeviceMainDlg::ID_SAVE_USER};
    w->OnSkinButton(CDeviceMainDlg::ID_DEFAULTS, &below);
    // The menu shows once the button's click is over.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return prompts_.menuPoints.size() == 1u; }, 5000));
    EXPECT_EQ(prompts_.menuPoints[0], below);
    EXPECT_EQ(prompts_.menuItems.size(), 3u);
    ASSERT_TRUE(WaitForMessage(wxString(L"保存用户默认成功!")));
    // Refused user defaults: the message, the window stays with its changes.
    Change(w, wxT("SCNTMO"), wxT("6000"));
    prompts_.menuAnswers = {CDeviceMainDlg::ID_LOAD_USER};
    ui_.answers = {IDOK};
    w->OnSkinButton(CDeviceMainDlg::ID_DEFAULTS, &below);
    ASSERT_TRUE(WaitForMessage(wxString(L"导入用户默认失败!")));
    EXPECT_EQ(Window(), w);
    EXPECT_EQ(w->Command().UndoList().GetCount(), 1u);
    // Cancelled question: nothing is sent.
    sim_.ClearReceived();
    prompts_.menuAnswers = {CDeviceMainDlg::ID_LOAD_FACTORY};
    ui_.answers = {IDCANCEL};
    w->OnSkinButton(CDeviceMainDlg::ID_DEFAULTS, &below);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return prompts_.menuPoints.size() == 3u; }, 5000));
    widgettest::Pump(50);
    for (const std::string& body : Sent()) EXPECT_EQ(body.find("FACDEF"), std::string::npos);
    // Factory defaults acknowledged: the return message, then the home page, no prompt.
    prompts_.menuAnswers = {CDeviceMainDlg::ID_LOAD_FACTORY};
    ui_.answers = {IDOK};
    w->OnSkinButton(CDeviceMainDlg::ID_DEFAULTS, &below);
    ASSERT_TRUE(WaitForMessage(wxString(L"参数改变,将退到主界面!")));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Window() == nullptr; }));
    EXPECT_TRUE(prompts_.leaveRows.empty());
    EXPECT_FALSE(Said(wxString(L"导入出厂默认失败!")));
}

// The device's settings pages with the interface setting's entry replaced.
void ReplaceInterfaceEntry(const std::string& replacement) {
    const std::string path = testenv::ProgramDir() + "/Config/pageinfo.xml";
    std::ifstream in(path);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name = xml.find("<CommandName>INTERF</CommandName>");
    ASSERT_NE(name, std::string::npos);
    const size_t begin = xml.rfind("<Command>", name);
    const size_t end = xml.find("</Command>", name) + std::strlen("</Command>");
    xml.replace(begin, end - begin, replacement);
    std::ofstream(path, std::ios::trunc) << xml;
}

std::string RangeEntry(const std::string& command) {
    return "<Command><CommandName>" + command + "</CommandName><ControlType>RANGEEDIT</ControlType></Command>";
}

// The questions before a save that restarts the device or drops the link, one
// case each: asked first, Cancel writes nothing, OK saves. A serial parameter
// asks only on a serial link, the USB channel only off the network.
TEST_P(DeviceWindow, InterfacePromptsAskFirstAndGoHomeAfterTheSave) {
    const std::string interfEntry =
        "<Command><CommandName>INTERF</CommandName><ControlType>COMBOBOX</ControlType>"
        "<SettingsList>0:USB keyboard|1:RS-232|2:USB virtual COM|3:USB HID-POS</SettingsList></Command>";
    struct Case {
        const char* what;
        const wxChar* command;
        const wxChar* value;
        const wchar_t* question;  // null: no question on this link
        std::string pageEntry;    // replaces the interface entry; empty: unchanged
        std::vector<sim::SimCommand> device;
        bool home;
    } cases[] = {
        {"interface", wxT("INTERF"), wxT("1"), L"接口改变,设备要重启,是否要保存?", "", {}, true},
        {"serial parameter", wxT("232BAD"), wxT("5"), serial_ ? L"串口参数修改,要返回主界面,是否要保存?" : nullptr, "", {},
         serial_},
        {"keyboard polling rate", wxT("KBWPOR"), wxT("5"), L"键盘轮循速度改变,设备要重启,是否要保存?",
         interfEntry + RangeEntry("KBWPOR"),
         {{"INTERF", "3", "0", "0|1|2|3", sim::SimCommand::Ok}, {"KBWPOR", "1", "1", "1-10", sim::SimCommand::Ok}},
         false},
        {"USB channel", wxT("BOCUSB"), wxT("1"), serial_ ? L"USB输出通道改变,设备要重启,是否要保存?" : nullptr,
         RangeEntry("BOCUSB"), {{"BOCUSB", "0", "0", "0-1", sim::SimCommand::Ok}}, serial_},
    };
    for (const Case& c : cases) {
        ui_.messages.clear();
        if (!c.pageEntry.empty()) ReplaceInterfaceEntry(c.pageEntry);
        for (const sim::SimCommand& command : c.device) sim_.Engine().SetCommand(command);
        CDeviceMainDlg* w = OpenWindow(record_);
        ASSERT_NE(w, nullptr) << c.what;
        // These take effect after a restart or on a new link: no preview is sent.
        Change(w, c.command, c.value, false);
        if (c.question) {
            ui_.answers = {IDCANCEL};
            sim_.ClearReceived();
            w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
            widgettest::Pump(50);
            EXPECT_TRUE(Said(wxString(c.question))) << c.what;
            EXPECT_EQ(Written(), std::vector<std::string>{}) << c.what;
            ui_.answers = {IDOK};
        }
        w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
        if (c.home) {
            ASSERT_TRUE(widgettest::WaitUntil([&] { return Window() == nullptr; }, 10000)) << c.what;
            EXPECT_FALSE(Said(wxString(L"保存成功!"))) << c.what;
        } else {
            ASSERT_TRUE(widgettest::WaitUntil(
                [&] { return Window() == nullptr || Said(wxString(L"保存成功!")); }, 10000))
                << c.what;
        }
        if (!c.question) {
            EXPECT_EQ(ui_.Messages().size(), 1u) << c.what << ": no question";
        }
        EXPECT_EQ(sim_.Engine().Current(wxString(c.command).utf8_string()), wxString(c.value).utf8_string()) << c.what;
    }
}

// A USB channel change on a device that also has an interface setting is saved
// without a question, and the device then leaves its link for the new channel.
// Its scan monitor, which the preview switched on, goes off before the write,
// and nothing goes over the link once the device has left it (an answer that
// cannot come would keep the wait dialog up through its time-out).
TEST_P(DeviceWindow, UsbChannelSaveSendsNothingOverTheLinkTheDeviceLeft) {
    if (!serial_) GTEST_SKIP() << "a networked device keeps its link over a USB channel change";
    ReplaceInterfaceEntry(
        "<Command><CommandName>INTERF</CommandName><ControlType>COMBOBOX</ControlType>"
        "<SettingsList>0:USB keyboard|1:RS-232|2:USB virtual COM|3:USB HID-POS</SettingsList></Command>" +
        RangeEntry("BOCUSB"));
    sim_.Engine().SetCommand({"BOCUSB", "0", "0", "0-1", sim::SimCommand::Ok});
    sim_.Engine().SetCommand({"SCNMTR", "0", "0", "0-1", sim::SimCommand::Ok});
    sim_.SetScanMonitorReads({sim::SimBarcode{}}, 100);
    // Once it has answered the write of the channel (not a preview of it), the
    // device is gone from this link: what still comes is kept here and never
    // answered.
    std::atomic<bool> left{false};
    std::mutex afterLock;
    std::vector<std::string> after;
    sim_.SetRawHandler([&](std::string& input, std::string&) {
        if (!left.load()) {
            const size_t end = input.find('\x03');
            if (end != std::string::npos && input.substr(0, end).find("@BOCUSB") != std::string::npos)
                left = true;
            return false;
        }
        std::lock_guard<std::mutex> hold(afterLock);
        after.push_back(input);
        input.clear();
        return true;
    });
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Capabilities().scanMonitor);
    w->ImagePanel()->StartPreview();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return sim_.ScanMonitorOn(); }));
    Change(w, wxT("BOCUSB"), wxT("1"), false);
    ui_.messages.clear();
    sim_.ClearReceived();
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Window() == nullptr; }, 10000)) << "the window gone home";
    EXPECT_TRUE(ui_.Messages().empty()) << "no question, no message: " << ui_.Messages().front().text;
    EXPECT_EQ(sim_.Engine().Current("BOCUSB"), "1");
    // The monitor went off while the device could still take it.
    const std::vector<std::string> sent = Sent();
    const auto at = [&](const std::string& command) {
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].find(command) != std::string::npos) return long(i);
        return -1L;
    };
    EXPECT_GE(at("@SCNMTR0"), 0) << testing::PrintToString(sent);
    EXPECT_LT(at("@SCNMTR0"), at("@BOCUSB1")) << testing::PrintToString(sent);
    EXPECT_FALSE(sim_.ScanMonitorOn());
    {
        std::lock_guard<std::mutex> hold(afterLock);
        EXPECT_TRUE(after.empty()) << "sent after the device left its link: " << testing::PrintToString(after);
    }
    sim_.SetRawHandler(nullptr);
}

TEST_P(DeviceWindow, UnopenableOrRefusingDeviceLeavesNoWindow) {
    // "@*" with a refused item: the read fails, the window never exists.
    sim_.SetRawHandler([](std::string& input, std::string& reply) {
        const size_t end = input.find('\x03');
        if (end == std::string::npos || sim::FrameBody(input.substr(0, end + 1)).rfind("@*;", 0) != 0) return false;
        input.erase(0, end + 1);
        reply = sim::ReplyFrame('@', std::string("SCNMOD0\x06,SCNTMO5000\x15;"));
        return true;
    });
    EXPECT_EQ(OpenWindow(record_), nullptr);
    EXPECT_TRUE(Said(wxString(L"获取设备参数失败!")));
    EXPECT_FALSE(Said(wxString(L"连接失败!")));
    EXPECT_EQ(main_->DeviceWindow(), nullptr);
    // A device that cannot be opened at all: one message with both texts.
    ui_.messages.clear();
    sim_.Stop();
    EXPECT_EQ(OpenWindow(record_), nullptr);
    const auto said = ui_.Messages();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const auto& m) {
        return m.text.Contains(wxString(L"获取设备参数失败!")) && m.text.Contains(wxString(L"连接失败!"));
    }));
    EXPECT_EQ(main_->DeviceWindow(), nullptr);
}

// The window is only hidden while the console or the monitoring page is shown;
// back again, its worker serves the device as before.
TEST_P(DeviceWindow, HiddenWindowComesBackWithAWorkingWorker) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    w->OnPageLeave();
    w->Show(false);
    w->OnPageEnter();
    w->Show(true);
    Change(w, wxT("SCNTMO"), wxT("6000"));
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(WaitForMessage(wxString(L"保存成功!")));
    EXPECT_EQ(sim_.Engine().Current("SCNTMO"), "6000");
}

// A save that changes the link, ended while another page shows (the monitoring
// page here; the console and batch pages go the same way): the window was only
// hidden and its worker stopped. Back to the device, the home page shows and the
// worker was not started again on the link the device has left.
TEST_P(DeviceWindow, LinkChangingSaveEndedWhileHiddenGoesHomeWhenShownAgain) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    Change(w, wxT("INTERF"), wxT("1"), false);
    sim_.Engine().SetCommand({"INTERF", "0", "0", "0|1|2|3", sim::SimCommand::Ok, 800});
    ui_.answers = {IDOK};  // the device restarts: save all the same
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
    ASSERT_TRUE(sim_.WaitForFrames(1, 10000));
    IMainPage* device = main_->DeviceWindow();
    CVendrixDlg::SetMonitoringChooser([](wxWindow*, DeviceRecordList&) { return true; });
    main_->Dispatcher().OnSkinButtonClick(IDB_MONITORING);
    CVendrixDlg::SetMonitoringChooser(nullptr);
    ASSERT_NE(main_->Dispatcher().CurrentPage(), device) << "the monitoring page";
    ASSERT_EQ(Window(), w);
    EXPECT_FALSE(w->IsShown());
    EXPECT_EQ(sim_.Engine().Current("INTERF"), "1");
    EXPECT_TRUE(w->Worker().Stopped());
    widgettest::Pump(50);
    const size_t frames = sim_.ReceivedFrames().size();

    main_->Dispatcher().OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
    EXPECT_TRUE(w->Worker().Stopped()) << "the worker started again on the old link";
    ASSERT_TRUE(widgettest::WaitUntil([&] { return main_->DeviceWindow() == nullptr; }, 10000));
    EXPECT_EQ(main_->Dispatcher().CurrentPage(), main_->HomePage());
    // Nothing but the log connection's farewell as the window goes.
    for (size_t i = frames; i < sim_.ReceivedFrames().size(); ++i)
        EXPECT_EQ(sim::FrameBody(sim_.ReceivedFrames()[i]), "@LOGACT0;");
}

// A save that changes the link (the interface here) ends while the user leaves
// by Home or by Close, or ends by itself, with a row edited while it ran: the
// window goes as it does after such a save ended while it was hidden. Nothing is
// asked, the edited row goes with the window, and nothing goes over the link the
// device has left.
TEST_P(DeviceWindow, LinkChangingSaveEndedDuringALeaveAsksNothing) {
    const struct {
        const char* what;
        int button;  // pressed while the save runs; 0: none
    } cases[] = {{"the save alone", 0}, {"Home", IDB_HOME}, {"Close", IDB_CLOSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim_.Engine().SetCommand({"INTERF", "0", "0", "0|1|2|3", sim::SimCommand::Ok, 800});
        sim_.Engine().SetCommand({"C12MIN", "1", "1", "1-80", sim::SimCommand::Ok});
        CDeviceMainDlg* w = OpenWindow(record_);
        ASSERT_NE(w, nullptr);
        Change(w, wxT("INTERF"), wxT("1"), false);
        ui_.answers = {IDOK};  // the device restarts: save all the same
        ui_.messages.clear();
        // A question would keep the window.
        prompts_.leaveAnswer = CUndoSaveInfoDlg::kResultCancel;
        prompts_.leaveRows.clear();
        sim_.ClearReceived();
        w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
        // The save's frame is with the device, which takes its time over it.
        auto saveAt = [&] {
            const std::vector<std::string> sent = Sent();
            for (size_t i = 0; i < sent.size(); ++i)
                if (sent[i].rfind("@INTERF1", 0) == 0) return i;
            return sent.size();
        };
        ASSERT_TRUE(widgettest::WaitUntil([&] { return saveAt() < Sent().size(); }, 10000));
        Change(w, wxT("C12MIN"), wxT("5"), false);
        if (c.button) main_->Dispatcher().OnSkinButtonClick(c.button);
        if (c.button == IDB_CLOSE)
            EXPECT_TRUE(widgettest::WaitUntil([&] { return !main_->IsShown(); }, 10000)) << "the program closed";
        else
            EXPECT_TRUE(widgettest::WaitUntil([&] { return Window() == nullptr; }, 10000)) << "the window gone home";
        widgettest::Pump(50);
        EXPECT_TRUE(prompts_.leaveRows.empty()) << "a question over the link the device has left";
        EXPECT_EQ(sim_.Engine().Current("INTERF"), "1");
        const std::vector<std::string> sent = Sent();
        for (size_t i = saveAt(); i < sent.size(); ++i) EXPECT_EQ(sent[i].find("C12MIN"), std::string::npos) << sent[i];
        for (const auto& m : ui_.Messages()) EXPECT_FALSE(m.text.Contains(wxString(L"失败"))) << m.text;
    }
}

TEST_P(DeviceWindow, RegionMessagesReachTheImagePanel) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->ImagePanel(), nullptr);
    CImageDeviceBarCodeStatic* view = w->ImagePanel()->View();
    ASSERT_NE(view, nullptr);
    // The multi-region mode makes sure the region model exists.
    CCadmriMnt::DeleteInstance();
    PostPrivateMessage(w, WM_REGION_MODE_CHANGED, 3, 0);
    ASSERT_TRUE(widgettest::WaitUntil([] { return CCadmriMnt::HasInstance(); }));
    // The region editor's message rebuilds the panel's overlays from the device's
    // region mode (none here), whether or not it drops the frame selection.
    for (intptr_t drop : {0, 1}) {
        CDrawBarCodeArea* crop = view->Model().Overlay(1);  // the crop frame
        ASSERT_NE(crop, nullptr);
        crop->visible = crop->selected = true;
        bool handled = false;
        PostPrivateMessage(w, WM_REGION_DISPLAY, 1, drop);
        w->CallAfter([&] { handled = true; });  // after the message, in the same queue
        ASSERT_TRUE(widgettest::WaitUntil([&] { return handled; }));
        EXPECT_FALSE(crop->visible) << drop;
        EXPECT_FALSE(crop->selected) << drop;
    }
}

// A call into the window from another thread is reported; from the user-interface
// thread it is not.
TEST_P(DeviceWindow, WindowCallOffTheUiThreadIsReported) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    static std::atomic<int> reported{0};
    reported = 0;
    const wxAssertHandler_t previous =
        wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString&, const wxString& message) {
            if (message.Contains(wxT("UI thread"))) ++reported;
        });
    std::thread([w] { w->RepaintImageView(); }).join();
    w->RepaintImageView();
    wxSetAssertHandler(previous);
    EXPECT_EQ(reported.load(), 1);
}

// The settings pages ask for the image view to be drawn again when what it
// shows changes with them: the view paints once more.
TEST_P(DeviceWindow, RepaintImageViewPaintsTheImageViewAgain) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->ImagePanel(), nullptr);
    w->ShowImagePanel(true);
    wxWindow* view = w->ImagePanel()->View();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return view->IsShownOnScreen(); }));
    // What the screen shows is drawn first.
    ASSERT_TRUE(testenv::CaptureWindow(view).IsOk());
    auto painted = std::make_shared<int>(0);
    view->Bind(wxEVT_PAINT, [painted](wxPaintEvent& e) {
        ++*painted;
        e.Skip();
    });
    w->RepaintImageView();
    EXPECT_TRUE(widgettest::WaitUntil([&] { return *painted > 0; })) << "no paint of the image view";
}

TEST_P(DeviceWindow, ViewsFullScreenSearchJumpAndEnabling) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    // A scanner offers the settings and the quick view; the library view only
    // with library sets.
    EXPECT_TRUE(main_->PageStrip()->FindButton(IDB_DEVICE_PARAMETERS)->IsShown());
    EXPECT_TRUE(main_->PageStrip()->FindButton(IDB_DEVICE_QUICK)->IsShown());
    EXPECT_FALSE(main_->PageStrip()->FindButton(IDB_DEVICE_LIBRARY)->IsShown());
    const wxRect rightPane = w->RightPane()->GetRect();
    // The quick view has panes of its own (its tests are in quick_view_test.cpp).
    main_->Dispatcher().OnSkinButtonClick(IDB_DEVICE_QUICK);
    EXPECT_EQ(w->View(), IDB_DEVICE_QUICK);
    ASSERT_NE(w->QuickPane(), nullptr);
    EXPECT_TRUE(w->QuickPane()->IsShown());
    EXPECT_FALSE(w->LeftPane()->IsShown());
    for (int view : {IDB_DEVICE_LIBRARY, IDB_DEVICE_PARAMETERS}) {
        main_->Dispatcher().OnSkinButtonClick(view);
        EXPECT_EQ(w->View(), view);
        EXPECT_TRUE(w->LeftPane()->IsShown());
        EXPECT_EQ(w->RightPane()->GetRect(), rightPane);
    }
    // Full screen hands the client area to one window and gives it back.
    auto* image = new wxPanel(w);
    w->SetFullScreenWindow(image);
    EXPECT_FALSE(w->LeftPane()->IsShown());
    EXPECT_FALSE(w->FirstStrip()->IsShown());
    EXPECT_EQ(image->GetSize(), w->GetClientSize() - wxSize(4, 4));
    w->SetFullScreenWindow(nullptr);
    EXPECT_TRUE(w->LeftPane()->IsShown() && w->FirstStrip()->IsShown() && w->Tile()->IsShown());
    EXPECT_EQ(w->RightPane()->GetRect(), rightPane);
    image->Destroy();
    // The main window's full screen is the image panel's: the picture alone.
    if (CImageOptDlg* panel = w->ImagePanel(); panel && panel->IsShown()) {
        const wxRect shown = panel->GetRect();
        w->SetFullScreen(true);
        EXPECT_EQ(panel->GetRect(), wxRect(wxPoint(2, 2), w->GetClientSize() - wxSize(4, 4)));
        EXPECT_TRUE(panel->IsShown());
        EXPECT_FALSE(panel->Strip()->IsShown() || panel->ResultPanel()->IsShown());
        EXPECT_FALSE(w->LeftPane()->IsShown() || w->RightPane()->IsShown() || w->Tile()->IsShown() ||
                     w->SecondStrip()->IsShown());
        w->SetFullScreen(false);
        EXPECT_EQ(panel->GetRect(), shown);
        EXPECT_TRUE(panel->Strip()->IsShown() && panel->ResultPanel()->IsShown() && w->RightPane()->IsShown());
    }
    // The command search's jump: the node that holds the page is chosen; an
    // unknown page changes nothing.
    CCfgTitlePanelMntInfo& column = w->LeftPane()->TitlePanel()->List();
    const wxString unknown = wxT("NoSuchPage");
    SendPrivateMessage(w, kMsgShowSetting, reinterpret_cast<intptr_t>(&unknown), 0);
    CCfgTitlePanelInfo* before = column.m_selected;
    const wxString beeper = wxT("Beeper");
    SendPrivateMessage(w, kMsgShowSetting, reinterpret_cast<intptr_t>(&beeper),
                       reinterpret_cast<intptr_t>(Item(w, wxT("BEPFQ1"))));
    widgettest::Pump(20);
    ASSERT_NE(column.m_selected, nullptr);
    EXPECT_NE(column.m_selected, before);
    ASSERT_NE(w->RightPane()->CurrentNode(), nullptr);
    EXPECT_EQ(w->RightPane()->CurrentNode()->m_page->m_name, beeper);
    Shot("beeper_page");
    // While a pane's action runs, the strips and the image panel's controls are
    // off; the image view still takes a point a running focus asks for.
    CImageOptDlg* panel = w->ImagePanel();
    ASSERT_NE(panel, nullptr);
    w->EnablePanes(false, false);
    for (CSkinButton* b : w->FirstStrip()->Buttons()) EXPECT_FALSE(b->IsEnabled());
    EXPECT_FALSE(panel->Toolbar()->IsEnabled() || panel->ResultPanel()->IsEnabled() || panel->Strip()->IsEnabled());
    EXPECT_FALSE(panel->View()->Model().ContextMenuAllowed() || panel->View()->Model().CanEditOverlays());
    EXPECT_TRUE(panel->View()->IsEnabled());
    w->EnablePanes(true, true);
    for (CSkinButton* b : w->FirstStrip()->Buttons()) EXPECT_TRUE(b->IsEnabled());
    EXPECT_TRUE(panel->Toolbar()->IsEnabled() && panel->ResultPanel()->IsEnabled() && panel->Strip()->IsEnabled());
    EXPECT_TRUE(panel->View()->Model().ContextMenuAllowed() && panel->View()->Model().CanEditOverlays());
    // The search dialog opens inside the window with the focus in its field.
    w->OnSkinButton(CDeviceMainDlg::ID_COMMAND_SEARCH, nullptr);
    EXPECT_TRUE(w->CommandSearch()->IsShown());
    w->CommandSearch()->Hide();
}

// The second strip's commands: the stored-barcode dialog runs modally over the
// window and its clock write goes out through the window's worker; a networked
// reader's log panel shows on its command and starts the device's log.
TEST_P(DeviceWindow, SecondStripRunsStoredDataAndShowsTheDeviceLog) {
    for (const sim::SimCommand& c : {sim::SimCommand{"WLSTMQ", "20240102102030", "", "", sim::SimCommand::ReadOnly},
                                     sim::SimCommand{"WLSTMS", "", "", "", sim::SimCommand::Ok},
                                     sim::SimCommand{"WLSBAT", "1", "0", "0-9", sim::SimCommand::Ok},
                                     sim::SimCommand{"TSUSET", "0D0A", "0D0A", "", sim::SimCommand::Ok},
                                     sim::SimCommand{"WLSSBT", "", "", "", sim::SimCommand::Ok}})
        sim_.Engine().SetCommand(c);
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    auto offered = [&](int id) {
        const auto& buttons = w->SecondStrip()->Buttons();
        return std::any_of(buttons.begin(), buttons.end(), [id](CSkinButton* b) { return b->GetButtonId() == id; });
    };
    ASSERT_TRUE(offered(CDeviceMainDlg::ID_BATCH_DATA));

    bool driven = false;
    std::function<void()> drive = [&] {
        CBrisyncDlg* dlg = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CBrisyncDlg*>(top); d && d->IsModal()) dlg = d;
        if (!dlg) {
            w->CallAfter(drive);  // not yet in its modal loop
            return;
        }
        dlg->OnGetTime();
        EXPECT_EQ(dlg->TimeEdit()->GetValue(), wxT("2024/01/02,10:20:30"));
        dlg->OnWriteTime();
        EXPECT_TRUE(widgettest::WaitUntil([&] {
            const std::vector<std::string> sent = Sent();
            return std::find(sent.begin(), sent.end(), "@WLSTMS20240102102030;") != sent.end();
        }));
        // A retrieval through the window's worker; the second record is cut
        // across two reads and arrives whole.
        sim_.SetStoredStream({"2024/01/02,10:20:30,FIRST1\r\n2024/01/02,10:2", "0:31,FIRST2\r\n"}, 1300, 150);
        dlg->OnGetBarcodes();
        EXPECT_TRUE(dlg->View()->GetValue().Contains(wxT("10:20:30,FIRST1")));
        EXPECT_TRUE(dlg->View()->GetValue().Contains(wxT("10:20:31,FIRST2")));
        const std::vector<std::string> sent = Sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "@WLSSBT;"), 1);
        EXPECT_EQ(sent.back(), "@WLSBAT1;");
        dlg->EndModal(wxID_CANCEL);
        driven = true;
    };
    w->CallAfter(drive);
    w->OnSkinButton(CDeviceMainDlg::ID_BATCH_DATA, nullptr);
    EXPECT_TRUE(driven);

    if (serial_) {
        // A serial device has no log port: no panel, no command.
        EXPECT_EQ(w->LogPanel(), nullptr);
        EXPECT_FALSE(offered(CDeviceMainDlg::ID_DEVICE_LOG));
        return;
    }
    ASSERT_TRUE(offered(CDeviceMainDlg::ID_DEVICE_LOG));
    ASSERT_NE(w->LogPanel(), nullptr);
    EXPECT_FALSE(w->LogPanel()->IsShown());
    w->OnSkinButton(CDeviceMainDlg::ID_DEVICE_LOG, nullptr);
    EXPECT_TRUE(w->LogPanel()->IsShown());
    ASSERT_TRUE(sim_.WaitForLogActs(1, 10000));
    EXPECT_EQ(sim_.LogActValues().back(), "1");
    ASSERT_TRUE(sim_.PushLog(2, "reader started"));
    EXPECT_TRUE(widgettest::WaitUntil([&] {
        widgettest::Pump(1);
        wxListCtrl* list = w->LogPanel()->List();
        return list->GetItemCount() == 1 && list->GetItemText(0, 2) == wxT("reader started");
    }));
    // Leaving the window tells the device to stop its log.
    main_->Dispatcher().OnSkinButtonClick(IDB_HOME);
    widgettest::Pump(20);
    ASSERT_EQ(Window(), nullptr);
    ASSERT_TRUE(sim_.WaitForLogActs(2, 10000));
    EXPECT_EQ(sim_.LogActValues().back(), "0");
}

TEST_P(DeviceWindow, LeavingWithRefusedCommandsSaysWhichBeforeTheWindowGoes) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    sim_.Engine().SetCommand({"C12MIN", "1", "1", "1-80", sim::SimCommand::Nak});
    Change(w, wxT("C12MIN"), wxT("5"));
    prompts_.leaveAnswer = CUndoSaveInfoDlg::kResultYes;
    main_->Dispatcher().OnSkinButtonClick(IDB_HOME);
    widgettest::Pump(20);
    EXPECT_TRUE(Said(wxString(L"保存失败")));
    EXPECT_TRUE(Said(wxT(":[C12MIN")));
    EXPECT_EQ(Window(), nullptr);
}

TEST_P(DeviceWindow, SettingsFileThatCannotBeWrittenIsReported) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    const wxString file = wxString::FromUTF8(testenv::SettingsDir()) + wxT("/no/such/folder/saved.xml");
    prompts_.files = {file};
    w->OnSkinButton(CDeviceMainDlg::ID_SAVE_FILE, nullptr);
    EXPECT_TRUE(Said(file));
    EXPECT_FALSE(wxFileName::FileExists(file));
}

TEST_P(DeviceWindow, IdleWindowLeavesTheProcessingTimeAlone) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    // A figure for the notes, not a goal: the processor time of the whole test
    // process (simulator included) while the open window idles for a second.
    const uint64_t passes = w->Worker().Passes();
    const std::clock_t start = std::clock();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuMs = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
    std::printf("[ figure ] %s idle CPU %.1f%% (%.1f ms in %.0f ms, %llu worker passes)\n", GetParam(),
                100.0 * cpuMs / wallMs, cpuMs, wallMs,
                static_cast<unsigned long long>(w->Worker().Passes() - passes));
    // The worker waits for work: far fewer passes than a spinning loop makes.
    EXPECT_LT(w->Worker().Passes() - passes, 1000u);
}

TEST_P(DeviceWindow, RfidReaderIsReadWholeAndGetsNoSecondStrip) {
    if (serial_) record_.rfidReader = 1;
    else record_.netInfo.rfid = 1;
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsRfid());
    const std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
              (std::vector<std::string>{"@*;", "@&;", "@^;"}));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@BUFQRY;"), 0);
    EXPECT_TRUE(w->SecondStrip()->Buttons().empty());
    EXPECT_EQ(w->Sizes().secondStripWidth, 0);
    EXPECT_EQ(CDeviceCfgLeftDlg::NavigationFileFor(&w->Command()), wxT("maincfg_rfid.xml"));
    // The image panel is never shown for a reader of tags.
    EXPECT_EQ(w->ShowImagePanel(false), 1);
    EXPECT_TRUE(w->ImagePanelShown());
    EXPECT_EQ(w->TagPanel(), nullptr);  // no factory installed
}

TEST_P(DeviceWindow, RfidReaderShowsTheTagPanelWhichTheWorkerPolls) {
    if (serial_) record_.rfidReader = 1;
    else record_.netInfo.rfid = 1;
    CDeviceMainDlg::SetTagPanelFactory([](wxWindow* parent, CSaveCfg* cfg, wxWindow* window) -> ITagPanel* {
        return new CTagOutPutDlg(parent, cfg, window);
    });
    CDeviceMainDlg* w = OpenWindow(record_);
    CDeviceMainDlg::SetTagPanelFactory({});
    ASSERT_NE(w, nullptr);
    auto* panel = dynamic_cast<CTagOutPutDlg*>(w->TagPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShownOnScreen());
    EXPECT_EQ(panel->GetRect(), wxRect(w->LastLayout().imagePanel.x, w->LastLayout().imagePanel.y,
                                       w->LastLayout().imagePanel.width, w->LastLayout().imagePanel.height));
    EXPECT_EQ(w->Command().GetTagList(), static_cast<ITagList*>(panel));
    // A reader that reports tags on its own: the worker's polling lists them.
    sim::SimTag tag;
    tag.epc = std::string("\x30\x00\xAB\xCD", 4);
    ASSERT_TRUE(sim_.Push(sim::RfidReaderSim::TagPacket(tag) + sim::RfidReaderSim::StopPacket(0)));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return panel->List()->GetItemCount() == 1; }, 10000));
    EXPECT_EQ(panel->GetSelectedEpc(), wxT("3000ABCD"));
    Shot("rfid_window");
    // The URFDCH switch of the pages reaches the window through the command
    // object, and turns the panel off and on again.
    w->Command().NotifyOwner(kMsgRfidSwitch, 0, 0);
    widgettest::Pump(10);
    EXPECT_FALSE(panel->IsEnabled());
    w->Command().NotifyOwner(kMsgRfidSwitch, 0, 1);
    widgettest::Pump(10);
    EXPECT_TRUE(panel->IsEnabled());
}

// Three library sets of the simulator in the grid; the retry count edited in the
// grid, previewed as the set's temporary record, saved, and offered when leaving.
TEST_P(DeviceWindow, LibrarySetsAreShownEditedSavedAndOfferedWhenLeaving) {
    const std::vector<std::string> records = ThreeLibrarySets(wxT("Set"), [](configrecord::RecordValues& v) {
        v.enabled = v.number == 0;
        v.retry = 3;
    });
    sim::SetLibrary(sim_.Engine(), records);
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->Library(), nullptr);
    ASSERT_EQ(w->Library()->Count(), 3);
    ASSERT_NE(w->LibraryView(), nullptr);
    ASSERT_NE(w->LibraryStrip(), nullptr);
    // A device whose read returned sets offers the library view in the top bar.
    EXPECT_TRUE(main_->PageStrip()->FindButton(IDB_DEVICE_LIBRARY)->IsShown());
    EXPECT_EQ(w->LibraryStrip()->List()->GetCount(), 4u);
    wxGrid* grid = w->LibraryView()->Grid();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(grid->GetCellValue(0, k + 1), wxString::Format(wxT("Set%d"), k));

    // The library view (3023) takes the page area.
    w->SetPageCommand(3023);
    widgettest::Pump(10);
    EXPECT_TRUE(w->LibraryView()->IsShown());

    // The retry count of the second set, typed in its cell.
    ASSERT_TRUE(TypeIntoNumberCell(grid, 4, 2, wxT("7")));
    ASSERT_TRUE(widgettest::WaitUntil([&] {
        const auto stored = sim::LibraryRecords(sim_.Engine());
        return stored.size() == 3 && stored[1] != records[1];
    }));
    const std::string preview = sim::LibraryRecords(sim_.Engine())[1];
    configrecord::RecordValues decoded;
    ASSERT_TRUE(configrecord::Decode(wxString(preview), decoded));
    EXPECT_EQ(decoded.retry, 7);
    EXPECT_EQ(decoded.name, wxT("Set1"));
    bool previewed = false;
    for (const std::string& b : Sent()) previewed = previewed || b.find("#MPCADD" + preview) == 0;
    EXPECT_TRUE(previewed);

    // Leaving asks about the changed library as one entry.
    prompts_.leaveAnswer = CUndoSaveInfoDlg::kResultCancel;
    EXPECT_FALSE(w->QueryLeave(0));
    ASSERT_FALSE(prompts_.leaveRows.empty());
    ASSERT_FALSE(prompts_.leaveRows.back().empty());
    EXPECT_EQ(prompts_.leaveRows.back().back().caption, wxString(L"多组配置"));

    // The save writes the changed set permanently.
    w->SaveToDevice();
    ASSERT_TRUE(WaitForMessage(wxString(L"保存成功!")));
    std::string written;
    for (const std::string& b : Written()) written += b;
    EXPECT_NE(written.find("MPCADD" + preview), std::string::npos);
    EXPECT_EQ(written.find("MPCADD" + records[0]), std::string::npos);
    EXPECT_FALSE(w->Library()->AnyChanged());

    // A networked reader's result read with the second set names it in the image page's list.
    if (!serial_) {
        ASSERT_NE(w->ImagePanel(), nullptr);
        sim::SimBarcode code;
        code.data = "SETREAD";
        code.libraryId = 2;
        ASSERT_TRUE(sim_.Push(sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({code}))));
        wxListCtrl* list = w->ImagePanel()->ResultPanel()->ResultList();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return list->GetItemCount() == 1; }));
        EXPECT_EQ(list->GetItemText(0, 1), wxT("SETREAD"));
        EXPECT_EQ(list->GetItemText(0, 9), wxT("Set1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceWindow, ::testing::Values("serial", "tcp"), testenv::LinkName);

// A catalogue model opens offline: its file's values, three buttons, no worker,
// and leaving never asks.
TEST(DeviceWindowOffline, ModelOpensWithItsFileAndLeavesWithoutAsking) {
    testenv::InstallProgramFiles(true);
    g_programDir.clear();
    g_settingsDir.clear();
    COutSaveCmdMnt::Instance().Load();
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    RegisterSettingControls();
    CRecordingUiServices ui;
    CTestPrompts prompts;
    CVendrixDlg::SetDeviceWindowFactory(
        [](wxWindow* parent, const DeviceRecordPtr& record, bool online, int command, int* failure) -> CHalvorBase* {
            return CDeviceMainDlg::Open(parent, record, online, command, failure);
        });
    auto* main = new CVendrixDlg();
    main->OnInitDialog();
    main->Show();
    // The record owns its model.
    auto* model = new CDeviceInfo();
    model->m_name = model->m_key = model->m_typeName = wxT("ZEPH-HS100");
    model->m_link = wxT("HS100Config.xml");
    DeviceRecord record;
    record.SetCatalogueModel(model);
    ASSERT_EQ(main->OpenDeviceWindow(UnownedRecord(&record), false, IDB_OFFLINE_CFG), 1);
    widgettest::Pump(30);
    auto* page = dynamic_cast<CWindowPage*>(main->DeviceWindow());
    ASSERT_NE(page, nullptr);
    auto* w = dynamic_cast<CDeviceMainDlg*>(page->Page());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsOnline());
    EXPECT_TRUE(w->Worker().Finished());  // never started
    EXPECT_EQ(w->FirstStrip()->Buttons().size(), 3u);
    EXPECT_EQ(w->Tile()->Text(), wxT("ZEPH-HS100"));
    EXPECT_NE(w->RightPane()->CurrentPage(), nullptr);
    CCmdNameXmlInfo* item = w->Command().GetPageDescription()->FindCommand(wxT("SCNTMO"));
    ASSERT_NE(item, nullptr);
    item->SetValue(wxT("6000"));
    main->Dispatcher().OnSkinButtonClick(IDB_HOME);
    widgettest::Pump(20);
    EXPECT_TRUE(prompts.leaveRows.empty());
    EXPECT_EQ(main->DeviceWindow(), nullptr);
    delete main;
    CVendrixDlg::SetDeviceWindowFactory({});
    CTransCmdInfo::Instance().Clear();
}

}  // namespace

TEST_P(DeviceWindow, CommandConsoleRunsOnTheWindowsWorker) {
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    // The console panel takes the window's command object and the slot its worker steps.
    CCommandCenter console;
    console.SetConsoleSlot(&w->Command().ConsoleSlot());
    console.SetCommandObject(&w->Command());
    ASSERT_TRUE(console.QueueCommand(wxT("QRYPSN")));
    console.OnPageEnter();
    const bool answered = widgettest::WaitUntil([&] {
        for (const wxString& line : console.TextLines())
            if (line.Contains(wxT("QRYPSNSIM0001"))) return true;
        return false;
    });
    EXPECT_TRUE(answered);
    // Leaving hands the connection back to the window's own steps.
    console.OnPageLeave();
    EXPECT_FALSE(w->Command().ConsoleSlot().HasConsole());
}

// Live images stop while a console has the device and come back when it is
// closed: the console window on the window's worker, or the port console page
// for which the window is hidden (leaving stops the live image; the user starts
// it again).
TEST_P(DeviceWindow, LiveImagesComeBackAfterTheConsole) {
    sim::SimImageDevice camera;
    camera.Install(sim_, 8);
    CDeviceMainDlg* w = OpenWindow(record_);
    ASSERT_NE(w, nullptr);
    CImageOptDlg* panel = w->ImagePanel();
    ASSERT_NE(panel, nullptr);
    panel->StartPreview();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return panel->ImagesShown() >= 1; }));
    enum class Console { Window, Page };
    for (Console way : {Console::Window, Console::Page}) {
        const char* what = way == Console::Window ? "console window" : "console page";
        if (way == Console::Window) {
            CCommandCenter console;
            console.SetConsoleSlot(&w->Command().ConsoleSlot());
            console.SetCommandObject(&w->Command());
            ASSERT_TRUE(console.QueueCommand(wxT("QRYPSN")));
            console.OnPageEnter();
            EXPECT_TRUE(widgettest::WaitUntil([&] {
                for (const wxString& line : console.TextLines())
                    if (line.Contains(wxT("QRYPSNSIM0001"))) return true;
                return false;
            })) << what;
            console.OnPageLeave();
        } else {
            w->OnPageLeave();
            EXPECT_FALSE(panel->LiveRunning());
            w->Show(false);
            w->OnPageEnter();
            w->Show(true);
            panel->StartPreview();
        }
        const size_t before = panel->ImagesShown();
        EXPECT_TRUE(widgettest::WaitUntil([&] { return panel->ImagesShown() > before; })) << what;
    }
    panel->StopPreview();
}
