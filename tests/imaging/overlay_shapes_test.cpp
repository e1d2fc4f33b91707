// The overlay shapes without a window: mapping, hit tests, moves, the eight
// resizes with their clamps, and what they draw through a recording painter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/OverlayShapes.h"

namespace {

// Four bare ints with several uses. For shapes they are the edges, in the shape's own units.
// RecordingPainter also keeps a line's two end points in them, and a circle as centre in l and t,
// radius in r and 0 in b.
struct Rect {
    int l, t, r, b;
};

// A template, so the area, pixel, box and aim shapes all go through the same setup. It also makes
// the shape visible, because a hidden one is neither hit, moved nor drawn; a test for hidden
// shapes has to clear the flag afterwards.
template <class Shape> void Place(Shape& s, Rect r) {
    s.SetTopLeft(r.l, r.t);
    s.SetBottomRight(r.r, r.b);
    s.visible = true;
}

// Non-fatal checks, so one failing edge still lets the other three be reported.
void ExpectRect(const CDrawBarCodeArea& s, Rect r) {
    EXPECT_EQ(s.left, r.l);
    EXPECT_EQ(s.top, r.t);
    EXPECT_EQ(s.right, r.r);
    EXPECT_EQ(s.bottom, r.b);
}

// Stands in for a real painter by storing the geometry of each call in call order, which lets a
// test address the top edge as lines[0] and the right edge as lines[1]. Colours and pen widths are
// dropped, so nothing here pins them.
class RecordingPainter : public IOverlayPainter {
public:
    void Line(int x0, int y0, int x1, int y1, uint32_t, int) override { lines.push_back({x0, y0, x1, y1}); }
    void Circle(int cx, int cy, int r, uint32_t, int) override { circles.push_back({cx, cy, r, 0}); }
    void Handle(int l, int t, int r, int b, uint32_t, bool filled) override {
        handles.push_back({l, t, r, b});
        // One unfilled handle turns this false for good. It starts as true, so it says something
        // only together with a check that handles were drawn.
        allFilled = allFilled && filled;
    }
    void Text(int x, int y, const wxString& text, uint32_t, const ViewRect&) override {
        // Text and position are folded into one string: "2" drawn at 52, 52 becomes "2@52,52".
        texts.push_back(text.ToStdString() + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<Rect> lines, circles, handles;
    std::vector<std::string> texts;
    bool allFilled = true;
};

TEST(OverlayShapes, MovesAndResizesStayInsideTheirLimits) {
    // The steps are in the units of the chosen shape: an area runs from 0 to 100 on both axes, a
    // pixel shape from 0 to 751 and 0 to 479 for a 752 x 480 image. A move past a limit is
    // shortened, not squeezed: left 10 and top 20 moved by -30, -50 shift by only -10, -20, so the
    // size stays 30 x 40. A resize stops one unit before the opposite edge: left 10 + 60 would be
    // 70 and ends at 49 beside right 50.
    struct Case {
        const char* what;
        bool pixels;
        Rect start;
        int handle, dx, dy;
        Rect end;
    } cases[] = {
        {"area pushed past the corner keeps its size", false, {90, 90, 100, 100}, kHandleMove, 20, 20, {90, 90, 100, 100}},
        {"area pushed past the origin", false, {10, 20, 40, 60}, kHandleMove, -30, -50, {0, 0, 30, 40}},
        {"pixel right edge past the border", true, {100, 100, 700, 200}, kHandleRight, 200, 0, {100, 100, 751, 200}},
        {"pixel bottom-right corner past both borders", true, {0, 0, 10, 10}, kHandleBottomRight, 900, 900, {0, 0, 751, 479}},
        {"left edge past the right edge", true, {10, 10, 50, 50}, kHandleLeft, 60, 0, {49, 10, 50, 50}},
        {"top edge past the bottom edge", false, {10, 10, 50, 50}, kHandleTop, 0, 70, {10, 49, 50, 50}},
        {"right edge past the left edge", true, {10, 10, 50, 50}, kHandleRight, -70, 0, {10, 10, 11, 50}},
        {"top-left never below 0", true, {10, 10, 50, 50}, kHandleTopLeft, -20, -30, {0, 0, 50, 50}},
        {"bottom-left moves left and bottom", true, {10, 10, 50, 50}, kHandleBottomLeft, 5, 7, {15, 10, 50, 57}},
        {"top-right moves right and top", false, {10, 10, 50, 50}, kHandleTopRight, 5, 7, {10, 17, 55, 50}},
        {"edge handles ignore the other step", false, {10, 10, 50, 50}, kHandleBottom, 30, 5, {10, 10, 50, 55}},
        {"no handle: nothing", false, {10, 10, 50, 50}, kHandleNone, 5, 5, {10, 10, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawBarCodeROI roi(752, 480);
        CDrawBarCodeArea area;
        CDrawBarCodeArea& s = c.pixels ? static_cast<CDrawBarCodeArea&>(roi) : area;
        Place(s, c.start);
        // The handle is set directly instead of through BeginDrag, so the result depends on DragBy
        // alone and not on hit testing.
        s.dragHandle = c.handle;
        s.DragBy(c.dx, c.dy);
        ExpectRect(s, c.end);
    }
}

TEST(OverlayShapes, HitTestsHandlesInteriorAndEdgeBands) {
    CDrawBarCodeROI roi(752, 480);
    // Fixes the reach of the handles for the points below: 207 is 7 units below the bottom edge at
    // 200 and still hits its middle handle, and 306, 94 is 6 units off the corner 300, 100 on both
    // axes.
    roi.handleSize = 8;
    Place(roi, {100, 100, 300, 200});
    CDrawBarCodeArea area;
    Place(area, {10, 10, 50, 50});
    struct Case {
        CDrawBarCodeArea* shape;
        int x, y, code;
    } cases[] = {
        {&roi, 90, 150, kHandleMove},   // 10 units left of the left edge: the move band
        {&roi, 89, 150, kHandleNone},   // 11 units outside: nothing
        {&roi, 200, 150, kHandleNone},  // the interior of a pixel shape is no hit
        {&roi, 200, 207, kHandleBottom},
        {&roi, 306, 94, kHandleTopRight},
        {&roi, 150, 92, kHandleMove},  // top band, away from the handles
        {&area, 30, 30, kHandleMove},  // the interior of an area shape is
        {&area, 50, 30, kHandleRight},
        {&area, 56, 30, kHandleNone},
        {&area, 14, 14, kHandleTopLeft},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shape->HitTest(c.x, c.y), c.code) << c.x << "," << c.y;
    // A pixel shape starts a drag from inside only when more than handles may.
    EXPECT_FALSE(roi.BeginDrag(200, 150, true));
    // The last argument limits the press to handles. With false the same inside point that HitTest
    // reports as kHandleNone starts a drag, and the cursor shows a move there.
    EXPECT_TRUE(roi.BeginDrag(200, 150, false));
    EXPECT_EQ(roi.CursorCode(200, 150), kHandleMove);
    // Hover and press both remember the handle hit.
    EXPECT_TRUE(roi.BeginDrag(300, 150, true));
    // 300, 150 is the middle of the right edge, halfway between top 100 and bottom 200.
    EXPECT_EQ(roi.dragHandle, kHandleRight);

    CDrawBarCodeTrevik box;
    Place(box, {100, 100, 300, 200});
    // This shape is visible and the point is its own corner, yet it offers no handle and refuses
    // to be moved.
    EXPECT_EQ(box.HitTest(100, 100), kHandleNone);
    EXPECT_FALSE(box.MoveBy(5, 5));
}

TEST(OverlayShapes, HiddenShapesAreNeverHitMovedOrDrawn) {
    CDrawBarCodeROI roi;
    Place(roi, {100, 100, 300, 200});
    // Must follow Place, which sets the flag to true.
    roi.visible = false;
    // Selected, and drawn below as editable with a number, so that the cleared visible flag is
    // what has to suppress the output.
    roi.selected = true;
    RecordingPainter p;
    EXPECT_EQ(roi.HitTest(100, 100), kHandleNone);
    EXPECT_FALSE(roi.BeginDrag(100, 100, false));
    EXPECT_FALSE(roi.HitBegin(200, 150));
    EXPECT_FALSE(roi.MoveBy(5, 5));
    // BeginDrag has refused, so the handle is set by hand: DragBy has to check visibility itself.
    roi.dragHandle = kHandleRight;
    roi.DragBy(5, 5);
    ExpectRect(roi, {100, 100, 300, 200});
    roi.Draw(&p, {0, 0, 752, 480}, 752, 480, true, 3);
    EXPECT_TRUE(p.lines.empty() && p.handles.empty() && p.texts.empty());
}

TEST(OverlayShapes, MapsViewPositionsIntoTheirUnits) {
    const ViewRect r{24, 10, 400, 250};  // 376 x 240
    CDrawBarCodeArea area;
    CDrawBarCodeROI roi(752, 480);
    // 188 of 376 is one half and 60 of 240 one quarter, so the area gives 50, 25 and the 752 x 480
    // pixel shape 376, 120. The rectangle's own origin, 24, 10, is subtracted first.
    EXPECT_EQ(area.MapPoint(24 + 188, 10 + 60, r, 752, 480), (OverlayPoint{50, 25}));
    EXPECT_EQ(roi.MapPoint(24 + 188, 10 + 60, r, 752, 480), (OverlayPoint{376, 120}));
    // A step smaller than one unit is lost (truncated towards zero, either way).
    EXPECT_EQ(area.MapPoint(24 + 3, 10 - 2, r, 752, 480), (OverlayPoint{0, 0}));
    // An empty image rectangle hands the point back.
    EXPECT_EQ(roi.MapPoint(7, 9, ViewRect{5, 5, 5, 100}, 752, 480), (OverlayPoint{7, 9}));
    // The edges are inclusive: 751 and 479 are the last column and row. The top-left is not set
    // here, so the shape's initial one counts.
    roi.SetBottomRight(751, 479);
    EXPECT_TRUE(roi.IsFullImage());
}

TEST(OverlayShapes, DrawsOutlineHandlesNumberAndAimPoint) {
    const ViewRect r{0, 0, 376, 240};  // half scale of 752 x 480
    CDrawBarCodeROI roi(752, 480);
    Place(roi, {100, 100, 300, 200});
    roi.selected = true;
    RecordingPainter p;
    roi.Draw(&p, r, 752, 480, true, 2);
    // Fatal, because the elements are indexed right below. At half scale the shape's 100..300 by
    // 100..200 becomes 50..150 by 50..100.
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_EQ(p.lines[0].l, 50);
    EXPECT_EQ(p.lines[0].t, 50);
    EXPECT_EQ(p.lines[0].r, 150);
    EXPECT_EQ(p.lines[1].t, 49);  // (x1, y0 - 1) to (x1, y1)
    EXPECT_EQ(p.lines[1].b, 100);
    EXPECT_EQ(p.handles.size(), 8u);
    EXPECT_TRUE(p.allFilled);
    ASSERT_EQ(p.texts.size(), 1u);
    // The number sits 2 view units right of and below the outline's corner at 50, 50.
    EXPECT_EQ(p.texts[0], "2@52,52");

    // Not editable: no handles; number -1: no text.
    RecordingPainter q;
    roi.Draw(&q, r, 752, 480, false, -1);
    EXPECT_TRUE(q.handles.empty() && q.texts.empty());

    CDrawBarCodeAimed aim(752, 480);
    Place(aim, {100, 100, 300, 200});
    // The aim point is in image pixels like the edges; at half scale 200, 150 is drawn at 100, 75.
    aim.aimX = 200, aim.aimY = 150;
    RecordingPainter a;
    aim.Draw(&a, r, 752, 480, false, 4);
    ASSERT_EQ(a.circles.size(), 1u);
    EXPECT_EQ(a.circles[0].l, 100);
    EXPECT_EQ(a.circles[0].t, 75);
    // The number 4 was passed, but this shape draws no text for it.
    EXPECT_TRUE(a.texts.empty());

    // A pixel shape needs an image size to draw.
    RecordingPainter none;
    // Only the width is 0, and the shape is still visible and selected: one missing dimension is
    // enough to draw nothing.
    roi.Draw(&none, r, 0, 480, true, 1);
    EXPECT_TRUE(none.lines.empty());
}

}  // namespace
