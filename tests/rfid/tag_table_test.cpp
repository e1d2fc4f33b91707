// The tag table: reports merged per EPC, column texts, row order and the row limit.
#include <gtest/gtest.h>

#include <string>

#include "rfid/TagTable.h"

namespace {

// A report built item by item.
class Report {
public:
    Report() = default;
    explicit Report(const std::string& epc) { Set(epc, r_.epc, &r_.epcLength, &r_.hasEpc); }
    Report& Count(int n) { r_.readCount = static_cast<uint8_t>(n); r_.hasReadCount = true; return *this; }
    Report& Rssi(int dbm) { r_.rssi = static_cast<int8_t>(dbm); r_.hasRssi = true; return *this; }
    Report& Antenna(int n) { r_.antenna = static_cast<uint8_t>(n); r_.hasAntenna = true; return *this; }
    Report& Frequency(const std::string& b) { Set(b, r_.frequency, nullptr, &r_.hasFrequency); return *this; }
    Report& Timestamp(const std::string& b) { Set(b, r_.timestamp, nullptr, &r_.hasTimestamp); return *this; }
    Report& Phase(const std::string& b) { Set(b, r_.phase, nullptr, &r_.hasPhase); return *this; }
    Report& Tid(const std::string& b) { Set(b, r_.tid, &r_.tidLength, &r_.hasTid); return *this; }
    Report& Extra(const std::string& b) { Set(b, r_.extra, &r_.extraLength, &r_.hasExtra); return *this; }
    const RfidTagReport& Get() const { return r_; }

private:
    static void Set(const std::string& bytes, uint8_t* to, uint32_t* length, bool* present) {
        std::copy(bytes.begin(), bytes.end(), to);
        if (length) *length = static_cast<uint32_t>(bytes.size());
        *present = true;
    }
    RfidTagReport r_;
};

RfidTagReport Make(const Report& r) { return r.Get(); }

TEST(TagTable, MergesReportsIntoColumns) {
    struct Case {
        const char* what;
        std::vector<Report> reports;
        wxString epc;
        std::array<const char*, kTagColumnCount> columns;
        int tags, reads;
    } cases[] = {
        {"same EPC summed, latest values kept",
         {Report("\xE2\x01").Count(3).Rssi(-40).Antenna(1), Report("\xE2\x01").Antenna(2), Report("\xE2\x01").Rssi(-60)},
         "E201",
         {"E201", "5", "-60", "2", "", "", "", "", ""},
         1, 5},
        {"no EPC item counts under the empty EPC",
         {Report(), Report().Count(2)},
         "",
         {"", "3", "", "", "", "", "", "", ""},
         1, 3},
        {"byte values as numbers and hexadecimal",
         {Report(std::string("\x00\xAB", 2))
              .Rssi(static_cast<int8_t>(0xC4))
              .Frequency("\x0D\x2F\x4A")
              .Timestamp("\xFF\xFF\xFF\xFE")
              .Phase("\x12\x34")
              .Tid("\x0A\xBC")
              .Extra(std::string("\x00\xFF", 2))
              .Antenna(255)},
         "00AB",
         {"00AB", "1", "-60", "255", "864074", "-2", "18-52", "0ABC", "00FF"},
         1, 1},
        {"two tags", {Report("\x01"), Report("\x02").Count(0)}, "02", {"02", "0", "", "", "", "", "", "", ""}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTagTable table;
        for (const Report& r : c.reports) table.AddTag(Make(r));
        EXPECT_EQ(table.TagCount(), c.tags);
        EXPECT_EQ(table.TotalReads(), c.reads);
        const TagListBatch batch = table.Refresh();
        auto row = std::find_if(batch.rows.begin(), batch.rows.end(),
                                [&](const TagRowUpdate& u) { return u.columns[kTagColumnEpc] == c.epc; });
        ASSERT_NE(row, batch.rows.end());
        for (int i = 0; i < kTagColumnCount; ++i) EXPECT_EQ(row->columns[i], wxString(c.columns[i])) << "column " << i;
    }
}

TEST(TagTable, StopReportAddsNothing) {
    CTagTable table;
    RfidTagReport stop = Make(Report("\x01"));
    stop.stopSeen = true;
    table.AddTag(stop);
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.TotalReads(), 0);
    EXPECT_TRUE(table.Refresh().Empty());
}

TEST(TagTable, RowsAppendInKeyOrderAndRewriteOnlyChanges) {
    CTagTable table;
    for (const char* epc : {"\x30", "\x10", "\x20"}) table.AddTag(Make(Report(epc)));
    TagListBatch first = table.Refresh();
    ASSERT_EQ(first.rows.size(), 3u);
    const char* order[] = {"10", "20", "30"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first.rows[i].columns[kTagColumnEpc], order[i]);
        EXPECT_EQ(first.rows[i].rowIndex, i);
        EXPECT_TRUE(first.rows[i].appended);
    }
    EXPECT_TRUE(table.Refresh().Empty());  // nothing changed since

    table.AddTag(Make(Report("\x30")));
    table.AddTag(Make(Report("\x05")));
    TagListBatch second = table.Refresh();
    ASSERT_EQ(second.rows.size(), 2u);
    EXPECT_EQ(second.rows[0].columns[kTagColumnEpc], "05");  // new: appended at the end
    EXPECT_EQ(second.rows[0].rowIndex, 3);
    EXPECT_TRUE(second.rows[0].appended);
    EXPECT_EQ(second.rows[1].columns[kTagColumnEpc], "30");  // rewritten in place
    EXPECT_EQ(second.rows[1].rowIndex, 2);
    EXPECT_FALSE(second.rows[1].appended);
    EXPECT_EQ(second.rows[1].columns[kTagColumnReads], "2");

    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.TagCount(), 4);  // clearing keeps the totals
    table.ResetTotals();
    EXPECT_EQ(table.TagCount(), 0);
    EXPECT_EQ(table.TotalReads(), 0);
}

TEST(TagTable, MoreThanTheRowLimitEmptiesTheList) {
    for (int tags : {CTagTable::kMaxRows, CTagTable::kMaxRows + 1}) {
        SCOPED_TRACE(tags);
        CTagTable table;
        for (int i = 0; i < tags; ++i) {
            const std::string epc{static_cast<char>(i >> 16), static_cast<char>(i >> 8), static_cast<char>(i)};
            table.AddTag(Make(Report(epc)));
        }
        EXPECT_EQ(table.Refresh().rows.size(), static_cast<size_t>(tags));
        table.AddTag(Make(Report("\xFF\xFF\xFF")));
        const TagListBatch next = table.Refresh();
        const bool over = tags > CTagTable::kMaxRows;
        EXPECT_EQ(next.clearRows, over);
        EXPECT_EQ(next.rows.size(), over ? 0u : 1u);
        EXPECT_EQ(table.Size(), over ? 0u : static_cast<size_t>(tags) + 1);
        EXPECT_EQ(table.TagCount(), tags + 1);  // counting goes on
    }
}

}  // namespace
