// The hopping channel table file, the channel count and the selection rules.
#include <gtest/gtest.h>

#include "rfid/HoppingChannels.h"

#include <fstream>

namespace {

using namespace rfidcodec;

std::vector<wxString> Texts(std::initializer_list<const wchar_t*> texts) {
    std::vector<wxString> out;
    for (const wchar_t* t : texts) out.emplace_back(t);
    return out;
}

TEST(ChannelTable, FileContents) {
    const struct {
        const char* name;
        const char* xml;
        std::vector<wxString> channels;
        std::vector<wxString> refused;
    } cases[] = {
        {"overlapping elements",
         R"(<?xml version="1.0" encoding="UTF-8"?><cfg><URFHP><Frequency value="915.25,902.75"/>)"
         R"(<Frequency value="902.75,927.25"/></URFHP></cfg>)",
         Texts({L"902.75", L"915.25", L"927.25"}), {}},
        {"only the first element of the command, others skipped",
         R"(<cfg><OTHER><Frequency value="1"/></OTHER><URFHP><Frequency value="2"/><Band value="3"/></URFHP>)"
         R"(<URFHP><Frequency value="4"/></URFHP></cfg>)",
         Texts({L"2"}), {}},
        {"wrong root", R"(<config><URFHP><Frequency value="902.75"/></URFHP></config>)", {}, {}},
        {"missing element", R"(<cfg><urfhp><Frequency value="902.75"/></urfhp></cfg>)", {}, {}},
        {"not XML", "<cfg><URFHP>", {}, {}},
        {"trailing comma", R"(<cfg><URFHP><Frequency value="902.75,915.25,"/></URFHP></cfg>)",
         Texts({L"902.75", L"915.25"}), {}},
        {"empty item kept, missing attribute empty",
         R"(<cfg><URFHP><Frequency value="902.75,,915.25"/><Frequency/></URFHP></cfg>)",
         Texts({L"", L"902.75", L"915.25"}), {}},
        {"forbidden characters",
         R"(<cfg><URFHP><Frequency value="902.75,9;1,9@1,9#1,9|1,9&#10;1"/></URFHP></cfg>)",
         Texts({L"902.75"}), Texts({L"9;1", L"9@1", L"9#1", L"9|1", L"9\n1"})},
        {"code unit order", "<cfg><URFHP><Frequency value=\"b,\xF0\x9F\x98\x80,\xEF\xBD\x81,a\"/></URFHP></cfg>",
         Texts({L"a", L"b", L"\U0001F600", L"\uFF41"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wxString> refused;
        EXPECT_EQ(ParseChannelTable(c.xml, wxT("URFHP"), &refused), c.channels);
        EXPECT_EQ(refused, c.refused);
    }
}

TEST(ChannelTable, TheShippedTableAndAMissingFile) {
    const auto shipped = LoadChannelTable(wxT(VENDRIX_SOURCE_DIR "/Config/urfhp.xml"), wxT("URFFHP"));
    ASSERT_GE(shipped.size(), 10u);
    for (size_t i = 1; i < shipped.size(); ++i) {
        EXPECT_EQ(shipped[i].length(), shipped[0].length());
        double a = 0, b = 0;
        ASSERT_TRUE(shipped[i - 1].ToCDouble(&a) && shipped[i].ToCDouble(&b));
        EXPECT_LT(a, b);  // the table order is the numeric one
    }
    EXPECT_TRUE(LoadChannelTable(wxT("/nonexistent/urfhp.xml"), wxT("URFHP")).empty());
}

TEST(ChannelCount, FromTheRangeText) {
    const struct {
        const wchar_t* range;
        size_t table;
        int min, max;
    } cases[] = {{L"1-4", 10, 1, 4}, {L"2-100", 10, 2, 10}, {L"", 10, 0, 0}, {L"3", 10, 3, 3},
                 {L"-5", 10, 0, 0},  {L"x-y", 10, 0, 0},   {L"1-4", 0, 1, 0}};
    for (const auto& c : cases) {
        const ChannelCount count = ParseChannelCount(c.range, c.table);
        EXPECT_EQ(count.min, c.min) << c.range;
        EXPECT_EQ(count.max, c.max) << c.range;
    }
}

std::vector<wxString> TenChannels() {
    return Texts({L"c0", L"c1", L"c2", L"c3", L"c4", L"c5", L"c6", L"c7", L"c8", L"c9"});
}

TEST(ChannelSelection, AddAllAndAddStopAtTheMaximumRemoveAtTheMinimum) {
    ChannelSelection s(TenChannels(), ParseChannelCount(wxT("1-4"), 10));
    EXPECT_EQ(s.AddAll(), 3);
    EXPECT_EQ(s.Value(), wxT("c0|c1|c2|c3"));
    auto buttons = s.States(0, 3);
    EXPECT_FALSE(buttons.add);
    EXPECT_FALSE(buttons.addAll);
    EXPECT_EQ(s.Add(5), -1);
    EXPECT_EQ(s.AddAll(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Remove(0), 0);
    EXPECT_EQ(s.Value(), wxT("c3"));
    EXPECT_FALSE(s.States(0, 0).remove);
    EXPECT_EQ(s.Remove(0), -1);  // the minimum is left

}

TEST(ChannelSelection, ARangeOfNoChannelsTakesOneIntoAnEmptyList) {
    // No range reported: minimum and maximum 0.
    ChannelSelection s(TenChannels(), ParseChannelCount(wxT(""), 10));
    auto b = s.States(0, -1);
    EXPECT_TRUE(b.add) << "=> (and a double click) into the empty list";
    EXPECT_FALSE(b.addAll);
    EXPECT_FALSE(b.clear);
    EXPECT_EQ(s.AddAll(), -1);
    EXPECT_EQ(s.Clear(), -1);  // nothing selected is the minimum
    EXPECT_EQ(s.Add(3), 0);
    EXPECT_EQ(s.Value(), wxT("c3"));
    b = s.States(0, 0);
    EXPECT_FALSE(b.add) << "one channel is all the list takes";
    EXPECT_FALSE(b.addAll);
    EXPECT_TRUE(b.clear);
    EXPECT_TRUE(b.remove);
    EXPECT_EQ(s.Add(4), -1);
    EXPECT_EQ(s.AddAll(), -1);
    // Clear leaves the table's first channel.
    EXPECT_EQ(s.Clear(), 0);
    EXPECT_EQ(s.Value(), wxT("c0"));
    s.Remove(0);  // down to the minimum, nothing
    EXPECT_EQ(s.Value(), wxT(""));

    // A value of more channels than the maximum is shown as it is; nothing more is
    // added, Clear leaves the first channel.
    s.Fill(wxT("c5|c6"));
    EXPECT_FALSE(s.States(0, 0).add);
    EXPECT_FALSE(s.States(0, 0).addAll);
    EXPECT_EQ(s.AddAll(), -1);
    EXPECT_EQ(s.Clear(), 0);
    EXPECT_EQ(s.Value(), wxT("c0"));

    // Without a table there is nothing to take.
    ChannelSelection empty({}, ParseChannelCount(wxT(""), 0));
    EXPECT_FALSE(empty.States(-1, -1).add);
    EXPECT_EQ(empty.Clear(), -1);
}

TEST(ChannelSelection, ClearMovesAndDuplicates) {
    ChannelSelection s(TenChannels(), ParseChannelCount(wxT("1-10"), 10));
    s.Fill(wxT("c4|c2|c9|c7|c5"));
    EXPECT_EQ(s.Clear(), 0);
    EXPECT_EQ(s.Value(), wxT("c0"));
    EXPECT_EQ(s.Clear(), -1);  // exactly the minimum: nothing
    EXPECT_EQ(s.Value(), wxT("c0"));

    s.Fill(wxT("c1|x|c2|c3"));  // unknown parts dropped
    EXPECT_EQ(s.Value(), wxT("c1|c2|c3"));
    EXPECT_EQ(s.MoveUp(2), 1);
    EXPECT_EQ(s.MoveDown(0), 1);
    EXPECT_EQ(s.Value(), wxT("c3|c1|c2"));
    EXPECT_EQ(s.MoveUp(0), -1);
    EXPECT_EQ(s.MoveDown(2), -1);
    const auto b = s.States(-1, 0);
    EXPECT_FALSE(b.up);
    EXPECT_TRUE(b.down);
    EXPECT_FALSE(s.States(-1, -1).down);

    ChannelSelection ab(Texts({L"a", L"b"}), ParseChannelCount(wxT("0-5"), 2));
    ab.Fill(wxT("a|b|a"));
    EXPECT_EQ(ab.Value(), wxT("a|b|a"));
    EXPECT_EQ(ab.Remove(0), 0);
    EXPECT_TRUE(ab.InUse(0));  // still listed once
    EXPECT_EQ(ab.Available(), std::vector<size_t>{});
}

}  // namespace
