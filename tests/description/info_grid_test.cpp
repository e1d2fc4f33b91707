// The info grid: rows from "name:value" lines, their heights and the drawn frame.
#include "NavigationTestSupport.h"

#include "description/InfoGridLayout.h"

#include <gtest/gtest.h>

namespace {

// Reads up to Count(), not PoolSize(): rows kept from a longer text are no part of the grid.
std::vector<std::pair<wxString, wxString>> Rows(const CInfoRowList& rows) {
    std::vector<std::pair<wxString, wxString>> out;
    for (size_t i = 0; i < rows.Count(); ++i) out.push_back({rows.Row(i).caption, rows.Row(i).value});
    return out;
}

}  // namespace

// A line is split at its first colon, so a time keeps the colons in its value. The caption keeps
// its colon, or gets one if the line has none. Lines that are empty or lack a name give no row.
TEST(InfoGrid, LinesBecomeNameAndValueRows) {
    struct Case { const wchar_t* text; std::vector<std::pair<wxString, wxString>> rows; } cases[] = {
        {L"A:1\r\n\r\nB: 2\r\n", {{wxT("A:"), wxT("1")}, {wxT("B:"), wxT("2")}}},
        {L"time:12:30:05", {{wxT("time:"), wxT("12:30:05")}}},
        {L":no name\nC:3", {{wxT("C:"), wxT("3")}}},
        {L"plain line", {{wxT("plain line:"), wxString()}}},
        {L"\r\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        CInfoRowList rows;
        rows.SetInfoText(c.text, RgbToColorRef(NavRgb(141, 141, 141)));
        EXPECT_EQ(Rows(rows), c.rows);
    }
}

TEST(InfoGrid, RowsShareTheHeightAndTheNameColumnOnlyGrows) {
    // Each row takes an equal share less 2: 190 / 5 - 2 = 36. With no rows the answer is 0 instead
    // of a division by zero.
    EXPECT_EQ(InfoGridRowHeight(190, 5), 36);
    EXPECT_EQ(InfoGridRowHeight(190, 0), 0);

    CInfoRowList rows;
    // The state outlives the single drawing. It carries the name column's width from one text to
    // the next.
    InfoGridState state;
    CRecordingPainter painter;
    rows.SetInfoText(wxT("Total count:120\nGood reads:118\nA long name of a total:99.17\nTime:12:30:05\nE:5"),
                     RgbToColorRef(state.text));
    // Set after the text, and for one row only, to show that a value has its own colour while its
    // name keeps the common one.
    rows.Row(1).valueColor = RgbToColorRef(NavRgb(0, 128, 0));
    DrawInfoGrid(painter, rows, {0, 0, 400, 190}, state);
    EXPECT_EQ(state.rowHeight, 36);
    EXPECT_EQ(state.nameColumnWidth, 23 * 10 + 20);  // "A long name of a total:" + 20
    EXPECT_EQ(state.textHeight, 20);
    // Each row takes its height + 2 and records where it went.
    EXPECT_EQ((RowRect{rows.Row(2).left, rows.Row(2).top, rows.Row(2).right, rows.Row(2).bottom}),
              (RowRect{0, 76, 400, 114}));
    // Row 1 starts at 38, and text 20 high is centred in it: (38 - 20) / 2 = 9. The name runs from
    // 10 to the column's edge at 250.
    EXPECT_EQ(painter.Find(wxT("Good reads:"))->rect, (RowRect{10, 38 + 9, 250, 38 + 9 + 20}));
    EXPECT_EQ(painter.Find(wxT("Good reads:"))->rgb, NavRgb(141, 141, 141));
    EXPECT_EQ(painter.Find(wxT("118"))->rect.left, 250 + 14);
    EXPECT_EQ(painter.Find(wxT("118"))->rgb, NavRgb(0, 128, 0));
    // The frame: four corners, two borders of each piece, the column separator, and
    // a separator above every row but the first.
    for (const wxChar* corner : {wxT("lefttop.png"), wxT("leftbottom.png"), wxT("righttop.png"), wxT("rightbottom.png")})
        EXPECT_EQ(painter.Count("picture", corner), 1);
    EXPECT_EQ(painter.Count("stretch", wxT("column.png")), 3);
    // The two borders and four separators between five rows.
    EXPECT_EQ(painter.Count("stretch", wxT("row.png")), 2 + 4);
    EXPECT_EQ(painter.Find(wxT("rightbottom.png"))->rect, (RowRect{393, 183, 400, 190}));

    // A shorter text afterwards: only its rows, the name column stays as wide.
    rows.SetInfoText(wxT("N:1"), RgbToColorRef(state.text));
    painter.drawn.clear();
    DrawInfoGrid(painter, rows, {0, 0, 400, 190}, state);
    EXPECT_EQ(rows.Count(), 1u);
    // Rows are reused: the pool still holds the five of the longer text, while Count() tells how
    // many are in use.
    EXPECT_EQ(rows.PoolSize(), 5u);
    EXPECT_EQ(state.nameColumnWidth, 250);
    // A single row gets the whole height less 2.
    EXPECT_EQ(state.rowHeight, 188);

    // No row: only the background.
    rows.SetInfoText(wxT(":x"), RgbToColorRef(state.text));
    // Forgets the earlier drawing, so that the count below covers this one alone.
    painter.drawn.clear();
    DrawInfoGrid(painter, rows, {0, 0, 400, 190}, state);
    ASSERT_EQ(painter.drawn.size(), 1u);
    EXPECT_EQ(painter.drawn[0].rgb, NavRgb(240, 240, 240));
}

// The widest name and the widest value stand in different rows, since the least width must suit
// the columns and not any single line.
TEST(InfoGrid, AtItsLeastWidthTheWidestNameAndValueHaveTheirRoom) {
    CInfoRowList rows;
    InfoGridState state;
    CRecordingPainter painter;  // ten pixels a character
    rows.SetInfoText(wxT("Time:00:00:00\nReads:1234567"), RgbToColorRef(state.text));
    const int least = InfoGridLeastWidth(6 * 10, 8 * 10);  // "Reads:", "00:00:00"
    DrawInfoGrid(painter, rows, {0, 0, least, 80}, state);
    for (const wxChar* value : {wxT("00:00:00"), wxT("1234567")}) {
        const auto* drawn = painter.Find(value);
        ASSERT_NE(drawn, nullptr) << value;
        // Measures the room given to the text, which may be wider than needed but not narrower
        // than the widest value's 80.
        EXPECT_GE(drawn->rect.right - drawn->rect.left, 8 * 10) << value;
    }
    EXPECT_GE(painter.Find(wxT("Reads:"))->rect.right - painter.Find(wxT("Reads:"))->rect.left, 6 * 10);
}
