// The calibration view's rules without a window: fitting, maps, user areas,
// drawing, dragging with clamping, deleting and the marks' JSON.
#include <gtest/gtest.h>

#include "imaging/CalibrationViewModel.h"

namespace {

// Drives CCalibrationViewModel with marks parsed from corner strings and with mouse calls in view
// pixels, then reads back corners, hit codes and JSON in image pixels. Tests that start with marks
// add them before SetImage, which sets the scale that hit tests and drags work in. A drag runs
// from LeftDown through MouseMove to LeftUp, or ends in CancelDrag. Whether it draws a new area or
// changes an existing one depends on what LeftDown hit.
CalibrationMark Mark(const char* text, bool custom) {
    CalibrationMark m;
    EXPECT_TRUE(ParseCalibrationMark(text, m)) << text;
    m.custom = custom ? 1 : 0;
    return m;
}

// A 640x480 image in an 800x480 client: the image rectangle is (80,0)-(720,480), one view pixel per image pixel.
CCalibrationViewModel OneToOne() {
    CCalibrationViewModel v;
    // The smaller ratio sets the scale: 800/640 is 1.25 and 480/480 is 1, so the image keeps its
    // size. The spare 160 pixels of width split into 80 on each side, hence view x = image x + 80
    // in the tests below.
    v.SetImage(640, 480, 800, 480);
    return v;
}

TEST(CalibrationViewModel, FitsTheImageAndMapsBothWays) {
    struct Case {
        int iw, ih, cw, ch;
        ViewRect rect;
    } cases[] = {
        {640, 480, 800, 480, {80, 0, 720, 480}},
        {640, 480, 800, 600, {0, 0, 800, 600}},  // same shape: scaled up
        {640, 480, 1000, 300, {300, 0, 700, 300}},  // full height
        {640, 480, 400, 1000, {0, 350, 400, 650}},  // full width
    };
    // The last two cases scale by 0.625. 300/480 makes the image 400 wide, leaving 300 on each
    // side of a 1000 client; 400/640 makes it 300 high, leaving 350 above and below.
    for (const Case& c : cases) {
        CCalibrationViewModel v;
        v.SetImage(c.iw, c.ih, c.cw, c.ch);
        const ViewRect& r = v.ImageRect();
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
    CCalibrationViewModel v = OneToOne();
    int x, y;
    v.ViewToImage(180, 100, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    // View x 0 lies left of the image, which starts at 80, and y 999 lies below it. The upper
    // limit is the full height, 480 and not 479.
    v.ViewToImage(0, 999, x, y);  // clamped
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 480);
    EXPECT_EQ(v.PositionText(180, 100), "x=100,y=100");
}

TEST(CalibrationViewModel, OnlyAxisAlignedFirstListAreasStayUserAreas) {
    CCalibrationViewModel v;
    v.AddFirst(Mark("10,10,50,10,50,40,10,40", true));
    v.AddFirst(Mark("10,10,50,12,50,40,10,40", true));   // not a rectangle: yellow, not selectable
    v.AddFirst(Mark("100,100,150,100,150,150,100,150", false));  // file said ai_m 0
    v.AddSecond(Mark("200,200,250,200,250,250,200,250", false));
    v.SetImage(640, 480, 800, 480);
    // The flag given when a mark is added does not settle the matter: the second mark came in with
    // custom 1 but loses it, because its top edge runs from y 10 to y 12.
    EXPECT_EQ(v.First()[0].custom, 1);
    EXPECT_EQ(v.First()[1].custom, 0);
    EXPECT_EQ(v.First()[2].custom, 0);
    // 10 in the image plus the left offset of 80.
    EXPECT_EQ(v.First()[0].minX, 90) << "bounds are in view pixels";
    // Only user areas answer hit tests: the first area's top edge does, the third's does not.
    EXPECT_EQ(v.HitTestList(90 + 20, 10), 0);
    // View point (200,100) lies on the third area's top edge, so the -1 comes from its custom flag
    // and not from a miss.
    EXPECT_EQ(v.HitTestList(80 + 100 + 20, 100), -1);
    EXPECT_FALSE(v.IsModified());
    // Corners are written back in image pixels, unaffected by the view offset. One user area is
    // enough for ai_m 1, even with two display-only marks beside it.
    EXPECT_EQ(v.BuildMarksJson(),
              "{\"ai_m\":1,\"ai_l\":[\"10,10,50,10,50,40,10,40\",\"10,10,50,12,50,40,10,40\","
              "\"100,100,150,100,150,150,100,150\"],\"al_l\":[\"200,200,250,200,250,250,200,250\"]}");
}

TEST(CalibrationViewModel, MarksJsonOfEmptyAndDisplayOnlyLists) {
    CCalibrationViewModel v;
    EXPECT_EQ(v.BuildMarksJson(), "{\"ai_m\":0,\"ai_l\":[],\"al_l\":[]}");
    v.AddSecond(Mark("1,2,3,4,5,6,7,8", false));
    v.AddSecond(Mark("10,10,20,10,20,20,10,20", false));
    v.AddSecond(Mark("0,0,1,0,1,1,0,1", false));
    v.SetImage(640, 480, 800, 480);
    // Second-list marks never raise ai_m here, and they come out in the order they were added,
    // including the first one, which is no rectangle.
    EXPECT_EQ(v.BuildMarksJson(),
              "{\"ai_m\":0,\"ai_l\":[],\"al_l\":[\"1,2,3,4,5,6,7,8\",\"10,10,20,10,20,20,10,20\",\"0,0,1,0,1,1,0,1\"]}");
}

TEST(CalibrationViewModel, HitCodesAroundAnArea) {
    CCalibrationViewModel v;
    v.AddFirst(Mark("100,100,300,100,300,200,100,200", true));
    v.SetImage(640, 480, 800, 480);  // view rectangle (180,100)-(380,200)
    struct Case {
        // Codes 2 to 4 run down the left side, 5 and 6 are the middles of top and bottom, and 7 to
        // 9 run down the right side. A handle still answers 3 pixels away, as (183,150) does for
        // the one at (180,150). Elsewhere near the border the code is 1: 5 or 6 pixels inside
        // counts, 15 pixels inside gives 0.
        int x, y, code;
    } cases[] = {
        {180, 100, 2}, {183, 150, 3}, {180, 200, 4}, {280, 97, 5}, {280, 203, 6},
        {380, 100, 7}, {377, 150, 8}, {380, 200, 9}, {230, 105, 1}, {186, 170, 1},
        {230, 170, 0}, {230, 115, 0}, {100, 100, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a 0 shows that HitTestList writes the code on
        // a miss too.
        int code = -1;
        v.HitTestList(c.x, c.y, &code);
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    }
    EXPECT_EQ(v.CursorCode(230, 170), 0);
    // (10,10) is left of the image, which starts at x 80; code 100 tells that apart from the 0 for
    // an empty spot inside it.
    EXPECT_EQ(v.CursorCode(10, 10), 100);
}

TEST(CalibrationViewModel, DrawingANewAreaAndAClickThatAddsNone) {
    CCalibrationViewModel v = OneToOne();
    EXPECT_FALSE(v.LeftDown(10, 10)) << "outside the image";
    ASSERT_TRUE(v.LeftDown(200, 200));
    // Press and release at the same point span no area, so nothing is added and the model stays
    // unmodified.
    v.LeftUp(200, 200);
    EXPECT_TRUE(v.First().empty());
    EXPECT_FALSE(v.IsModified());

    ASSERT_TRUE(v.LeftDown(300, 250));
    wxString text;
    v.MouseMove(250, 150, &text);
    EXPECT_EQ(text, "x=170,y=150");
    // The band is kept in view pixels with its sides in order: the pointer went left from 300 to
    // 250, so 250 is now the left side.
    EXPECT_EQ(v.RubberBand().left, 250);
    ASSERT_TRUE(v.LeftUp(790, 10));  // the end is clamped to the image rectangle
    ASSERT_EQ(v.First().size(), 1u);
    // x 790 is clamped to 720, which is image x 640; the start (300,250) is image (220,250). The
    // drag ran upwards, yet the corners are listed from the top left clockwise.
    EXPECT_EQ(v.First()[0].CornerText(), "220,10,640,10,640,250,220,250");
    EXPECT_EQ(v.First()[0].custom, 1);
    EXPECT_TRUE(v.IsModified());
    EXPECT_EQ(v.BuildMarksJson(), "{\"ai_m\":1,\"ai_l\":[\"220,10,640,10,640,250,220,250\"],\"al_l\":[]}");
}

TEST(CalibrationViewModel, CancelledBandAddsNothing) {
    CCalibrationViewModel v = OneToOne();
    EXPECT_FALSE(v.CancelDrag()) << "nothing to cancel";
    ASSERT_TRUE(v.LeftDown(300, 250));
    wxString text;
    // The move opens a band of 50 by 100 pixels first, so the cancel has something real to
    // discard.
    v.MouseMove(250, 150, &text);
    EXPECT_TRUE(v.CancelDrag());
    EXPECT_TRUE(v.RubberBand().IsEmpty());
    EXPECT_FALSE(v.LeftUp(250, 150)) << "a release after the cancel adds nothing either";
    EXPECT_TRUE(v.First().empty());
    EXPECT_FALSE(v.IsModified());
}

TEST(CalibrationViewModel, DragStepsStayInsideTheImage) {
    struct Case {
        const char* name;
        // A move keeps the size: the 100 wide area pushed right stops at 640 - 100 = 540. A
        // dragged edge stops 4 pixels short of the opposite one, so the left edge ends at 196
        // against 200 and the bottom at 104 against 100. Edges also stop at the image border.
        int code, dx, dy;
        const char* corners;
    } cases[] = {
        {"move", 1, 10, 5, "110,105,210,105,210,155,110,155"},
        {"move past the right edge", 1, 1000, 0, "540,100,640,100,640,150,540,150"},
        {"move past the top-left", 1, -500, -500, "0,0,100,0,100,50,0,50"},
        {"left edge", 3, -30, 0, "70,100,200,100,200,150,70,150"},
        {"left edge past the right", 3, 150, 0, "196,100,200,100,200,150,196,150"},
        {"left edge out of the image", 3, -200, 0, "0,100,200,100,200,150,0,150"},
        {"bottom-right", 9, 20, 30, "100,100,220,100,220,180,100,180"},
        {"bottom past the top", 6, 0, -80, "100,100,200,100,200,104,100,104"},
        {"right edge out of the image", 8, 900, 0, "100,100,640,100,640,150,100,150"},
        {"top-right", 7, 5, -200, "100,0,205,0,205,150,100,150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCalibrationViewModel v;
        v.AddFirst(Mark("100,100,200,100,200,150,100,150", true));
        v.SetImage(640, 480, 800, 480);
        // At this scale a view pixel equals an image pixel, so dx and dy add straight to the
        // corners. Each case uses a fresh model, so no step builds on an earlier clamp.
        v.DragStep(0, c.code, c.dx, c.dy);
        EXPECT_EQ(v.First()[0].CornerText(), c.corners);
    }
}

TEST(CalibrationViewModel, HandleDragThroughTheMouseSetsModifiedAndReportsCorners) {
    CCalibrationViewModel v;
    v.AddFirst(Mark("100,100,200,100,200,150,100,150", true));
    v.SetImage(640, 480, 800, 480);
    ASSERT_TRUE(v.LeftDown(280, 150));  // bottom-right handle
    EXPECT_EQ(v.Selected(), 0);
    wxString text;
    EXPECT_TRUE(v.MouseMove(290, 160, &text));
    // The pointer's image position comes first, 290 - 80 = 210, then the four corners after the 10
    // pixel step. The change is reported as modified before the button is released.
    EXPECT_EQ(text, "x=210,y=160,  x0=100,y0=100,x1=210,y1=100,x2=210,y2=160,x3=100,y3=160");
    EXPECT_TRUE(v.IsModified());
    EXPECT_FALSE(v.LeftUp(290, 160)) << "a handle drag adds no area";
    EXPECT_EQ(v.First().size(), 1u);
}

TEST(CalibrationViewModel, DeletingSelectedAndAllUserAreasKeepsDisplayOnlyOnes) {
    CCalibrationViewModel v;
    v.AddFirst(Mark("10,10,50,10,50,40,10,40", true));
    // Added as a user area, but its slanted top edge makes it display only, so both kinds of
    // delete must pass it by.
    v.AddFirst(Mark("10,10,50,12,50,40,10,40", true));  // becomes display only
    v.AddFirst(Mark("100,100,150,100,150,150,100,150", true));
    v.AddSecond(Mark("200,200,250,200,250,250,200,250", false));
    v.SetImage(640, 480, 800, 480);
    EXPECT_FALSE(v.RightDown(500, 500));
    // The right click that hit nothing left no selection, so there is nothing to delete.
    EXPECT_FALSE(v.DeleteSelected());
    ASSERT_TRUE(v.RightDown(180, 125));  // left edge band of the third area
    // The index counts display-only marks too, so the third mark is 2 although it is the second
    // user area.
    EXPECT_EQ(v.Selected(), 2);
    EXPECT_TRUE(v.DeleteSelected());
    EXPECT_EQ(v.First().size(), 2u);
    EXPECT_TRUE(v.IsModified());
    EXPECT_TRUE(v.DeleteAllUserRegions());
    ASSERT_EQ(v.First().size(), 1u);
    EXPECT_EQ(v.First()[0].CornerText(), "10,10,50,12,50,40,10,40");
    EXPECT_EQ(v.Second().size(), 1u);
    EXPECT_FALSE(v.DeleteAllUserRegions()) << "nothing left to remove";
    // With the last user area gone ai_m falls back to 0, while the remaining marks of both lists
    // are still written.
    EXPECT_EQ(v.BuildMarksJson(), "{\"ai_m\":0,\"ai_l\":[\"10,10,50,12,50,40,10,40\"],\"al_l\":[\"200,200,250,200,250,250,200,250\"]}");
}

}  // namespace
