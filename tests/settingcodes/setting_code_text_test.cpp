// The texts of setting codes built from changed setting items, chooser picks and
// typed commands.
#include "connection/ConfigurationLibrary.h"
#include "description/CmdNameXmlInfo.h"
#include "settingcodes/SettingCodeText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Items {
public:
    const CCmdNameXmlInfo* Add(const wxString& name, const wxString& value, const wxString& caption = wxString(),
                               const wxString& display = wxString(), const wxString& type = wxT("COMBOBOX")) {
        auto item = std::make_unique<CCmdNameXmlInfo>();
        item->m_commandName = name;
        item->m_currentValue = value;
        item->m_friendlyText = caption;
        item->m_displayText = display;
        item->m_controlType = type;
        m_owned.push_back(std::move(item));
        list.push_back(m_owned.back().get());
        return list.back();
    }
    std::vector<const CCmdNameXmlInfo*> list;

private:
    std::vector<std::unique_ptr<CCmdNameXmlInfo>> m_owned;
};

std::vector<wxString> CodesOf(const std::vector<SettingCode>& codes) {
    std::vector<wxString> out;
    for (const auto& c : codes) out.push_back(c.code);
    return out;
}

class FakeLibrary : public IConfigurationLibrary {
public:
    bool IsEnabled() const override { return true; }
    int GetCount() const override { return static_cast<int>(records.size()); }
    bool IsChanged(int i) const override { return changed[i]; }
    wxString EncodeCurrent(int i) const override { return records[i]; }
    wxString EncodeOriginal(int) const override { return wxString(); }
    wxString EncodeAll() const override { return wxString(); }
    bool ParseLibraryReply(const wxString&) override { return false; }
    void CommitValues(int) override {}
    std::vector<wxString> records;
    std::vector<bool> changed;
};

// A data-format value as the editor stores it: one "Data Format n:" line a rule.
const wxChar* const kTwoRules = wxT("Data Format 0:0A1B2C3D4E5F6;\r\nData Format 1:;\r\n");

}  // namespace

TEST(OneDimensionalCodes, ModeCodesFrameEveryItemWithItsCaption) {
    Items items;
    items.Add(wxT("BEPVOL"), wxT("2"), wxT("Volume"), wxT("High"));
    items.Add(wxT("SCNMOD"), wxT("0"), wxT("Mode"), wxT("Level"));
    const auto codes = OneDimensionalCodes(items.list, wxT("SETUPE"));
    EXPECT_EQ(CodesOf(codes),
              (std::vector<wxString>{wxT("@SETUPE1"), wxT("@BEPVOL2"), wxT("@SCNMOD0"), wxT("@SETUPE0")}));
    EXPECT_EQ(codes[0].caption, wxT("SETUPE1"));
    EXPECT_EQ(codes[1].caption, wxT("VolumeHigh"));
    EXPECT_EQ(codes[3].caption, wxT("SETUPE0"));
    // A device without a mode command and no changes: nothing at all.
    EXPECT_TRUE(OneDimensionalCodes({}, wxString()).empty());
    EXPECT_EQ(CodesOf(OneDimensionalCodes({}, wxT("SETUPN"))),
              (std::vector<wxString>{wxT("@SETUPN1"), wxT("@SETUPN0")}));
}

TEST(OneDimensionalCodes, DataFormatRulesBecomeDigitCodesAfterTheOtherItems) {
    Items items;
    items.Add(wxT("DFMSET"), kTwoRules);
    items.Add(wxT("BEPVOL"), wxT("2"));
    items.Add(wxT("dfmadd"), wxT("x"));  // a second data-format item is an ordinary one
    const auto codes = CodesOf(OneDimensionalCodes(items.list, wxT("SETUPE")));
    std::vector<wxString> expected = {wxT("@SETUPE1"), wxT("@BEPVOL2"), wxT("@dfmaddx"), wxT("@DFMSET")};
    for (wxChar c : wxString(wxT("0A1B2C3D4E5F6"))) expected.push_back(wxString(wxT("@DIGIT")) + c);
    expected.push_back(wxT("@DIGSAV"));
    expected.push_back(wxT("@SETUPE0"));
    EXPECT_EQ(codes, expected);
}

TEST(OneDimensionalCodes, RuleTokensTable) {
    struct Case {
        const wxChar* value;
        std::vector<wxString> digits;  // the codes between @DFMSET and @DIGSAV; empty: no rule coded
    };
    const Case cases[] = {
        // 25 characters in all: skipped; 26: used.
        {wxT("Data Format 0:0123456789A"), {}},
        {wxT("Data Format 0:0123456789AB"),
         {wxT("0"), wxT("1"), wxT("2"), wxT("3"), wxT("4"), wxT("5"), wxT("6"), wxT("7"), wxT("8"), wxT("9"), wxT("A"),
          wxT("B")}},
        // Lower-case hexadecimal is coded upper-case; spaces and other letters give no code.
        {wxT("Data Format 0:ab cd ef gh 01 zz"),
         {wxT("A"), wxT("B"), wxT("C"), wxT("D"), wxT("E"), wxT("F"), wxT("0"), wxT("1")}},
        // The first ':' stands before index 11: not a rule line.
        {wxT("Rule:0123456789ABCDEF0123456789"), {}},
    };
    for (const Case& c : cases) {
        Items items;
        items.Add(wxT("DFMSET"), c.value);
        const auto codes = CodesOf(OneDimensionalCodes(items.list, wxString()));
        std::vector<wxString> expected;
        if (!c.digits.empty()) {
            expected.push_back(wxT("@DFMSET"));
            for (const auto& d : c.digits) expected.push_back(wxT("@DIGIT") + d);
            expected.push_back(wxT("@DIGSAV"));
        }
        EXPECT_EQ(codes, expected) << c.value;
    }
}

TEST(TypedCommandCode, PrefixesPlainCommandsOnly) {
    EXPECT_EQ(TypedCommandCode(wxT("QRYPDN")), wxT("@QRYPDN"));
    EXPECT_EQ(TypedCommandCode(wxT("#BEPVOL1")), wxT("#BEPVOL1"));
    EXPECT_EQ(TypedCommandCode(wxT("@BEPVOL1")), wxT("@BEPVOL1"));
    EXPECT_EQ(TypedCommandCode(wxString()), wxString());
}

TEST(TwoDimensionalText, ChangedItemsRulesAndLibrary) {
    Items items;
    items.Add(wxT("BEPVOL"), wxT("2"));
    items.Add(wxT("SCNMOD"), wxT("0"));
    TwoDimensionalCode two = TwoDimensionalChangesCode(items.list, nullptr);
    EXPECT_EQ(two.text, wxT("@BEPVOL2;SCNMOD0;"));
    EXPECT_TRUE(two.render);
    EXPECT_EQ(two.itemSize, 32);

    Items rules;
    rules.Add(wxT("DFMSET"), wxT("Data Format 0:0123456789ABCDEF;\r\nData Format 1:FEDCBA9876543210;\r\n"));
    rules.Add(wxT("BEPVOL"), wxT("2"));
    rules.Add(wxT("DFMADD"), wxT("7"));
    EXPECT_EQ(TwoDimensionalChangesCode(rules.list, nullptr).text,
              wxT("@BEPVOL2;DFMADD7;DFMCAL;DFMSET0123456789ABCDEF;DFMSETFEDCBA9876543210;"));

    // Nothing changed: nothing to code.
    EXPECT_FALSE(TwoDimensionalChangesCode({}, nullptr).render);

    FakeLibrary library;
    library.records = {wxT("A1"), wxT("B2"), wxT("C3"), wxT("D4")};
    library.changed = {true, false, true, true};
    two = TwoDimensionalChangesCode({}, &library);
    EXPECT_EQ(two.text, wxT("@MPCADDA1;MPCADDC3;MPCADDD4;"));
    EXPECT_TRUE(two.render);

    // Over 1000 characters: the library stops after the part that passes it, and
    // the symbol is drawn at 64 pixels.
    Items big;
    big.Add(wxT("PREFIX"), wxString(wxT('x'), 980));
    library.records = {wxString(wxT('y'), 30), wxT("B2"), wxT("C3"), wxT("D4")};
    two = TwoDimensionalChangesCode(big.list, &library);
    EXPECT_TRUE(two.text.EndsWith(wxString(wxT('y'), 30) + wxT(";")));
    EXPECT_EQ(two.itemSize, 64);
    Items exact;
    exact.Add(wxT("P"), wxString(wxT('x'), 1000 - 3));  // "@" + "P" + value + ";" = 1000
    EXPECT_EQ(TwoDimensionalChangesCode(exact.list, nullptr).itemSize, 32);
}

TEST(Chooser, HidesActionTypesAndLimitsTheChosenText) {
    Items items;
    items.Add(wxT("BEPVOL"), wxT("2"), wxT("Volume"));
    for (const wxChar* type :
         {wxT("COMMANDCENTER"), wxT("CREATEBARCODE"), wxT("COMPAREDEFAULT"), wxT("COMPAREXML"), wxT("IMAGE")})
        items.Add(wxString(wxT("ACT")) + type, wxT(""), wxT("Action"), wxString(), type);
    std::map<wxString, CCmdNameXmlInfo*> commands;
    for (const CCmdNameXmlInfo* i : items.list) commands[i->m_commandName] = const_cast<CCmdNameXmlInfo*>(i);
    const auto rows = ChooserRows(commands);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, wxT("Volume(BEPVOL)"));

    Items chosen;
    chosen.Add(wxT("BEPVOL"), wxT("2"));
    chosen.Add(wxT("PREFIX"), wxString(wxT('x'), 1024 - 8 - 7));  // "BEPVOL2;" + "PREFIX" + value + ";"
    wxString text = ChosenCommandsText(chosen.list);
    EXPECT_EQ(text.length(), 1024u);
    EXPECT_TRUE(ChosenTextFits(text));
    chosen.Add(wxT("Q"), wxString());  // "Q;" pushes it over
    text = ChosenCommandsText(chosen.list);
    EXPECT_FALSE(ChosenTextFits(text));
    EXPECT_TRUE(ChosenCommandsText({}).empty());
}

TEST(OemText, ConvertsWholeTextsOrRefusesThem) {
    std::string out;
    // The OEM page of the test environment is 936: Chinese texts of any length
    // convert in full.
    const wxString chinese = wxString(wxT('\u8BBE'), 2000);
    ASSERT_TRUE(ToOemText(chinese, out));
    EXPECT_EQ(out.size(), 4000u);
    EXPECT_FALSE(ToOemText(wxT("@PREFIX\u0E01"), out));  // Thai has no form in 936
    EXPECT_TRUE(out.empty());
}
