// The OCR setting values without windows: the hexadecimal text coding and its
// single-byte filter, the comparison-output value and editor rules, the
// character-set table with its typing rules, and the line rules.
#include "controls/model/OcrValues.h"

#include "platform/CodePage.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Rows of the comparison editor as "number:data:separator" joined by ",".
std::string RowsOf(const OcrCompareModel& m) {
    std::string out;
    for (const OcrCompareRow& r : m.Rows()) {
        if (!out.empty()) out += ",";
        out += (r.number + wxT(":") + r.data + wxT(":") + r.separator).utf8_string();
    }
    return out;
}

TEST(OcrTextCoding, HexOfTheBytesAndBack) {
    struct Case { const wchar_t* text; const wchar_t* hex; } cases[] = {
        {L"", L""}, {L";", L"3B"}, {L"OK", L"4F4B"}, {L"a|Z", L"617C5A"}, {L"\r\n", L"0D0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        EXPECT_EQ(EncodeOcrText(c.text), c.hex);
        EXPECT_EQ(DecodeOcrText(c.hex), c.text);
    }
    // Lower-case digits read as well; a trailing odd digit is no byte.
    EXPECT_EQ(DecodeOcrText(wxT("4f4b4")), wxT("OK"));
}

TEST(OcrTextCoding, SingleByteFilter) {
    struct Case { wchar_t c; bool removed; } cases[] = {
        {L'A', false}, {0xE9, false}, {0xFF, false},
        {0x100, false},   // above 255 but its low byte is zero
        {0x101, true},    {0x4E00, true}, {0x4E2D, true}, {0x9FBB, true},
        {0x9F00, true},   // low byte zero, but inside the CJK block
        {0x9FBC, true},   // past the block, low byte not zero
        {0x3000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SingleByteFilterRemoves(wxUniChar(c.c)), c.removed) << std::hex << int(c.c);
    EXPECT_EQ(FilterSingleByte(wxString(L"A中B\u00e9C\u0101")), wxString(L"AB\u00e9C"));
}

// With an ANSI page whose OEM page differs (1252 with 437), a text with
// non-ASCII characters must come back as it went. The page is fixed for a whole
// process, so the test runs itself again with that page.
TEST(OcrTextCoding, WesternTextsRoundTripWhereThePagesDiffer) {
    const char* page = std::getenv("VENDRIX_CODEPAGE");
    if (!page || std::strcmp(page, "1252") != 0) {
        platform::SpawnOptions options;
        options.extraEnv = {"VENDRIX_CODEPAGE=1252"};
        const auto rc = platform::RunProcess("/proc/self/exe",
                                             {"--gtest_filter=OcrTextCoding.WesternTextsRoundTripWhereThePagesDiffer"},
                                             120000, options);
        ASSERT_TRUE(rc.has_value());
        EXPECT_EQ(*rc, 0);
        return;
    }
    ASSERT_EQ(platform::AnsiCodePage(), 1252);
    ASSERT_EQ(platform::OemCodePage(), 437);
    const wxString text(L"caf\u00e9 Stra\u00dfe Espa\u00f1a");
    // The OEM page's bytes: é 82, ß E1, ñ A4.
    EXPECT_EQ(EncodeOcrText(wxString(L"\u00e9\u00df\u00f1")), wxT("82E1A4"));
    EXPECT_EQ(DecodeOcrText(EncodeOcrText(text)), text);
    OcrCompareModel m;
    m.SetOkText(text);
    m.Add(4, text);
    OcrCompareModel back;
    back.Open(wxString(), m.ComposeValue());
    EXPECT_EQ(back.okText, text);
    ASSERT_EQ(back.Rows().size(), 1u);
    EXPECT_EQ(back.Rows()[0].data, text);
    EXPECT_EQ(ParseOcrCharsets(ComposeOcrCharsets({{wxT("e"), text}}))[0].characters, text);
    EXPECT_EQ(ParseOcrLineRules(ComposeOcrLineRules({{2, text}}))[0].text, text);
}

TEST(OcrCompareValue, ReadAndWrittenByteForByte) {
    const wxString value = wxT("3BZA4F4BZB4E47ZC3ZD0ZE0YA1ZE0YB4ZE4142YE");
    OcrCompareModel m;
    m.Open(wxString(), value);
    EXPECT_EQ(m.separator, wxT(";"));
    EXPECT_EQ(m.okText, wxT("OK"));
    EXPECT_EQ(m.ngText, wxT("NG"));
    EXPECT_EQ(RowsOf(m), "1:比对结果:;,2:条码结果:;,3:AB:");
    EXPECT_EQ(m.ComposeValue(), value);

    // Built through the editor's own steps, the same value.
    OcrCompareModel built;
    built.Open(wxString(), wxString());
    EXPECT_EQ(built.ComposeValue(), wxT("3BZA4F4BZB4E47ZC0ZD"));
    ASSERT_EQ(built.Add(0, wxString()), OcrCompareModel::AddResult::Added);
    ASSERT_EQ(built.Add(1, wxString()), OcrCompareModel::AddResult::Added);
    EXPECT_EQ(built.Add(4, wxString()), OcrCompareModel::AddResult::EmptyCustom);
    ASSERT_EQ(built.Add(4, wxT("AB")), OcrCompareModel::AddResult::Added);
    EXPECT_EQ(built.ComposeValue(), value);
}

TEST(OcrCompareValue, BrokenValuesReadAsFarAsTheyGo) {
    struct Case { const wchar_t* value; const wchar_t* sep; const wchar_t* ok; const wchar_t* ng; const char* rows; } cases[] = {
        {L"2CZA", L",", L"OK", L"NG", ""},                              // stops after the separator
        {L"2CZA41ZB", L",", L"A", L"NG", ""},
        {L"2CZA41ZB42ZC0ZE0YA", L",", L"A", L"B", ""},                  // no ZD: no items
        {L"3BZA4F4BZB4E47ZC2ZD0ZE0YA9ZE0YB1ZE0YB", L";", L"OK", L"NG", "1:比对结果:"},  // unknown kind 9
        {L"3BZA4F4BZB4E47ZC2ZD3ZE0YD4ZE41", L";", L"OK", L"NG", "1:\\r\\n:"},           // custom without its tag
        {L"3BZA4F4BZB4E47ZC1ZD2ZE0YC", L";", L"OK", L"NG", "1:OCR结果:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        OcrCompareModel m;
        m.Open(wxString(), c.value);
        EXPECT_EQ(m.separator, c.sep);
        EXPECT_EQ(m.okText, c.ok);
        EXPECT_EQ(m.ngText, c.ng);
        EXPECT_EQ(RowsOf(m), c.rows);
    }
}

TEST(OcrCompareEditor, RangeLimitsAddingAndDeleting) {
    struct Case { const wchar_t* range; int min, max; } cases[] = {
        {L"", 0, 16},
        {L"1ZA31ZB31ZC2-10ZD0-4ZE", 2, 10},
        {L"1ZA31ZB31ZC2-10ZD", 0, 16},   // no ZE: defaults
        {L"1ZA31ZB31ZCZD0-4ZE", 0, 16},   // nothing between ZC and ZD
        {L"ZC3ZDZE", 3, 16},              // no second number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.range).utf8_string());
        OcrCompareModel m;
        m.ReadRange(c.range);
        EXPECT_EQ(m.minItems, c.min);
        EXPECT_EQ(m.maxItems, c.max);
    }

    OcrCompareModel m;
    m.Open(wxT("1ZA31ZB31ZC2-10ZD0-4ZE"), wxString());
    for (int i = 0; i < 10; ++i) ASSERT_EQ(m.Add(3, wxString()), OcrCompareModel::AddResult::Added);
    EXPECT_FALSE(m.CanAdd());
    EXPECT_EQ(m.Add(3, wxString()), OcrCompareModel::AddResult::Full);
    EXPECT_FALSE(m.CanDelete(0));
    EXPECT_FALSE(m.CanDelete(1));
    EXPECT_TRUE(m.CanDelete(2));
    EXPECT_EQ(m.Delete(9), 8);  // the last one gone: the new last is selected
    EXPECT_TRUE(m.CanAdd());
    EXPECT_EQ(m.Delete(20), -1);
}

TEST(OcrCompareEditor, UniqueKindsLeaveTheListWhileUsed) {
    OcrCompareModel m;
    m.Open(wxString(), wxString());
    EXPECT_EQ(m.RefillKinds(), (std::vector<int>{0, 1, 2, 3, 4}));
    m.Add(2, wxString());
    m.Add(0, wxString());
    EXPECT_EQ(m.RefillKinds(), (std::vector<int>{1, 3, 4}));
    // Line breaks and custom texts stay and repeat.
    m.Add(3, wxString());
    m.Add(3, wxString());
    m.Add(4, wxT("x"));
    m.Add(4, wxT("y"));
    EXPECT_EQ(m.RefillKinds(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(m.Rows().size(), 6u);
    EXPECT_EQ(m.Delete(0), 0);  // the OCR result goes and comes back
    EXPECT_EQ(m.RefillKinds(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(RowsOf(m), "1:比对结果:;,2:\\r\\n:,3:\\r\\n:,4:x:;,5:y:");

    // The entry to select after a refill.
    EXPECT_EQ(OcrCompareModel::ChooseKindEntry({1, 3, 4}, 3, 0), 1);  // the remembered kind
    EXPECT_EQ(OcrCompareModel::ChooseKindEntry({1, 3, 4}, 2, 1), 1);  // gone: the old position
    EXPECT_EQ(OcrCompareModel::ChooseKindEntry({3, 4}, 2, 2), 1);     // kept inside the list
    EXPECT_EQ(OcrCompareModel::ChooseKindEntry({1, 3, 4}, -1, -1), 0);
}

TEST(OcrCompareEditor, SeparatorColumnAndPreview) {
    OcrCompareModel m;
    m.Open(wxString(), wxT("2CZA4F4BZB4E47ZC4ZD0ZE0YA3ZE0YD1ZE0YB4ZE4142YE"));
    EXPECT_EQ(RowsOf(m), "1:比对结果:,,2:\\r\\n:,3:条码结果:,,4:AB:");
    EXPECT_EQ(m.Preview(wxT("S"), wxT("F")), wxT("S    OK,\\r\\n条码结果,AB\r\nF    NG,\\r\\n条码结果,AB"));
    // Deleting the last row: the new last row and the preview end without separator.
    EXPECT_EQ(m.Delete(3), 2);
    EXPECT_EQ(m.Preview(wxT("S"), wxT("F")), wxT("S    OK,\\r\\n条码结果\r\nF    NG,\\r\\n条码结果"));
    // Moving keeps the numbers by position; the separators follow the new order.
    EXPECT_EQ(m.MoveUp(2), 1);
    EXPECT_EQ(RowsOf(m), "1:比对结果:,,2:条码结果:,,3:\\r\\n:");
    EXPECT_EQ(m.MoveUp(0), -1);
    EXPECT_EQ(m.MoveDown(2), -1);
    EXPECT_EQ(m.MoveDown(0), 1);
    EXPECT_EQ(m.ComposeValue(), wxT("2CZA4F4BZB4E47ZC3ZD1ZE0YB0ZE0YA3ZE0YD"));
    EXPECT_FALSE(m.CanMoveUp(0));
    EXPECT_TRUE(m.CanMoveDown(0));
    EXPECT_FALSE(m.CanMoveDown(2));
}

TEST(OcrCompareEditor, EditRules) {
    struct Case { const wchar_t* typed; const wchar_t* kept; } separators[] = {
        {L";", L";"}, {L"", L""}, {L";;", L""}, {L"\u4e2d", L""}, {L"\u00e9", L"\u00e9"},
    };
    for (const Case& c : separators) EXPECT_EQ(OcrCompareModel::AcceptSeparator(c.typed), c.kept);

    // A separator of two characters in the value opens emptied.
    OcrCompareModel m;
    m.Open(wxString(), wxT("3B3BZA4F4BZB4E47ZC2ZD0ZE0YA1ZE0YB"));
    EXPECT_EQ(m.separator, wxT(""));
    EXPECT_EQ(RowsOf(m), "1:比对结果:,2:条码结果:");
    EXPECT_EQ(m.ComposeValue(), wxT("ZA4F4BZB4E47ZC2ZD0ZE0YA1ZE0YB"));

    m.SetOkText(wxString(L"P\u4e2dASS"));
    EXPECT_EQ(m.okText, wxT("PASS"));
    m.SetOkText(wxString());
    m.LeaveOkText();
    EXPECT_EQ(m.okText, wxT("OK"));
    m.SetNgText(wxString());
    m.LeaveNgText();
    EXPECT_EQ(m.ngText, wxT("NG"));
}

TEST(OcrCharsetValue, ReadAndWritten) {
    const wxString value = wxT("2ZA2AZBZC41ZB414243ZC");
    const std::vector<OcrCharset> sets = ParseOcrCharsets(value);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].identifier, wxT("*"));
    EXPECT_EQ(sets[0].characters, wxT(""));
    EXPECT_EQ(OcrCharsetColumnText(sets[0]), wxString(L"任意字符"));
    EXPECT_EQ(sets[1].identifier, wxT("A"));
    EXPECT_EQ(OcrCharsetColumnText(sets[1]), wxT("ABC"));
    EXPECT_EQ(ComposeOcrCharsets(sets), value);
    // The characters typed for "*" are not stored.
    EXPECT_EQ(ComposeOcrCharsets({{wxT("*"), wxT("xyz")}}), wxT("1ZA2AZBZC"));
    EXPECT_EQ(ComposeOcrCharsets({}), wxT("0ZA"));

    struct Case { const wchar_t* value; size_t rows; } broken[] = {
        {L"2AZBZC41ZB414243ZC", 0},         // no ZA: nothing
        {L"2ZA2AZC41ZB414243ZC", 1},        // the first piece lacks ZB
        {L"2ZA2AZBZC41ZB4142", 1},          // the second piece lacks ZC
    };
    for (const Case& c : broken) EXPECT_EQ(ParseOcrCharsets(c.value).size(), c.rows) << wxString(c.value);

    struct Range { const wchar_t* text; int min, max; } ranges[] = {
        {L"", 4, 16}, {L"2-8ZA", 2, 8}, {L"4-16ZA", 4, 16}, {L"ZA", 4, 16}, {L"3ZA", 3, 16}, {L"2-8ZB", 4, 16},
    };
    for (const Range& r : ranges) {
        int min = 4, max = 16;
        ReadOcrItemRangeZA(r.text, min, max);
        EXPECT_EQ(min, r.min) << wxString(r.text);
        EXPECT_EQ(max, r.max) << wxString(r.text);
    }
}

TEST(OcrCharsetEditor, TypingRules) {
    const std::vector<OcrCharset> sets = {{wxT("*"), wxString()}, {wxT("A"), wxT("ABC")}};
    struct Case {
        const wchar_t* id;
        const wchar_t* chars;
        int max;
        bool clear;
        const wchar_t* filtered;  // null: the set is left alone
        bool add;
    } cases[] = {
        {L"", L"abc", 16, false, nullptr, false},
        {L"BC", L"abc", 16, true, nullptr, false},
        {L"\u4e2d", L"abc", 16, true, nullptr, false},  // a CJK identifier is emptied
        {L"A", L"abc", 16, true, nullptr, false},       // already in the list
        {L"*", L"x", 16, true, nullptr, false},
        {L"B", L"", 16, false, nullptr, false},
        {L"B", L"a\u4e2db", 16, false, L"ab", true},     // just the CJK character goes
        {L"B", L"\u4e2d", 16, false, L"", false},
        {L"B", L"ab", 2, false, L"ab", false},           // the list is full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.id).utf8_string() + " / " + wxString(c.chars).utf8_string());
        const OcrCharsetTyping t = EvaluateCharsetTyping(sets, c.max, c.id, c.chars);
        EXPECT_EQ(t.clearIdentifier, c.clear);
        EXPECT_EQ(t.filterCharacters, c.filtered != nullptr);
        if (c.filtered) {
            EXPECT_EQ(t.characters, c.filtered);
        }
        EXPECT_EQ(t.addEnabled, c.add);
    }
}

TEST(OcrLineRules, ReadAndWritten) {
    const wxString value = wxT("0ZA1ZB414139ZC1ZA2ZB414243ZC");
    std::vector<OcrLineRule> rules = ParseOcrLineRules(value);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].type, 1);
    EXPECT_EQ(rules[0].text, wxT("AA9"));
    EXPECT_EQ(rules[1].type, 2);
    EXPECT_EQ(rules[1].text, wxT("ABC"));
    EXPECT_EQ(ComposeOcrLineRules(rules), value);
    EXPECT_EQ(ComposeOcrLineRules({}), wxT(""));
    EXPECT_EQ(OcrRuleTypeName(1), wxString(L"逐字符校验"));
    EXPECT_EQ(OcrRuleTypeName(2), wxString(L"全字符匹配"));
    EXPECT_EQ(OcrLineLabel(0), wxString(L"第1行"));

    // A rule of another type is kept, shown as its number and written back.
    rules = ParseOcrLineRules(wxT("0ZA3ZB41ZC"));
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].type, 3);
    EXPECT_EQ(OcrRuleTypeName(3), wxT("3"));
    EXPECT_EQ(ComposeOcrLineRules(rules), wxT("0ZA3ZB41ZC"));

    // Pieces without one of the three tags are skipped; the positions are rewritten.
    rules = ParseOcrLineRules(wxT("0ZA1ZB41ZC1ZA2ZC5ZB42ZC7ZA2ZBZC"));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(ComposeOcrLineRules(rules), wxT("0ZA1ZB41ZC1ZA2ZBZC"));

    // Deleting the first of three: the others become lines 1 and 2.
    rules = ParseOcrLineRules(wxT("0ZA1ZB41ZC1ZA2ZB42ZC2ZA1ZB43ZC"));
    rules.erase(rules.begin());
    EXPECT_EQ(ComposeOcrLineRules(rules), wxT("0ZA2ZB42ZC1ZA1ZB43ZC"));
}

}  // namespace
