// The print preview's rules: header and sheet width, rows per printed page,
// page counts, the sheet-unit page size and the zoom steps.
#include "settingcodes/PrintLayout.h"

#include <gtest/gtest.h>

TEST(PrintLayout, SheetWidthAndHeader) {
    struct Case {
        int content;
        std::vector<int> lines;
        int h;
        int width, header;
    } cases[] = {
        {100, {80, 200, 120, 90}, 16, 640, 4 * 16 + 48},  // everything narrower than 600
        {600, {}, 20, 640, 128},
        {601, {100}, 20, 641, 128},                       // wider content
        {300, {100, 750, 100, 100}, 18, 790, 120},        // a wide header line
        {900, {100, 950}, 10, 990, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines) + " content " + std::to_string(c.content));
        const PreviewHeaderLayout l = LayoutPreviewHeader(c.content, c.lines, c.h);
        EXPECT_EQ(l.sheetWidth, c.width);
        EXPECT_EQ(l.headerHeight, c.header);
        EXPECT_EQ(l.right, c.width - 40);
        EXPECT_EQ(l.productY, c.h + 28);
        EXPECT_EQ(l.dateY, 2 * c.h + 32);
        EXPECT_EQ(l.commentsY, 3 * c.h + 36);
        EXPECT_EQ(l.ruleY, 4 * c.h + 40);
    }
}

TEST(PrintLayout, RowsPerPageAndPageCount) {
    struct Case {
        int pageHeight, header, pitch, rows;
        int first, later, pages;
    } cases[] = {
        {1000, 112, 100, 40, 8, 9, 5},    // 8 + 9 + 9 + 9 + 9 (later pages lose only 10 units)
        {1000, 112, 100, 8, 8, 9, 1},
        {1000, 112, 100, 9, 8, 9, 2},
        {1000, 112, 100, 0, 8, 9, 1},     // an empty sheet still prints its header page
        {1000, 112, 1500, 3, 1, 1, 3},    // a row taller than the page: one a page, the job ends
        {1000, 1200, 100, 2, 1, 9, 2},    // a header taller than the page
        {1055, 112, 92, 17, 10, 11, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageHeight << "/" << c.header << "/" << c.pitch << "/" << c.rows);
        EXPECT_EQ(RowsOnPage(0, c.pageHeight, c.header, c.pitch), c.first);
        EXPECT_EQ(RowsOnPage(3, c.pageHeight, c.header, c.pitch), c.later);
        EXPECT_EQ(PrintedPageCount(c.rows, c.pageHeight, c.header, c.pitch), c.pages);
    }
    EXPECT_EQ(SheetRowPitch(32, 3, 30, false, 20), 126);
    EXPECT_EQ(SheetRowPitch(32, 3, 30, true, 20), 146);
}

TEST(PrintLayout, PageSizeInScreenPixels) {
    // A4 printable area 8.27 x 11.69 in at 600 dpi, a 96 dpi screen.
    EXPECT_EQ(PageSizeInSheetUnits(96, 4960, 600), 793);
    EXPECT_EQ(PageSizeInSheetUnits(96, 7014, 600), 1122);
    EXPECT_EQ(PageSizeInSheetUnits(72, 595, 72), 595);
    EXPECT_EQ(PageSizeInSheetUnits(96, 100, 0), 0);
}

TEST(PrintLayout, DateLinePadsEveryFieldWithZeros) {
    const wxDateTime when(7, wxDateTime::May, 2024, 9, 3, 2);
    EXPECT_EQ(BuiltDateLine(when), wxT("Date Built: 2024-05-07 09:03:02"));
}

TEST(ZoomRules, ButtonsStepByWholeUnitsWithinTheLimits) {
    CZoomRules z;
    EXPECT_FLOAT_EQ(z.Zoom(), 1.0f);
    EXPECT_TRUE(z.SetZoomScale(z.Zoom() - 1.0f));
    EXPECT_FLOAT_EQ(z.Zoom(), 0.2f);
    EXPECT_FALSE(z.SetZoomScale(z.Zoom() - 1.0f));  // no change, no repaint
    EXPECT_FLOAT_EQ(z.Zoom(), 0.2f);
    EXPECT_TRUE(z.SetZoomScale(z.Zoom() + 1.0f));
    EXPECT_FLOAT_EQ(z.Zoom(), 1.2f);
    for (int i = 0; i < 20; ++i) z.SetZoomScale(z.Zoom() + 1.0f);
    EXPECT_FLOAT_EQ(z.Zoom(), 10.0f);
    EXPECT_TRUE(z.SetZoomScale(1.0f));
    EXPECT_EQ(z.Zoomed(640), 640);
    z.SetZoomScale(2.5f);
    EXPECT_EQ(z.Zoomed(3), 8);  // 7.5 rounds away from zero
}

TEST(ZoomRules, RubberBand) {
    struct Case {
        float zoom;
        int left, top, right, bottom, devW, devH, clientW, clientH;
        float zoomAfter;
        int scrollX, scrollY;
    } cases[] = {
        // A click without a drag keeps the zoom and centres the clicked point.
        {1.0f, 300, 400, 300, 400, 0, 0, 800, 600, 1.0f, 300 - 400, 400 - 300},
        {2.0f, 300, 400, 300, 400, 0, 0, 800, 600, 2.0f, 600 - 400, 800 - 300},
        // A span of 200 x 100 device units fills a client of 800 x 600: the smaller ratio wins.
        {1.0f, 100, 100, 300, 200, 200, 100, 800, 600, 4.0f, 800 - 400, 600 - 300},
        // Clamped to the maximum.
        {1.0f, 0, 0, 10, 10, 10, 10, 800, 600, 10.0f, 50 - 400, 50 - 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.right << "," << c.bottom);
        CZoomRules z;
        z.SetZoomScale(c.zoom);
        const CZoomRules::Scroll s = z.ZoomToRect(c.left, c.top, c.right, c.bottom, c.devW, c.devH, c.clientW, c.clientH);
        EXPECT_FLOAT_EQ(z.Zoom(), c.zoomAfter);
        EXPECT_EQ(s.x, c.scrollX);
        EXPECT_EQ(s.y, c.scrollY);
    }
}
