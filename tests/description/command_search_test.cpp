// The command search: captions of the navigation files, the settings tree, matching.
#include "NavigationTestSupport.h"

#include "description/CmdSearchModel.h"

#include <gtest/gtest.h>

namespace {

// Gives each setting a caption key as well as a friendly text. The expected captions below are the
// friendly texts, as no text table is loaded.
std::string Item(const std::string& name, const std::string& type, const std::string& caption) {
    return CommandXml(name, type, "<langID>ID_" + name + "</langID><FriendlyText>" + caption + "</FriendlyText>");
}

// The dialog as the search sees it.
class CRecordingView : public ICmdSearchView {
public:
    wxString GetSearchText() override { return text; }
    void SetSearchText(const wxString& t) override { text = t; }
    void DeleteAllResults() override {
        rows.clear();
        // Counted separately because an empty list alone cannot show whether a search cleared it
        // or did nothing.
        ++deletions;
    }
    // Each result goes to the top, so rows ends up in the reverse of the order in which matches
    // were found.
    void InsertFirstResult(const SearchResult& result) override { rows.insert(rows.begin(), result); }
    void SetResultsRedraw(bool on) override { redraw.push_back(on); }
    void ShowTree(const std::vector<SearchTreeNode>& r) override { roots = r; }
    void SelectFirstRoot() override { ++firstRootSelections; }
    void HideSearch() override { hidden = true; }
    void ShowSetting(const wxString& page, CCmdNameXmlInfo* item) override { shown.push_back({page, item}); }

    std::vector<wxString> RowTexts() const {
        std::vector<wxString> texts;
        for (const SearchResult& r : rows) texts.push_back(r.text);
        return texts;
    }

    wxString text;
    std::vector<SearchResult> rows;
    int deletions = 0;
    std::vector<bool> redraw;
    std::vector<SearchTreeNode> roots;
    int firstRootSelections = 0;
    bool hidden = false;
    std::vector<std::pair<wxString, CCmdNameXmlInfo*>> shown;
};

struct CommandSearch : testing::Test {
    CTestCommandObject object;
    CCmdSearchModel search;
    CRecordingView view;

    // The order matters: records first, since a row without one is dropped, then the pages, the
    // navigation files and the command object, and Initialise last, because it reads all of them
    // and hands the tree to the view.
    void SetUp() override {
        for (const wxChar* name : {wxT("BEPPWR"), wxT("BEPVOL"), wxT("PWRSLP"), wxT("PWRLED"), wxT("CMPDEF"),
                                   wxT("SCNMOD"), wxT("SCNTMO"), wxT("UNLONE"), wxT("UNLTWO")})
            AddRecord(object, name, wxT("1"), wxT("1"), wxT("0-9"));
        WriteConfigFile("search_pages.xml", XmlText(
            "<Pages>"
            "<Page><Value>Scan</Value>"
            "<GroupName><Value>Mode</Value>" + Item("SCNMOD", "COMBOBOX", "Scan mode") + "</GroupName>"
            "<GroupName><Value>Timing</Value>" + Item("SCNTMO", "RANGEEDIT", "Timeout") + "</GroupName></Page>"
            "<Page><Value>Beeper</Value><GroupName><Value>Beep</Value><langID>ID_GRP_BEEP</langID>" +
            Item("BEPPWR", "RADIO", "Power-up beep") + Item("BEPVOL", "COMBOBOX", "Volume") + "</GroupName></Page>"
            "<Page><Value>Power</Value>"
            "<GroupName><Value>Sleep</Value>" + Item("PWRSLP", "RADIO", "Sleep") + Item("PWRLED", "RADIO", "LED") + "</GroupName>"
            "<GroupName><Value>Compare</Value>" + Item("CMPDEF", "COMPAREDEFAULT", "Compare") + "</GroupName></Page>"
            "<Page><Value>Unlisted</Value>"
            "<GroupName><Value>G1</Value>" + Item("UNLONE", "EDIT", "One") + "</GroupName>"
            "<GroupName><Value>G2</Value>" + Item("UNLTWO", "EDIT", "Two") + "</GroupName></Page>"
            "</Pages>"));
        ASSERT_TRUE(object.description->Load(wxT("search_pages.xml")));
        // Captions are texts of the text table; without one the key is shown.
        WriteConfigFile("maincfg.xml", XmlText(R"(<MainCfg>
  <Other langID="Skipped" key="Power"/>
  <TabNode langID="Power settings" key="Power"/>
  <TabNode langID="Outer" key="Outer"><Any><Deeper langID="Scan first" key="Scan"/></Any></TabNode>
</MainCfg>)"));
        // Names Scan again with another caption, to show that the file read earlier keeps its
        // entry.
        WriteConfigFile("maincfgScanning.xml", XmlText(R"(<MainCfg><TabNode langID="Scan second" key="Scan"/></MainCfg>)"));
        search.m_commandObject = &object;
        search.Initialise(view);
    }
    CCmdNameXmlInfo* Setting(const wxChar* name) { return object.description->FindCommand(name); }
};

// Flattens a tree into one line for comparison: each node ends with a semicolon and its children
// stand in brackets before it, so A with the leaves B and C reads A(B;C;);.
wxString Texts(const std::vector<SearchTreeNode>& nodes) {
    wxString out;
    for (const SearchTreeNode& n : nodes) {
        out += n.text;
        if (!n.children.empty()) out += wxT("(") + Texts(n.children) + wxT(")");
        out += wxT(";");
    }
    return out;
}

}  // namespace

TEST_F(CommandSearch, CaptionsComeFromTheFirstFileThatNamesAKey) {
    // The Other element comes first and has the same key, but its caption is not taken, as it is
    // no TabNode.
    EXPECT_EQ(search.PageCaption(wxT("Power")), wxT("Power settings"));
    // This entry lies two levels inside the Outer node, so nested elements are searched at any
    // depth, whatever their tag.
    EXPECT_EQ(search.PageCaption(wxT("Scan")), wxT("Scan first"));
    EXPECT_EQ(search.PageCaption(wxT("Outer")), wxT("Outer"));
    // No file names this page, so its key serves as the caption.
    EXPECT_EQ(search.PageCaption(wxT("Unlisted")), wxT("Unlisted"));
    EXPECT_FALSE(search.LoadNavigationTexts(wxT("missing.xml")));
    EXPECT_FALSE(search.LoadNavigationTexts(wxT("../maincfg.xml")));
    EXPECT_EQ(CCmdSearchModel::NavigationFiles(true).front(), wxT("maincfg_rfid.xml"));
    EXPECT_EQ(CCmdSearchModel::NavigationFiles(false).size(), 9u);
}

TEST_F(CommandSearch, TheTreeListsPagesGroupsAndSettings) {
    // Pages by name; one group stands at the root, two or more under their page;
    // a group of action rows only is left out.
    ASSERT_EQ(view.roots.size(), 4u);
    // The Beeper page has a single group, so that group takes the page's place at the root.
    EXPECT_EQ(view.roots[0].text, wxT("Beep"));
    // A null item marks a page or group node. Just the leaves carry a setting.
    EXPECT_EQ(view.roots[0].item, nullptr);
    EXPECT_EQ(view.roots[0].children[1].item, Setting(wxT("BEPVOL")));
    // The Compare group is left out, yet Sleep still stands under its page: the page counts as
    // having two groups, whatever is shown of them. A leaf reads caption, underscore, command.
    EXPECT_EQ(Texts({view.roots[1]}), wxT("Power settings(Sleep(Sleep_PWRSLP;LED_PWRLED;););"));
    EXPECT_EQ(Texts({view.roots[2]}), wxT("Scan first(Mode(Scan mode_SCNMOD;);Timing(Timeout_SCNTMO;););"));
    EXPECT_EQ(view.roots[3].text, wxT("Unlisted"));
    for (const SearchTreeNode& root : view.roots) EXPECT_TRUE(root.bold);
    // The setting leads back to its page, which a search result needs in order to open it.
    EXPECT_EQ(Setting(wxT("PWRSLP"))->m_page, object.description->FindPage(wxT("Power")));
}

TEST_F(CommandSearch, TextsAreTrimmedUpperCasedAndMatchedNewestFirst) {
    view.text = wxT("  pwr ");
    search.Search(view);
    // The typed text becomes PWR and is found anywhere in a command, so BEPPWR matches too. Pages
    // are searched by name, Beeper before Power, and the insertion at the top turns the order
    // round. A row reads command in brackets, caption, underscore, group.
    EXPECT_EQ(view.RowTexts(), (std::vector<wxString>{wxT("(PWRLED)LED_Sleep"), wxT("(PWRSLP)Sleep_Sleep"),
                                                      wxT("(BEPPWR)Power-up beep_Beep")}));
    EXPECT_EQ(view.rows[0].item, Setting(wxT("PWRLED")));
    // Redrawing is switched off once and on once around the whole filling, not for each row.
    EXPECT_EQ(view.redraw, (std::vector<bool>{false, true}));
    EXPECT_EQ(view.text, wxT("  pwr "));  // the field keeps what was typed

    // Blanks only: nothing happens, the rows stay.
    view.text = wxT("   ");
    search.Search(view);
    EXPECT_EQ(view.rows.size(), 3u);
    // Still the one deletion of the first search, so blank text returns before the list is
    // cleared.
    EXPECT_EQ(view.deletions, 1);

    // Each row starts from the results of the one before, so an exact match of the list also shows
    // that old rows were removed. LED fits both the command and the caption of one setting and
    // still gives one row.
    struct Case { const wchar_t* typed; std::vector<wxString> found; } cases[] = {
        {L"vol", {wxT("(BEPVOL)Volume_Beep")}},
        {L"Volume", {wxT("(BEPVOL)Volume_Beep")}},        // captions compare without case
        {L"up bEEP", {wxT("(BEPPWR)Power-up beep_Beep")}},
        {L"LED", {wxT("(PWRLED)LED_Sleep")}},              // command and caption alike
        {L"cmpdef", {wxT("(CMPDEF)Compare_Compare")}},     // found, though not in the tree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.typed).utf8_string());
        view.text = c.typed;
        search.Search(view);
        EXPECT_EQ(view.RowTexts(), c.found);
    }
}

TEST_F(CommandSearch, TreeResultsAndActivation) {
    // A setting chosen in the tree searches for its command.
    search.OnTreeSelect(view, Setting(wxT("SCNTMO")));
    EXPECT_EQ(view.text, wxT("SCNTMO"));
    EXPECT_EQ(view.RowTexts(), std::vector<wxString>{wxT("(SCNTMO)Timeout_Timing")});
    // A page or group node changes nothing.
    search.OnTreeSelect(view, nullptr);
    EXPECT_EQ(view.text, wxT("SCNTMO"));
    EXPECT_EQ(view.rows.size(), 1u);

    search.OpenResult(view, view.rows[0].item);
    ASSERT_EQ(view.shown.size(), 1u);
    // The view is given the page's key and not its caption, which would be Scan first.
    EXPECT_EQ(view.shown[0].first, wxT("Scan"));
    EXPECT_EQ(view.shown[0].second, Setting(wxT("SCNTMO")));
    EXPECT_TRUE(view.hidden);

    view.hidden = false;
    // Leaving the search resets everything a later visit would see: the text, the rows and the
    // selected tree node.
    search.OnDeactivate(view);
    EXPECT_TRUE(view.text.empty());
    EXPECT_TRUE(view.rows.empty());
    EXPECT_TRUE(view.hidden);
    // Initialise does not select a node itself, so the single selection comes from the
    // deactivation.
    EXPECT_EQ(view.firstRootSelections, 1);

    // Without a command object there is nothing to find.
    CCmdSearchModel empty;
    EXPECT_TRUE(empty.BuildTree().empty());
    EXPECT_TRUE(empty.FindMatches(wxT("PWR")).empty());
    // SetUp wrote this file and the other model reads it, so the failure comes from the absent
    // command object.
    EXPECT_FALSE(empty.LoadNavigationTexts(wxT("maincfg.xml")));
}
