// The range edit's rules: typing, leading zeros, commit with and without a bound
// item, the LinkMax/LinkMin partners and stepping.
#include "RecordingLink.h"
#include "shell/widgets/RangeEditRules.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    CRangeEditModel model;
    std::vector<wxString> messages;
    std::vector<long long> slider;
    Fixture(int min, int max, int stored, const wxString& text) {
        model.minimum = min;
        model.maximum = max;
        model.stored = stored;
        model.text = text;
        model.caret = model.selectionEnd = static_cast<long>(text.length());
        model.showMessage = [this](const wxString& m) { messages.push_back(m); };
        model.sliderFollows = [this](long long n) { slider.push_back(n); };
    }
};

TEST(RangeEditRules, TypingKeepsTheTextInRange) {
    struct Case {
        int min, max, stored;
        const char* text;
        wxChar typed;
        const char* shown;
        int storedAfter;
    } cases[] = {
        {0, 65535, 7000, "7000", '9', "65535", 65535},  // 70009 is clamped to the maximum
        {0, 65535, 700, "700", '5', "7005", 7005},
        {0, 255, 12, "12", '.', "12", 12},               // '.' is refused
        {0, 255, 12, "12", 'a', "12", 12},               // letters are ignored
        {0, 255, 12, "12", '-', "12", 12},
        {0, 255, 12, "123", '\b', "12", 12},             // backspace is processed
        {10, 99, 10, "", '5', "5", 10},                  // a partial number below the minimum may be typed
        {10, 99, 10, "5", '0', "50", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + std::string(1, static_cast<char>(c.typed)));
        Fixture f(c.min, c.max, c.stored, wxString(c.text));
        f.model.TypeChar(c.typed);
        EXPECT_EQ(f.model.text, wxString(c.shown));
        EXPECT_EQ(f.model.stored, c.storedAfter);
        EXPECT_TRUE(f.messages.empty());
    }
}

TEST(RangeEditRules, TypingOverASelectionReplacesIt) {
    Fixture f(0, 999, 123, "123");
    f.model.caret = 0;
    f.model.selectionEnd = 3;
    f.model.TypeChar('4');
    EXPECT_EQ(f.model.text, wxString("4"));
    EXPECT_EQ(f.model.stored, 4);
}

TEST(RangeEditRules, LeadingZerosAndTextsWithoutSignificantDigits) {
    struct Case {
        const char* text;
        int stored;
        const char* shown;
    } cases[] = {
        {"007", 3, "7"},
        {"000", 42, "42"},  // no digit 1..9: the stored value comes back
        {"0", 42, "42"},
        {"", 42, "42"},
        {"70", 3, "70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f(0, 65535, c.stored, wxString(c.text));
        f.model.TextUpdated();
        EXPECT_EQ(f.model.text, wxString(c.shown));
        EXPECT_EQ(f.model.caret, static_cast<long>(f.model.text.length()));
    }
}

TEST(RangeEditRules, LinkMaxPartnerRefusesABiggerValueAndNamesThePartnerFirst) {
    CRecordingLink partner("MAXLEN", "Maximum length", "100");
    CRecordingLink item("MINLEN", "Minimum length", "20");
    item.linkMax = "MAXLEN";
    item.page["MAXLEN"] = &partner;
    Fixture f(0, 65535, 20, "150");
    f.model.item = &item;
    f.model.Commit();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], wxString::FromUTF8("Maximum length 必须大于 Minimum length"));
    EXPECT_EQ(f.model.text, wxString("20"));          // back to the stored value
    EXPECT_EQ(item.values.back(), wxString("20"));    // the item keeps it
    EXPECT_EQ(item.hotEvents.back(), "set");          // and its row is marked hot again
    ASSERT_FALSE(f.slider.empty());
    EXPECT_EQ(f.slider.back(), 20);

    f.model.text = "80";
    f.model.Commit();
    EXPECT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(item.values.back(), wxString("80"));
    EXPECT_EQ(f.model.stored, 80);
}

TEST(RangeEditRules, LinkMinPartnerRefusesASmallerValueAndNamesTheItemFirst) {
    CRecordingLink partner("MINLEN", "Minimum length", "50");
    CRecordingLink item("MAXLEN", "Maximum length", "60");
    item.linkMin = "MINLEN";
    item.page["MINLEN"] = &partner;
    Fixture f(0, 65535, 60, "20");
    f.model.item = &item;
    f.model.Commit();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], wxString::FromUTF8("Maximum length 必须大于 Minimum length"));
    EXPECT_EQ(f.model.text, wxString("60"));
}

TEST(RangeEditRules, MissingPartnerAcceptsAnything) {
    CRecordingLink item("MINLEN", "Minimum length", "20");
    item.linkMax = "NOSUCH";
    Fixture f(0, 100, 20, "5000");
    f.model.item = &item;
    f.model.Commit();
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(item.values.back(), wxString("5000"));
}

TEST(RangeEditRules, PlainRangeMessages) {
    CRecordingLink item("GAINVL", "Gain", "5");
    Fixture bound(0, 255, 5, "300");
    bound.model.item = &item;
    bound.model.Commit();
    ASSERT_EQ(bound.messages.size(), 1u);
    EXPECT_EQ(bound.messages[0], wxString("Gain-> Range: 0-255"));
    EXPECT_EQ(bound.model.text, wxString("5"));
    EXPECT_EQ(bound.model.caret, 0);  // the whole text is selected
    EXPECT_EQ(bound.model.selectionEnd, 1);
    EXPECT_EQ(item.values.back(), wxString("5"));
    EXPECT_EQ(item.hotEvents.front(), "clear");

    // Without an item only an empty text is told.
    Fixture loose(0, 255, 5, "");
    EXPECT_FALSE(loose.model.Check("", true));
    ASSERT_EQ(loose.messages.size(), 1u);
    EXPECT_EQ(loose.messages[0], wxString("Range: 0-255"));
    EXPECT_FALSE(loose.model.Check("300", true));
    EXPECT_EQ(loose.messages.size(), 1u);
}

TEST(RangeEditRules, CommitWithoutItemClampsSilently) {
    struct Case {
        const char* text;
        const char* shown;
        int stored;
    } cases[] = {{"70000", "65535", 65535}, {"3", "10", 10}, {"500", "500", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f(10, 65535, 100, wxString(c.text));
        f.model.Commit();
        EXPECT_EQ(f.model.text, wxString(c.shown));
        EXPECT_EQ(f.model.stored, c.stored);
        EXPECT_TRUE(f.messages.empty());
    }
}

TEST(RangeEditRules, StepValueStopsAtTheBounds) {
    struct Case {
        const char* text;
        int delta;
        bool result;
        const char* shown;
    } cases[] = {{"65535", 1, true, "65535"}, {"5", -10, true, "0"}, {"7", 3, true, "10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CRecordingLink item("EXPOSE");
        Fixture f(0, 65535, 1, wxString(c.text));
        f.model.item = &item;
        EXPECT_EQ(f.model.StepValue(c.delta), c.result);
        EXPECT_EQ(f.model.text, wxString(c.shown));
        EXPECT_EQ(item.values.back(), wxString(c.shown));
    }
}

TEST(RangeEditRules, SetRangeTurnsAZeroStoredValueIntoTheMinimum) {
    CRangeEditModel m;
    m.SetRange(5, 50);
    EXPECT_EQ(m.stored, 5);
    m.stored = 20;
    m.SetRange(1, 50);
    EXPECT_EQ(m.stored, 20);
    m.text = "";
    EXPECT_EQ(m.GetValue(), 0);
    m.text = "99999999999999999999999";  // saturates instead of overflowing
    EXPECT_GT(RangeTextNumber(m.text), 65535);
}

}  // namespace
