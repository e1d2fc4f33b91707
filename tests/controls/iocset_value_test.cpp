// The I/O trigger and output value without windows: the range text, the parts of
// a value, one unit's part and the limit of the unit's hex-input dialog.
#include "controls/model/IocsetValue.h"

#include <gtest/gtest.h>

namespace {

TEST(IocsetValue, RangesInTagOrder) {
    IocsetRanges r;
    ASSERT_TRUE(ParseIocsetRanges(wxT("1-4N0-1E0-10T0-10P0-1L10-60000D"), r));
    EXPECT_EQ(r.n.minimum, 1);
    EXPECT_EQ(r.n.maximum, 4);
    EXPECT_EQ(r.e.maximum, 1);
    EXPECT_EQ(r.t.maximum, 10);
    EXPECT_EQ(r.p.maximum, 10);
    EXPECT_EQ(r.d.minimum, 10);
    EXPECT_EQ(r.d.maximum, 60000);
    EXPECT_EQ(IocsetUnitCount(r), 4);

    struct Case { const wchar_t* text; bool ok; int units; } cases[] = {
        {L"3-1N0-1E0-10T0-10P0-1L10-60000D", true, 0},  // maximum below minimum: no units
        {L"1-1N0-1E0-10T0-10P0-1L10-60000D", true, 1},
        {L"1-4N0-1E0-10T0-10P0-1L10-60000", false, 0},   // no D
        {L"1-4N0-1E0-10P0-10T0-1L10-60000D", false, 0},  // P only before T: not found after it
        {L"1-4NE0-10T0-10P0-1L10-60000D", false, 0},     // empty E range
        {L"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        IocsetRanges x;
        EXPECT_EQ(ParseIocsetRanges(c.text, x), c.ok);
        if (c.ok) {
            EXPECT_EQ(IocsetUnitCount(x), c.units);
        }
    }
    // A pair that cannot be split at a '-' after its first character reads as 0 and 0.
    IocsetRanges odd;
    ASSERT_TRUE(ParseIocsetRanges(wxT("1-2N-1E5T0-10P0-1L10-60000D"), odd));
    EXPECT_EQ(odd.e.minimum, 0);
    EXPECT_EQ(odd.e.maximum, 0);
    EXPECT_EQ(odd.t.maximum, 0);
}

TEST(IocsetValue, PartsOfAValue) {
    struct Case { const wchar_t* value; std::vector<wxString> parts; } cases[] = {
        {L"a|b", {wxT("a"), wxT("b")}},
        {L"a||c", {wxT("a"), wxT(""), wxT("c")}},
        {L"a|b|", {wxT("a"), wxT("b")}},  // nothing after the last bar: no part
        {L"|a", {wxT(""), wxT("a")}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        EXPECT_EQ(SplitIocsetValue(c.value), c.parts);
    }
}

TEST(IocsetValue, UnitPartsReadAndCompose) {
    // Tags are searched after the previous one: D and E inside the commands cut nothing.
    IocsetUnitTexts t = ReadIocsetUnit(wxT("2N1E0D0ET0D0EP1L500D"));
    EXPECT_EQ(t.number, wxT("2"));
    EXPECT_EQ(t.enable, wxT("1"));
    EXPECT_EQ(t.start, wxT("0D0E"));
    EXPECT_EQ(t.stop, wxT("0D0E"));
    EXPECT_EQ(t.level, wxT("1"));
    EXPECT_EQ(t.duration, wxT("500"));
    EXPECT_TRUE(IocsetUnitShowable(t));
    IocsetUnitState s{t.number, true, t.start, t.stop, 1, t.duration};
    EXPECT_EQ(ComposeIocsetUnit(s), wxT("2N1E0D0ET0D0EP1L500D"));
    s.enabled = false;
    s.start.clear();
    EXPECT_EQ(ComposeIocsetUnit(s), wxT("2N0ET0D0EP1L500D"));

    struct Case { const wchar_t* part; int found; bool showable; } cases[] = {
        {L"", 0, false}, {L"1N1E0DT", 3, false}, {L"1N1E0DT0AP1L", 5, false}, {L"1N1ETP0LD", 6, false},
        {L"1N1ETP0L9D", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.part).utf8_string());
        IocsetUnitTexts x = ReadIocsetUnit(c.part);
        EXPECT_EQ(x.found, c.found);
        EXPECT_EQ(IocsetUnitShowable(x), c.showable);
    }
}

TEST(IocsetValue, LevelsAndDialogLimits) {
    struct Level { const wchar_t* text; int index; } levels[] = {{L"0", 0}, {L"1", 1}, {L"2", 0}, {L"-1", 0}, {L"x", 0}};
    for (const Level& l : levels) EXPECT_EQ(IocsetLevelIndex(l.text, 2), l.index) << wxString(l.text);
    struct Limit { int minimum, maximum, bytes; } limits[] = {
        {0, 10, 10}, {2, 10, 8}, {4, 4, 4},  // equal bounds: 10, but never more than the edit's 4
        {20, 20, 10}, {0, 0, 0}, {5, 3, 0},
    };
    for (const Limit& l : limits) EXPECT_EQ(IocsetHexDialogLimit({l.minimum, l.maximum}), l.bytes) << l.minimum << "-" << l.maximum;
}

}  // namespace
