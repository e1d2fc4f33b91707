/*
 * Exercises the library of sets and the model behind its grid, with no window involved. A test
 * encodes sets as records, loads them, then loads page items that register with the library, so
 * one command can exist both on the page and in each set. Edits made on either side are followed
 * through the image groups, the copy functions and the commit or revert of values. What would go
 * to the device is read from a recording queue as "#MPCADD" texts and decoded again. The page
 * starts with other values than the sets, EXPFET at 10 against 20, which shows where a value came
 * from.
 */
#include "pages/library/LibraryViewModel.h"
#include "pages/library/MultipleConfiguration.h"

#define LIBRARY_TEST_SUPPORT_COMMAND_OBJECT
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using configrecord::RecordValues;

// The default commands cover the cases the tests need: EXPFGN and EXPFET are imaging settings
// shared within a group, COD128 is a 1D code that is on, and QRCENA is a 2D code that is off. A
// test that passes its own list replaces all four.
struct SetSpec {
    const wxChar* name;
    int group = 0;  // 0: none
    int task = 0;   // 0: none
    std::vector<std::pair<wxString, wxString>> commands = {
        {wxT("EXPFGN"), wxT("1")}, {wxT("EXPFET"), wxT("20")}, {wxT("COD128"), wxT("1")}, {wxT("QRCENA"), wxT("0")}};
};

// Group and task are left out separately when they are 0. As in the other helpers, only set 0 is
// enabled and the retry count is 3.
wxString Record(int number, const SetSpec& spec) {
    RecordValues v;
    v.number = number;
    v.name = spec.name;
    v.enabled = number == 0;
    v.retry = 3;
    v.hasGroup = spec.group != 0;
    v.group = spec.group;
    v.hasTask = spec.task != 0;
    v.task = spec.task;
    v.commands = spec.commands;
    return configrecord::Encode(v);
}

wxString Library(const std::vector<SetSpec>& specs) {
    std::vector<wxString> records;
    for (size_t i = 0; i < specs.size(); ++i) records.push_back(Record(int(i), specs[i]));
    return configrecord::JoinLibrary(records);
}

// The value of one command in a sent "#MPCADD<record>" text.
wxString SentValue(const wxString& sent, const wxString& name, RecordValues* out = nullptr) {
    RecordValues v;
    if (!sent.StartsWith(wxT("#MPCADD")) || !configrecord::Decode(sent.Mid(7), v)) return wxT("<bad>");
    if (out) *out = v;
    for (const auto& [n, value] : v.commands)
        if (n == name) return value;
    return wxT("<none>");
}

struct LibraryFixture : testing::Test {
    CLibraryObject object;
    CMultipleConfigurationMnt& lib = object.library;
    CRecordingQueue device;

    void SetUp() override {
        g_currentConfigIndex = kCurrentSettingsIndex;
        object.undo.SetDeviceWindow(&device);
        object.undo.SetDeviceQueueEnabled(true);
        lib.SetCommandObject(&object, &object.undo);
    }
    // Loads the library, then the pages (whose items register with it).
    void Load(const wxString& text) {
        lib.LoadConfigurations(text);
        // The values given here become the page items' own current and device values. They must
        // differ from those in the sets where a test has to tell the two apart.
        AddRecord(object, wxT("EXPFGN"), wxT("0"), wxT("0"), wxT("0-1"));
        AddRecord(object, wxT("EXPFET"), wxT("10"), wxT("10"), wxT("1-1000"));
        AddRecord(object, wxT("COD128"), wxT("0"), wxT("0"), wxT("0-1"));
        AddRecord(object, wxT("QRCENA"), wxT("1"), wxT("1"), wxT("0-1"));
        // The page has BEPVOL but the default sets do not, which makes it the example of an item
        // the library does not manage.
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("1"), wxT("0-2"));
        ASSERT_TRUE(LoadPage(object, {
            CommandXml("EXPFGN", "RADIO", "<SettingsList>0:Off|1:On</SettingsList>"),
            CommandXml("EXPFET", "RANGEEDIT"),
            CommandXml("COD128", "RADIO", "<FriendlyText>Code 128</FriendlyText><SettingsList>0:Off|1:On</SettingsList>"),
            CommandXml("QRCENA", "RADIO", "<FriendlyText>QR Code</FriendlyText><SettingsList>0:Off|1:On</SettingsList>"),
            CommandXml("BEPVOL", "COMBOBOX", "<SettingsList>0:Low|1:Medium|2:High</SettingsList>"),
        }));
        // The first list names the 1D codes, the second the 2D codes. Commands in neither list
        // count as other settings.
        lib.LoadSymbologyNames({wxT("COD128")}, {wxT("QRCENA")});
    }
    // The item is dereferenced unchecked, so the name has to be one that Load put on the page. The
    // reference ends with object.description, which the grid rows test replaces for each case.
    CCmdNameXmlInfo& Page(const wxChar* name) { return *object.description->FindCommand(name); }
    CMultipleConfiguration& Set(int n) { return *lib.GetConfiguration(n); }
};

TEST_F(LibraryFixture, LoadingNumbersOnlyTheSetsThatDecode) {
    const wxString one = Record(0, {wxT("A")});
    struct Case {
        const char* what;
        wxString text;
        std::vector<wxString> names;
    } cases[] = {
        {"one record between separators", wxT("|") + one + wxT("||"), {wxT("A")}},
        {"a record without commands takes no number",
         Record(0, {wxT("H"), 0, 0, {}}).Left(96) + wxT("|") + Record(1, {wxT("B")}) + wxT("|") + Record(2, {wxT("C")}),
         {wxT("B"), wxT("C")}},
        {"short and broken pieces", wxT("abc|") + one.Left(60) + wxT("|") + one, {wxT("A")}},
    };
    for (const Case& c : cases) {
        // Every load replaces the sets before it, so the count belongs to the current case alone.
        lib.LoadConfigurations(c.text);
        ASSERT_EQ(lib.Count(), int(c.names.size())) << c.what;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(lib.GetConfigName(int(i)), c.names[i]) << c.what;
            // Numbers follow the order of the records that decode, not the number written in them.
            // In the second case B is encoded as number 1, but the piece before it is dropped, so
            // B becomes set 0 and C set 1.
            EXPECT_EQ(lib.GetConfiguration(int(i))->Number(), int(i)) << c.what;
        }
    }
    // The last case left a single set, so 5 and -1 are both out of range. Such numbers give an
    // empty text rather than an error.
    EXPECT_EQ(lib.GetConfigName(5), wxString());
    EXPECT_EQ(lib.EncodeCurrent(-1), wxString());
}

TEST_F(LibraryFixture, TaskListsFollowTheImageGroups) {
    Load(Library({{wxT("A"), 1, 1}, {wxT("B"), 1, 3}, {wxT("C"), 2, 1}}));
    // A task list runs from 1 to the number of sets in the group: A and B share group 1 and may
    // pick 1 or 2, while C is alone and has only 1. B was loaded with task 3, which its group
    // cannot hold, and ends up with 2.
    EXPECT_EQ(Set(0).m_imageTask.m_range, wxT("1|2"));
    EXPECT_EQ(Set(1).m_imageTask.m_range, wxT("1|2"));
    EXPECT_EQ(Set(2).m_imageTask.m_range, wxT("1"));
    EXPECT_EQ(Set(1).m_imageTask.m_currentValue, wxT("2"));
    // The group choices run up to the number of sets, here three.
    EXPECT_EQ(Set(0).m_imageGroup.m_settingsList, wxT("1:1|2:2|3:3"));
    CMultipleConfigurationMnt::ItemArray groups;
    lib.CollectImageGroupItems(groups);
    EXPECT_EQ(groups.size(), 3u);

    // One set without a group: no group rows, task numbers left alone.
    Load(Library({{wxT("A"), 1, 5}, {wxT("B")}}));
    // `groups` still holds the three items from the first half, so this also shows that the
    // function empties the array before filling it.
    lib.CollectImageGroupItems(groups);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(Set(0).m_imageTask.m_currentValue, wxT("5"));
}

TEST_F(LibraryFixture, PageEditOfASharedImagingSettingReachesTheWholeGroup) {
    Load(Library({{wxT("A"), 1, 1}, {wxT("B"), 1, 2}, {wxT("C"), 2, 1}}));
    // From here the page items show set 0, so EXPFET reads 20 from the set instead of the page's
    // own 10.
    lib.ShowConfiguration(0);
    EXPECT_EQ(Page(wxT("EXPFET")).m_currentValue, wxT("20"));

    // One edit on the page makes two sends, the shown set first and then its partner B. C is in
    // group 2 and keeps 20.
    Page(wxT("EXPFET")).SetValue(wxT("30"));
    ASSERT_EQ(device.texts.size(), 2u);
    RecordValues first, second;
    EXPECT_EQ(SentValue(device.texts[0], wxT("EXPFET"), &first), wxT("30"));
    EXPECT_EQ(SentValue(device.texts[1], wxT("EXPFET"), &second), wxT("30"));
    EXPECT_EQ(first.name, wxT("A"));
    EXPECT_EQ(second.name, wxT("B"));
    EXPECT_EQ(Set(2).FindItem(wxT("EXPFET"))->m_currentValue, wxT("20"));

    // A setting outside the shared list touches only its own set.
    device.texts.clear();
    Page(wxT("COD128")).SetValue(wxT("0"));
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(SentValue(device.texts[0], wxT("COD128")), wxT("0"));
    EXPECT_EQ(Set(1).FindItem(wxT("COD128"))->m_currentValue, wxT("1"));
}

TEST_F(LibraryFixture, SendsOnlyWhenTheRecordChanged) {
    Load(Library({{wxT("A")}, {wxT("B")}}));
    // A freshly loaded set counts as already known to the device, so there is nothing to send.
    lib.SendIfChanged(0);
    EXPECT_TRUE(device.texts.empty()) << "unchanged set";

    lib.SetItemValue(0, wxT("EXPFET"), wxT("40"));
    lib.SendIfChanged(0);
    // This puts back the loaded value. It is sent all the same, because the comparison is with the
    // record last sent, which held 40.
    lib.SetItemValue(0, wxT("EXPFET"), wxT("20"));
    lib.SendIfChanged(0);
    ASSERT_EQ(device.texts.size(), 2u) << "change and change back";
    EXPECT_EQ(SentValue(device.texts[1], wxT("EXPFET")), wxT("20"));
    lib.SendIfChanged(0);
    EXPECT_EQ(device.texts.size(), 2u) << "nothing new since the last send";

    lib.SetItemValue(0, wxT("EXPFET"), wxT("50"));
    lib.SendIfChanged(0);
    // CommitValues makes the present values the saved ones. The record with 50 went out just
    // before, so the next call adds nothing and the total stays at three.
    lib.CommitValues(0);
    EXPECT_FALSE(lib.IsChanged(0));
    lib.SendIfChanged(0);
    EXPECT_EQ(device.texts.size(), 3u) << "after a commit";

    // A value the record cannot carry is never sent as an empty set.
    lib.SetItemValue(0, wxT("EXPFET"), wxT("1,2"));
    // A value with a comma makes EncodeCurrent return an empty text, and SendIfChanged then skips
    // the set.
    lib.SendIfChanged(0);
    EXPECT_EQ(device.texts.size(), 3u);
    EXPECT_TRUE(lib.EncodeCurrent(0).empty());
    // Numbers that belong to no set are ignored.
    lib.SendIfChanged(7);
    lib.SendIfChanged(-1);
    EXPECT_EQ(device.texts.size(), 3u);
}

TEST_F(LibraryFixture, ShowingNoSetRestoresThePageItems) {
    Load(Library({{wxT("A")}, {wxT("B")}}));
    CCmdNameXmlInfo& exposure = Page(wxT("EXPFET"));
    // An item is managed by the library when the sets contain its command; BEPVOL is on the page
    // only.
    ASSERT_TRUE(exposure.m_libraryManaged);
    EXPECT_FALSE(Page(wxT("BEPVOL")).m_libraryManaged);
    lib.ShowConfiguration(1);
    EXPECT_EQ(exposure.m_configIndex, 1);
    // While set 1 is shown, an edit of the page item is written through to that set and leaves no
    // entry in the undo list.
    exposure.SetValue(wxT("77"));
    EXPECT_EQ(Set(1).FindItem(wxT("EXPFET"))->m_currentValue, wxT("77"));
    EXPECT_EQ(object.undo.GetCount(), 0u) << "a set's change is no change of the device's settings";

    // -1 detaches the page items from the sets. The item gets back its own current and device
    // values, both 10, and drops its link to the set's entry, while the set keeps the edited 77.
    lib.ShowConfiguration(-1);
    EXPECT_EQ(exposure.m_configIndex, -1);
    EXPECT_EQ(exposure.m_currentValue, wxT("10"));
    EXPECT_EQ(exposure.m_deviceValue, wxT("10"));
    EXPECT_EQ(exposure.m_libraryEntry, nullptr);
    EXPECT_EQ(Set(1).FindItem(wxT("EXPFET"))->m_currentValue, wxT("77"));
}

TEST_F(LibraryFixture, ClassificationSortsAndKeepsUndescribedSettings) {
    SetSpec spec{wxT("A")};
    // No page item or command record describes this command, so it can be stored but has no
    // control to be shown with.
    spec.commands.push_back({wxT("UNKNWN"), wxT("5")});
    Load(Library({spec, {wxT("B")}}));
    lib.ClassifyAllItems();
    const CMultipleConfiguration& set = Set(0);
    ASSERT_EQ(set.List1D().size(), 1u);
    EXPECT_EQ(set.List1D()[0]->m_commandName, wxT("COD128"));
    ASSERT_EQ(set.List2D().size(), 1u);
    // EXPFGN and EXPFET are left once the codes are sorted out; UNKNWN is missing because nothing
    // describes it. The entry at index 1 is a copy that takes its control type from the page and
    // its value, 20, from the set.
    ASSERT_EQ(set.OtherList().size(), 2u);
    EXPECT_EQ(set.OtherList()[1]->m_controlType, wxT("RANGEEDIT"));
    EXPECT_EQ(set.OtherList()[1]->m_currentValue, wxT("20"));
    EXPECT_TRUE(set.OtherList()[1]->m_isCopy);
    // Not shown, still written back.
    RecordValues v;
    ASSERT_TRUE(configrecord::Decode(lib.EncodeCurrent(0), v));
    EXPECT_EQ(v.commands.back(), std::make_pair(wxString(wxT("UNKNWN")), wxString(wxT("5"))));

    // COD128 is on and is listed by its friendly name. QRCENA is off, so the 2D text is the fixed
    // phrase for no enabled code.
    EXPECT_EQ(set.GetEnabled1DText(), wxT("Code 128"));
    EXPECT_EQ(set.GetEnabled2DText(), wxString(L"未启用条码"));
}

TEST_F(LibraryFixture, CopiesAndNames) {
    Load(Library({{wxT("A"), 1, 1}, {wxT("B"), 2, 1, {{wxT("EXPFGN"), wxT("0")}, {wxT("EXPFET"), wxT("99")},
                                                       {wxT("COD128"), wxT("0")}, {wxT("QRCENA"), wxT("1")}}}}));
    // The source comes first, the target second. Only imaging settings move: EXPFET becomes 99,
    // while the code setting COD128 stays at 1.
    lib.CopyImagingSettings(1, 0);
    EXPECT_EQ(Set(0).FindItem(wxT("EXPFET"))->m_currentValue, wxT("99"));
    EXPECT_EQ(Set(0).FindItem(wxT("COD128"))->m_currentValue, wxT("1"));
    // The full copy also takes the codes and the enable state, but the target keeps its name and
    // its image group. A was the only enabled set and takes "0" from B, so no set is enabled
    // afterwards.
    lib.CopyConfiguration(1, 0);
    EXPECT_EQ(Set(0).FindItem(wxT("COD128"))->m_currentValue, wxT("0"));
    EXPECT_EQ(Set(0).m_enable.m_currentValue, wxT("0"));
    EXPECT_EQ(Set(0).m_name.m_currentValue, wxT("A"));
    EXPECT_EQ(Set(0).m_imageGroup.m_currentValue, wxT("1"));
    EXPECT_FALSE(lib.AnyEnabled());
    EXPECT_TRUE(lib.AnyChanged());

    // From the pages into a set and back.
    Page(wxT("EXPFET")).SetValue(wxT("15"));
    Set(1).CopyFromPageItems();
    EXPECT_EQ(Set(1).FindItem(wxT("EXPFET"))->m_currentValue, wxT("15"));
    Set(0).CopyToPageItems();
    EXPECT_EQ(Page(wxT("EXPFET")).m_currentValue, wxT("99"));

    // The number is the set to leave out of the search: B's name is taken for set 0 but not for B
    // itself. Case counts, so "b" is free.
    EXPECT_TRUE(lib.IsNameTaken(0, wxT("B")));
    EXPECT_FALSE(lib.IsNameTaken(1, wxT("B")));
    EXPECT_FALSE(lib.IsNameTaken(0, wxT("b")));

    Set(0).RevertValues();
    EXPECT_FALSE(lib.IsChanged(0));
}

TEST_F(LibraryFixture, ValuesFromOutsideAndFromTheDevice) {
    Load(Library({{wxT("A")}, {wxT("B")}}));
    int refreshed = 0;
    lib.SetViewNotifier([&] { ++refreshed; });
    SetSpec changed{wxT("Z")};
    changed.commands = {{wxT("EXPFET"), wxT("64")}, {wxT("NOTSET"), wxT("1")}};
    // A parsed library text changes only the current values. EXPFET becomes 64 while its device
    // value stays 20, so the set still counts as edited. NOTSET is not among the set's commands
    // and is dropped, not added.
    EXPECT_TRUE(lib.ParseLibraryReply(wxT("|") + Record(0, changed)));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Set(0).FindItem(wxT("EXPFET"))->m_currentValue, wxT("64"));
    EXPECT_EQ(Set(0).FindItem(wxT("EXPFET"))->m_deviceValue, wxT("20"));
    EXPECT_EQ(Set(0).FindItem(wxT("NOTSET")), nullptr);
    EXPECT_EQ(Set(0).m_name.m_currentValue, wxT("Z"));
    EXPECT_EQ(lib.EncodeAll(), lib.EncodeCurrent(0) + wxT("|") + lib.EncodeCurrent(1));

    SetSpec fromDevice{wxT("Q")};
    fromDevice.commands = {{wxT("EXPFET"), wxT("5")}};
    const wxString reply = Record(1, fromDevice);
    // The simulated device answers only the query for set 1. Set 0 asks with another text, gets
    // false back, and its QueryFromDevice fails.
    object.device = [&](const wxString& request, std::vector<CommandReplyItem>& items) {
        if (request != wxT("@MPCQRY01;")) return false;
        items.push_back({wxT("MPCQRY"), kReplyAck, reply});
        return true;
    };
    ASSERT_TRUE(Set(1).QueryFromDevice());
    // An answer from the device, unlike the library text above, does update the device values.
    EXPECT_EQ(Set(1).m_name.m_deviceValue, wxT("Q"));
    EXPECT_EQ(Set(1).FindItem(wxT("EXPFET"))->m_deviceValue, wxT("5"));
    EXPECT_FALSE(Set(0).QueryFromDevice());
}

TEST_F(LibraryFixture, GridRowsFollowTheFirstSet) {
    using libraryview::CellKind;
    // Without image groups there are five fixed rows and then EXPFGN and EXPFET, seven in all;
    // groups add two combo rows and make nine. The two codes get no rows, as rows 2 and 3 sum them
    // up.
    struct Case {
        const char* what;
        std::vector<SetSpec> sets;
        std::vector<wxString> captions;
        std::vector<CellKind> kinds;
    } cases[] = {
        {"three sets without image groups",
         {{wxT("A")}, {wxT("B")}, {wxT("C")}},
         {wxString(L"名称"), wxString(L"使能"), wxString(L"识读1D条码"), wxString(L"识读2D条码"), wxString(L"多组重试次数"),
          wxT(""), wxT("")},
         {CellKind::Name, CellKind::Toggle, CellKind::Page, CellKind::Page, CellKind::Numeric, CellKind::Toggle,
          CellKind::Numeric}},
        {"two sets in image groups",
         {{wxT("A"), 1, 1}, {wxT("B"), 2, 1}},
         {wxString(L"名称"), wxString(L"使能"), wxString(L"识读1D条码"), wxString(L"识读2D条码"), wxString(L"多组重试次数"),
          wxString(L"图像分组号"), wxString(L"图像任务组号"), wxT(""), wxT("")},
         {CellKind::Name, CellKind::Toggle, CellKind::Page, CellKind::Page, CellKind::Numeric, CellKind::Combo,
          CellKind::Combo, CellKind::Toggle, CellKind::Numeric}},
    };
    for (const Case& c : cases) {
        // Load registers the page items and command records again, so those of the previous case
        // have to go first.
        object.description = std::make_unique<CPageMntXmlInfo>(&object);
        object.records.Clear();
        Load(Library(c.sets));
        const auto rows = libraryview::BuildRows(lib);
        ASSERT_EQ(rows.size(), c.captions.size()) << c.what;
        for (size_t r = 0; r < rows.size(); ++r) {
            // The caption is compared only where the case gives one; the kind is checked for every
            // row.
            if (!c.captions[r].empty()) {
                EXPECT_EQ(rows[r].caption, c.captions[r]) << c.what << " row " << r;
            }
            EXPECT_EQ(libraryview::KindOf(rows[r], 0), c.kinds[r]) << c.what << " row " << r;
            EXPECT_EQ(rows[r].items.size(), c.sets.size());
        }
        // The settings rows: EXPFGN (a RADIO) and EXPFET, in record order, per set.
        const auto& exposure = rows[rows.size() - 1];
        // A row's items stand in set order, so items[1] is the second set's entry and carries its
        // index.
        EXPECT_EQ(exposure.items[1]->m_configIndex, 1);
        EXPECT_EQ(libraryview::CellText(lib, exposure.items[1]), wxT("20"));
        EXPECT_EQ(libraryview::CellText(lib, rows[2].items[0]), wxT("Code 128"));
        EXPECT_EQ(libraryview::CellText(lib, rows[1].items[0]), wxString(L"启用"));
    }
    // A toggle changes on a click and needs no editor, while a number is typed into the cell. A
    // control type without a kind of its own, such as HEXEDIT, falls back to plain.
    EXPECT_FALSE(libraryview::EditsInPlace(CellKind::Toggle));
    EXPECT_TRUE(libraryview::EditsInPlace(CellKind::Numeric));
    EXPECT_EQ(libraryview::KindForType(wxT("SLIDEREDIT")), CellKind::Numeric);
    EXPECT_EQ(libraryview::KindForType(wxT("HEXEDIT")), CellKind::Plain);
}

TEST_F(LibraryFixture, CopyBar) {
    Load(Library({{wxT("A")}, {wxT("B")}, {wxT("C"), 0, 0, {{wxT("EXPFGN"), wxT("0")}, {wxT("EXPFET"), wxT("70")},
                                                           {wxT("COD128"), wxT("0")}, {wxT("QRCENA"), wxT("1")}}}}));
    libraryview::CLibraryViewModel view(&lib);
    int refreshed = 0;
    view.refresh = [&] { ++refreshed; };
    // Reduces the entries to their data: the set number, or -1 for the current settings.
    auto data = [](const std::vector<libraryview::CopyEntry>& entries) {
        std::vector<int> out;
        for (const auto& e : entries) out.push_back(e.data);
        return out;
    };
    EXPECT_EQ(data(view.SourceEntries()), (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(data(view.TargetEntries(-1)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(data(view.TargetEntries(1)), (std::vector<int>{-1, 0, 2}));
    // Without the current settings, -1 disappears from both lists. The flag is set again below
    // because the copy cases use -1 as source and as target.
    lib.SetCurrentSettingsFlag(false);
    EXPECT_EQ(data(view.SourceEntries()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(data(view.TargetEntries(1)), (std::vector<int>{0, 2}));
    lib.SetCurrentSettingsFlag(true);

    // The cases run in order on the same sets. C's 70 goes to A, then to the page items, and from
    // there to B, so B's final 70 arrives by way of the page. Copying to the current settings
    // sends no set and asks for no refresh.
    struct Case {
        const char* what;
        int source, target;
        size_t sends;
        int refreshes;
    } cases[] = {
        {"onto itself", 1, 1, 0, 0},
        {"set to set", 2, 0, 1, 1},
        {"set to the current settings", 2, -1, 0, 0},
        {"current settings to a set", -1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        device.texts.clear();
        refreshed = 0;
        view.Copy(c.source, c.target);
        // Only set records are counted, so any other text in the queue does not upset the number.
        const size_t records = std::count_if(device.texts.begin(), device.texts.end(),
                                             [](const wxString& t) { return t.StartsWith(wxT("#MPCADD")); });
        EXPECT_EQ(records, c.sends) << c.what;
        EXPECT_EQ(refreshed, c.refreshes) << c.what;
    }
    EXPECT_EQ(Set(0).FindItem(wxT("EXPFET"))->m_currentValue, wxT("70"));
    EXPECT_EQ(Page(wxT("EXPFET")).m_currentValue, wxT("70")) << "a pending change of the current settings";
    EXPECT_EQ(Set(1).FindItem(wxT("EXPFET"))->m_currentValue, wxT("70")) << "from the pages";

    // Nothing was committed, so closing the view has to put back the loaded values of every set.
    view.Close();
    EXPECT_FALSE(lib.AnyChanged());
}

TEST_F(LibraryFixture, ImageGroupChangeTakesThePartnersImaging) {
    Load(Library({{wxT("A"), 1, 1}, {wxT("B"), 2, 1, {{wxT("EXPFGN"), wxT("0")}, {wxT("EXPFET"), wxT("99")},
                                                      {wxT("COD128"), wxT("0")}, {wxT("QRCENA"), wxT("1")}}}}));
    libraryview::CLibraryViewModel view(&lib);
    Set(1).m_retry.SetValue(wxT("9"));
    Set(0).m_imageGroup.SetValue(wxT("2"));
    // The argument is a grid column, and column 0 holds the captions, so 1 means set 0. A joins
    // B's group and takes over its imaging values and retry count, while its task list grows to
    // the two members the group now has.
    view.ImageGroupChanged(1);
    EXPECT_EQ(Set(0).FindItem(wxT("EXPFET"))->m_currentValue, wxT("99"));
    EXPECT_EQ(Set(0).m_retry.m_currentValue, wxT("9"));
    EXPECT_EQ(Set(0).FindItem(wxT("COD128"))->m_currentValue, wxT("1")) << "not an imaging setting";
    EXPECT_EQ(Set(0).m_imageTask.m_range, wxT("1|2"));
    // Only the set that moved is sent, although B's retry count was edited as well.
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(SentValue(device.texts[0], wxT("EXPFET")), wxT("99"));

    // A cell's change: shared within the group, sent for its own set.
    device.texts.clear();
    CCmdNameXmlInfo* exposure = Set(0).FindItem(wxT("EXPFET"));
    exposure->SetValue(wxT("33"));
    // The caller has already changed the item. ItemChanged then copies the value to the group's
    // other set and sends the set of the given column.
    view.ItemChanged(1, exposure);
    EXPECT_EQ(Set(1).FindItem(wxT("EXPFET"))->m_currentValue, wxT("33"));
    ASSERT_EQ(device.texts.size(), 1u) << "the partner goes with its next send or the save";
    EXPECT_EQ(SentValue(device.texts[0], wxT("EXPFET")), wxT("33"));
}

TEST(LibraryCells, ComboAndToggleEntries) {
    CCmdNameXmlInfo combo;
    combo.m_isCopy = true;
    combo.m_settingsList = wxT("1:1|2:2|3:3");
    combo.m_range = wxT("1|2");
    combo.m_unsupportedList = wxT("3");
    // Value 3 is marked unsupported and lies outside the range, so it is offered only while it is
    // the current value: "3" gives three entries with index 2 chosen, "2" gives two. "7" is in no
    // list, so nothing is selected.
    struct Case {
        const char* current;
        std::vector<long> numbers;
        int selected;
    } cases[] = {{"3", {1, 2, 3}, 2}, {"2", {1, 2}, 1}, {"7", {1, 2}, -1}};
    for (const Case& c : cases) {
        combo.m_currentValue = c.current;
        // Starts at -2, a value no case expects, so a call that leaves it unset cannot pass for
        // -1, "nothing selected".
        int selected = -2;
        std::vector<long> numbers;
        for (const auto& e : libraryview::ComboEntries(combo, &selected)) numbers.push_back(e.number);
        EXPECT_EQ(numbers, c.numbers) << c.current;
        EXPECT_EQ(selected, c.selected) << c.current;
    }

    CMultipleConfiguration set(nullptr, 0);
    set.m_enable.m_currentValue = wxT("0");
    auto states = libraryview::ToggleStatesOf(set.m_enable);
    EXPECT_FALSE(states.on);
    EXPECT_EQ(states.onText, wxString(L"启用"));
    // Flipping updates the display text along with the value, so a cell can be redrawn from the
    // item alone.
    libraryview::FlipToggle(set.m_enable);
    EXPECT_EQ(set.m_enable.m_currentValue, wxT("1"));
    EXPECT_EQ(set.m_enable.m_displayText, wxString(L"启用"));
    // Numbers outside the item's range fall back to its bounds.
    CCmdNameXmlInfo odd;
    odd.m_isCopy = true;
    odd.m_settingsList = wxT("5:Off|9:On");
    odd.m_minimum = 0;
    odd.m_maximum = 1;
    odd.m_currentValue = wxT("1");
    // The list offers 5 and 9, but the item only allows 0 to 1, so the off and on numbers become
    // the bounds 0 and 1. The current value 1 then equals the on number and reads as on.
    states = libraryview::ToggleStatesOf(odd);
    EXPECT_EQ(states.offNumber, 0);
    EXPECT_EQ(states.onNumber, 1);
    EXPECT_TRUE(states.on);
}

}  // namespace
