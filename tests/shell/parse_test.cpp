#include "shell/Parse.h"

#include "shell/LanguageXmlInfo.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
std::string Dump(const CParse& p) {
    std::string out;
    for (const auto& [tag, value] : p.Values())
        out += std::string(tag.utf8_str()) + "=" + std::string(value.utf8_str()) + ";";
    return out;
}
std::string Join(const std::vector<wxString>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += list[i].utf8_str().data();
    }
    return out;
}
}  // namespace

TEST(CParse, TagsFollowTheirValues) {
    struct Case { const char* text; unsigned char hex; const char* map; } cases[] = {
        {"", 0, ""},
        {"X", 0, "X=;"},
        {"100X200Y640W480H", 0, "H=480;W=640;X=100;Y=200;"},
        {"5AB", 0, "AB=5;"},               // consecutive letters form one tag
        {"1XY", 0, "XY=1;"},
        {"1X2Y", 0, "X=1;Y=2;"},
        {"1A2B", 0, "A=1;B=2;"},
        {"1A2B", 1, ""},                   // hex mode: every character is a value character
        {"1FX", 1, "X=1F;"},
        {"aBcG12h", 1, "G=aBc;h=12;"},
        {"1X2X", 0, "X=1;"},               // a repeated tag keeps its first value
        {"1X 22", 0, "X=1;"},              // a value without a tag is dropped
        {"-5X1.5Y", 0, "X=-5;Y=1.5;"},
        {"1x1X", 0, "X=1;x=1;"},           // tags are case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dump(CParse(wxString::FromUTF8(c.text), c.hex)), c.map);
    }
}

TEST(CParse, GettersOnPresentAbsentAndEmptyTags) {
    CParse empty(wxString(), 0);
    wxString value = wxT("stale");
    int number = 42;
    EXPECT_EQ(empty.GetString(value, wxT("X")), wxT(""));
    EXPECT_EQ(value, wxT(""));
    EXPECT_FALSE(empty.GetInt(wxT("X"), number));
    EXPECT_EQ(number, 42);

    CParse p(wxT("X12.5Y-7Z99999999999W.5V"), 0);
    EXPECT_FALSE(p.GetInt(wxT("X"), number));  // X has an empty value
    struct Case { const char* tag; int number; } cases[] = {
        {"Y", 12}, {"Z", -7}, {"W", INT_MAX}, {"V", 0},  // ".5" does not start with a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(p.GetInt(c.tag, number));
        EXPECT_EQ(number, c.number);
    }
    EXPECT_EQ(p.GetString(value, wxT("Y")), wxT("12.5"));
}

TEST(CParse, RangesCheckEveryTag) {
    struct Case { const char* value; const char* ranges; bool within; } cases[] = {
        {"5X", "0-10X", true},
        {"5X", "6-10X", false},
        {"5X", "0-10Y", false},            // X does not occur in the range text
        {"10X0Y", "0-10X0-100Y", true},    // both bounds included
        {"11X0Y", "0-10X0-100Y", false},
        {"X", "0-10X", false},             // empty value
        {"5X", "10X", false},              // no lo-hi form
        {"", "0-10X", true},               // nothing to check
        {"-1X", "0-10X", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in " + c.ranges);
        EXPECT_EQ(CParse(wxString::FromUTF8(c.value), 0).IsWithinRanges(wxString::FromUTF8(c.ranges)), c.within);
    }
    long low = 0, high = 0;
    EXPECT_FALSE(ParseIntRange(wxT("-5-3"), low, high));  // a negative low bound is never accepted
    ASSERT_TRUE(ParseIntRange(wxT("12-x"), low, high));
    EXPECT_EQ(low, 12);
    EXPECT_EQ(high, 0);
}

TEST(ListFunctions, SplittingFollowsTheTokenizerRules) {
    std::vector<wxString> tokens;
    EXPECT_TRUE(SplitString(wxT("a||b|"), wxT("|"), tokens));
    EXPECT_EQ(Join(tokens), "a,,b");  // empty token between separators, none at the end
    SplitString(wxT("  a   b "), wxT(" "), tokens);
    EXPECT_EQ(Join(tokens), "a,b");   // blanks only: a run is one separator

    wxString first, second;
    EXPECT_TRUE(SplitPair(wxT("k=v"), wxT("="), first, second));
    EXPECT_EQ(first + wxT("/") + second, wxT("k/v"));
    EXPECT_FALSE(SplitPair(wxT("k"), wxT("="), first, second));
    EXPECT_EQ(first + wxT("/") + second, wxT("k/"));

    wxString low, high;
    EXPECT_FALSE(SplitRangeText(wxT("-3"), low, high));
    ASSERT_TRUE(SplitRangeText(wxT("a-b-c"), low, high));
    EXPECT_EQ(low + wxT("/") + high, wxT("a/b-c"));
}

TEST(ListFunctions, ExpandingRangesAndLists) {
    struct Case { const char* text; const char* numbers; } ranges[] = {
        {"3-1", ""}, {"7", "7"}, {"1-4", "1,2,3,4"}, {"x", "0"}, {"-2", "-2"}, {"2-x", ""},
    };
    for (const auto& c : ranges) {
        SCOPED_TRACE(c.text);
        wxString low, high;
        std::vector<wxString> numbers{wxT("stale")};
        EXPECT_FALSE(ExpandNumberRange(wxString::FromUTF8(c.text), low, high, numbers));
        EXPECT_EQ(Join(numbers), c.numbers);
    }
    std::vector<wxString> numbers{wxT("0")};
    EXPECT_TRUE(ExpandNumberList(wxT("1|3-5|8"), numbers));
    EXPECT_EQ(Join(numbers), "0,1,3,4,5,8");  // appended

    wxString first, last;
    std::vector<wxString> values;
    ASSERT_TRUE(ExpandValueList(wxT("1|3-5|x"), first, last, values));
    EXPECT_EQ(Join(values), "1,3,4,5,x");
    EXPECT_EQ(first, wxT("1"));
    EXPECT_EQ(last, wxT("x"));
    EXPECT_FALSE(ExpandValueList(wxT("5-1"), first, last, values));
}

TEST(ListFunctions, AnnouncedRangesAreExpandedOnlyUpToTheBound) {
    wxString low, high, first, last;
    std::vector<wxString> numbers;
    ExpandNumberRange(wxT("0-2000000000"), low, high, numbers);
    ASSERT_EQ(numbers.size(), kMaxExpandedValues);
    EXPECT_EQ(numbers.back(), wxString::Format(wxT("%zu"), kMaxExpandedValues - 1));

    std::vector<wxString> values;
    ASSERT_TRUE(ExpandValueList(wxT("a|0-2000000000|b|5-9999999999"), first, last, values));
    EXPECT_EQ(values.size(), kMaxExpandedValues);
    EXPECT_EQ(first, wxT("a"));

    numbers.clear();
    ExpandNumberList(wxT("2147483640-99999999999999999999"), numbers);  // saturates, no overflow
    EXPECT_EQ(numbers.size(), kMaxExpandedValues);
    numbers.clear();
    ExpandNumberList(wxT("9223372036854775806-99999999999999999999"), numbers);  // up to the largest long
    EXPECT_EQ(Join(numbers), "9223372036854775806,9223372036854775807");
}

TEST(ListFunctions, ChoiceTextsTranslateTheKeyPart) {
    CLanguageXmlInfo table;
    table.m_texts[wxT("0")] = wxString::FromUTF8("关闭");
    table.m_texts[wxT("1")] = wxString::FromUTF8("打开");
    table.m_texts[wxT("ID_MODE")] = wxT("Mode");
    CLanguageXmlInfo::SetActive(&table);
    wxString first, last, display = wxT("unchanged");
    ASSERT_TRUE(TranslateValueList(wxT("0(off)|1(on)"), first, last, display));
    EXPECT_EQ(display, wxString::FromUTF8("关闭(off)|打开(on)"));

    ASSERT_TRUE(TranslateValueList(wxT("ID_MODE:2|7|x:y:z"), first, last, display));
    EXPECT_EQ(display, wxT("Mode:2|7|x:y:z"));
    EXPECT_EQ(first, wxT("2"));      // cut to the part after the first ':'
    EXPECT_EQ(last, wxT("y:z"));

    display = wxT("unchanged");
    EXPECT_FALSE(TranslateValueList(wxT(""), first, last, display));
    EXPECT_EQ(display, wxT("unchanged"));
    CLanguageXmlInfo::SetActive(nullptr);
}
