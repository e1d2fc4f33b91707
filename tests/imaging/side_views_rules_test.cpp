// The image panel's side views without a window: the thumbnail strip's entries,
// layout, scroll bar and hit test; the decode statistics' texts and chart points;
// the region cut's scaling and drawn rectangles.
#include <gtest/gtest.h>

#include "description/RoiValue.h"
#include "imaging/DecodeStatistics.h"
#include "imaging/RoiCutGeometry.h"
#include "imaging/ThumbStripModel.h"

namespace {

struct Entry {
    int number = 0, sequence = 0;
    int id = 0;
};

std::vector<int> Numbers(ThumbEntryList<Entry>& list) {
    std::vector<int> out;
    list.Visit([&](size_t, Entry& e) {
        out.push_back(e.number);
        return true;
    });
    return out;
}

void AddMany(ThumbEntryList<Entry>& list, int count, int firstId = 1) {
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<Entry>();
        e->id = firstId + i;
        list.Add(std::move(e));
    }
}

// A strip 160 pixels wide with a 24-pixel scroll bar: slots 136 wide.
ThumbStripGeometry Strip(int clientHeight, int imageWidth = 640, int imageHeight = 480) {
    ThumbStripGeometry g;
    g.SetImageSize(imageWidth, imageHeight);
    g.Layout(160, clientHeight, 0, 24);
    return g;
}

wxString Untranslated(const wxString&, const wxString& text) { return text; }

}  // namespace

TEST(ThumbStrip, NewestFirstNumberedOneToTwentyAndTheOldestDropped) {
    ThumbEntryList<Entry> list;
    EXPECT_EQ(list.Selection(), -1);
    AddMany(list, 3);
    EXPECT_EQ(Numbers(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.Selection(), 0);
    list.Select(2);
    AddMany(list, 17, 4);
    EXPECT_EQ(list.Count(), 20u);
    EXPECT_EQ(list.Selection(), 0);  // the newest is selected
    // The 21st removes the oldest (id 1) and is number 1 again.
    const int oldest = list.SequenceAt(19);
    AddMany(list, 1, 21);
    EXPECT_EQ(list.Count(), 20u);
    std::vector<int> expected{1};
    for (int n = 20; n >= 2; --n) expected.push_back(n);
    EXPECT_EQ(Numbers(list), expected);
    EXPECT_FALSE(list.WithSequence(oldest, [](Entry&) {}));
    int id = 0;
    EXPECT_TRUE(list.WithSequence(list.SequenceAt(0), [&](Entry& e) { id = e.id; }));
    EXPECT_EQ(id, 21);
    // Sequence numbers never repeat, so a click posted before the drop finds nothing.
    EXPECT_NE(list.SequenceAt(0), oldest);
    EXPECT_EQ(list.SequenceAt(20), 0);
    list.Select(25);
    EXPECT_EQ(list.Selection(), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    AddMany(list, 1);
    EXPECT_EQ(Numbers(list), (std::vector<int>{1}));
}

TEST(ThumbStrip, SlotsFollowTheImageShape) {
    struct Case {
        int imageWidth, imageHeight, slotHeight;
    } cases[] = {
        {640, 480, 102},   // 480 x 136 / 640
        {1280, 960, 102},
        {1280, 800, 85},
        {480, 640, 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.imageWidth << "x" << c.imageHeight);
        const ThumbStripGeometry g = Strip(600, c.imageWidth, c.imageHeight);
        EXPECT_EQ(g.Slot(0), (StripRect{0, 0, 136, c.slotHeight}));
        EXPECT_EQ(g.Slot(3), (StripRect{0, 3 * (c.slotHeight + 1), 136, 3 * (c.slotHeight + 1) + c.slotHeight}));
    }
    // An image size of 0 keeps the previous size instead of dividing by it.
    ThumbStripGeometry g = Strip(600);
    g.SetImageSize(0, 0);
    g.SetImageSize(800, 0);
    EXPECT_EQ(g.ImageWidth(), 640);
    EXPECT_EQ(g.ImageHeight(), 480);
    g.Layout(160, 600, 0, 24);
    EXPECT_EQ(g.Slot(0).Height(), 102);
}

TEST(ThumbStrip, ScrollBarOnlyWhenTheEntriesPassTheBottom) {
    // Slots of 102 + 1 pixels in a 412-pixel strip: four fit (bottom 411).
    ThumbStripGeometry g = Strip(412);
    EXPECT_FALSE(g.ScrollBarShown(0));
    EXPECT_EQ(g.ContentHeight(0), 412);
    EXPECT_FALSE(g.ScrollBarShown(4));
    EXPECT_EQ(g.Thumb(4), StripRect{});
    EXPECT_TRUE(g.ScrollBarShown(5));
    EXPECT_EQ(g.ContentHeight(5), 4 * 103 + 102);
    EXPECT_EQ(g.Track(), (StripRect{136, 0, 160, 412}));
    // 20 entries: content 2059, thumb 412 x 412 / 2059 = 82 high.
    EXPECT_EQ(g.ContentHeight(20), 19 * 103 + 102);
    EXPECT_EQ(g.Thumb(20), (StripRect{138, 0, 158, 82}));

    // Dragging the thumb moves it, kept on the track, and the slots with it.
    EXPECT_FALSE(g.BeginThumbDrag(100, 10, 20));  // not on the thumb
    ASSERT_TRUE(g.BeginThumbDrag(140, 10, 20));
    g.DragTo(60, 20);
    EXPECT_EQ(g.ScrollOffset(), 50);
    EXPECT_EQ(g.SlotShift(20), 50 * 2059 / 412);
    EXPECT_EQ(g.ShownSlot(0, 20).top, -(50 * 2059 / 412));
    g.DragTo(10000, 20);
    EXPECT_EQ(g.ScrollOffset(), 412 - 82);
    EXPECT_EQ(g.Thumb(20).bottom, 412);
    g.DragTo(-10000, 20);
    EXPECT_EQ(g.ScrollOffset(), 0);
    g.EndDrag();
    g.DragTo(300, 20);
    EXPECT_EQ(g.ScrollOffset(), 0);
    // Laying out again returns to the top.
    ASSERT_TRUE(g.BeginThumbDrag(140, 10, 20));
    g.DragTo(110, 20);
    g.Layout(160, 412, 0, 24);
    EXPECT_EQ(g.ScrollOffset(), 0);
}

TEST(ThumbStrip, HitTestFindsKeptEntriesOnly) {
    ThumbStripGeometry g = Strip(412);
    struct Case {
        int x, y;
        size_t entries;
        int hit;
    } cases[] = {
        {10, 10, 3, 0},    {10, 102, 3, -1},  // the gap between slots
        {10, 103, 3, 1},   {10, 300, 3, 2},
        {10, 320, 3, -1},  // the fourth slot is empty
        {140, 10, 3, -1},  // the scroll track
        {10, 10, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.HitTest(c.x, c.y, c.entries), c.hit) << c.x << "," << c.y << " with " << c.entries;
    // Scrolled by 103 track pixels: the slots move up by 103 x 2059 / 412 = 514.
    ASSERT_TRUE(g.BeginThumbDrag(140, 1, 20));
    g.DragTo(104, 20);
    EXPECT_EQ(g.SlotShift(20), 514);
    EXPECT_EQ(g.HitTest(10, 0, 20), -1);  // slot 4 spans 412..514, shown at -102..0
    EXPECT_EQ(g.HitTest(10, 1, 20), 5);   // slot 5 spans 515..617 → 1..103
    // Without a scroll bar the slots never move.
    EXPECT_EQ(g.HitTest(10, 10, 4), 0);
}

TEST(ThumbStrip, OutlineCornersScaleIntoThePictureOfTheSlot) {
    const ThumbStripGeometry g = Strip(412);
    const StripRect slot = g.Slot(1);  // 0,103 - 136,205
    // The picture starts right of the 20-pixel number box: 116 pixels for 640.
    EXPECT_EQ(g.MapCorner(0, 0, slot, 20), (StripPoint{19, 104}));
    EXPECT_EQ(g.MapCorner(640, 480, slot, 20), (StripPoint{135, 206}));
    EXPECT_EQ(g.MapCorner(320, 240, slot, 20), (StripPoint{77, 155}));
}

TEST(DecodeStatistics, TextsAndOnePointPerSecond) {
    DecodeStatisticsModel m;
    StatisticsStep s = m.Show(0, 0, 0, 5000, Untranslated);
    EXPECT_EQ(s.text, wxString(L"总数:0\r\n成功数量:0\r\n解码成功率:0.00\r\n解码平均时间(ms):0.00\r\n"));
    EXPECT_TRUE(s.clearChart);
    EXPECT_FALSE(s.point);

    s = m.Show(45, 50, 900, 5000, Untranslated);
    EXPECT_EQ(s.text, wxString(L"总数:50\r\n成功数量:45\r\n解码成功率:90.00\r\n解码平均时间(ms):20.00\r\n"));
    EXPECT_FALSE(s.clearChart);
    ASSERT_TRUE(s.point);
    EXPECT_EQ(*s.point, (StatisticsPoint{9000, 2000}));

    // Calls within the second change the text only.
    for (uint32_t t : {5001u, 5500u, 5999u}) {
        s = m.Show(46, 52, 950, t, Untranslated);
        EXPECT_FALSE(s.point) << t;
        EXPECT_NE(s.text.Find(wxT("总数:52")), wxNOT_FOUND);
    }
    // A second later: the interval since the last point (5 attempts, 4 good, 100 ms).
    s = m.Show(49, 55, 1000, 6000, Untranslated);
    ASSERT_TRUE(s.point);
    EXPECT_EQ(*s.point, (StatisticsPoint{8000, 2500}));
    // Nothing happened since: the whole test's figures, a full rate while any succeeded.
    s = m.Show(49, 55, 1000, 7000, Untranslated);
    ASSERT_TRUE(s.point);
    EXPECT_EQ(*s.point, (StatisticsPoint{10000, 2040}));  // 1000 / 49 = 20.408...

    // Fewer attempts than before: a new test counted from zero.
    s = m.Show(1, 3, 30, 8000, Untranslated);
    ASSERT_TRUE(s.point);
    EXPECT_EQ(*s.point, (StatisticsPoint{3333, 3000}));
    // A reset empties the chart; the next call makes a point at once.
    EXPECT_TRUE(m.Show(0, 0, 0, 8100, Untranslated).clearChart);
    s = m.Show(0, 4, 0, 8200, Untranslated);
    ASSERT_TRUE(s.point);
    EXPECT_EQ(*s.point, (StatisticsPoint{0, 0}));
    EXPECT_NE(s.text.Find(wxString(L"解码平均时间(ms):0.00")), wxNOT_FOUND);
    // Nothing since and no success ever: both zero.
    s = m.Show(0, 4, 0, 9200, Untranslated);
    EXPECT_EQ(*s.point, (StatisticsPoint{0, 0}));
}

TEST(DecodeStatistics, QuotientsInSinglePrecisionAndTheTickWrapping) {
    DecodeStatisticsModel m;
    // 2/3 in single precision: 66.6666641 %, printed 66.67; the point 6666.
    StatisticsStep s = m.Show(2, 3, 7, 0xFFFFFF00u, Untranslated);
    EXPECT_NE(s.text.Find(wxT("66.67")), wxNOT_FOUND);
    EXPECT_NE(s.text.Find(wxT("3.50")), wxNOT_FOUND);
    EXPECT_EQ(*s.point, (StatisticsPoint{6666, 350}));
    // The millisecond tick wraps: 0x100 + 0x100 = 512 ms later, no point; 1000 ms later, one.
    EXPECT_FALSE(m.Show(3, 4, 9, 0x100u, Untranslated).point);
    EXPECT_TRUE(m.Show(3, 4, 9, 0x100u + 500u, Untranslated).point);
}

TEST(RoiCut, SensorAndViewScaleBothWays) {
    RoiCutGeometry g;
    EXPECT_EQ(g.SensorWidth(), 1280);
    EXPECT_EQ(g.SensorHeight(), 960);
    EXPECT_FALSE(g.ToSensor({0, 0, 10, 10}));  // no view area yet
    g.SetClientSize(640, 480);
    EXPECT_EQ(g.ToView({0, 0, 1280, 960}), (StripRect{0, 0, 640, 480}));
    EXPECT_EQ(g.ToView({200, 100, 841, 703}), (StripRect{100, 50, 420, 351}));
    EXPECT_EQ(g.ToSensor({100, 50, 420, 351}), (StripRect{200, 100, 840, 702}));
    g.SetSensorSize(0, 0);
    EXPECT_FALSE(g.ToView({0, 0, 1, 1}));
    g.SetSensorSize(2592, 1944);
    g.SetClientSize(500, 375);
    EXPECT_EQ(g.ToView({0, 0, 2592, 1944}), (StripRect{0, 0, 500, 375}));
}

TEST(RoiCut, DrawnRectanglesAreOrderedAndKeptInTheView) {
    RoiCutGeometry g;
    g.SetClientSize(640, 480);
    struct Case {
        StripPoint start, end;
        std::optional<StripRect> drawn;
    } cases[] = {
        {{10, 20}, {10, 20}, std::nullopt},  // a click without moving
        {{10, 20}, {110, 220}, StripRect{10, 20, 110, 220}},
        {{300, 200}, {100, 50}, StripRect{100, 50, 300, 200}},  // up and left
        {{600, 400}, {900, -30}, StripRect{600, 0, 640, 400}},  // past the edges
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.FinishDrag(c.start, c.end), c.drawn) << c.end.x << "," << c.end.y;
}

TEST(RoiCut, LimitAndValueTexts) {
    struct Case {
        const wchar_t* text;
        bool ok;
        RoiLimits limits;  // what is read, also when the answer is false
    } cases[] = {
        {L"0-1264X0-956Y16-1280W4-960H", true, {0, 1264, 0, 956, 16, 1280, 4, 960}},
        {L"16-1280W4-960H0-1264X", false, {0, 1264, 0, 0, 16, 1280, 4, 960}},            // no Y
        {L"0-1264X0Y16-1280W4-960H", false, {0, 1264, 0, 0, 16, 1280, 4, 960}},          // Y without "-"
        {L"0X0-956Y16-1280W4-960H", false, {0, 0, 0, 0, 16, 1280, 4, 960}},              // X without "-"
        {L"0-1264X0-956Y16-1280-2W4-960H", false, {}},                                  // W of three parts
        {L"0-1264-8X0-956-2Y16-1280W4-960H", true, {0, 1264, 0, 956, 16, 1280, 4, 960}},  // X of three: first two
    };
    for (const Case& c : cases) {
        RoiLimits l;
        EXPECT_EQ(ParseImageRoiLimits(wxString(c.text), l), c.ok) << c.text;
        EXPECT_EQ((std::vector<int>{l.xMin, l.xMax, l.yMin, l.yMax, l.widthMin, l.widthMax, l.heightMin, l.heightMax}),
                  (std::vector<int>{c.limits.xMin, c.limits.xMax, c.limits.yMin, c.limits.yMax, c.limits.widthMin,
                                    c.limits.widthMax, c.limits.heightMin, c.limits.heightMax}))
            << c.text;
    }
    struct Value {
        const wchar_t* text;
        bool ok;
        std::vector<int> read;  // x, y, width, height
    } values[] = {
        {L"8X4Y640W480H", true, {8, 4, 640, 480}},
        {L"8X4Y640W", false, {8, 4, 640, -1}},
        {L"8X640W480H", false, {8, -1, -1, -1}},  // stops at the missing Y
        {L"", false, {-1, -1, -1, -1}},
    };
    for (const Value& v : values) {
        std::vector<int> read(4, -1);
        EXPECT_EQ(ParseRoiValue(wxString(v.text), read[0], read[1], read[2], read[3]), v.ok) << v.text;
        EXPECT_EQ(read, v.read) << v.text;
    }
    // The two full-range fallbacks differ: a value that does not parse spans
    // the start limits, the Default button the size maxima less the start minima.
    const RoiLimits l{16, 1264, 8, 956, 16, 1280, 4, 960};
    EXPECT_EQ(ShownRoi(wxT("bad"), l), (RoiRegion{16, 8, 1248, 948}));
    EXPECT_EQ(DefaultRoi(l), (RoiRegion{16, 8, 1264, 952}));
    // The fields of the edge cases: moved back inside, rounded up, an empty start y at its minimum.
    const RoiLimits wide{0, 1264, 0, 956, 16, 1280, 4, 960};
    const wxString moved[4] = {wxT("1200"), wxT("0"), wxT("160"), wxT("480")};
    EXPECT_EQ(NormaliseRoi(moved, wide), (RoiRegion{1120, 0, 160, 480}));
    const wxString rounded[4] = {wxT("0"), wxT(""), wxT("100"), wxT("61")};
    EXPECT_EQ(NormaliseRoi(rounded, l), (RoiRegion{16, 8, 112, 64}));  // start x kept at its minimum too
}
