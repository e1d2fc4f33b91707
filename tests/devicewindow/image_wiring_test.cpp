// The configuration window joined to its image panel under Xvfb, on a fixed
// reader of the VZ470 family (the scanner simulator over TCP with its camera):
// the device read fills the multi-region model, the crop and region messages of
// the command object reach the window, the region editor's messages reach it
// through the pages, the device's label items reach the image view, and leaving
// or saving an interface change stops the device's scan monitor.
#include "DeviceWindowRig.h"
#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/DeviceMnt.h"
#include "connection/SaveCfg.h"
#include "controls/ImgroiControl.h"
#include "description/CadmriMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/TransCmdInfo.h"
#include "devicewindow/DeviceMainDlg.h"
#include "devicewindow/DeviceWindowPrompts.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "pages/ui/ItemLink.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "sim/CommandEngine.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// The file dialogs answer with the prepared path; leaving drops the changes.
class CRegionFilePrompts : public IDeviceWindowPrompts {
public:
    CRegionFilePrompts() { InstallDeviceWindowPrompts(this); }
    ~CRegionFilePrompts() override { InstallDeviceWindowPrompts(nullptr); }
    wxString ChooseSettingsFile(wxWindow*, bool) override { return file; }
    int ShowDefaultsMenu(wxWindow*, const wxPoint&, const std::vector<std::pair<int, wxString>>&) override { return 0; }
    int AskToKeepChanges(wxWindow*, const std::vector<UndoSaveRow>&) override { return CUndoSaveInfoDlg::kResultNo; }
    void ShowTimedMessage(wxWindow*, const wxString&, int) override {}
    wxString file;
};

const char* const kReaderRegions = "4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B";

class ImageWiring : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(devwin::LoadWindowTables());
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(
            wxString::FromUTF8(testenv::ProgramDir() + "/Config/devicesinfo.xml"), wxT("cn")));
        CVendrixDlg::SetDeviceWindowFactory(
            [](wxWindow* parent, const DeviceRecordPtr& device, bool online, int command, int* failure) -> CHalvorBase* {
                return CDeviceMainDlg::Open(parent, device, online, command, failure);
            });
        sim::CommandTable table;
        std::string error;
        ASSERT_TRUE(table.LoadDevice("fixed/vz470.tbl", &error)) << error;
        sim_.Engine().ReplaceTable(std::move(table));
        camera_.Install(sim_);
        // The reader's link carries images (its interface is not a keyboard one).
        sim_.Engine().SetCommand({"INTERF", "1", "0", "0-2", sim::SimCommand::Ok});
        sim_.Engine().SetCommand({"CADENA", "1", "0", "0-6", sim::SimCommand::Ok});
        sim_.SetScanMonitorReads({sim::SimBarcode{}}, 100);
        main_ = devwin::ShowMainWindow(1280, 900);
    }
    void TearDown() override {
        delete main_;
        CVendrixDlg::SetDeviceWindowFactory({});
        sim_.Stop();
        CDeviceMnt::Instance()->Clear();
        CTransCmdInfo::Instance().Clear();
        CCadmriMnt::DeleteInstance();
    }

    CDeviceMainDlg* OpenOnline() {
        EXPECT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        record_.productName = wxT("ZEPH-VZ470");
        EXPECT_NE(CDeviceMnt::Instance()->AttachDeviceInfo(&record_), nullptr);
        if (main_->OpenDeviceWindow(UnownedRecord(&record_), true, IDB_DEVICE_PARAMETERS) != 1) return nullptr;
        widgettest::Pump(30);
        return devwin::DeviceWindowOf(main_);
    }
    CCmdNameXmlInfo* Item(CDeviceMainDlg* w, const wchar_t* name) {
        return w->Command().GetPageDescription()->FindCommand(name);
    }
    size_t CountSent(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& b : sim::FrameBodies(sim_.ReceivedFrames())) n += b.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Index of the first frame after `from` whose body starts with `prefix`; -1 when none.
    long FirstSent(const std::string& prefix, size_t from = 0) const {
        const std::vector<std::string> bodies = sim::FrameBodies(sim_.ReceivedFrames());
        for (size_t i = from; i < bodies.size(); ++i)
            if (bodies[i].rfind(prefix, 0) == 0) return long(i);
        return -1;
    }
    // The preview of the quick view, as its button starts it: the scan monitor goes on.
    void StartMonitoring(CDeviceMainDlg* w) {
        ASSERT_TRUE(w->Capabilities().scanMonitor);
        w->ImagePanel()->StartPreview();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return sim_.ScanMonitorOn(); }));
        ASSERT_TRUE(w->ImagePanel()->ScanMonitorOn());
    }

    CRecordingUiServices ui_;
    CRegionFilePrompts prompts_;
    sim::ScannerSim sim_;
    sim::SimImageDevice camera_;
    DeviceRecord record_;
    CVendrixDlg* main_ = nullptr;
};

TEST_F(ImageWiring, ReadFillsTheRegionModelWhoseRegionsASettingsFileKeeps) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(CCadmriMnt::HasInstance());
    CCadmriMnt& regions = CCadmriMnt::Instance();
    EXPECT_TRUE(regions.IsLoaded());
    EXPECT_EQ(regions.m_rangeText, wxT("1-4S0-1279L0-959T0-1279R0-959B"));
    EXPECT_EQ(regions.m_defaultText, wxT("4S0I0L0T1279R959B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"));
    EXPECT_EQ(regions.m_currentText, wxString(kReaderRegions));
    ASSERT_EQ(regions.Slots().size(), 4u);
    EXPECT_EQ(regions.CountRegions(), 1);
    EXPECT_EQ(regions.Slots()[0].rect, (RegionRect{10, 20, 110, 120}));
    // Its item reaches the device through the window's command object.
    EXPECT_EQ(regions.OwnItem().m_cmdObject, static_cast<ICommandObject*>(&w->Command()));
    EXPECT_EQ(regions.OwnItem().m_deviceValue, wxString(kReaderRegions));

    // A settings file keeps the regions and gives them back.
    prompts_.file = wxString::FromUTF8(testenv::MakeTempDir("regions") + "/regions.xml");
    w->SaveSettingsFile();
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(prompts_.file, wxT("UTF-8")));
    wxString saved;
    for (const wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
        if (n->GetAttribute(wxT("CommandName")) == wxT("CADMRI")) saved = n->GetAttribute(wxT("Value"));
    EXPECT_EQ(saved, wxString(kReaderRegions));
    regions.ClearRegions();
    regions.BuildValue();
    ASSERT_EQ(regions.CountRegions(), 0);
    w->LoadSettingsFile();
    EXPECT_EQ(regions.CountRegions(), 1);
    EXPECT_EQ(regions.Slots()[0].rect, (RegionRect{10, 20, 110, 120}));
}

// A batch job reads another reader of the family (on its own thread, as the
// batch page's jobs do) whose region list is the very set the user then draws,
// and puts a settings file's list into its own items: the window's region model
// keeps its own device's list, and its save writes the new set as composed.
TEST_F(ImageWiring, RegionsEqualToAnotherReadersAreStillSaved) {
    // The regions are the crop in force (mode 3): a save writes them to keep.
    sim_.Engine().SetCommand({"CADENA", "3", "0", "0-6", sim::SimCommand::Ok});
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    CCadmriMnt& regions = CCadmriMnt::Instance();
    const std::string drawn = "4S0I50L60T150R160B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B";

    sim::ScannerSim other;
    sim::CommandTable table;
    std::string error;
    ASSERT_TRUE(table.LoadDevice("fixed/vz470.tbl", &error)) << error;
    other.Engine().ReplaceTable(std::move(table));
    other.Engine().SetCommand({"CADMRI", drawn, drawn, "1-4S0-1279L0-959T0-1279R0-959B", sim::SimCommand::Ok});
    ASSERT_TRUE(other.StartTcp());
    DeviceRecord otherRecord;
    simlink::PointAtTcp(otherRecord, other);
    otherRecord.productName = wxT("ZEPH-VZ470");
    ASSERT_NE(CDeviceMnt::Instance()->AttachDeviceInfo(&otherRecord), nullptr);
    bool read = false;
    std::thread job([&] {
        CSaveCfg cfg(&otherRecord);
        if (!cfg.OpenDevice(&otherRecord, 1)) return;
        read = cfg.ReadDeviceSettings() == 1;
        cfg.GetPageDescription()->Load(cfg.GetPageInfoFileName(), 1);
        cfg.SetPendingValues({{wxT("CADMRI"), wxString::FromUTF8(drawn)}});
        cfg.ApplyLoadedValuesToItems();
        cfg.CloseDevice(0);
    });
    job.join();
    ASSERT_TRUE(read);
    EXPECT_EQ(regions.OwnItem().m_deviceValue, wxString(kReaderRegions));
    EXPECT_EQ(regions.CountRegions(), 1);
    EXPECT_EQ(regions.Slots()[0].rect, (RegionRect{10, 20, 110, 120}));
    EXPECT_TRUE(w->Command().UndoList().GetItems().empty());

    // The user's set, drawn as the image view draws it.
    regions.ClearRegions();
    regions.AddRegion(50, 60, 150, 160, nullptr);
    regions.BuildValue();
    EXPECT_TRUE(w->Command().UndoList().Contains(&regions.OwnItem()));
    const size_t before = sim_.ReceivedFrames().size();
    w->SaveToDevice();
    ASSERT_TRUE(widgettest::WaitUntil([&] {
        for (const auto& m : ui_.Messages())
            if (m.text == wxString(L"保存成功!")) return true;
        return false;
    }, 20000));
    // Written to keep, not only shown for the moment (a '#' setting).
    const std::vector<std::string> bodies = sim::FrameBodies(sim_.ReceivedFrames());
    std::string sent;
    for (auto b = bodies.begin() + long(before); b != bodies.end(); ++b) sent += *b + "\n";
    EXPECT_TRUE(std::any_of(bodies.begin() + long(before), bodies.end(),
                            [&](const std::string& b) { return b.rfind("@CADMRI" + drawn, 0) == 0; }))
        << "frames since the drawing:\n" << sent;
    EXPECT_EQ(sim_.Engine().Stored("CADMRI"), drawn) << "frames since the drawing:\n" << sent;
    other.Stop();
}

TEST_F(ImageWiring, FailedReadLeavesNoRegionsBehind) {
    // The scan monitor query comes after the regions were loaded; without its
    // reply the read fails and the window never exists.
    sim_.Engine().QueueAnswers("SCNMTR", {sim::SimAnswer{"", sim::SimAnswer::Silent}});
    EXPECT_EQ(OpenOnline(), nullptr);
    EXPECT_FALSE(CCadmriMnt::HasInstance());
}

TEST_F(ImageWiring, CropModeChangeSetsTheRegionModeOfThePanel) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    CImageOptDlg* panel = w->ImagePanel();
    ASSERT_NE(panel, nullptr);
    CImageControlPlayDlg* toolbar = panel->Toolbar();
    CImageDeviceBarCodeStatic* view = panel->View();
    EXPECT_FALSE(panel->MultiRegionMode());
    EXPECT_FALSE(toolbar->Button(CImageControlPlayDlg::ID_REGION)->IsShown());
    const int narrow = toolbar->GetSize().x;
    CCmdNameXmlInfo* mode = Item(w, L"CADENA");
    ASSERT_NE(mode, nullptr);

    // The mode's row writes its value; the command object tells the window.
    mode->SetValue(wxT("3"), nullptr);
    widgettest::Pump(20);
    EXPECT_EQ(w->Command().GetCropMode(), 3);
    EXPECT_TRUE(panel->MultiRegionMode());
    EXPECT_TRUE(toolbar->Button(CImageControlPlayDlg::ID_REGION)->IsShown());
    EXPECT_GT(toolbar->GetSize().x, narrow);
    EXPECT_TRUE(view->MultiRegionEditing());
    const CDrawBarCodeArea* region = view->Model().Overlay(CImageViewModel::kFixedOverlays);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->visible);
    EXPECT_EQ(region->left, 10);
    EXPECT_EQ(region->bottom, 120);
    EXPECT_EQ(CCadmriMnt::Instance().OwnItem().m_currentValue, wxString(kReaderRegions));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return CountSent("#CADENA3") == 1; }));

    mode->SetValue(wxT("1"), nullptr);
    widgettest::Pump(20);
    EXPECT_FALSE(panel->MultiRegionMode());
    EXPECT_FALSE(toolbar->Button(CImageControlPlayDlg::ID_REGION)->IsShown());
    EXPECT_EQ(toolbar->GetSize().x, narrow);
    EXPECT_FALSE(region->visible);
}

TEST_F(ImageWiring, ChangedRegionOfInterestAsksForTheAimingPositionAgain) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    // The panel asks once after the window opened.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return CountSent("@AMLQRY") >= 1; }));
    const size_t asked = CountSent("@AMLQRY");
    w->Command().UpdateImageRoi(wxT("IMGROI"), wxT("0X0Y1280W960H"), false);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return CountSent("@AMLQRY") > asked; }));
}

// Device tasks on the window's worker that change the region of interest: an
// image-resolution change (no shipped page has its row) and the region editor's
// Apply. The command object tells its image view, the window, from the worker:
// the message is posted, no window is called off the user-interface thread (wx
// assertions fail the test), and the window asks for the aiming position again.
TEST_F(ImageWiring, RegionChangesOnTheWorkerReachTheWindowByMessage) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    sim_.Engine().SetCommand({"IMGRSE", "0", "0", "0-1", sim::SimCommand::Ok});
    ASSERT_TRUE(widgettest::WaitUntil([&] { return CountSent("@AMLQRY") >= 1; }));

    size_t asked = CountSent("@AMLQRY");
    CCmdNameXmlInfo resolution;
    resolution.m_commandName = wxT("IMGRSE");
    resolution.m_controlType = wxT("COMBOBOX");
    resolution.m_cmdObject = &w->Command();
    ASSERT_TRUE(MakeItemLink(&resolution)->RunImageResolutionTask(1));
    EXPECT_GE(FirstSent("@IMGRSE1"), 0);
    EXPECT_GE(FirstSent("@IMGROI*"), 0);
    EXPECT_EQ(resolution.m_deviceValue, wxT("1"));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return CountSent("@AMLQRY") > asked; }));

    CCmdNameXmlInfo* roi = Item(w, L"IMGROI");
    ASSERT_NE(roi, nullptr);
    auto* row = dynamic_cast<CImgroiControl*>(roi->m_control);
    ASSERT_NE(row, nullptr);
    CImgroiDlg* editor = row->GetDialog();
    asked = CountSent("@AMLQRY");
    editor->Field(2)->ShowNumber(640);
    editor->OnApply();
    EXPECT_GE(FirstSent("@IMGROI0X0Y640W960H"), 0);
    EXPECT_EQ(roi->m_deviceValue, wxT("0X0Y640W960H"));
    EXPECT_EQ(w->Command().m_roiWidth, 640);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return CountSent("@AMLQRY") > asked; }));
}

TEST_F(ImageWiring, RegionEditorSwitchesTheFrameOfTheWindowsPanel) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    CImageOptDlg* panel = w->ImagePanel();
    CCmdNameXmlInfo* roi = Item(w, L"IMGROI");
    ASSERT_NE(roi, nullptr);
    // The region row is on the page the window shows first; its editor sits in a
    // page of the right pane, below the window.
    auto* row = dynamic_cast<CImgroiControl*>(roi->m_control);
    ASSERT_NE(row, nullptr);
    CImgroiDlg* editor = row->GetDialog();
    ASSERT_NE(editor, nullptr);
    editor->OnPageEnter();
    EXPECT_TRUE(panel->RegionFrameShown());
    editor->OnPageLeave();
    EXPECT_FALSE(panel->RegionFrameShown());
    editor->OnBoxSelection();
    EXPECT_TRUE(panel->RegionFrameShown());
    // Without a picture the overlays wait for the next one.
    EXPECT_TRUE(panel->RedrawPending());
}

TEST_F(ImageWiring, LabelItemsAreThoseTheDeviceReports) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Capabilities().codeInfoAnswered);
    // "ACI": the type, the decode time and the content.
    const auto& supported = w->ImagePanel()->View()->Model().labels.supported;
    EXPECT_EQ(std::vector<int16_t>(supported.begin(), supported.end()),
              (std::vector<int16_t>{1, 0, 1, 0, 0, 0, 0, 0, 1}));
}

TEST_F(ImageWiring, LeavingStopsTheScanMonitorAndTheReadTests) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    StartMonitoring(w);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return sim_.PushedResultCount() > 0; }));
    const size_t before = sim_.ReceivedFrames().size();
    w->OnPageLeave();
    EXPECT_GE(FirstSent("@SCNMTR0", before), 0);
    EXPECT_FALSE(sim_.ScanMonitorOn());
    EXPECT_FALSE(w->ImagePanel()->ScanMonitorOn());
    EXPECT_FALSE(w->ImagePanel()->LiveRunning());
    EXPECT_FALSE(w->ReadTests().automatic.load() || w->ReadTests().debug.load() || w->ReadTests().trigger.load());
}

TEST_F(ImageWiring, LeavingWithChangesEndsTheLiveImageFirst) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    StartMonitoring(w);
    ASSERT_TRUE(w->ImagePanel()->LiveRunning());
    Item(w, L"SCNTMO")->SetValue(wxT("6000"), nullptr);
    // The prompt is answered "No": the device gets its values back.
    EXPECT_TRUE(w->QueryLeave(0));
    EXPECT_FALSE(w->ImagePanel()->LiveRunning());
}

TEST_F(ImageWiring, InterfaceSaveStopsTheScanMonitorBeforeWriting) {
    CDeviceMainDlg* w = OpenOnline();
    ASSERT_NE(w, nullptr);
    StartMonitoring(w);
    Item(w, L"INTERF")->SetValue(wxT("2"), nullptr);
    const size_t before = sim_.ReceivedFrames().size();
    ui_.answers = {IDOK};
    w->SaveToDevice();
    // A saved interface change leaves for the home page.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return devwin::DeviceWindowOf(main_) == nullptr; }, 10000));
    const long stop = FirstSent("@SCNMTR0", before), write = FirstSent("@INTERF2", before);
    ASSERT_GE(stop, 0);
    ASSERT_GE(write, 0);
    EXPECT_LT(stop, write);
    EXPECT_FALSE(sim_.ScanMonitorOn());
}

TEST_F(ImageWiring, OfflineImagePanelIsDisabled) {
    const CDeviceInfo* model = nullptr;
    for (const auto& category : CDeviceMnt::Instance()->Categories()) {
        auto found = category->m_devices.find(wxT("VZ470"));
        if (found != category->m_devices.end()) model = found->second.get();
    }
    ASSERT_NE(model, nullptr);
    auto* copy = new CDeviceInfo;
    copy->CopyFrom(*model, false);
    copy->m_offlineVersion = model->m_offlineVersion;
    DeviceRecord offline;
    offline.productName = model->m_key;
    offline.SetCatalogueModel(copy);
    ASSERT_EQ(main_->OpenDeviceWindow(UnownedRecord(&offline), false, IDB_OFFLINE_CFG), 1);
    widgettest::Pump(30);
    CDeviceMainDlg* w = devwin::DeviceWindowOf(main_);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->ImagePanel(), nullptr);
    EXPECT_FALSE(w->ImagePanel()->IsEnabled());
    main_->Dispatcher().OnSkinButtonClick(IDB_HOME);
    widgettest::Pump(30);
}

}  // namespace
