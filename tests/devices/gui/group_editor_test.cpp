// The group editor page under Xvfb against simulated readers that announce
// themselves and their group blocks over UDP on loopback and answer (or ignore)
// group settings messages: groups made and changed through the page's buttons
// and trees, saved, and what each reader received.
#include "devices/AnnouncementIntake.h"
#include "devices/GroupAttributeDlg.h"
#include "devices/GroupCtrl.h"
#include "devices/GroupDialogs.h"
#include "devices/HomeGroupDlg.h"

#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/SaveCfg.h"
#include "controls/ControlRegistration.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/CnLimitEditName.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "sim/DiscoverySim.h"
#include "tests/common/RecordingUiServices.h"

#include "HomePageTestSupport.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <unistd.h>

#include <memory>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

uint16_t EditorListenPort() { return static_cast<uint16_t>(41000 + (getpid() % 300) * 8); }

struct SimReader {
    std::string serial, mac, ip;
    std::vector<std::pair<std::string, std::string>> group;
    bool silent = false;
};

std::string MemberMac(int i) {
    char text[18];
    std::snprintf(text, sizeof text, "02:00:00:00:07:%02X", i);
    return text;
}

class GroupEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(hometest::PrepareProgram(mnt_).empty());
        std::string error;
        ASSERT_TRUE(segment_.Start("127.0.0.1", 0, &error)) << error;
    }
    void TearDown() override {
        CLanguageXmlInfo::SetActive(nullptr);
        scripts_.Stop();
        if (frame_) frame_->Destroy();
        StopNetworkDiscovery();
        *alive_ = false;
        Pump(50);
        segment_.Stop();
    }

    // Starts the readers and discovery, and waits until the manager knows every
    // reader with the group block it reports.
    void StartReaders(const std::vector<SimReader>& readers) {
        std::string error;
        for (const SimReader& r : readers) {
            sim::SimNetDevice d = sim::MakeTextDevice("ZEPH-FR500", r.serial, r.mac, r.ip);
            d.groupFields = {{"Serial Number", r.serial}, {"MAC Address", r.mac}};
            for (const auto& field : r.group) {
                d.groupFields.push_back(field);
                // The member ID comes with the reader's own announcement.
                if (field.first == "Gr ID") d.fields.push_back(field);
            }
            d.settingResult = 1;
            d.silent = r.silent;
            ASSERT_GE(segment_.AddDevice(std::move(d), &error), 0) << error;
        }
        intake_ = std::make_unique<CAnnouncementIntake>(
            mnt_, enabled_,
            [alive = alive_](std::function<void()> call) {
                // Calls still queued when the test has ended are dropped.
                wxTheApp->CallAfter([alive, call = std::move(call)] {
                    if (*alive) call();
                });
            },
            [](CAnnouncementIntake::Outcome) {});
        DiscoveryOptions options = hometest::LoopbackDiscovery(segment_.Port(), EditorListenPort(), 200);
        // A silent reader is given less time than on a real network.
        options.commandWaitMs = 300;
        ASSERT_EQ(StartNetworkDiscovery(intake_.get(), 0, options), 1);
        ASSERT_TRUE(WaitForReports(readers));
    }
    bool WaitForReports(const std::vector<SimReader>& readers) {
        const bool ok = WaitUntil(
            [&] {
                DeviceRecordList list;
                mnt_.GetGroupEnabledDevices(list);
                size_t matched = 0;
                for (const SimReader& r : readers)
                    for (const DeviceRecordPtr& record : list)
                        if (record->serialNumber == wxString(r.serial) && Reports(*record, r.group)) ++matched;
                return matched == readers.size();
            },
            20000);
        if (!ok) {
            DeviceRecordList list;
            mnt_.GetGroupEnabledDevices(list);
            for (const DeviceRecordPtr& r : list)
                ADD_FAILURE() << r->serialNumber << " en " << int(r->netInfo.groupEnabled) << " role "
                              << int(r->netInfo.groupRole) << " id " << int(r->netInfo.groupId);
            for (const sim::SimDatagram& d : segment_.Received()) if (d.type == 0x40) ADD_FAILURE() << d.payload;
        }
        return ok;
    }
    // The record holds the reader's group enable flag, role and member ID.
    static bool Reports(const DeviceRecord& record, const std::vector<std::pair<std::string, std::string>>& group) {
        for (const auto& [key, value] : group) {
            if (key == "Gr En" && record.netInfo.groupEnabled != std::stoi(value)) return false;
            if (key == "Gr Role" && record.netInfo.groupRole != std::stoi(value)) return false;
            if (key == "Gr ID" && record.netInfo.groupId != std::stoi(value)) return false;
        }
        return true;
    }

    // The program's Chinese text table.
    void ChineseTexts() {
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", "cn");
        table_ = std::make_unique<CLanguageXmlInfo>();
        ASSERT_TRUE(table_->Load());
        CLanguageXmlInfo::SetActive(table_.get());
    }

    void OpenPage() {
        if (!frame_) frame_ = new wxFrame(nullptr, wxID_ANY, wxT("groups"), wxPoint(0, 0), wxSize(1100, 700));
        page_ = new CHomeGroupDlg(frame_, CHomeGroupDlg::DefaultLeftWidth(), &mnt_);
        frame_->Show();
        page_->SetSize(frame_->GetClientSize());
        Pump(50);
    }
    void ClosePage() {
        page_->Destroy();
        page_ = nullptr;
        Pump(20);
    }

    // Runs `script` inside the modal loop of the next dialog of type Dlg.
    template <class Dlg>
    void WhenOpen(std::function<void(Dlg&)> script) {
        scripts_.WhenOpen<Dlg>(std::move(script));
    }

    // A new group of every ungrouped reader, made with the page's button and its
    // dialog; the master is the reader whose entry names `master` (else the dialog's choice).
    void NewGroupOfEveryReader(const wxString& name, const wxString& master = wxString()) {
        WhenOpen<CGroupNewDlg>([&](CGroupNewDlg& dlg) {
            dlg.NameEdit()->ChangeValue(name);
            dlg.Tree()->CheckItem(dlg.TopItem(), wxCHK_CHECKED);
            dlg.OnBoxClicked(dlg.TopItem());
            for (unsigned i = 0; !master.empty() && i < dlg.MasterList()->GetCount(); ++i)
                if (dlg.MasterList()->GetString(i).Contains(master))
                    dlg.MasterList()->SetSelection(static_cast<int>(i));
            dlg.OnMasterSelected();
            dlg.ClickOK();
        });
        page_->NewGroupButton()->Click(wxPoint(5, 5));
        ASSERT_TRUE(WaitUntil([&] { return scripts_.Run() == 1 && !page_->Groups()->Holder().roots.empty(); }, 30000));
    }
    // Draws a tree so that the node rectangles are those of the present nodes.
    static void Render(CGroupCtrl* tree) {
        wxBitmap bitmap(tree->GetClientSize());
        wxMemoryDC dc(bitmap);
        tree->RenderTo(dc, bitmap.GetSize());
    }
    static void ClickAt(CGroupCtrl* tree, const wxRect& rect) {
        ASSERT_FALSE(rect.IsEmpty());
        tree->LeftDown(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        Pump(10);
    }
    // Selects the node with a click on its row, right of its picture and left of
    // its buttons.
    static void SelectRow(CGroupCtrl* tree, CGroupCtrlNodeInfo* node) {
        Render(tree);
        const wxRect row = node->rowRect;
        ClickAt(tree, wxRect(row.x + row.width / 4, row.y, 10, row.height));
        ASSERT_EQ(tree->Holder().selected, node);
    }
    // Clicks one of the selected node's action buttons.
    static void ClickAction(CGroupCtrl* tree, CGroupCtrlNodeInfo* node, int action) {
        Render(tree);
        ASSERT_TRUE(node->buttonShown[action]) << action;
        ClickAt(tree, node->buttonRects[action]);
    }
    static CGroupCtrlNodeInfo* Child(CGroupCtrl* tree, size_t top, size_t child) {
        auto& roots = tree->Holder().roots;
        if (top >= roots.size() || child >= roots[top]->children.size()) return nullptr;
        return roots[top]->children[child].get();
    }
    static std::vector<wxString> Serials(CGroupCtrl* tree, size_t top) {
        std::vector<wxString> out;
        if (top < tree->Holder().roots.size())
            for (auto& c : tree->Holder().roots[top]->children) out.push_back(c->data.serial);
        return out;
    }

    // The group settings messages the segment saw, oldest first.
    std::vector<std::string> GroupMessages() const {
        std::vector<std::string> out;
        for (const sim::SimDatagram& d : segment_.Received())
            if (d.type == 0x40 && d.kind == 0x10) out.push_back(d.payload);
        return out;
    }
    static std::string MacOf(const std::string& payload) {
        const size_t at = payload.find("MAC Address=");
        return at == std::string::npos ? std::string() : payload.substr(at + 12, 17);
    }
    std::vector<std::string> Addressed() const {
        std::vector<std::string> out;
        for (const std::string& p : GroupMessages()) out.push_back(MacOf(p));
        return out;
    }
    std::vector<wxString> Messages() {
        std::vector<wxString> out;
        for (const auto& m : ui_.Messages()) out.push_back(m.text);
        return out;
    }
    // Saves with the page's button and waits for the outcome's message.
    void Save() {
        const size_t before = ui_.Messages().size();
        page_->SaveButton()->Click(wxPoint(5, 5));
        ASSERT_TRUE(WaitUntil([&] { return ui_.Messages().size() > before; }, 30000));
    }
    void Screenshot(wxWindow* window, const std::string& name) {
        ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
        auto painted = std::make_shared<int>(0);
        window->Bind(wxEVT_PAINT, [painted](wxPaintEvent& e) {
            ++*painted;
            e.Skip();
        });
        window->Refresh();
        ASSERT_TRUE(WaitUntil([&] { return *painted > 0; }, 5000)) << "no paint arrived";
        Pump(100);
        const wxImage shot = testenv::CaptureWindow(window);
        ASSERT_TRUE(shot.IsOk());
        testenv::SaveArtifact(shot, "devices", name);
    }

    std::unique_ptr<CLanguageXmlInfo> table_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    CQXDataStreamMnt mnt_;
    std::atomic<int32_t> enabled_{1};
    std::unique_ptr<CAnnouncementIntake> intake_;
    sim::DiscoverySim segment_;
    CRecordingUiServices ui_;
    wxFrame* frame_ = nullptr;
    CHomeGroupDlg* page_ = nullptr;
    hometest::ModalScripts scripts_;
};

const std::vector<std::pair<std::string, std::string>> kUngrouped = {{"Gr En", "0"}};

}  // namespace

TEST_F(GroupEditor, NewGroupMadeOnThePageIsSavedToEveryReader) {
    const std::vector<SimReader> readers = {
        {"GE-A", MemberMac(1), "127.0.0.41", kUngrouped}, {"GE-B", MemberMac(2), "127.0.0.42", kUngrouped},
        {"GE-C", MemberMac(3), "127.0.0.43", kUngrouped}};
    StartReaders(readers);
    OpenPage();
    ASSERT_EQ(Serials(page_->Ungrouped(), 0), (std::vector<wxString>{wxT("GE-A"), wxT("GE-B"), wxT("GE-C")}));
    EXPECT_TRUE(page_->Groups()->Holder().roots.empty());

    WhenOpen<CGroupNewDlg>([&](CGroupNewDlg& dlg) {
        dlg.NameEdit()->ChangeValue(wxT(" Line;1 "));
        // The top item's box ticks every reader; the master list offers them all.
        dlg.Tree()->CheckItem(dlg.TopItem(), wxCHK_CHECKED);
        dlg.OnBoxClicked(dlg.TopItem());
        EXPECT_EQ(dlg.TickedDevices().size(), 3u);
        EXPECT_EQ(dlg.MasterList()->GetCount(), 3u);
        dlg.MasterList()->SetSelection(1);
        dlg.OnMasterSelected();
        Screenshot(&dlg, "group_new_dialog.png");
        dlg.ClickOK();
    });
    page_->NewGroupButton()->Click(wxPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return scripts_.Run() == 1 && !page_->Groups()->Holder().roots.empty(); }, 30000));
    // The master first, then the others in tree order; the cleaned name.
    EXPECT_EQ(page_->Groups()->Holder().roots[0]->data.name, wxT("Line1"));
    EXPECT_EQ(Serials(page_->Groups(), 0), (std::vector<wxString>{wxT("GE-B"), wxT("GE-A"), wxT("GE-C")}));
    EXPECT_TRUE(page_->UngroupedRoot()->children.empty());

    // The last member moves up above the first one.
    SelectRow(page_->Groups(), Child(page_->Groups(), 0, 2));
    ClickAction(page_->Groups(), Child(page_->Groups(), 0, 2), CGroupCtrl::kMoveUp);
    ASSERT_EQ(Serials(page_->Groups(), 0), (std::vector<wxString>{wxT("GE-B"), wxT("GE-C"), wxT("GE-A")}));

    Save();
    EXPECT_EQ(Messages().back(), wxString(L"保存成功!"));
    const std::string port = "Answer Port=" + std::to_string(DiscoveryListeningPort()) + ";";
    const std::string master = "Gr Mst MAC=" + MemberMac(2) + ";Gr Mst SN=GE-B;Gr Mst IP=127.0.0.42;Gr Name=Line1;Gr mode=0;";
    EXPECT_EQ(GroupMessages(),
              (std::vector<std::string>{
                  "Gr ID=1;Serial Number=GE-B;MAC Address=" + MemberMac(2) + ";Gr En=1;Gr Role=1;" + master +
                      "Gr slave=<127.0.0.43," + MemberMac(3) + ",GE-C>,<127.0.0.41," + MemberMac(1) + ",GE-A>;" + port,
                  "Gr ID=2;Serial Number=GE-C;MAC Address=" + MemberMac(3) + ";Gr En=1;Gr Role=2;" + master + port,
                  "Gr ID=3;Serial Number=GE-A;MAC Address=" + MemberMac(1) + ";Gr En=1;Gr Role=2;" + master + port}));
    Screenshot(page_, "group_editor_saved.png");

    // The readers now report the group: a page opened anew shows it as saved.
    ClosePage();
    ASSERT_TRUE(WaitForReports({{"GE-A", MemberMac(1), "", {{"Gr En", "1"}, {"Gr Role", "2"}}},
                                {"GE-B", MemberMac(2), "", {{"Gr En", "1"}, {"Gr Role", "1"}}},
                                {"GE-C", MemberMac(3), "", {{"Gr En", "1"}, {"Gr Role", "2"}}}}));
    OpenPage();
    ASSERT_EQ(page_->Groups()->Holder().roots.size(), 1u);
    EXPECT_EQ(page_->Groups()->Holder().roots[0]->data.name, wxT("Line1"));
    EXPECT_EQ(Serials(page_->Groups(), 0), (std::vector<wxString>{wxT("GE-B"), wxT("GE-C"), wxT("GE-A")}));
    EXPECT_TRUE(page_->UngroupedRoot()->children.empty());
}

TEST_F(GroupEditor, MemberWhoseSerialHoldsACommaRefusesTheSave) {
    // "GE-C,X" in the master's member list "<IP,MAC,serial>" would read as another entry.
    ChineseTexts();
    StartReaders({{"GE-A", MemberMac(0x21), "127.0.0.61", kUngrouped},
                  {"GE-B", MemberMac(0x22), "127.0.0.62", kUngrouped},
                  {"GE-C,X", MemberMac(0x23), "127.0.0.63", kUngrouped}});
    OpenPage();
    ASSERT_EQ(page_->UngroupedRoot()->children.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(NewGroupOfEveryReader(wxT("Line C"), wxT("GE-A")));
    ASSERT_EQ(page_->Groups()->Holder().roots[0]->children.size(), 3u);
    ASSERT_TRUE(page_->Groups()->Holder().roots[0]->children[0]->IsMaster());
    ASSERT_EQ(page_->Groups()->Holder().roots[0]->children[0]->data.serial, wxT("GE-A"));

    Save();
    EXPECT_EQ(Messages().back(), wxString(L"设备的序列号、MAC地址或IP地址含有字符 ; = , < 或 >, 无法发送到设备!"));
    EXPECT_TRUE(GroupMessages().empty());
}

namespace {

// A reported group: master M lists S then T, whose own reports number them the
// other way round.
std::vector<SimReader> ReportedGroup(bool silentMember) {
    const std::string slaves = "<GE-S," + MemberMac(0x12) + ",127.0.0.52>,<GE-T," + MemberMac(0x13) + ",127.0.0.53>";
    return {{"GE-M", MemberMac(0x11), "127.0.0.51",
             {{"Gr Name", "Line M"}, {"Gr En", "1"}, {"Gr Role", "1"}, {"Gr ID", "1"}, {"Gr mode", "2<0-5>"},
              {"Gr slave", slaves}}},
            {"GE-S", MemberMac(0x12), "127.0.0.52",
             {{"Gr Name", "Line M"}, {"Gr En", "1"}, {"Gr Role", "2"}, {"Gr ID", "3"}, {"Gr Mst MAC", MemberMac(0x11)}},
             silentMember},
            {"GE-T", MemberMac(0x13), "127.0.0.53",
             {{"Gr Name", "Line M"}, {"Gr En", "1"}, {"Gr Role", "2"}, {"Gr ID", "2"}, {"Gr Mst MAC", MemberMac(0x11)}}}};
}

}  // namespace

TEST_F(GroupEditor, MembersShowInTheOrderOfTheirReportedIds) {
    StartReaders(ReportedGroup(false));
    OpenPage();
    EXPECT_EQ(Serials(page_->Groups(), 0), (std::vector<wxString>{wxT("GE-M"), wxT("GE-T"), wxT("GE-S")}));
    Screenshot(page_, "group_editor_reported.png");
}

TEST_F(GroupEditor, SilentMemberGetsTwoAttemptsAndTheReadersAfterItNothing) {
    StartReaders(ReportedGroup(true));
    OpenPage();
    // In the tree S stands last; it moves up before T so that T comes after it.
    SelectRow(page_->Groups(), Child(page_->Groups(), 0, 2));
    ClickAction(page_->Groups(), Child(page_->Groups(), 0, 2), CGroupCtrl::kMoveUp);
    ASSERT_EQ(Serials(page_->Groups(), 0), (std::vector<wxString>{wxT("GE-M"), wxT("GE-S"), wxT("GE-T")}));

    Save();
    EXPECT_EQ(Messages().back(), wxString(L"保存失败!"));
    EXPECT_EQ(Addressed(), (std::vector<std::string>{MemberMac(0x11), MemberMac(0x12), MemberMac(0x12)}));
}

TEST_F(GroupEditor, DeletedMemberIsSentItsLeaveMessageAlone) {
    ChineseTexts();
    StartReaders(ReportedGroup(false));
    OpenPage();
    CGroupCtrl* groups = page_->Groups();
    CGroupCtrlNodeInfo* member = Child(groups, 0, 2);  // GE-S
    ASSERT_EQ(member->data.serial, wxT("GE-S"));
    SelectRow(groups, member);
    ClickAction(groups, member, CGroupCtrl::kDelete);
    EXPECT_EQ(Serials(groups, 0), (std::vector<wxString>{wxT("GE-M"), wxT("GE-T")}));
    // Back at the end of the ungrouped list, selected.
    ASSERT_EQ(page_->UngroupedRoot()->children.size(), 1u);
    EXPECT_EQ(page_->Ungrouped()->Holder().selected, page_->UngroupedRoot()->children[0].get());
    // A click beside every row leaves nothing selected.
    Render(groups);
    groups->LeftDown(wxPoint(groups->GetClientSize().x / 2, groups->GetClientSize().y - 5));
    ASSERT_EQ(groups->Holder().selected, nullptr);

    Save();
    EXPECT_EQ(Messages().back(), wxString(L"保存成功!"));
    EXPECT_EQ(GroupMessages(), (std::vector<std::string>{
                                   "Gr ID=0;Serial Number=GE-S;MAC Address=" + MemberMac(0x12) +
                                   ";Gr En=0;Gr Role=2;Gr Mst MAC=;Gr Mst SN=;Gr Mst IP=0.0.0.0;Answer Port=" +
                                   std::to_string(DiscoveryListeningPort()) + ";"}));
    // Nothing is left to send and nothing is selected.
    Save();
    EXPECT_EQ(Messages().back(), wxString(L"请先选择一个分组!"));
    EXPECT_EQ(GroupMessages().size(), 1u);
}

TEST_F(GroupEditor, GroupOfFortyMembersIsRefusedBeforeAnythingIsSent) {
    std::vector<SimReader> readers;
    for (int i = 0; i < 41; ++i)
        readers.push_back({"GE-" + std::to_string(100 + i), MemberMac(0x40 + i), "127.0.1." + std::to_string(10 + i),
                           kUngrouped});
    StartReaders(readers);
    OpenPage();
    ASSERT_EQ(page_->UngroupedRoot()->children.size(), 41u);
    ASSERT_NO_FATAL_FAILURE(NewGroupOfEveryReader(wxT("Big")));
    ASSERT_EQ(page_->Groups()->Holder().roots[0]->children.size(), 41u);

    Save();
    EXPECT_EQ(Messages().back(), wxString(L"分组设备太多, 无法保存到设备!"));
    EXPECT_TRUE(GroupMessages().empty());
}

TEST_F(GroupEditor, AttributePageShowsTheMastersValuesAndTakesTheEditedOnes) {
    RegisterSettingControls();
    auto record = std::make_shared<DeviceRecord>();
    record->connectionType = kConnectionNetwork;
    record->netInfo.Clear();
    NetDeviceInfo& n = record->netInfo;
    n.groupSupport = 1;
    n.groupMode = 9;
    n.syncMode = 1;
    n.syncMinimum = 5;
    n.syncMaximum = 700;
    SetNetText(n.groupModeText, L"0-5");
    SetNetText(n.syncModeText, L"0-3");
    SetNetText(n.syncMaximumText, L"0-1000");

    frame_ = new wxFrame(nullptr, wxID_ANY, wxT("groups"), wxPoint(0, 0), wxSize(600, 400));
    frame_->Show();
    auto* dlg = new CGroupDeviceAttributeDlg(frame_, record, &mnt_);
    // Mode 9 lies outside 0-5: it is shown and kept as the lower bound.
    EXPECT_EQ(n.groupMode, 0);
    ASSERT_NE(dlg->Page(), nullptr);
    CDeviceCmdNameMntXmlInfo& commands = *dlg->Command().GetDeviceCommands();
    EXPECT_EQ(commands.GetCurrentValue(wxT("EGPMDE")), wxT("0"));
    EXPECT_EQ(commands.GetCurrentValue(wxT("EGPSMA")), wxT("700"));
    // The sync minimum's range is empty: its command has no value.
    EXPECT_EQ(commands.Find(wxT("EGPSMI")), nullptr);
    dlg->Show();
    Screenshot(dlg, "group_attribute_dialog.png");

    std::map<wxString, wxString> values = dlg->PageValues();
    EXPECT_EQ(values[wxT("EGPMDE")], wxT("0"));
    EXPECT_EQ(values[wxT("EGPSMD")], wxT("1"));
    EXPECT_EQ(values.count(wxT("EGPSMI")), 0u);
    // A value changed on the page reaches the record on OK.
    CCmdNameXmlInfo* maximum = dlg->Command().GetPageDescription()->FindCommand(wxT("EGPSMA"));
    ASSERT_NE(maximum, nullptr);
    maximum->SetValue(wxT("800"));
    dlg->OnOK();
    EXPECT_EQ(std::vector<int>({n.groupMode, n.syncMode, n.syncMinimum, n.syncMaximum}),
              std::vector<int>({0, 1, 5, 800}));
    dlg->Destroy();
}

TEST_F(GroupEditor, ActionsOfTheTreesRenameMoveAddSetMasterAndDelete) {
    std::vector<SimReader> readers = ReportedGroup(false);
    readers.push_back({"GE-U1", MemberMac(0x21), "127.0.0.61", kUngrouped});
    readers.push_back({"GE-U2", MemberMac(0x22), "127.0.0.62", kUngrouped});
    StartReaders(readers);
    OpenPage();
    CGroupCtrl* groups = page_->Groups();
    CGroupCtrl* ungrouped = page_->Ungrouped();
    CGroupCtrlNodeInfo* group = groups->Holder().roots.at(0).get();
    ASSERT_EQ(Serials(ungrouped, 0), (std::vector<wxString>{wxT("GE-U1"), wxT("GE-U2")}));

    // Rename: the cleaned name becomes the group's name and label.
    WhenOpen<CGroupEditDlg>([](CGroupEditDlg& dlg) {
        EXPECT_EQ(dlg.NameEdit()->GetValue(), wxT("Line M"));
        dlg.NameEdit()->ChangeValue(wxT("Line=N;"));
        dlg.OnOK();
    });
    SelectRow(groups, group);
    ClickAction(groups, group, CGroupCtrl::kRename);
    ASSERT_TRUE(WaitUntil([&] { return scripts_.Run() == 1; }, 30000));
    EXPECT_EQ(group->data.name, wxT("LineN"));
    EXPECT_EQ(group->label, wxT("LineN"));

    // The first ungrouped reader goes into the selected group by its arrow.
    CGroupCtrlNodeInfo* first = Child(ungrouped, 0, 0);
    SelectRow(ungrouped, first);
    ClickAction(ungrouped, first, CGroupCtrl::kMoveInto);
    EXPECT_EQ(Serials(ungrouped, 0), (std::vector<wxString>{wxT("GE-U2")}));
    EXPECT_EQ(Serials(groups, 0).back(), wxT("GE-U1"));

    // The group's add action offers the rest.
    SelectRow(groups, group);
    WhenOpen<CGroupDeviceAddDlg>([](CGroupDeviceAddDlg& dlg) {
        dlg.ClickOK();  // nothing ticked: the dialog stays
        EXPECT_TRUE(dlg.IsModal());
        dlg.Tree()->CheckItem(dlg.TopItem(), wxCHK_CHECKED);
        dlg.OnBoxClicked(dlg.TopItem());
        dlg.ClickOK();
    });
    ClickAction(groups, group, CGroupCtrl::kAddDevices);
    ASSERT_TRUE(WaitUntil([&] { return scripts_.Run() == 2; }, 30000));
    EXPECT_TRUE(page_->UngroupedRoot()->children.empty());
    EXPECT_EQ(Serials(groups, 0), (std::vector<wxString>{wxT("GE-M"), wxT("GE-T"), wxT("GE-S"), wxT("GE-U1"),
                                                          wxT("GE-U2")}));
    // With no ungrouped reader left the new-group button opens nothing.
    WhenOpen<CGroupNewDlg>([](CGroupNewDlg& dlg) {
        ADD_FAILURE() << "no dialog was expected";
        dlg.EndModal(wxID_CANCEL);
    });
    page_->NewGroupButton()->Click(wxPoint(5, 5));
    EXPECT_EQ(scripts_.Run(), 2);
    EXPECT_EQ(groups->Holder().roots.size(), 1u);

    // Another master: the former one is a member now.
    CGroupCtrlNodeInfo* t = Child(groups, 0, 1);
    SelectRow(groups, t);
    ClickAction(groups, t, CGroupCtrl::kSetMaster);
    EXPECT_TRUE(t->IsMaster());
    EXPECT_FALSE(Child(groups, 0, 0)->IsMaster());

    // Deleting the group returns every online member to the ungrouped list, the
    // master with its mark.
    SelectRow(groups, group);
    ClickAction(groups, group, CGroupCtrl::kDelete);
    EXPECT_TRUE(groups->Holder().roots.empty());
    EXPECT_EQ(Serials(ungrouped, 0), (std::vector<wxString>{wxT("GE-M"), wxT("GE-T"), wxT("GE-S"), wxT("GE-U1"),
                                                             wxT("GE-U2")}));
    EXPECT_TRUE(Child(ungrouped, 0, 1)->IsMaster());
    EXPECT_EQ(groups->PendingLeave().size(), 5u);
    Screenshot(page_, "group_editor_deleted.png");
}

TEST_F(GroupEditor, NameAndMasterRulesOfTheDialogs) {
    frame_ = new wxFrame(nullptr, wxID_ANY, wxT("groups"), wxPoint(0, 0), wxSize(600, 400));
    frame_->Show();
    const struct {
        const wchar_t* typed;
        const wchar_t* stored;  // empty: refused
    } names[] = {{L"  ; ;  ", L""}, {L"a;b", L"ab"}, {L" Line 2 ", L"Line 2"}};
    for (const auto& n : names) {
        CGroupEditDlg dlg(frame_, wxT("old"));
        dlg.SetReturnCode(0);
        dlg.NameEdit()->ChangeValue(n.typed);
        const size_t before = ui_.Messages().size();
        dlg.OnOK();
        if (n.stored[0] == 0) {
            EXPECT_EQ(dlg.GetReturnCode(), 0);
            ASSERT_EQ(ui_.Messages().size(), before + 1);
            EXPECT_EQ(Messages().back(), wxString(L"分组名称不能为空!"));
        } else {
            EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
            EXPECT_EQ(dlg.Name(), wxString(n.stored));
        }
    }

    DeviceRecordList candidates;
    for (int i = 0; i < 3; ++i) {
        auto r = std::make_shared<DeviceRecord>();
        r->connectionType = kConnectionNetwork;
        r->netInfo.Clear();
        r->serialNumber = wxString::Format(wxT("GE-D%d"), i);
        r->netInfo.groupSupport = 1;
        r->productName = wxT("ZEPH-FR500");
        r->SetCatalogueModel(new CDeviceInfo);
        candidates.push_back(r);
    }
    CGroupNewDlg dlg(frame_, candidates);
    dlg.NameEdit()->ChangeValue(wxT("G"));
    auto tick = [&](size_t i) {
        const wxTreeListItem item = dlg.ItemOf(candidates[i].get());
        dlg.Tree()->CheckItem(item, dlg.Tree()->GetCheckedState(item) == wxCHK_CHECKED ? wxCHK_UNCHECKED
                                                                                    : wxCHK_CHECKED);
        dlg.OnBoxClicked(item);
    };
    // The top item ticks every device; unticking one clears it.
    dlg.Tree()->CheckItem(dlg.TopItem(), wxCHK_CHECKED);
    dlg.OnBoxClicked(dlg.TopItem());
    EXPECT_EQ(dlg.TickedDevices().size(), 3u);
    tick(0);
    EXPECT_EQ(dlg.Tree()->GetCheckedState(dlg.TopItem()), wxCHK_UNCHECKED);
    EXPECT_EQ(dlg.TickedDevices(), (DeviceRecordList{candidates[1], candidates[2]}));
    // The chosen master is unticked: the first remaining entry is selected.
    dlg.MasterList()->SetSelection(1);
    tick(2);
    EXPECT_EQ(dlg.SelectedMaster(), candidates[1]);
    // Devices ticked but no master chosen: OK is refused.
    dlg.MasterList()->SetSelection(wxNOT_FOUND);
    dlg.SetReturnCode(0);
    dlg.ClickOK();
    EXPECT_EQ(Messages().back(), wxString(L"请选择一台主设备!"));
    EXPECT_EQ(dlg.GetReturnCode(), 0);
    dlg.RefreshMasterList();
    dlg.ClickOK();
    EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dlg.Master(), candidates[1]);
    EXPECT_EQ(dlg.Name(), wxT("G"));
    EXPECT_EQ(candidates[1]->netInfo.groupRole, 1);
}
