// The rules of the library grid's pop-up cells without a display: what the LED
// cell shows, how a pop-up's edit is kept or put back and what then reaches the
// device, where the pop-up goes, and the one-at-a-time end of in-place edits.
#include "pages/library/LibraryViewModel.h"
#include "pages/library/MultipleConfiguration.h"

#define LIBRARY_TEST_SUPPORT_COMMAND_OBJECT
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace {

using configrecord::RecordValues;

wxString LedRecord(int number, const wxChar* name, const wxChar* led) {
    RecordValues v;
    v.number = number;
    v.name = name;
    v.enabled = true;
    v.retry = 3;
    v.commands = {{wxT("LEDSTA"), led}, {wxT("BEPVOL"), wxT("1")}};
    return configrecord::Encode(v);
}

struct PopupCells : testing::Test {
    CLibraryObject object;
    CMultipleConfigurationMnt& lib = object.library;
    CRecordingQueue device;

    void SetUp() override {
        g_currentConfigIndex = kCurrentSettingsIndex;
        object.undo.SetDeviceWindow(&device);
        object.undo.SetDeviceQueueEnabled(true);
        lib.SetCommandObject(&object, &object.undo);
        lib.LoadConfigurations(configrecord::JoinLibrary({LedRecord(0, wxT("Line"), wxT("2")),
                                                           LedRecord(1, wxT("Belt"), wxT("14"))}));
        AddRecord(object, wxT("LEDSTA"), wxT("2"), wxT("14"), wxT("0|1|2|6|14"));
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("1"), wxT("0-2"));
        ASSERT_TRUE(LoadPage(object, {
            CommandXml("LEDSTA", "LED", "<SettingsList>0:Upper|1:Lower|2:Upper and lower|6:Three|14:All</SettingsList>"),
            CommandXml("BEPVOL", "COMBOBOX", "<SettingsList>0:Low|1:Medium|2:High</SettingsList>"),
        }));
        lib.ClassifyAllItems();
    }
    CCmdNameXmlInfo& Led(int set) { return *lib.GetConfiguration(set)->FindItem(wxT("LEDSTA")); }
};

TEST_F(PopupCells, LedCellShowsTheValueItself) {
    struct Case {
        const wxChar* value;
        const wxChar* text;
        int mode;
    } cases[] = {{wxT("2"), wxT("2"), 2}, {wxT("14"), wxT("14"), 14}, {wxT("5"), wxT("5"), 5}, {wxT(""), wxT(""), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        Led(0).SetValue(c.value);
        EXPECT_EQ(libraryview::CellText(lib, &Led(0)), wxString(c.text));
        EXPECT_EQ(libraryview::LedModeOf(Led(0)), c.mode);
    }
}

// What the pop-up wrote stays only on OK, and the set is sent once for a value
// that differs from what the device or the last send holds.
TEST_F(PopupCells, PopupEditIsKeptOnOkAndSentOnlyWhenChanged) {
    libraryview::CLibraryViewModel view(&lib);
    struct Case {
        const char* what;
        const wxChar* panel;  // what the panel writes while open (null: nothing)
        bool ok;
        const wxChar* kept;
        size_t sends;  // sends so far
    } cases[] = {
        {"cancelled after a click", wxT("6"), false, wxT("2"), 0},
        {"confirmed without a click", nullptr, true, wxT("2"), 0},
        {"confirmed after a click", wxT("6"), true, wxT("6"), 1},
        {"confirmed again, same value", wxT("6"), true, wxT("6"), 1},
        {"confirmed back to the device's value", wxT("2"), true, wxT("2"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString textBefore = Led(0).m_displayText;
        const bool confirmed = libraryview::EditInPopup(Led(0), [&] {
            if (c.panel) Led(0).SetValue(c.panel, wxString(wxT("panel text")));
            return c.ok;
        });
        EXPECT_EQ(confirmed, c.ok);
        EXPECT_EQ(Led(0).m_currentValue, wxString(c.kept));
        if (!c.ok) {
            EXPECT_EQ(Led(0).m_displayText, textBefore);
        }
        // The cell tells the view after OK (3342), which sends the set.
        if (confirmed) view.ItemChanged(1, &Led(0));
        ASSERT_EQ(device.texts.size(), c.sends);
    }
    RecordValues sent;
    ASSERT_TRUE(configrecord::Decode(device.texts[0].Mid(7), sent));
    EXPECT_EQ(sent.name, wxT("Line"));
    EXPECT_EQ(sent.commands[0], std::make_pair(wxString(wxT("LEDSTA")), wxString(wxT("6"))));
    EXPECT_EQ(Led(1).m_currentValue, wxT("14")) << "the other set is untouched";
}

TEST(PopupGeometry, SizePlaceAndLayout) {
    EXPECT_EQ(libraryview::PopupSize(libraryview::LedPopupContentSize()), wxSize(240, 198));
    const wxRect screen(0, 0, 1280, 1024);
    struct Place {
        wxPoint cell;
        wxSize size;
        wxPoint at;
    } places[] = {
        {{300, 200}, {240, 198}, {300, 200}},    // fits at the cell
        {{1200, 200}, {240, 198}, {1040, 200}},  // moved left to fit
        {{300, 900}, {240, 198}, {300, 826}},    // not below: up to the screen's bottom
        {{1270, 1000}, {400, 260}, {880, 764}},  // both
    };
    for (const Place& p : places)
        EXPECT_EQ(libraryview::PopupPosition(p.cell, p.size, screen), p.at) << p.cell.x << "," << p.cell.y;

    const libraryview::PopupLayout layout = libraryview::LayoutPopup({240, 198});
    EXPECT_EQ(layout.content, wxRect(16, 0, 224, 164));
    EXPECT_EQ(layout.ok, wxRect(120, 168, 100, 22));

    struct Prepro {
        int screen, groups, row, strip;
        wxSize content;
    } prepro[] = {
        {1440, 1, 24, 0, {400, 156}},
        {1920, 2, 24, 30, {400, 186}},
        {2880, 0, 24, 0, {800, 230}},
    };
    for (const Prepro& p : prepro)
        EXPECT_EQ(libraryview::PreproPopupContentSize(p.screen, p.groups, p.row, p.strip), p.content) << p.screen;
}

TEST(EndEditGuard, OneEndAtATime) {
    {
        const libraryview::CEndEditGuard first;
        ASSERT_TRUE(first.Entered());
        const libraryview::CEndEditGuard second;  // the focus moved while the first ran
        EXPECT_FALSE(second.Entered());
    }
    const libraryview::CEndEditGuard next;
    EXPECT_TRUE(next.Entered()) << "the guard is free again once the first end is done";
}

}  // namespace
