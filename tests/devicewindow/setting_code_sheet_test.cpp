// The texts of the current-settings sheet: map order, INTERF last, the
// data-format block whole, texts closed only between items, one MPCADD text a
// library set.
#include "connection/ConfigurationLibrary.h"
#include "description/CmdNameXmlInfo.h"
#include "devicewindow/SettingCodeSheet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the command map the sheet reads. The map holds raw pointers, so a Commands object must
// outlive every use of its map.
class Commands {
public:
    // Adding a name twice redirects the map to the newer item, while the older one stays owned but
    // can no longer be reached through the map.
    void Add(const wxString& name, const wxString& value, const wxString& type = wxT("COMBOBOX")) {
        auto item = std::make_unique<CCmdNameXmlInfo>();
        item->m_commandName = name;
        item->m_currentValue = value;
        item->m_controlType = type;
        map[name] = item.get();
        m_owned.push_back(std::move(item));
    }
    std::map<wxString, CCmdNameXmlInfo*> map;

private:
    // Each item has its own heap allocation, so the pointers in the map stay valid when this
    // vector grows.
    std::vector<std::unique_ptr<CCmdNameXmlInfo>> m_owned;
};

// A library whose sets are the given strings. IsChanged answers false for each, yet the first test
// expects a text for all three sets, so unchanged sets belong on the sheet too.
class Library : public IConfigurationLibrary {
public:
    bool IsEnabled() const override { return true; }
    int GetCount() const override { return static_cast<int>(sets.size()); }
    bool IsChanged(int) const override { return false; }
    // There is no bounds check: i must be below GetCount().
    wxString EncodeCurrent(int i) const override { return sets[i]; }
    wxString EncodeOriginal(int) const override { return wxString(); }
    wxString EncodeAll() const override { return wxString(); }
    bool ParseLibraryReply(const wxString&) override { return false; }
    void CommitValues(int) override {}
    std::vector<wxString> sets;
};

// The exclusion predicate that leaves nothing out; returning true for a name drops that command.
auto None = [](const wxString&) { return false; };

// Builds a data-format value of n rules. Rules(2, 3) gives "Data Format 0:AAA;" and "Data Format
// 1:AAA;", each followed by a line break; the sheet is expected to keep just the part after the
// colon.
wxString Rules(int n, int length) {
    wxString value;
    for (int i = 0; i < n; ++i) value << wxString::Format(wxT("Data Format %d:"), i) << wxString('A', length) << wxT(";\r\n");
    return value;
}

}  // namespace

TEST(SettingCodeSheetTexts, OrderExclusionsInterfLastAndLibrarySets) {
    Commands c;
    c.Add(wxT("INTERF"), wxT("2"));
    c.Add(wxT("BEPVOL"), wxT("1"));
    c.Add(wxT("SCNMOD"), wxT("0"));
    // The two trailing pieces are malformed rules; the expected text has a DFMSET for the two good
    // rules and nothing for these.
    c.Add(wxT("DFMSET"), Rules(2, 20) + wxT("short;Data:no colon far enough long text;"));
    c.Add(wxT("FACDEF"), wxT(""), wxT("BUTTON"));  // an action carries no setting
    c.Add(wxT("PSWORD"), wxT("secret"));
    Library library;
    library.sets = {wxT("0,A"), wxT("1,B"), wxT("2,C")};
    const std::vector<wxString> texts = SettingCodeSheetTexts(
        c.map, [](const wxString& n) { return n == wxT("PSWORD"); }, &library);
    // Fatal on a mismatch, because the lines below index the texts directly.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], wxT("@BEPVOL1;SCNMOD0;DFMCAL;DFMSET") + wxString('A', 20) + wxT(";DFMSET") +
                            wxString('A', 20) + wxT(";INTERF2;"));
    EXPECT_EQ(texts[1], wxT("@MPCADD0,A"));
    EXPECT_EQ(texts[2], wxT("@MPCADD1,B"));
    EXPECT_EQ(texts[3], wxT("@MPCADD2,C"));
    EXPECT_TRUE(SettingCodeSheetTexts({}, None, nullptr).empty());
}

TEST(SettingCodeSheetTexts, TextsCloseBetweenItemsAndKeepTheDataFormatBlockWhole) {
    struct Case {
        const char* what;
        int longValue;  // length of one long value, 0 for none
        int rules, ruleLength;
        // Each sum counts the leading '@', then name, value and ';' of every item. The long value
        // gives 466 for "@BEPVOL1;PREFIX...;" and 17 for "@SCNMOD0;INTERF0;". The block of 30
        // rules gives 1426: its own text exceeds 1024 because the block is not divided even then.
        std::vector<size_t> lengths;  // expected text lengths
    } cases[] = {
        // The long item closes its text right after it, never inside it.
        {"long value", 450, 0, 0, {1 + 7 + 1 + 6 + 450 + 1, 1 + 7 + 1 + 7 + 1}},
        // The block of 30 rules of 40 characters would push the text past 1024:
        // it starts a new text instead of being split.
        {"block", 0, 30, 40, {1 + 7 + 1 + 7 + 1, 1 + 7 + 30 * (6 + 40 + 1) + 7 + 1}},
        {"small block", 0, 3, 40, {1 + 7 + 1 + 7 + 1 + 7 + 3 * (6 + 40 + 1) + 7 + 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Commands c;
        c.Add(wxT("BEPVOL"), wxT("1"));
        if (k.longValue) c.Add(wxT("PREFIX"), wxString('X', k.longValue));
        c.Add(wxT("SCNMOD"), wxT("0"));
        if (k.rules) c.Add(wxT("DFMADD"), Rules(k.rules, k.ruleLength));
        // INTERF sorts before PREFIX and SCNMOD in the map, so finding it at the end shows that it
        // was moved there.
        c.Add(wxT("INTERF"), wxT("0"));
        const std::vector<wxString> texts = SettingCodeSheetTexts(c.map, None, nullptr);
        std::vector<size_t> lengths;
        for (const wxString& t : texts) lengths.push_back(t.length());
        EXPECT_EQ(lengths, k.lengths);
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(texts.back().EndsWith(wxT("INTERF0;")));
        if (k.rules) {
            int withBlock = 0;
            // DFMCAL opens the data-format block, so one text containing it means the block was
            // started once and not repeated after a split.
            for (const wxString& t : texts) withBlock += t.Contains(wxT("DFMCAL;")) ? 1 : 0;
            EXPECT_EQ(withBlock, 1);
        }
    }
}

TEST(SettingCodeSheetTexts, DateLinePadsTheMonthWithABlank) {
    // Only the month is padded with a blank; day, hour, minute and second are padded with zeros.
    EXPECT_EQ(SheetDateLine(wxDateTime(7, wxDateTime::May, 2024, 9, 3, 2)), wxT("Date Built: 2024- 5-07 09:03:02"));
}

TEST(SettingCodeSheetLayout, CodesOfOneSizeKeepTheClassicPlaces) {
    // Codes are placed at half their pixel size, 120 becoming 60, two to a row. The header takes
    // 125, so the first row starts at 225 and the third code wraps to 385, which is 60 plus a gap
    // of 100 further down.
    const SettingCodeSheetLayout l = LayOutSettingCodeSheet({{120, 120}, {120, 120}, {120, 120}}, 15);
    EXPECT_EQ(l.headerHeight, 3 * 15 + 80);
    EXPECT_EQ(l.width, 2 * 120 + 300);
    EXPECT_EQ(l.height, 125 + (120 + 100) * 2 + 100);
    EXPECT_EQ(l.codes, (std::vector<wxRect>{{100, 225, 60, 60}, {270, 225, 60, 60}, {100, 385, 60, 60}}));
    EXPECT_TRUE(LayOutSettingCodeSheet({}, 15).codes.empty());
}

// Placed from the first code's size alone, a larger later code would reach into
// the code beside it and the one below it.
TEST(SettingCodeSheetLayout, LargerLaterCodesNeverOverlapOrLeaveTheSheet) {
    // The larger code stands third, second, last and first in turn, so it meets different
    // neighbours. Every case needs at least three sizes, since the trace message reads sizes[2].
    const std::vector<std::vector<wxSize>> cases = {
        {{100, 100}, {100, 100}, {400, 400}, {100, 100}, {100, 100}},
        {{40, 40}, {360, 360}, {40, 40}, {200, 200}},
        {{80, 80}, {80, 80}, {80, 80}, {80, 80}, {600, 600}},
        {{300, 300}, {60, 60}, {60, 60}},
    };
    for (const std::vector<wxSize>& sizes : cases) {
        SCOPED_TRACE(::testing::PrintToString(sizes.size()) + " codes, third " + std::to_string(sizes[2].x));
        const SettingCodeSheetLayout l = LayOutSettingCodeSheet(sizes, 15);
        ASSERT_EQ(l.codes.size(), sizes.size());
        const wxRect sheet(0, 0, l.width, l.height);
        for (size_t i = 0; i < l.codes.size(); ++i) {
            EXPECT_EQ(l.codes[i].GetSize(), sizes[i] / 2);
            EXPECT_TRUE(sheet.Contains(l.codes[i])) << i;
            EXPECT_GE(l.codes[i].y, l.headerHeight) << i;
            // Starting at i + 1 checks each pair once and never compares a code with itself.
            for (size_t j = i + 1; j < l.codes.size(); ++j)
                EXPECT_FALSE(l.codes[i].Intersects(l.codes[j])) << i << " and " << j;
        }
    }
}
