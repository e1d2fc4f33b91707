// The group settings messages, byte for byte, composed from hand-made groups
// trees; the send task over a scripted sender; and the group dialogs' rules.
#include "devices/GroupDialogRules.h"
#include "devices/GroupMessages.h"
#include "devices/GroupTreeModel.h"

#include "connection/DeviceInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr int kPort = 36511;

struct Reader {
    const wchar_t* serial;
    const wchar_t* mac;
    const wchar_t* ip;
    bool master = false;
};

DeviceRecordPtr MakeReader(const Reader& r) {
    auto record = std::make_shared<DeviceRecord>();
    record->connectionType = kConnectionNetwork;
    record->netInfo.Clear();
    record->serialNumber = r.serial;
    SetNetText(record->netInfo.macAddress, r.mac);
    SetNetText(record->netInfo.ipAddress, r.ip);
    record->netInfo.groupSupport = 1;
    record->netInfo.groupEnabled = 1;
    record->netInfo.groupRole = r.master ? 1 : 2;
    return record;
}

CDeviceGroupNodeXmlInfo DeviceNode(const DeviceRecordPtr& record) {
    CDeviceGroupNodeXmlInfo d;
    d.kind = CDeviceGroupNodeXmlInfo::kDevice;
    d.name = wxT("FR500");
    d.mac = wxString(record->netInfo.macAddress);
    d.ip = wxString(record->netInfo.ipAddress);
    d.serial = record->serialNumber;
    d.device = record;
    return d;
}

// A groups tree with one group "Line A" of the given readers in this order.
struct GroupFixture {
    CGroupCtrlNodeMntInfo tree;
    std::vector<DeviceRecordPtr> records;
    CGroupCtrlNodeInfo* group = nullptr;
    std::vector<CGroupCtrlNodeInfo*> nodes;

    explicit GroupFixture(const std::vector<Reader>& readers, const wxString& name = wxT("Line A")) {
        tree.showNumbers = true;
        group = tree.AddGroup(name);
        for (const Reader& r : readers) {
            records.push_back(MakeReader(r));
            nodes.push_back(tree.AddNode(DeviceNode(records.back()), group));
            nodes.back()->online = 1;
        }
        tree.selected = group;
    }
    // A member that the master lists but that is not online: no record.
    void AddOffline(const wchar_t* mac) {
        CDeviceGroupNodeXmlInfo d;
        d.kind = CDeviceGroupNodeXmlInfo::kDevice;
        d.mac = mac;
        nodes.push_back(tree.AddNode(d, group));
    }
};

std::vector<std::string> Texts(const GroupSavePlan& plan) {
    std::vector<std::string> out;
    for (const auto& e : plan.entries) out.push_back(wxString(e.text).utf8_string());
    return out;
}

const Reader kMaster{L"SN-M", L"02:00:00:00:00:01", L"192.0.2.1", true};
const Reader kMember1{L"SN-1", L"02:00:00:00:00:02", L"192.0.2.2"};
const Reader kMember2{L"SN-2", L"02:00:00:00:00:03", L"192.0.2.3"};

}  // namespace

TEST(GroupMessages, TextsOfTheSavedGroup) {
    const std::string masterPart =
        "Gr Mst MAC=02:00:00:00:00:01;Gr Mst SN=SN-M;Gr Mst IP=192.0.2.1;Gr Name=Line A;Gr mode=2;";
    const struct {
        const char* what;
        std::vector<Reader> readers;
        int select;          // node to select, -1 the group
        bool syncTexts;      // the master reports sync ranges (min empty)
        std::vector<std::string> expected;
    } cases[] = {
        {"master alone", {kMaster}, -1, false,
         {"Gr ID=1;Serial Number=SN-M;MAC Address=02:00:00:00:00:01;Gr En=1;Gr Role=1;" + masterPart +
          "Gr slave=;Answer Port=36511;"}},
        {"master and two members, in tree order", {kMember1, kMaster, kMember2}, -1, false,
         {"Gr ID=2;Serial Number=SN-1;MAC Address=02:00:00:00:00:02;Gr En=1;Gr Role=2;" + masterPart +
              "Answer Port=36511;",
          "Gr ID=1;Serial Number=SN-M;MAC Address=02:00:00:00:00:01;Gr En=1;Gr Role=1;" + masterPart +
              "Gr slave=<192.0.2.2,02:00:00:00:00:02,SN-1>,<192.0.2.3,02:00:00:00:00:03,SN-2>;Answer Port=36511;",
          "Gr ID=3;Serial Number=SN-2;MAC Address=02:00:00:00:00:03;Gr En=1;Gr Role=2;" + masterPart +
              "Answer Port=36511;"}},
        {"a selected member saves its whole group", {kMaster, kMember1}, 1, false,
         {"Gr ID=1;Serial Number=SN-M;MAC Address=02:00:00:00:00:01;Gr En=1;Gr Role=1;" + masterPart +
              "Gr slave=<192.0.2.2,02:00:00:00:00:02,SN-1>;Answer Port=36511;",
          "Gr ID=2;Serial Number=SN-1;MAC Address=02:00:00:00:00:02;Gr En=1;Gr Role=2;" + masterPart +
              "Answer Port=36511;"}},
        {"group without master", {kMember1, kMember2}, -1, false,
         {"Gr ID=1;Serial Number=SN-1;MAC Address=02:00:00:00:00:02;Gr En=1;Gr Role=2;"
          "Gr Mst MAC=;Gr Mst SN=;Gr Mst IP=0.0.0.0;Gr Name=Line A;Answer Port=36511;",
          "Gr ID=2;Serial Number=SN-2;MAC Address=02:00:00:00:00:03;Gr En=1;Gr Role=2;"
          "Gr Mst MAC=;Gr Mst SN=;Gr Mst IP=0.0.0.0;Gr Name=Line A;Answer Port=36511;"}},
        {"empty sync-minimum range: no sync min", {kMaster}, -1, true,
         {"Gr ID=1;Serial Number=SN-M;MAC Address=02:00:00:00:00:01;Gr En=1;Gr Role=1;" + masterPart +
          "Gr sync mode=1;Gr sync max=900;Gr slave=;Answer Port=36511;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GroupFixture f(c.readers);
        for (const auto& r : f.records) {
            r->netInfo.groupMode = 2;
            r->netInfo.syncMode = 1;
            r->netInfo.syncMinimum = 5;
            r->netInfo.syncMaximum = 900;
            if (c.syncTexts) {
                SetNetText(r->netInfo.syncModeText, L"0-3");
                SetNetText(r->netInfo.syncMaximumText, L"0-1000");
            }
        }
        if (c.select >= 0) f.tree.selected = f.nodes[c.select];
        const GroupSavePlan plan = PlanGroupSave(f.tree, {}, kPort);
        EXPECT_EQ(plan.outcome, GroupSavePlan::Outcome::Send);
        EXPECT_EQ(Texts(plan), c.expected);
        // Only the MAC addresses address the readers; serial numbers go along.
        ASSERT_EQ(plan.entries.size(), c.readers.size());
        for (size_t i = 0; i < plan.entries.size(); ++i) {
            EXPECT_EQ(plan.entries[i].mac, wxString(c.readers[i].mac));
            EXPECT_EQ(plan.entries[i].serial, wxString(c.readers[i].serial));
        }
    }
}

TEST(GroupMessages, OfflineMemberGetsNoMessageNorSlaveEntry) {
    GroupFixture f({kMaster, kMember1});
    f.AddOffline(L"02:00:00:00:00:09");
    const GroupSavePlan plan = PlanGroupSave(f.tree, {}, kPort);
    ASSERT_EQ(plan.entries.size(), 2u);
    EXPECT_NE(Texts(plan)[0].find("Gr slave=<192.0.2.2,02:00:00:00:00:02,SN-1>;"), std::string::npos);
    EXPECT_EQ(Texts(plan)[0].find("00:09"), std::string::npos);
    EXPECT_EQ(BuildSlaveEntryText(*f.nodes.back()), wxString());
    EXPECT_EQ(BuildMemberText(*f.nodes.back(), wxT("x")), wxString());
}

TEST(GroupMessages, LeaveMessageAloneThenNothingSelected) {
    GroupFixture f({kMaster, kMember1});
    const DeviceRecordPtr leaving = f.records[1];
    std::set<DeviceRecordPtr> pending;
    std::vector<DeviceRecordPtr> removed;
    f.nodes[1]->CollectMembers(removed);
    pending.insert(removed.begin(), removed.end());
    f.tree.RemoveNode(f.nodes[1]);
    f.tree.selected = nullptr;

    GroupSavePlan plan = PlanGroupSave(f.tree, pending, kPort);
    ASSERT_EQ(plan.outcome, GroupSavePlan::Outcome::Send);
    EXPECT_EQ(Texts(plan), std::vector<std::string>{
                               "Gr ID=0;Serial Number=SN-1;MAC Address=02:00:00:00:00:02;Gr En=0;Gr Role=2;"
                               "Gr Mst MAC=;Gr Mst SN=;Gr Mst IP=0.0.0.0;Answer Port=36511;"});
    ApplyGroupSavePlan(plan);
    EXPECT_EQ(leaving->netInfo.groupEnabled, 0);
    EXPECT_EQ(leaving->netInfo.groupRole, 2);

    // After a successful save the set is empty: nothing to send, nothing selected.
    plan = PlanGroupSave(f.tree, {}, kPort);
    EXPECT_EQ(plan.outcome, GroupSavePlan::Outcome::NothingSelected);
    EXPECT_TRUE(plan.entries.empty());
}

TEST(GroupMessages, MembersGetTheNumbersTheTreeShows) {
    GroupFixture f({kMember2, kMaster, kMember1});
    const GroupSavePlan plan = PlanGroupSave(f.tree, {}, kPort);
    ApplyGroupSavePlan(plan);
    EXPECT_EQ(f.records[0]->netInfo.groupId, 2);
    EXPECT_EQ(f.records[1]->netInfo.groupId, 1);
    EXPECT_EQ(f.records[2]->netInfo.groupId, 3);
}

TEST(GroupMessages, GroupTooLargeForADatagramIsRefusedWhole) {
    // Each slave entry takes about 39 bytes: 20 members fit, 40 do not.
    const struct {
        int members;
        GroupSavePlan::Outcome outcome;
    } cases[] = {{20, GroupSavePlan::Outcome::Send}, {40, GroupSavePlan::Outcome::TooLarge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        std::vector<std::wstring> texts;
        std::vector<Reader> readers{kMaster};
        for (int i = 0; i < c.members; ++i) {
            texts.push_back(wxString::Format(wxT("02:00:00:00:01:%02X"), i).ToStdWstring());
            texts.push_back(wxString::Format(wxT("SN-%04d"), i).ToStdWstring());
            texts.push_back(wxString::Format(wxT("192.0.2.%d"), 10 + i).ToStdWstring());
        }
        for (int i = 0; i < c.members; ++i)
            readers.push_back({texts[3 * i + 1].c_str(), texts[3 * i].c_str(), texts[3 * i + 2].c_str()});
        GroupFixture f(readers);
        std::set<DeviceRecordPtr> pending{MakeReader(kMember1)};
        const GroupSavePlan plan = PlanGroupSave(f.tree, pending, kPort);
        EXPECT_EQ(plan.outcome, c.outcome);
        if (c.outcome == GroupSavePlan::Outcome::TooLarge) {
            EXPECT_EQ(plan.tooLargeIndex, 1u);  // the master's, after the leave message
            EXPECT_GT(plan.tooLargeBytes, kGroupMessageMaxBytes);
        } else {
            EXPECT_LE(wxString(plan.entries[1].text).length(), static_cast<size_t>(kGroupMessageMaxBytes));
        }
    }
}

TEST(GroupMessages, ReaderTextsThatWouldAddKeysRefuseTheSave) {
    // A serial number, MAC or IP address announced with ';' or '=' would put keys of
    // the reader's choosing into the messages, the master's included; one with ',',
    // '<' or '>' would make the master's member list name other members: nothing is sent.
    const Reader badSerial{L"SN-1;Gr Role=1", L"02:00:00:00:00:02", L"192.0.2.2"};
    const Reader badMac{L"SN-1", L"02:00=1", L"192.0.2.2"};
    const Reader badIp{L"SN-1", L"02:00:00:00:00:02", L"192.0.2.2;Gr mode=9"};
    const Reader badMaster{L"SN-M;Gr Name=X", L"02:00:00:00:00:01", L"192.0.2.1", true};
    const Reader commaSerial{L"SN-1,02:00:00:00:00:09", L"02:00:00:00:00:02", L"192.0.2.2"};
    const Reader angleMac{L"SN-1", L"02:00<00:00>00:02", L"192.0.2.2"};
    const Reader angleIp{L"SN-1", L"02:00:00:00:00:02", L"<192.0.2.2"};
    const Reader commaMaster{L"SN-M,X", L"02:00:00:00:00:01", L"192.0.2.1", true};
    const struct {
        const char* what;
        std::vector<Reader> readers;
        bool leaving;  // the first reader is taken out of the group instead
        GroupSavePlan::Outcome outcome;
    } cases[] = {
        {"clean texts", {kMaster, kMember1}, false, GroupSavePlan::Outcome::Send},
        {"member serial", {kMaster, badSerial}, false, GroupSavePlan::Outcome::BadDeviceText},
        {"member MAC", {kMaster, badMac}, false, GroupSavePlan::Outcome::BadDeviceText},
        {"member IP", {kMaster, badIp}, false, GroupSavePlan::Outcome::BadDeviceText},
        {"master serial", {badMaster, kMember1}, false, GroupSavePlan::Outcome::BadDeviceText},
        {"leaving reader's serial", {badSerial, kMaster}, true, GroupSavePlan::Outcome::BadDeviceText},
        {"leaving reader's IP is not in its message", {badIp, kMaster}, true, GroupSavePlan::Outcome::Send},
        {"member serial with ','", {kMaster, commaSerial}, false, GroupSavePlan::Outcome::BadDeviceText},
        {"member MAC with '<' and '>'", {kMaster, angleMac}, false, GroupSavePlan::Outcome::BadDeviceText},
        {"member IP with '<'", {kMaster, angleIp}, false, GroupSavePlan::Outcome::BadDeviceText},
        {"second member with ',' after a clean one", {kMaster, kMember1, commaSerial}, false,
         GroupSavePlan::Outcome::BadDeviceText},
        // Only the member list is read by those characters.
        {"master's own serial with ','", {commaMaster, kMember1}, false, GroupSavePlan::Outcome::Send},
        {"',' in a group without master (no member list)", {kMember1, commaSerial}, false,
         GroupSavePlan::Outcome::Send},
        {"leaving reader's serial with ','", {commaSerial, kMaster}, true, GroupSavePlan::Outcome::Send},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GroupFixture f(c.readers);
        std::set<DeviceRecordPtr> pending;
        if (c.leaving) {
            pending.insert(f.records[0]);
            f.tree.RemoveNode(f.nodes[0]);
        }
        const GroupSavePlan plan = PlanGroupSave(f.tree, pending, kPort);
        EXPECT_EQ(plan.outcome, c.outcome);
    }
}

namespace {

// Answers from a script per MAC address (1 when the script is used up) and
// records every attempt.
class ScriptedSender final : public IGroupMessageSender {
public:
    std::map<wxString, std::vector<int>> script;
    std::vector<wxString> attempts;
    int Send(const wxString& mac, const std::wstring&) override {
        attempts.push_back(mac);
        auto& answers = script[mac];
        if (answers.empty()) return 1;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

}  // namespace

TEST(GroupMessages, SendTaskTriesTwiceAndStopsAtTheFirstFailure) {
    const struct {
        const char* what;
        std::map<wxString, std::vector<int>> script;
        int32_t result;
        std::vector<wxString> attempts;
    } cases[] = {
        {"all confirm", {}, 1, {wxT("A"), wxT("B"), wxT("C")}},
        {"second answers on the retry", {{wxT("B"), {2, 1}}}, 1, {wxT("A"), wxT("B"), wxT("B"), wxT("C")}},
        {"second fails twice: third untold", {{wxT("B"), {2, 0}}}, 0, {wxT("A"), wxT("B"), wxT("B")}},
        {"a result other than 1 is a failure", {{wxT("A"), {3, 3}}}, 0, {wxT("A"), wxT("A")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSender sender;
        sender.script = c.script;
        GroupSendJob job;
        job.sender = &sender;
        for (const wxChar* mac : {wxT("A"), wxT("B"), wxT("C")}) job.entries.push_back({L"text", wxT("sn"), mac});
        EXPECT_EQ(SendGroupMessagesTask(reinterpret_cast<intptr_t>(&job), nullptr, nullptr), c.result);
        EXPECT_EQ(sender.attempts, c.attempts);
    }
    ScriptedSender sender;
    GroupSendJob empty;
    empty.sender = &sender;
    EXPECT_EQ(SendGroupMessagesTask(reinterpret_cast<intptr_t>(&empty), nullptr, nullptr), 1);
}

// ---- dialog rules

TEST(GroupDialogRules, NamesAreCleaned) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"  ; ;  ", L""}, {L"; ;", L""}, {L"a;b", L"ab"}, {L"a=b", L"ab"}, {L"  Line A  ", L"Line A"},
        {L"线体;1", L"线体1"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanGroupName(c.in), wxString(c.out)) << wxString(c.in);

    EXPECT_TRUE(GroupNameFits(wxString(wxT('a'), 128)));
    EXPECT_FALSE(GroupNameFits(wxString(wxT('a'), 129)));
    EXPECT_TRUE(GroupNameFits(wxString(wxUniChar(0x7EBF), 64)));   // 2 bytes each in the ANSI page
    EXPECT_FALSE(GroupNameFits(wxString(wxUniChar(0x7EBF), 65)));
}

TEST(GroupDialogRules, MasterListFollowsTheTicks) {
    auto a = MakeReader(kMaster), b = MakeReader(kMember1), c = MakeReader(kMember2);
    for (auto& r : {a, b, c}) r->SetCatalogueModel(new CDeviceInfo);
    auto unknown = MakeReader({L"SN-X", L"02:00:00:00:00:0F", L"192.0.2.9"});

    MasterListState s = RefreshMasterList({a, b, unknown, c}, nullptr);
    EXPECT_EQ(s.entries, (std::vector<DeviceRecordPtr>{a, b, c}));
    EXPECT_EQ(s.selected, 0);
    s = RefreshMasterList({a, b, c}, b.get());
    EXPECT_EQ(s.selected, 1);
    // The chosen master is unticked: the first remaining entry is selected.
    s = RefreshMasterList({a, c}, b.get());
    EXPECT_EQ(s.selected, 0);
    EXPECT_EQ(s.entries, (std::vector<DeviceRecordPtr>{a, c}));
    s = RefreshMasterList({}, a.get());
    EXPECT_EQ(s.selected, -1);
}

TEST(GroupDialogRules, NewGroupPutsTheMasterFirstAndCopiesItsValues) {
    auto a = MakeReader(kMember1), m = MakeReader(kMember2);
    m->netInfo.groupEnabled = 0;
    m->netInfo.groupMode = 4;
    m->netInfo.syncMode = 1;
    m->netInfo.syncMinimum = 10;
    m->netInfo.syncMaximum = 20;
    std::vector<DeviceRecordPtr> devices{a, m};
    ArrangeNewGroup(devices, m);
    EXPECT_EQ(devices, (std::vector<DeviceRecordPtr>{m, a}));
    EXPECT_EQ(m->netInfo.groupEnabled, 1);
    EXPECT_EQ(m->netInfo.groupRole, 1);
    EXPECT_EQ(a->netInfo.groupRole, 2);
    EXPECT_EQ(std::vector<int>({a->netInfo.groupMode, a->netInfo.syncMode, a->netInfo.syncMinimum,
                                a->netInfo.syncMaximum}),
              std::vector<int>({4, 1, 10, 20}));
}

TEST(GroupDialogRules, ModeIsClampedToItsRange) {
    const struct {
        int mode;
        const wchar_t* range;
        int out;
    } cases[] = {{9, L"0-5", 0}, {4, L"0-5", 4}, {9, L"3", 3}, {3, L"3", 3}, {9, L"", 0},
                 {0, L"", 0},   {-1, L"-1", -1}, {2, L"x-y", 0}, {7, L"2-9", 7}};
    for (const auto& c : cases) EXPECT_EQ(ClampGroupMode(c.mode, c.range), c.out) << c.mode << " " << c.range;
}

TEST(GroupDialogRules, AttributesFollowTheReportedRanges) {
    auto r = MakeReader(kMaster);
    NetDeviceInfo& n = r->netInfo;
    n.groupMode = 2;
    n.syncMode = 1;
    n.syncMinimum = 5;
    n.syncMaximum = 9;
    SetNetText(n.groupModeText, L"0-5");
    SetNetText(n.syncModeText, L"0-3");
    SetNetText(n.syncMaximumText, L"0-1000");
    std::vector<std::wstring> commands;
    for (const GroupAttribute& a : GroupAttributesOf(n)) commands.push_back(a.command);
    // The sync-minimum range is empty: EGPSMI gets no value.
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"EGPMDE", L"EGPSMD", L"EGPSMA"}));

    StoreGroupAttributes(n, {{wxT("EGPMDE"), wxT("4")}, {wxT("EGPSMD"), wxT("abc")}, {wxT("EGPSMA"), wxT("700")}});
    EXPECT_EQ(std::vector<int>({n.groupMode, n.syncMode, n.syncMinimum, n.syncMaximum}),
              std::vector<int>({4, 0, 5, 700}));
}
