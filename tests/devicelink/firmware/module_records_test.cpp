// Module record answers and the choice of Expand images a device can take.
#include <gtest/gtest.h>

#include <cstring>

#include "devicelink/firmware/ModuleRecords.h"

using namespace qxfw;

TEST(ModuleRecords, ItemsAreParsed) {
    struct Case { const char* text; size_t count; uint32_t type; uint32_t number; const char* name; } cases[] = {
        {"ABCkern-7", 1, 2, 7, "ABC"},
        {"appl", 1, 4, 0, ""},
        {"xyzboot|appl", 2, 1, 0, "xyz"},
        {"zzzz", 1, 0x7A7A7A7Au, 0, ""},  // an unknown tag keeps its bytes
        {"AB", 0, 0, 0, ""},              // too short: the list stops
        {"appl|AB|kern", 1, 4, 0, ""},
        {"", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto items = ParseModuleItems(c.text);
        ASSERT_EQ(items.size(), c.count);
        if (c.count == 0) continue;
        EXPECT_EQ(items[0].type, c.type);
        EXPECT_EQ(items[0].number, c.number);
        EXPECT_EQ(items[0].name, c.name);
    }
    EXPECT_TRUE(ParseModuleItems(std::string(256, 'a') + "kern").empty());
    EXPECT_EQ(ParseModuleItems(std::string(251, 'a') + "kern").size(), 1u);
}

TEST(ModuleRecords, LinesAreBounded) {
    const std::string answer = "MAIN,V2.01.00,TAGX,kern|appl,\r\n"
                               "short,line\r\n"  // fewer than four commas: no record, the next line still counts
                               "RADIO,V1.00.00,T,,boot\r\n"
                               "TRAIL,V1,T,,kern";  // not ended by CR LF: ignored
    const auto records = ParseModuleRecords(answer);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].module_name, "MAIN");
    EXPECT_EQ(std::string(records[0].tag, 4), "TAGX");
    EXPECT_EQ(records[0].items_a.size(), 2u);
    EXPECT_TRUE(records[0].items_b.empty());
    EXPECT_TRUE(records[1].items_a.empty());
    ASSERT_EQ(records[1].items_b.size(), 1u);
    EXPECT_EQ(records[1].items_b[0].type, 1u);

    const std::string longLine = "M,V,T,," + std::string(260, 'k') + "\r\nMAIN,V1,T,,kern\r\n";
    EXPECT_TRUE(ParseModuleRecords(longLine).empty());  // a line of 256 or more ends the parse
}

TEST(ModuleRecords, VersionsCompareOverEightCharacters) {
    EXPECT_EQ(CompareVersion("V1.00.00", "V1.00.00"), 0);
    EXPECT_LT(CompareVersion("V1.00.00", "V1.00.01"), 0);
    EXPECT_EQ(CompareVersion("V1.00.00A", "V1.00.00B"), 0);
    EXPECT_GT(CompareVersion("V\xFF", "V1"), 0);  // bytes compare unsigned
    EXPECT_LT(CompareVersion("V1", "V1.0"), 0);
}

namespace {

qxds_expand_entry Entry(const char* target, const char* module, uint32_t type, const char* minModule = "",
                        const char* minFirst = "") {
    qxds_expand_entry e{};
    std::strncpy(e.target, target, sizeof e.target - 1);
    std::strncpy(e.module, module, sizeof e.module - 1);
    std::strncpy(e.min_module_version, minModule, sizeof e.min_module_version - 1);
    std::strncpy(e.min_first_version, minFirst, sizeof e.min_first_version - 1);
    e.type = type;
    return e;
}

}  // namespace

TEST(ModuleRecords, EntriesMatchTheirUnit) {
    const auto base = ParseModuleRecords("BASE,V2.00.00,T,,kern|appl\r\nRADIO,V1.00.00,T,flah,appl\r\n");
    const auto handheld = ParseModuleRecords("HAND,V3.00.00,T,kern,\r\n");
    struct Case { qxds_expand_entry entry; bool match; uint8_t usedA; } cases[] = {
        {Entry("", "BASE", 2), true, 0},
        {Entry("b", "BASE", 4), true, 0},
        {Entry("b", "HAND", 2), false, 0},           // "b" looks at the base even with a handheld present
        {Entry("s", "HAND", 2), true, 1},
        {Entry("x", "BASE", 2), false, 0},
        {Entry("b", "RADIO", 3), true, 1},
        {Entry("b", "RADIO", 4), false, 1},          // the first list decides when it is not empty
        {Entry("b", "BASE", 2, "V2.00.01"), false, 0},
        {Entry("b", "RADIO", 3, "V1.00.00", "V2.00.00"), true, 1},
        {Entry("b", "RADIO", 3, "", "V2.00.01"), false, 0},  // the first base record is too old
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry.target) + "/" + c.entry.module);
        uint8_t used = 0;
        EXPECT_EQ(MatchEntry(c.entry, base, handheld, &used), c.match);
        if (c.match) {
            EXPECT_EQ(used, c.usedA);
        }
    }
    uint8_t used = 0;
    EXPECT_FALSE(MatchEntry(Entry("s", "HAND", 2), base, {}, &used));
}
