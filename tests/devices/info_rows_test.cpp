// The caption and value rows: reading an information text, the copy text, the pool.
#include "devices/InfoRows.h"

#include <gtest/gtest.h>

// A line splits at its first ':', so a MAC address keeps its own colons, and the space before the
// value is dropped. Blank lines give no row, and a line without ':' gets one added to its caption.
// The list is reused, so each text must replace the rows before it.
TEST(InfoRows, LinesBecomeRows) {
    struct Case {
        const char* what;
        wxString text;
        std::vector<std::pair<wxString, wxString>> rows;
    } cases[] = {
        {"serial and MAC lines", wxT("SN:1234\r\nMAC: AA:BB:CC:DD\r\n"), {{wxT("SN:"), wxT("1234")}, {wxT("MAC:"), wxT("AA:BB:CC:DD")}}},
        {"a line starting with ':' gives no row", wxT(":x\r\nA:1"), {{wxT("A:"), wxT("1")}}},
        {"a line without ':'", wxT("Plain\n\n\r\nB:2"), {{wxT("Plain:"), wxT("")}, {wxT("B:"), wxT("2")}}},
    };
    CInfoRowList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.SetInfoText(c.text, 0);
        ASSERT_EQ(list.Count(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(list.Row(i).caption, c.rows[i].first);
            EXPECT_EQ(list.Row(i).value, c.rows[i].second);
        }
    }
}

TEST(InfoRows, CopyTextAndPoolReuse) {
    CInfoRowList list;
    list.SetInfoText(wxT("A:1\r\nB:2\r\nC:3"), 0);
    // Kept to show that the same object is reused. It must not be used after ClearRows(), which
    // empties the pool too.
    const InfoRow* first = list.PoolEntry(0);
    list.SetInfoText(wxT("X:9\r\nY:8"), 0);
    EXPECT_EQ(list.CopyText(), wxT("X:9\r\nY:8\r\n"));
    EXPECT_EQ(list.PoolSize(), 3u);
    list.AddRow(wxT("Z:"), wxT("7"), 0xFF);
    EXPECT_EQ(list.PoolSize(), 3u);  // the pooled row is reused
    EXPECT_EQ(list.PoolEntry(0), first);
    list.ClearRows();
    list.AddRow(wxT("Q:"), wxT("1"), 0);
    EXPECT_EQ(list.PoolSize(), 1u);
}

TEST(InfoRows, ScrollBarOnlyWhenRowsDoNotFit) {
    int offset = 50;
    ScrollGeometry fits = LayoutListScroll(0, 300, 200, 40, offset);
    EXPECT_FALSE(fits.shown);
    EXPECT_EQ(offset, 0);
    offset = 1000;
    // Two buttons of 40 leave a track of 300 - 80 = 220. Half of the 600 is visible, so the thumb
    // is 110 and can travel 110. At that end the content sits at 300 - 600 = -300.
    ScrollGeometry tall = LayoutListScroll(0, 300, 600, 40, offset);
    ASSERT_TRUE(tall.shown);
    EXPECT_EQ(tall.TrackLength(), 220);
    EXPECT_EQ(tall.ThumbLength(), 110);
    EXPECT_EQ(offset, 110);  // clamped to the track's free length
    EXPECT_EQ(tall.contentTop, -300);
    EXPECT_EQ(ClampScroll(100, 50, tall.MaxOffset()), 110);
    EXPECT_EQ(ClampScroll(5, -10, tall.MaxOffset()), 0);
}
