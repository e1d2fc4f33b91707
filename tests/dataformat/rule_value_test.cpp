// Rule texts and the device value: composing, reading back, the kept rules the
// reader cannot take, the header-blank comparison and the symbology list.
#include "dataformat/model/DataFormatValue.h"
#include "shell/FormatCommandKinds.h"
#include "shell/Utilities.h"

#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

const SymbologyList kList = {{wxT("All Symbologies"), wxT("999")}, {wxT("Codabar"), wxT("5")},
                             {wxT("Code 128"), wxT("1")}, {wxT("Big"), wxT("102")}};

const wxString kEmpty = kEmptyDataFormatValue;

CDataFormatRule Rule(int format, int symbology, unsigned length, const wxString& commands) {
    CDataFormatRule r;
    r.format = format;
    r.symbology = symbology;
    r.length = length;
    r.commands = commands;
    return r;
}

wxString Compose(const std::vector<CDataFormatRule>& rules) {
    std::vector<const CDataFormatRule*> pointers;
    for (const auto& r : rules) pointers.push_back(&r);
    return ComposeDataFormatValue(pointers, kList);
}

wxString RoundTrip(const wxString& value, bool addMode) { return Compose(ReadDataFormatRules(value, addMode, kList)); }

}  // namespace

TEST(DataFormatValue, RuleTexts) {
    EXPECT_EQ(Rule(1, 0, 9999, wxT("F10D")).GetRuleText(kList), wxT("16999999" "9999F10D"));
    EXPECT_EQ(Rule(0, 1, 7, wxT("B3")).GetRuleText(kList), wxT("06999005" "0007B3"));
    EXPECT_EQ(Rule(2, 3, 12, wxT("B3")).GetRuleText(kList), wxT("26999102" "0012B3"));
    EXPECT_EQ(Rule(1, 1, 7, wxString()).GetRuleText(kList), wxString());

    CDataFormatRule r;
    r.ParseRuleText(wxT("369990050007B3"), true, kList);
    EXPECT_EQ(r.format, 3);
    EXPECT_EQ(r.symbology, 1);
    EXPECT_EQ(r.length, 7u);
    EXPECT_EQ(r.commands, wxT("B3"));
    r.ParseRuleText(wxT("069997770012F7"), true, kList);
    EXPECT_EQ(r.format, 0);
    EXPECT_EQ(r.symbology, 0);
    EXPECT_EQ(r.length, 12u);
    CDataFormatRule set;
    set.ParseRuleText(wxT("369990050007B3"), false, kList);
    EXPECT_EQ(set.format, 0);
    EXPECT_EQ(set.commands, wxT("B3"));
    CDataFormatRule shortRule = Rule(2, 1, 5, wxT("B3"));
    shortRule.ParseRuleText(wxT("06999005000"), true, kList);
    EXPECT_EQ(shortRule.commands, wxString());
    EXPECT_EQ(shortRule.length, 9999u);
    EXPECT_EQ(shortRule.symbology, 0);
    EXPECT_EQ(shortRule.format, 2);
    CDataFormatRule bad = Rule(1, 1, 5, wxT("B3"));
    EXPECT_FALSE(bad.ReadRuleText(wxT("0699900500x7B3"), true, kList));
    EXPECT_EQ(bad.commands, wxT("B3"));
    EXPECT_EQ(bad.length, 5u);
}

TEST(DataFormatValue, ComposesBlocksInListOrder) {
    EXPECT_EQ(Compose({}), kEmpty);
    EXPECT_EQ(Compose({Rule(1, 0, 9999, wxString())}), kEmpty);
    EXPECT_EQ(Compose({Rule(2, 0, 1, wxT("B3")), Rule(0, 0, 2, wxT("B4")), Rule(2, 0, 3, wxT("F7"))}),
              wxT("Data Format 0:069999990002B4;\r\nData Format 1:;\r\nData Format 2:269999990001B3|"
                  "269999990003F7;\r\nData Format 3:;\r\n"));
    EXPECT_EQ(Compose({Rule(4, 0, 1, wxT("B3"))}), kEmpty);
}

TEST(DataFormatValue, ReadsBlocksAndRules) {
    struct Case {
        const char* name;
        wxString value;
        bool addMode;
        size_t rules;
        wxString composed;
    } cases[] = {
        {"one 12-character rule keeps its block", wxT("Data Format 1:169999990001;"), true, 1, kEmpty},
        {"a bare header is ignored", wxT("Data Format 1:;"), true, 0, kEmpty},
        {"header without the blank", wxT("Data Format0:069999990001B3;"), true, 1,
         wxT("Data Format 0:069999990001B3;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n")},
        {"block digit 4 is read", wxT("Data Format 4:169999990001B3;"), true, 1,
         wxT("Data Format 0:;\r\nData Format 1:169999990001B3;\r\nData Format 2:;\r\nData Format 3:;\r\n")},
        {"DFMSET shows later blocks as format 0", wxT("Data Format 2:269999990001B3|069999990002B4;"), false, 2,
         wxT("Data Format 0:069999990001B3|069999990002B4;\r\nData Format 1:;\r\nData Format 2:;\r\n"
             "Data Format 3:;\r\n")},
        {"three rules", wxT("Data Format 0:069999990001B3|069990050002B4;\r\nData Format 3:369991020003F7;\r\n"), true,
         3,
         wxT("Data Format 0:069999990001B3|069990050002B4;\r\nData Format 1:;\r\nData Format 2:;\r\n"
             "Data Format 3:369991020003F7;\r\n")},
        {"colon too early", wxT("Data 0:069999990001B3B3B3B3B3B3;"), true, 0, kEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rules = ReadDataFormatRules(c.value, c.addMode, kList);
        EXPECT_EQ(rules.size(), c.rules);
        EXPECT_EQ(Compose(rules), c.composed);
    }
    // DFMSET: the format digit of the rule text is not read.
    auto set = ReadDataFormatRules(wxT("Data Format 2:269999990001B3;"), false, kList);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].format, 0);
}

TEST(DataFormatValue, KeepsRulesTheReaderCannotTakeInTheirBlock) {
    // A format digit above 3 and a length that is no number: opening and saving
    // the editor without edits must give the device its value back.
    const wxString value =
        wxT("Data Format 0:069999990001B3|569999990007F7;\r\nData Format 1:;\r\nData Format 2:2699999900x1B4;\r\n"
            "Data Format 3:;\r\n");
    auto rules = ReadDataFormatRules(value, true, kList);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[1].length, 7u);
    EXPECT_EQ(rules[1].commands, wxString());
    EXPECT_EQ(Compose(rules), value);
    // Once edited the rule is composed from its fields again.
    rules[1].ForgetKept();
    EXPECT_EQ(Compose(rules), wxT("Data Format 0:069999990001B3;\r\nData Format 1:;\r\nData Format 2:2699999900x1B4;\r\n"
                                  "Data Format 3:;\r\n"));
}

TEST(DataFormatValue, HeaderBlankComparison) {
    const wxString composed = wxT("Data Format 0:069999990001B3;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n");
    EXPECT_TRUE(IsSameDataFormatValue(composed, composed));
    EXPECT_TRUE(IsSameDataFormatValue(composed, DataFormatCompareValue(composed)));
    EXPECT_EQ(DataFormatCompareValue(composed).Left(14), wxT("Data Format0:0"));
    EXPECT_FALSE(IsSameDataFormatValue(composed, kEmpty));
}

TEST(DataFormatValue, WellFormedValuesRoundTrip) {
    const wxString add[] = {
        kEmpty,
        wxT("Data Format 0:069999990001B3;\r\nData Format 1:169990019999F10DB3E905F7;\r\nData Format 2:;\r\n"
            "Data Format 3:369991020123BA010241420143|369990050000EF0200;\r\n"),
        wxT("Data Format 0:;\r\nData Format 1:;\r\nData Format 2:269990010012B5020004E004;\r\nData Format 3:;\r\n"),
    };
    for (const auto& v : add) EXPECT_EQ(RoundTrip(v, true), v);
    const wxString set[] = {
        kEmpty,
        wxT("Data Format 0:069999990001B3|069990050002F20541;\r\nData Format 1:;\r\nData Format 2:;\r\n"
            "Data Format 3:;\r\n"),
    };
    for (const auto& v : set) EXPECT_EQ(RoundTrip(v, false), v);
}

namespace {

wxString RandomCommand(std::mt19937& rng) {
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto hex = [&](int bytes) {
        wxString out;
        for (int i = 0; i < bytes; ++i) out += wxString::Format(wxT("%02X"), pick(256));
        return out;
    };
    const auto& info = FormatCommandKinds()[size_t(pick(kFormatCommandCount))];
    wxString c = wxString::FromUTF8(info.code);
    switch (info.kind) {
        case FormatCommandKind::OneByte: return c + hex(1);
        case FormatCommandKind::TwoBytes: return c + hex(2);
        case FormatCommandKind::CountAndByte: return c + wxString::Format(wxT("%02d"), pick(100)) + hex(1);
        case FormatCommandKind::ByteAndCount: return c + hex(1) + wxString::Format(wxT("%02d"), pick(100));
        case FormatCommandKind::Number:
            return c + wxString::Format(wxT("%0*d"), info.digits, pick(info.maximum + 1));
        case FormatCommandKind::None: return c;
        case FormatCommandKind::String: {
            const int n = pick(6);
            return c + wxString::Format(wxT("%04d"), n) + hex(n);
        }
        case FormatCommandKind::CharacterList: {
            const int n = pick(16);
            return c + wxString::Format(wxT("%02d"), n) + hex(n);
        }
        case FormatCommandKind::StringReplacement: {
            const int n = 1 + pick(4), m = pick(4);
            return c + wxString::Format(wxT("%02d%02d"), pick(100), n) + hex(n) + wxString::Format(wxT("%02d"), m) +
                   hex(m);
        }
        case FormatCommandKind::KeyStrokes: {
            const int k = pick(4);
            return c + wxString::Format(wxT("%02d"), k) + hex(2 * k);
        }
    }
    return c;
}

}  // namespace

TEST(DataFormatValue, RandomRuleListsRoundTrip) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const bool addMode = seed % 2 == 0;
        std::vector<CDataFormatRule> rules;
        const int count = int(rng() % 8);
        for (int i = 0; i < count; ++i) {
            wxString commands;
            const int n = 1 + int(rng() % 5);
            for (int j = 0; j < n; ++j) commands += RandomCommand(rng);
            std::vector<wxString> split;
            ASSERT_TRUE(SplitFormatCommands(commands, split)) << commands;
            rules.push_back(Rule(addMode ? int(rng() % 4) : 0, int(rng() % kList.size()), rng() % 10000, commands));
        }
        const wxString value = Compose(rules);
        EXPECT_EQ(RoundTrip(value, addMode), value);
    }
}

TEST(DataFormatValue, SymbologyList) {
    const std::string dir = testenv::MakeTempDir("symbologies");
    struct Case {
        const char* name;
        const char* content;
        std::vector<const char*> values;
    } cases[] = {
        {"missing file", nullptr, {"999"}},
        {"wrong root", "<other><Symbologies><node value=\"5\" name=\"x\"/></Symbologies></other>", {"999"}},
        {"later Symbologies element",
         "<setting><Other/><Symbologies><node value=\"5\" name=\"Codabar\"/><x/><node name=\"NoValue\"/>"
         "<node value=\"1234\" name=\"TooLong\"/></Symbologies></setting>",
         {"999", "5", ""}},
        {"malformed", "<setting><Symbologies>", {"999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/Symbologies.xml";
        std::remove(path.c_str());
        if (c.content) std::ofstream(path) << c.content;
        const SymbologyList list = LoadSymbologyList(wxString::FromUTF8(path));
        ASSERT_EQ(list.size(), c.values.size());
        EXPECT_EQ(list[0].name, wxT("All Symbologies"));
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].value, wxString::FromUTF8(c.values[i]));
    }
}
