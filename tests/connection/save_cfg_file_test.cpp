// Saved settings files: what is written and in which order, what a reader takes
// from outside files, and a saved file written back to a simulated device.
#include "save_cfg_fixture.h"

#include "common/RecordingUiServices.h"
#include "sim/CommandTable.h"

#include <wx/xml/xml.h>

using namespace savecfg_test;

namespace {

// Adds nothing to the fixture but gives the parameterised tests a suite name of their own. They
// run against the simulated device once per link, while the tests in SaveCfgFileOffline need no
// device and run once.
class SaveCfgFile : public SimulatedDevice {};

// With empty content only the path is made and no file is written. The test of a save without
// items depends on this, since it checks that the file does not exist afterwards.
std::string TempFile(const std::string& name, const std::string& content = "") {
    const std::string path = testenv::MakeTempDir("savecfg") + "/" + name;
    if (!content.empty()) platform::WriteFileAtomically(path, content);
    return path;
}

// The commands are inserted as raw XML, so callers must escape values themselves. A line break
// inside a value has to be written as &#13;&#10;, because an XML parser turns a plain one in an
// attribute into a space.
std::string SettingsXml(const std::string& root, const std::string& deviceType, const std::string& commands) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " DeviceType=\"" + deviceType + "\">\n" +
           commands + "</" + root + ">\n";
}

// Returns pairs in document order, not a map, so that order and duplicates stay visible to the
// comparison. Text nodes between the elements are skipped. The document must have a root, so
// callers load it under an ASSERT first.
std::vector<std::pair<wxString, wxString>> Commands(const wxXmlDocument& doc) {
    std::vector<std::pair<wxString, wxString>> commands;
    for (wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE)
            commands.emplace_back(n->GetAttribute(wxT("CommandName")), n->GetAttribute(wxT("Value")));
    return commands;
}

// EncodeAll gives a fixed text that can be recognised in the saved file, where it must appear as
// the value of MPCADD in place of the recorded one.
class CFakeLibrary : public IConfigurationLibrary {
public:
    bool IsEnabled() const override { return true; }
    int GetCount() const override { return 2; }
    bool IsChanged(int) const override { return false; }
    wxString EncodeCurrent(int) const override { return wxString(); }
    wxString EncodeOriginal(int) const override { return wxString(); }
    wxString EncodeAll() const override { return wxT("cfgA|cfgB"); }
    bool ParseLibraryReply(const wxString& text) override {
        parsed = text;
        return true;
    }
    void CommitValues(int) override {}
    wxString parsed;
};

}  // namespace

TEST_P(SaveCfgFile, SavedFileWrittenBackSendsTheSameFramesAsTheOriginalWrite) {
    ASSERT_TRUE(cfg_->LoadEventDescriptions());
    ReadDevice();
    // Changed in command-name order, the order in which a loaded file applies them.
    for (const auto& [name, value] :
         {std::pair{wxT("BEPVOL"), wxT("0")}, {wxT("ILLBRT"), wxT("50")}, {wxT("SCNMOD"), wxT("1")}})
        Item(name)->SetValue(value);
    const std::string path = TempFile("handheld.xml");
    // Saved before anything is written, so the file takes the edited values from the items while
    // the device still holds the old ones.
    ASSERT_TRUE(cfg_->SaveToFile(wxString::FromUTF8(path)));
    // Drops the frames of the preceding read, so that Sent() returns those of the write alone.
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false)) << FailureText();
    const std::vector<std::string> original = Sent();
    // The three names belong to different groups, so they are joined with ';' in full form.
    // Checking against the literal text also keeps the later comparison from passing on two empty
    // lists.
    ASSERT_EQ(original, std::vector<std::string>{"@BEPVOL0;ILLBRT50;SCNMOD1;"});

    // The device gets its old values back; a new command object loads the file.
    sim::CommandTable table;
    ASSERT_TRUE(table.LoadDefault());
    // Puts the default rows back, so that the values in the file differ from what the next read
    // finds and count as changes again.
    for (const char* name : {"BEPVOL", "ILLBRT", "SCNMOD"}) sim_.Engine().SetCommand(*table.Find(name));
    // A fresh object knows nothing of the edits above, so whatever the second write sends must
    // come from the file.
    cfg_ = std::make_unique<CSaveCfg>(&record_);
    cfg_->SetOnline(1);
    ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
    ASSERT_TRUE(cfg_->LoadEventDescriptions());
    ReadDevice();
    // It is not handed to cfg_, so it has to exist before the load in order to record the messages
    // raised there.
    CRecordingUiServices ui;
    ASSERT_TRUE(cfg_->LoadFromFile(wxString::FromUTF8(path)));
    EXPECT_TRUE(ui.Messages().empty());  // the file is this device's
    EXPECT_EQ(cfg_->GetFileDeviceType(), wxT("ZEPH-HS100"));
    ASSERT_EQ(cfg_->ApplyLoadedValuesToItems(), 1);
    // What stays in this map are loaded values that found no item. Empty means that each value of
    // the file reached a setting.
    EXPECT_TRUE(cfg_->ValuesToApply().empty());
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false)) << FailureText();
    EXPECT_EQ(Sent(), original);

    // The device clock and the log level are never saved.
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(path, content));
    EXPECT_EQ(content.find("SYSDAT"), std::string::npos);
    EXPECT_EQ(content.find("LOGLVL"), std::string::npos);
    // A reverse search from position 0 can match only at the very start, so this checks that the
    // file begins with the declaration.
    EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
}

// A file's data-format rules, as the device that saved it reports them (their
// shown text, blocks ending in ";\r\n"), opened for another model and the
// mismatch accepted. Pages with a rules item split the text: DFMCAL and the rule
// command of each block, and the device holds the rules. Pages without one leave
// the text a value of the file no setting takes: it goes nowhere (the device has
// not been asked its rule command, and DFMCAL would clear rules that no page
// shows), the write says so by name, and the rest is written all the same. The
// configuration window's save and the batch copies' full write alike.
TEST_P(SaveCfgFile, RulesOfAFileAreWrittenOnlyThroughARulesItem) {
    const std::string rule = "069999999999F10D";
    // The same text as in the file below, with real line breaks in place of the character
    // references. It is compared with what the device reports after the write.
    const std::string rules = "Data Format 0:" + rule + ";\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";
    const std::string path = TempFile(
        "rules.xml", SettingsXml("Tambel", "other",
                                 " <Command CommandName=\"BEPVOL\" Value=\"0\"/>\n"
                                 " <Command CommandName=\"DFMSET\" Value=\"Data Format 0:" +
                                     rule +
                                     ";&#13;&#10;Data Format 1:;&#13;&#10;Data Format 2:;&#13;&#10;"
                                     "Data Format 3:;&#13;&#10;\"/>\n"));
    // Taken once before the loop, because the cases with a rules item change it in the simulator.
    // The check that follows makes sure that the later comparisons can tell written rules from
    // untouched ones.
    const std::string noRules = sim_.Engine().Current("DFMQCU");
    ASSERT_NE(noRules, rules);
    struct Case {
        const char* what;
        bool rulesItem;
        bool batch;
    } cases[] = {{"rules item, window", true, false},
                 {"rules item, batch", true, true},
                 {"no rules item, window", false, false},
                 {"no rules item, batch", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same device: the rules of an earlier case are removed, and
        // BEPVOL returns to 2 so that the file's 0 is a real change.
        sim_.Engine().SetCommand(SimRow("DFMQCU", noRules, noRules, "", sim::SimCommand::ReadOnly));
        sim_.Engine().SetCommand(SimRow("BEPVOL", "2", "2", "0-2"));
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        cfg_->SetOnline(1);
        ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
        std::vector<std::string> page = {Command("BEPVOL", "EDIT")};
        // The page decides whether a DFMSET item exists at all; the file and the device are the
        // same in all four cases.
        if (c.rulesItem) page.push_back(Command("DFMSET", "DATAFORMAT"));
        WritePage("page_under_test.xml", page);
        ReadDevice("page_under_test.xml");
        CRecordingUiServices ui;
        ui.defaultAnswer = IDYES;  // the mismatch taken
        ASSERT_TRUE(cfg_->LoadFromFile(wxString::FromUTF8(path))) << FailureText();
        // The one message is the question about the device type, because the file says "other".
        ASSERT_EQ(ui.Messages().size(), 1u);
        ASSERT_EQ(cfg_->ApplyLoadedValuesToItems(), 1);
        sim_.ClearReceived();
        bool ok = false;
        if (c.batch) {
            // The batch path marks the items before it writes, the window path does not. The
            // expectations below depend on rulesItem alone, so both paths must end alike.
            cfg_->MarkItemsForWrite();
            ok = cfg_->WriteSettingsToDevice(true, false, false);
        } else {
            ok = cfg_->WriteSettingsToDevice(false, true, false);
        }
        // The write may spread over several frames, so their bodies are joined and the searches
        // need not know which frame holds a command.
        std::string sent;
        for (const std::string& body : Sent()) sent += body;
        // Checked before the cases part: BEPVOL must arrive even where the write as a whole
        // reports failure because of the rules.
        EXPECT_EQ(sim_.Engine().Current("BEPVOL"), "0");
        EXPECT_TRUE(sim_.MisreadFrames().empty()) << sent;
        if (c.rulesItem) {
            EXPECT_TRUE(ok) << FailureText();
            // DFMCAL and DFMSET share the prefix DFM, so the second travels as SET after a comma.
            // The label "Data Format 0:" and the line break do not go to the device, only the rule
            // itself.
            EXPECT_NE(sent.find("DFMCAL,SET" + rule + ";"), std::string::npos) << sent;
            // The device must report the complete text again, including the three blocks that hold
            // no rule.
            EXPECT_EQ(sim_.Engine().Current("DFMQCU"), rules);
            continue;
        }
        EXPECT_FALSE(ok);
        // Exactly one failure, and the ASSERT guards the access to the first entry in the next
        // line.
        ASSERT_EQ(cfg_->GetFailureList().size(), 1u) << FailureText();
        EXPECT_TRUE(cfg_->GetFailureList()[0].StartsWith(wxT("DFMSET: "))) << FailureText();
        EXPECT_EQ(sent.find("DFMCAL"), std::string::npos) << sent;
        EXPECT_EQ(sent.find("DFMSET"), std::string::npos) << sent;
        EXPECT_EQ(sim_.Engine().Current("DFMQCU"), noRules);
        // Still waiting for the next save, which refuses it again.
        EXPECT_EQ(cfg_->ValuesToApply().count(wxT("DFMSET")), 1u);
    }
}

// Runs each parameterised test over both links; LinkName supplies the readable part of the test
// name.
INSTANTIATE_TEST_SUITE_P(Links, SaveCfgFile, ::testing::Values("serial", "tcp"), LinkName);

// Three sources feed one file: the page items, the two maps of values without an item, and the
// region and library objects. The test fixes which source wins for a name, which names are left
// out and the order of the rest.
TEST(SaveCfgFileOffline, HeldBackCommandsComeLastAndExcludedOnesNever) {
    OfflineObject o({Command("BEPVOL", "EDIT"), Command("ILLBRT", "EDIT"), Command("IMGROI", "EDIT"),
                     Command("INTERF", "EDIT"), Command("MPCADD", "EDIT"), Command("ZZZTOP", "EDIT")});
    platform::WriteFileAtomically(testenv::ProgramDir() + "/Config/OutSaveCmd.xml",
                                  "<?xml version=\"1.0\"?><Command><CommandName>ILLBRT</CommandName></Command>");
    // The exclusion list sits in a shared instance, so it has to be loaded before the save looks
    // at it.
    ASSERT_TRUE(COutSaveCmdMnt::Instance().Load());
    for (const auto& [name, value] : {std::pair{wxT("BEPVOL"), wxT("2")}, {wxT("ILLBRT"), wxT("80")},
                                      {wxT("IMGROI"), wxT("0X0Y640W480H")}, {wxT("INTERF"), wxT("1")},
                                      {wxT("MPCADD"), wxT("x")}, {wxT("ZZZTOP"), wxT("z")}})
        o.Record(name, value);
    CDeviceInfo model;
    model.m_name = model.m_key = model.m_typeName = wxT("ZEPH-HS100");
    o.cfg.SetOnline(0);
    // The offline model supplies the DeviceType attribute, since no device is connected that could
    // name itself.
    o.cfg.SetOfflineModel(&model);
    ASSERT_TRUE(o.Load());
    o.Item(wxT("ILLBRT"))->SetValue(wxT("20"));  // changed, and still not saved

    CFakeLibrary library;
    o.cfg.SetConfigurationLibrary(&library);
    CCadmriMnt& regions = CCadmriMnt::Instance();
    // The current text holds one region, numbered 2, under a count of 4. The save writes that
    // region as number 0 and fills numbers 1 to 3 with zeros, so the file lists four regions.
    regions.m_rangeText = wxT("1-4S0-1279L0-959T0-1279R0-959B");
    regions.m_currentText = wxT("4S2I10L20T110R120B");
    regions.Load(&o.cfg);
    // AAAONE stands in both maps with different values, and the 5 from this one must win over the
    // 7 below. The CADMRI entry must give way to the text built from the regions.
    o.cfg.SentFileValues() = {{wxT("AAAONE"), wxT("5")}, {wxT("CADMRI"), wxT("stale")}};
    // ILLBRT is repeated here to show that the exclusion covers these values too, not just the
    // page items.
    o.cfg.ValuesToApply() = {{wxT("AAAONE"), wxT("7")}, {wxT("BBBTWO"), wxT("9")}, {wxT("ILLBRT"), wxT("3")}};

    const std::string path = TempFile("ordered.xml");
    ASSERT_TRUE(o.cfg.SaveToFile(wxString::FromUTF8(path)));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(wxString::FromUTF8(path), wxT("UTF-8")));
    EXPECT_EQ(doc.GetRoot()->GetName(), wxT("Tambel"));
    EXPECT_EQ(doc.GetRoot()->GetAttribute(wxT("DeviceType")), wxT("ZEPH-HS100"));
    // Ordinary page items come first, then the values without an item, then CADMRI. MPCADD, INTERF
    // and IMGROI close the list in exactly this order, which is neither alphabetical nor that of
    // the page. Comparing vectors makes the order part of the check.
    const std::vector<std::pair<wxString, wxString>> expected = {
        {wxT("BEPVOL"), wxT("2")},
        {wxT("ZZZTOP"), wxT("z")},
        {wxT("AAAONE"), wxT("5")},
        {wxT("BBBTWO"), wxT("9")},
        {wxT("CADMRI"), wxT("4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B")},
        {wxT("MPCADD"), wxT("cfgA|cfgB")},
        {wxT("INTERF"), wxT("1")},
        {wxT("IMGROI"), wxT("0X0Y640W480H")},
    };
    EXPECT_EQ(Commands(doc), expected);

    // Neither map names CADMRI (the usual case): the file still carries the
    // model's regions, not an empty value that would clear them.
    o.cfg.SentFileValues().clear();
    o.cfg.ValuesToApply().clear();
    ASSERT_TRUE(o.cfg.SaveToFile(wxString::FromUTF8(path)));
    ASSERT_TRUE(doc.Load(wxString::FromUTF8(path), wxT("UTF-8")));
    // The loop alone would pass if CADMRI were absent, so the flag records that it was seen.
    bool regionsSaved = false;
    for (const auto& [name, value] : Commands(doc))
        if (name == wxT("CADMRI")) {
            regionsSaved = true;
            EXPECT_EQ(value, wxT("4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"));
        }
    EXPECT_TRUE(regionsSaved);

    // Without page items nothing is written.
    CSaveCfg empty(nullptr);
    const std::string none = TempFile("none.xml");
    EXPECT_FALSE(empty.SaveToFile(wxString::FromUTF8(none)));
    EXPECT_FALSE(platform::FileExists(none));
    // The library is declared after o and is destroyed before it, so the pointer is taken back
    // while both still exist.
    o.cfg.SetConfigurationLibrary(nullptr);
    // The regions live in a shared instance; deleting it keeps them out of the tests that follow.
    CCadmriMnt::DeleteInstance();
}

TEST(SaveCfgFileOffline, FileOfAnotherDeviceAsksAndFollowsTheAnswer) {
    struct Case {
        const char* deviceType;
        // For a matching device type the prepared answer is still IDNO. Should a question come up
        // by mistake, the file would be refused and the case would fail.
        int answer;
        bool loaded;
        size_t questions;
    } cases[] = {
        {"OTHER-9000", IDNO, false, 1},
        {"OTHER-9000", IDYES, true, 1},
        {"ZEPH-HS100", IDNO, true, 0},  // the model-line prefix is no difference
        {"HS100", IDNO, true, 0},
    };
    const std::string path = TempFile("device.xml");  // written per case below
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceType);
        platform::WriteFileAtomically(path, SettingsXml("Tambel", c.deviceType,
                                                        " <Command CommandName=\"BEPVOL\" Value=\"0\"/>\n"));
        CDeviceInfo model;
        model.m_name = model.m_typeName = wxT("HS100 handheld");
        // The key alone equals the HS100 of the file; the name and type name carry further text.
        model.m_key = wxT("HS100");
        CSaveCfg cfg(nullptr);
        cfg.SetOfflineModel(&model);
        CRecordingUiServices ui;
        ui.answers.push_back(c.answer);
        EXPECT_EQ(cfg.LoadFromFile(wxString::FromUTF8(path)), c.loaded);
        ASSERT_EQ(ui.Messages().size(), c.questions);
        if (c.questions) {
            // The text tells the user that the opened configuration file does not match the
            // current device and asks to confirm that it is the right one.
            EXPECT_EQ(ui.Messages()[0].text,
                      wxString(L"打开的配置文件和当前设备不匹配,请确认打开的是当前设备的配置文件!"));
            // The mask removes the icon and default-button bits, so only the choice of buttons is
            // compared.
            EXPECT_EQ(ui.Messages()[0].style & MB_TYPEMASK, MB_YESNO);
        }
        // A refused file leaves both maps empty. An accepted one fills both, because nothing has
        // been handed to the items yet.
        EXPECT_EQ(cfg.GetValueMap().size(), c.loaded ? 1u : 0u);
        EXPECT_EQ(cfg.ValuesToApply().size(), c.loaded ? 1u : 0u);
    }
}

TEST(SaveCfgFileOffline, ReaderTakesTheFirstOfEachCommandAndSkipsTheRest) {
    // The root "Tamble" is accepted as well as "Tambel". Rows without a name, with an empty name
    // or with another element name are dropped, and of the two ILLSCN rows the first counts. The
    // FOCPOT row has a name and a value and is still absent from the expected map. A missing Value
    // attribute is read as an empty value.
    const std::string path = TempFile(
        "settings_root_tamble.xml",
        SettingsXml("Tamble", "HS100",
                    " <Command CommandName=\"ILLSCN\" Value=\"1\"/>\n"
                    " <Command Value=\"7\"/>\n"
                    " <Command CommandName=\"\" Value=\"8\"/>\n"
                    " <Command CommandName=\"FOCPOT\" Value=\"120\"/>\n"
                    " <Other CommandName=\"BEPVOL\" Value=\"0\"/>\n"
                    " <Command CommandName=\"ILLSCN\" Value=\"0\"/>\n"
                    " <Command CommandName=\"PFXTXT\"/>\n"));
    CDeviceInfo model;
    model.m_key = wxT("HS100");
    CSaveCfg cfg(nullptr);
    cfg.SetOfflineModel(&model);
    CRecordingUiServices ui;
    ASSERT_TRUE(cfg.LoadFromFile(wxString::FromUTF8(path)));
    const CSaveCfg::ValueMap expected = {{wxT("ILLSCN"), wxT("1")}, {wxT("PFXTXT"), wxT("")}};
    EXPECT_EQ(cfg.GetValueMap(), expected);
    EXPECT_EQ(cfg.ValuesToApply(), expected);
    EXPECT_EQ(cfg.GetFileDeviceType(), wxT("HS100"));

    // Not a settings file, and no file at all: nothing is kept.
    for (const std::string& bad : {TempFile("wrong_root.xml", SettingsXml("Pages", "HS100", "")),
                                   TempFile("unparsable.xml", "<Tambel><Command"), std::string("/nonexistent/x.xml")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(cfg.LoadFromFile(wxString::FromUTF8(bad)));
        EXPECT_TRUE(cfg.GetValueMap().empty());
        EXPECT_TRUE(cfg.ValuesToApply().empty());
    }
    // Neither the good file nor the bad ones may raise a message; a failure is reported through
    // the return value.
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(SaveCfgFileOffline, ControlCharactersInValuesAreRefusedByName) {
    CDeviceInfo model;
    model.m_key = wxT("HS100");
    CSaveCfg cfg(nullptr);
    cfg.SetOfflineModel(&model);
    // XML cannot carry ETX: the whole file is refused, with the file named.
    const std::string path = TempFile(
        "value_with_etx.xml", SettingsXml("Tambel", "HS100",
                                          " <Command CommandName=\"BEPVOL\" Value=\"0\"/>\n"
                                          " <Command CommandName=\"PFXTXT\" Value=\"AB&#3;CD\"/>\n"));
    EXPECT_FALSE(cfg.LoadFromFile(wxString::FromUTF8(path)));
    EXPECT_TRUE(cfg.GetValueMap().empty());
    // The parser fails before single commands are looked at, so the entry names the file, and the
    // harmless BEPVOL is lost with it.
    ASSERT_EQ(cfg.GetFailureList().size(), 1u);
    EXPECT_TRUE(cfg.GetFailureList()[0].Contains(wxT("value_with_etx.xml")));

    // A document built in memory can: that command alone is refused, by name.
    wxXmlDocument doc;
    // The nodes are created with new but not deleted here: a parent owns its children, and SetRoot
    // passes the whole tree to the document.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tambel"));
    root->AddAttribute(wxT("DeviceType"), wxT("HS100"));
    for (const auto& [name, value] :
         {std::pair{wxString(wxT("BEPVOL")), wxString(wxT("0"))},
          {wxString(wxT("PFXTXT")), wxString(wxT("AB")) + wxUniChar(3) + wxT("CD")},
          {wxString(wxT("SUFTXT")), wxString(wxT("0D")) + wxUniChar(1)}}) {
        auto* c = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Command"));
        c->AddAttribute(wxT("CommandName"), name);
        c->AddAttribute(wxT("Value"), value);
        root->AddChild(c);
    }
    doc.SetRoot(root);
    // Reading succeeds although two of the three commands are refused, so a caller has to look at
    // the failure list to learn of them.
    ASSERT_TRUE(cfg.ReadSettingsDocument(doc));
    EXPECT_EQ(cfg.GetValueMap(), (CSaveCfg::ValueMap{{wxT("BEPVOL"), wxT("0")}}));
    ASSERT_EQ(cfg.GetFailureList().size(), 3u);  // the earlier file message stays until the next operation
    EXPECT_TRUE(cfg.GetFailureList()[1].StartsWith(wxT("PFXTXT: ")));
    EXPECT_TRUE(cfg.GetFailureList()[2].StartsWith(wxT("SUFTXT: ")));
}

// Values go into frames as plain text, so a separator inside one starts another command: ILLSCN
// with 1;FACDEF would read as ILLSCN1 and FACDEF. After a comma the group prefix is implied, so
// ab,DEF for PFXTXT would add PFXDEF. Unlike a control character in a document already parsed, one
// such value rejects the valid commands beside it too.
TEST(SaveCfgFileOffline, ValueThatWouldAddCommandsRefusesTheWholeFile) {
    CDeviceInfo model;
    model.m_key = wxT("HS100");
    CRecordingUiServices ui;
    struct Case {
        const char* file;
        const char* commands;
        const char* refused;  // null: the file is taken
    } cases[] = {
        {"value_adds_factory_defaults.xml",
         " <Command CommandName=\"BEPVOL\" Value=\"0\"/>\n <Command CommandName=\"ILLSCN\" Value=\"1;FACDEF\"/>\n",
         "ILLSCN"},
        {"value_adds_grouped_command.xml", " <Command CommandName=\"PFXTXT\" Value=\"ab,DEF\"/>\n", "PFXTXT"},
        {"name_adds_command.xml", " <Command CommandName=\"BEP;FACDEF\" Value=\"1\"/>\n", "BEP;FACDEF"},
        // The data-format rules and the library text are split by their writers.
        {"rules_and_library_hold_separators.xml",
         " <Command CommandName=\"DFMSET\" Value=\"Data Format 0:;&#13;&#10;Data Format 1:a,b;\"/>\n"
         " <Command CommandName=\"MPCADD\" Value=\"s1,s2;s3\"/>\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CSaveCfg cfg(nullptr);
        cfg.SetOfflineModel(&model);
        const bool taken = cfg.LoadFromFile(wxString::FromUTF8(TempFile(c.file, SettingsXml("Tambel", "HS100", c.commands))));
        if (!c.refused) {
            EXPECT_TRUE(taken);
            // Both commands are kept even though their values hold ';' and ','.
            EXPECT_EQ(cfg.GetValueMap().size(), 2u);
            continue;
        }
        EXPECT_FALSE(taken);
        EXPECT_TRUE(cfg.GetValueMap().empty());
        EXPECT_TRUE(cfg.ValuesToApply().empty());
        // One entry, which starts with the offending name exactly as the file has it, even when
        // that name itself holds the separator.
        ASSERT_EQ(cfg.GetFailureList().size(), 1u);
        EXPECT_TRUE(cfg.GetFailureList()[0].StartsWith(wxString::FromUTF8(c.refused) + wxT(": ")))
            << cfg.GetFailureList()[0];
    }
    EXPECT_TRUE(ui.Messages().empty());  // refused before the device type is looked at
}

TEST(SaveCfgFileOffline, LoadedValuesBecomeChangesAndDeviceValuesDoNot) {
    OfflineObject o({Command("BEPVOL", "COMBOBOX", "<SettingsList>0:Low|1:Middle|2:High</SettingsList>"),
                     Command("ILLBRT", "RANGEEDIT"), Command("PFXTXT", "EDIT")});
    // The third argument gives the permitted values, as a list for BEPVOL and as a range for
    // ILLBRT; the clamping below relies on it.
    o.Record(wxT("BEPVOL"), wxT("2"), wxT("0|1|2"));
    o.Record(wxT("ILLBRT"), wxT("80"), wxT("10-100"));
    o.Record(wxT("PFXTXT"), wxT("ab"));
    ASSERT_TRUE(o.Load());
    // BEPVOL appears twice and ONLYFL has no item on the page, which covers both the duplicate
    // rule and the leftover rule in one call.
    o.cfg.SetPendingValues({{wxT("BEPVOL"), wxT("")},
                            {wxT("ILLBRT"), wxT("500")},
                            {wxT("PFXTXT"), wxT("")},
                            {wxT("BEPVOL"), wxT("1")},
                            {wxT("ONLYFL"), wxT("7")}});
    EXPECT_EQ(o.cfg.GetValueMap().at(wxT("BEPVOL")), wxT(""));  // the first pair of a name stays
    ASSERT_EQ(o.cfg.ApplyLoadedValuesToItems(), 1);
    // An empty value of a list keeps the device value; a value out of range is clamped.
    EXPECT_EQ(o.Item(wxT("BEPVOL"))->m_currentValue, wxT("2"));
    // 500 lies above the range 10-100, so the item takes the upper limit.
    EXPECT_EQ(o.Item(wxT("ILLBRT"))->m_currentValue, wxT("100"));
    // An edit field, unlike the list above, takes an empty value as a real change.
    EXPECT_EQ(o.Item(wxT("PFXTXT"))->m_currentValue, wxT(""));
    // Two changes: ILLBRT from 80 to 100 and PFXTXT from ab to empty. BEPVOL kept its value and
    // adds none.
    EXPECT_EQ(o.cfg.UndoList().GetCount(), 2u);
    // Values with an item leave this map, even the empty BEPVOL that changed nothing. Only the
    // name without an item stays.
    EXPECT_EQ(o.cfg.ValuesToApply(), (CSaveCfg::ValueMap{{wxT("ONLYFL"), wxT("7")}}));

    // Values read from the device are no changes.
    o.cfg.UndoList().Clear();
    o.cfg.ClearValueMap();
    o.cfg.SetValue(wxT("ILLBRT"), wxT("60"));
    int32_t status = -1;
    // This path differs from ApplyLoadedValuesToItems in what it updates: device value, saved
    // value and the command's own current value all move to 60. With no difference left between
    // them, nothing is recorded for undo.
    ASSERT_EQ(o.cfg.ApplyValueMapToItems(false, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(o.Item(wxT("ILLBRT"))->m_deviceValue, wxT("60"));
    EXPECT_EQ(o.Item(wxT("ILLBRT"))->m_savedValue, wxT("60"));
    EXPECT_EQ(o.cfg.GetDeviceCommands()->Find(wxT("ILLBRT"))->m_currentValue, wxT("60"));
    EXPECT_EQ(o.cfg.UndoList().GetCount(), 0u);
    CSaveCfg::ValueMap collected;
    ASSERT_TRUE(o.cfg.CollectItemValues(collected));
    // The collected value is the 60 from the device, so the 100 from the earlier load is gone.
    EXPECT_EQ(collected.at(wxT("ILLBRT")), wxT("60"));
}
