// The device image view's rules without a window: layout at several zoom steps,
// decoded-code records and their label blocks, the indicators, and the mouse
// state machine driven by scripted events against a fake panel and a fake
// region model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "imaging/ImageViewModel.h"

namespace {

// The four edges are checked with EXPECT, so one call can report several wrong edges; `what` names
// the rectangle in each failure message.
void ExpectBox(const ViewRect& got, const ViewRect& want, const char* what) {
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

// The boxes follow from whole-number arithmetic on a 752 x 480 image in an 800 x 600 client. At
// step 0 the image is 800 wide and 800*480/752 = 510 high, centred at (600-510)/2 = 45. At the two
// zoomed steps the 4-pixel bars come off first: 796 wide gives 508 high, and (596-508)/2 = 44. The
// source is then a half of that at step 4 (398 x 254) and an eighth at step 10 (99 x 63).
TEST(ImageViewModel, LayoutAtZoomSteps) {
    struct Case {
        int zoom;
        ViewRect image, vThumb, hThumb, overview, source, highlight;
    } cases[] = {
        {0, {0, 45, 800, 555}, {797, 4, 799, 592}, {4, 597, 792, 599}, {530, 384, 796, 554}, {0, 45, 800, 555},
         {530, 384, 796, 554}},
        {4, {0, 44, 796, 552}, {797, 4, 799, 298}, {4, 597, 398, 599}, {527, 382, 792, 551}, {0, 44, 398, 298},
         {527, 382, 659, 466}},
        {10, {0, 44, 796, 552}, {797, 4, 799, 77}, {4, 597, 102, 599}, {527, 382, 792, 551}, {0, 44, 99, 107},
         {527, 382, 560, 403}},
    };
    for (const Case& c : cases) {
        // Adds the zoom step to the failure messages of this pass, as the ExpectBox texts are the
        // same for the three cases.
        SCOPED_TRACE(c.zoom);
        CImageViewModel m;
        m.imageWidth = 752, m.imageHeight = 480;
        m.SetHasImage(true);
        m.SetZoomIndex(c.zoom);
        const ViewLayout& l = m.Layout(800, 600);
        ExpectBox(l.image, c.image, "image");
        ExpectBox(l.vThumb, c.vThumb, "vertical thumb");
        ExpectBox(l.hThumb, c.hThumb, "horizontal thumb");
        ExpectBox(l.overview, c.overview, "overview");
        ExpectBox(l.source, c.source, "source");
        ExpectBox(l.highlight, c.highlight, "highlight");
        // The vertical track is the same at each step: 4 pixels wide and ending at 596, which
        // leaves the bottom 4 rows to the horizontal bar. The full thumb runs from 4 to 592, 588
        // pixels, and shrinks to 294 at step 4 and 73 at step 10.
        ExpectBox(l.vTrack, {796, 0, 800, 596}, "vertical track");
    }
    // Without an image the image rectangle is the client area.
    CImageViewModel empty;
    ExpectBox(empty.Layout(300, 200).image, {0, 0, 300, 200}, "no image");
}

// The expected boxes are those of a scan that starts with left 752, top 480, right 0 and bottom 0
// and then takes minimums and maximums over the corners. Corners beyond the right edge therefore
// leave left at 752, and a count of -3 leaves the start values, a box whose left is greater than
// its right.
TEST(ImageViewModel, BoundsOfCornersOutsideTheImage) {
    struct Case {
        std::vector<CodePoint> corners;
        int count;
        ViewRect bounds;
    } cases[] = {
        {{{-5, 10}, {800, 20}, {30, 900}, {40, -3}}, 4, {-5, -3, 800, 900}},
        {{{800, 500}, {900, 500}, {900, 600}, {800, 600}}, 4, {752, 480, 900, 600}},  // left at most the width
        {{{-9, -9}, {-1, -9}, {-1, -1}, {-9, -1}}, 4, {-9, -9, 0, 0}},               // right at least 0
        {{{10, 10}, {20, 20}, {30, 30}, {40, 40}}, 2, {10, 10, 20, 20}},
        // The count comes from the device: past four only four are read, below 0 none.
        {{{10, 10}, {20, 20}, {30, 30}, {40, 40}}, 7, {10, 10, 40, 40}},
        {{{10, 10}, {20, 20}, {30, 30}, {40, 40}}, -3, {752, 480, 0, 0}},
    };
    for (const Case& c : cases) {
        CImageViewModel m;
        m.imageWidth = 752, m.imageHeight = 480;
        auto record = std::make_unique<CodeInfo>();
        // Each case lists four corners, even where the count is 2, 7 or -3, so the copy fills the
        // same entries and only `cornerCount` decides which of them are read.
        std::copy(c.corners.begin(), c.corners.end(), record->corners.begin());
        record->cornerCount = c.count;
        // An outline with the same corners gets the same box.
        auto outline = std::make_unique<DbnnPolygon>();
        outline->corners = record->corners;
        outline->cornerCount = c.count;
        // The plain pointers are taken before the moves below, which leave `record` and `outline`
        // null. The boxes are read through them afterwards, because adding an entry is what
        // computes its box.
        const CodeInfo* code = record.get();
        const DbnnPolygon* polygon = outline.get();
        m.AddDecodeOverlay(std::move(record), true);
        m.AddCodeOutline(std::move(outline), true);
        ExpectBox({code->box[0], code->box[1], code->box[2], code->box[3]}, c.bounds, "code box");
        ExpectBox({polygon->box[0], polygon->box[1], polygon->box[2], polygon->box[3]}, c.bounds, "outline box");
        EXPECT_TRUE(m.ResultsPresent());
    }
    CImageViewModel m;
    m.AddDecodeOverlay(std::make_unique<CodeInfo>(), false);
    m.AddCodeOutline(std::make_unique<DbnnPolygon>(), false);
    m.ClearDecodeOverlays();
    m.ClearCodeOutlines();
    EXPECT_FALSE(m.ResultsPresent());
    EXPECT_TRUE(m.Results().empty() && m.Outlines().empty());
}

// The counted height covers four items of 20 pixels. The code ends at 470, and 470+80 = 550 would
// pass the image bottom at 480, so the block starts at 480-80 = 400. The six lines then stand at
// 400, 420 and so on up to 500, the last one below the image.
TEST(ImageViewModel, LabelBlockCountsFourItemsAndMovesUpAtTheBottom) {
    CodeInfo code;
    code.symbologyName = wxT("QR"), code.moduleWidthText = wxT("3.2"), code.timeText = wxT("12ms");
    code.dataText = wxT("HELLO");
    code.corners = {{{100, 440}, {200, 440}, {200, 470}, {100, 470}}};
    code.cornerCount = 4;
    code.contrast = 0, code.quality = 90, code.snr = 7;
    ComputeBox(code, 752, 480);
    LabelOptions o;
    // With all items on, a line that is absent from the result is absent because of the code's own
    // values, such as the contrast of 0.
    o.shown.fill(1);
    const ViewRect r{0, 0, 752, 480};
    const LabelBlock b = ComputeLabelBlock(code, o, r, 752, 480, 20);
    // Type, PPM, time and data count: 80 pixels, ending at the image bottom.
    EXPECT_EQ(b.countedHeight, 80);
    EXPECT_EQ(b.top, 400);
    std::vector<std::string> lines;
    // Label and value are joined, so the comparison below covers the wording, the order and the
    // number of lines at once.
    for (const LabelLine& l : b.lines) lines.push_back((l.label + l.value).ToStdString());
    // Contrast 0 has no line; quality 90 is the letter A; grade lines may run past.
    EXPECT_EQ(lines, (std::vector<std::string>{"Type: QR", "PPM: 3.2", "Time: 12ms", "Signal: 7", "Quality: A",
                                               "Code: HELLO"}));
    EXPECT_EQ(b.lines.back().top, 500);
    EXPECT_EQ(b.outlineArea.left, 100);
    EXPECT_EQ(b.outlineArea.right, 200);

    // Every item off: no line at all; a code high up keeps its block under it.
    o.shown.fill(0);
    // ComputeBox is not called again after this change. The expected top of 70 therefore shows
    // that the block's place comes from the corners, since the box stored earlier still ends at
    // 470.
    code.corners = {{{100, 40}, {200, 40}, {200, 70}, {100, 70}}};
    const LabelBlock none = ComputeLabelBlock(code, o, r, 752, 480, 20);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.top, 70);
}

TEST(ImageViewModel, LabelOptionsSupportedItemsAndTheSettingsFile) {
    LabelOptions o;
    EXPECT_EQ(o.shown[kLabelType], 1);
    EXPECT_EQ(o.shown[kLabelPpm], 0);
    o.SetSupportedInfoItems(wxT("ABDI"));
    EXPECT_EQ(o.supported[kLabelTime], 0);
    EXPECT_EQ(o.shown[kLabelTime], 0);  // unsupported items are switched off
    EXPECT_EQ(o.supported[kLabelContent], 1);
    EXPECT_EQ(o.shown[kLabelContent], 1);
    o.SetSupportedInfoItems(wxString());
    EXPECT_EQ(o.supported[kLabelType], 0);

    // CreateTempFileName also creates the file, so Save writes to an existing one. The same path
    // serves the missing-file case once the file has been removed.
    const wxString ini = wxFileName::CreateTempFileName(wxT("zeph"));
    LabelOptions saved;
    // Both items are set to the opposite of their defaults (type on, PPM off), so a Load that
    // merely kept the defaults would fail the comparison.
    saved.shown[kLabelPpm] = 1, saved.shown[kLabelType] = 0;
    saved.Save(ini);
    LabelOptions loaded;
    loaded.Load(ini);
    EXPECT_EQ(loaded.shown, saved.shown);
    wxRemoveFile(ini);
    LabelOptions defaults;
    defaults.Load(ini);  // a missing file gives the table's defaults
    EXPECT_EQ(defaults.shown, LabelOptions().shown);
}

// The colour depends on the value's share of the largest: 5 of 5 and 9 of 10 give 0, 8 of 10 and 3
// of 5 give 1, and 2 of 5 gives 2. So 80 percent is already below the first colour's range and 60
// percent is still in the second's.
TEST(ImageViewModel, IndicatorRules) {
    struct Bar {
        int value, largest, colour;
    } bars[] = {{5, 5, 0}, {3, 5, 1}, {2, 5, 2}, {9, 10, 0}, {8, 10, 1}};
    for (const Bar& b : bars) EXPECT_EQ(ValueBarColour(b.value, b.largest), b.colour) << b.value << "/" << b.largest;
    // The size is the percentage of the cell, 40*5/100 = 2 for the second case, and never exceeds
    // the cell: 150 percent of 40 stays 40.
    struct Dot {
        int cell, percentage, size;
    } dots[] = {{40, 50, 20}, {40, 5, 2}, {40, 100, 40}, {40, 150, 40}, {2, 100, 2}, {0, 50, 0}};
    for (const Dot& d : dots) EXPECT_EQ(DotSize(d.cell, d.percentage), d.size) << d.cell << " " << d.percentage;
    // The dots are padded with spaces to six places, so the text keeps its length while the dots
    // grow: 2 gives two dots and four spaces. A count of 7 is cut to six dots.
    EXPECT_EQ(GettingImageText(wxT("Getting"), 2), wxT("Getting..    "));
    EXPECT_EQ(GettingImageText(wxT("Getting"), 7), wxT("Getting......"));
}

// ----------------------------------------------------------------------------- mouse

struct FakeHost : IImageViewHost {
    // Tests set `live` and `pending` to steer the model; `captured` and `companionsShown` hold the
    // last request the model made. Companions start as shown, so a drag that hid them and did not
    // bring them back would leave false here.
    bool live = false, pending = false, captured = false, companionsShown = true;
    int repaints = 0, picked = 0;
    std::vector<std::string> reports;
    bool LiveRunning() const override { return live; }
    bool LoadedFilesPending() const override { return pending; }
    // Formats each rectangle as one string, with the edges in the order left, right, top, bottom,
    // and keeps the strings in call order. Returning true tells the model that the setting was
    // accepted.
    bool Report(const char* what, int l, int r, int t, int b) {
        reports.push_back(std::string(what) + " " + std::to_string(l) + " " + std::to_string(r) + " " +
                          std::to_string(t) + " " + std::to_string(b));
        return true;
    }
    bool SetCropFromRect(int l, int r, int t, int b) override { return Report("crop", l, r, t, b); }
    bool SetDecodeAreaFromRect(int l, int r, int t, int b) override { return Report("decode", l, r, t, b); }
    bool SetAimAreaFromRect(int l, int r, int t, int b) override { return Report("aim", l, r, t, b); }
    // The shape pointer is not recorded, so a region report gives the new rectangle but not which
    // region it belongs to.
    bool SetRegionRect(int l, int r, int t, int b, void*) override { return Report("region", l, r, t, b); }
    bool SetImageRoiFromArea(int l, int r, int t, int b) override { return Report("roi", l, r, t, b); }
    void Repaint() override { ++repaints; }
    void ShowCompanions(bool show) override { companionsShown = show; }
    void HoldMouse(bool on) override { captured = on; }
    void PointPicked() override { ++picked; }
};

// Slots like the multi-region setting's: a fixed number, regions first.
struct FakeRegions : IRegionModel {
    // A null `shape` marks an empty slot; otherwise it is the overlay's address and serves as the
    // key for finding, moving and deleting the region.
    struct Slot {
        ViewRect rect;
        void* shape = nullptr;
    };
    std::vector<Slot> slots = std::vector<Slot>(4);
    // `minimum` is the number of regions that must remain: deleting is allowed only while Count is
    // above it. `built` counts the BuildValue calls.
    int minimum = 0, built = 0;
    std::vector<void*> deleted;
    int Count() const {
        return int(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.shape != nullptr; }));
    }
    bool CanAddRegion() const override { return Count() < int(slots.size()); }
    bool CanDeleteRegion() const override { return Count() > minimum; }
    // The edges come here as left, top, right, bottom, unlike the host's setters, which take left,
    // right, top, bottom. The region goes into the first empty slot; with all four taken the call
    // does nothing, so CanAddRegion has to be asked first.
    void AddRegion(int l, int t, int r, int b, void* shape) override {
        for (Slot& s : slots)
            if (!s.shape) {
                s = {{l, t, r, b}, shape};
                return;
            }
    }
    void BuildValue() override { ++built; }
    bool DeleteRegionOfShape(void* shape) override {
        auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.shape == shape; });
        if (it == slots.end()) return false;
        deleted.push_back(shape);
        // Erasing the slot and appending an empty one keeps the size at four and the regions in
        // front. Regions behind the deleted one move up, so their numbers drop by one.
        slots.erase(it);
        slots.push_back({});
        return true;
    }
    // Clearing does not add to `deleted`, which lists only regions removed one at a time through
    // DeleteRegionOfShape.
    bool ClearRegions() override {
        for (Slot& s : slots) s = {};
        return true;
    }
    // Positions count from 1. Those outside 1 to 4 count as empty, and that test comes first, so
    // the index `position - 1` is used only when it is within the slots.
    bool IsRegionSlotEmpty(int position) const override {
        return position < 1 || position > int(slots.size()) || !slots[size_t(position - 1)].shape;
    }
    bool MoveRegion(void* shape, int position) override {
        if (IsRegionSlotEmpty(position)) return false;
        auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.shape == shape; });
        if (it == slots.end()) return false;
        // The two regions change places and the others keep their numbers: moving the second
        // region to position 1 makes the first one number 2. An empty target was refused above, so
        // no gap can appear among the regions.
        std::swap(*it, slots[size_t(position - 1)]);
        return true;
    }
    // Numbers start at 1, which leaves 0 to mean that the shape has no slot.
    int RegionNumber(const void* shape) const override {
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].shape == shape) return int(i) + 1;
        return 0;
    }
};

// A 752 x 480 image in a client of the same size: one view pixel per image pixel.
struct Rig {
    // The model is given the addresses of `host` and `regions`. They are declared before it and so
    // are destroyed after it.
    FakeHost host;
    FakeRegions regions;
    CImageViewModel m;
    // The layout comes last because it depends on the image size and on an image being present,
    // and the mouse events need it to turn view positions into image positions. A wider client
    // centres the image: 800 leaves a margin of (800-752)/2 = 24 on each side.
    Rig(int clientWidth = 752) {
        m.SetHost(&host);
        m.SetRegionModel(&regions);
        m.imageWidth = m.overlayImageWidth = 752;
        m.imageHeight = m.overlayImageHeight = 480;
        m.hasCommandObject = true;
        m.SetHasImage(true);
        m.Layout(clientWidth, 480);
    }
    // A region exists twice: as an overlay in the model and as a slot in the region model, tied
    // together by the overlay's address. Both must be added, or numbering and deleting would not
    // find the slot.
    CDrawBarCodeArea* Region(int l, int t, int r, int b) {
        CDrawBarCodeArea* s = m.AddRegionOverlay(l, t, r, b);
        regions.AddRegion(l, t, r, b, s);
        return s;
    }
    // Each move is a step from the previous position, not from the press, and the button is
    // released where the last step ended.
    void Drag(int x0, int y0, std::vector<std::pair<int, int>> moves) {
        m.LeftDown(x0, y0);
        int x = x0, y = y0;
        for (auto [dx, dy] : moves) m.MouseMove(x += dx, y += dy);
        m.LeftUp(x, y);
    }
};

// 10 to 50 percent of the image is about 75 to 376 across and 48 to 240 down, so the press at
// (200, 200) lies well inside the area. A step counts only in whole percents: 5*100/752 is 0, and
// 30*100/752 = 3.99 is cut to 3, which moves left from 10 to 13 and right from 50 to 53.
TEST(ImageViewMouse, PercentOverlayMovesOnlyByWholePercentSteps) {
    Rig rig;
    rig.m.SetDecodeAreaOverlay(true, 10, 10, 50, 50);
    CDrawBarCodeArea* area = rig.m.Overlay(1);
    // Ten steps of 5 pixels: each less than one percent of 752, each lost.
    rig.Drag(200, 200, std::vector<std::pair<int, int>>(10, {5, 0}));
    EXPECT_EQ(area->left, 10);
    EXPECT_EQ(area->right, 50);
    // One step of 30 pixels is 3 percent; the release reports (left, right, top, bottom).
    rig.Drag(200, 200, {{30, 0}});
    EXPECT_EQ(area->left, 13);
    ASSERT_FALSE(rig.host.reports.empty());
    EXPECT_EQ(rig.host.reports.back(), "crop 13 53 10 50");
    EXPECT_FALSE(rig.host.captured);
    EXPECT_TRUE(rig.host.companionsShown);
}

TEST(ImageViewMouse, DragEndsReportRectanglesAndAimDistances) {
    Rig rig;
    rig.m.SetAimBoxOverlay(true, 100, 100, 300, 200, 150, 160);
    // Near the left edge, away from the handles: the move band.
    rig.Drag(109, 120, {{10, 5}});
    EXPECT_EQ(rig.host.reports.back(), "aim 40 160 55 45");
    rig.m.SetDecodeRectOverlay(true, 100, 100, 300, 200);
    rig.Drag(300, 150, {{-50, 0}});  // the right edge handle
    EXPECT_EQ(rig.host.reports.back(), "decode 100 250 100 200");
    EXPECT_FALSE(rig.m.Overlay(4)->visible);  // showing one fixed overlay hides the others
    CDrawBarCodeArea* region = rig.Region(400, 300, 500, 400);
    rig.m.MouseMove(400, 350);  // hover selects it
    EXPECT_TRUE(region->selected);
    rig.Drag(409, 320, {{-20, -10}});  // the left edge's move band
    EXPECT_EQ(rig.host.reports.back(), "region 380 480 290 390");
}

// Multi-region editing is on, so the refused drag and the refused band come from the live or
// zoomed state alone. Selection by hovering still has to work, and selecting one region deselects
// the other.
TEST(ImageViewMouse, LiveOrZoomedNothingDragsButHoverSelects) {
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed" : "live");
        Rig rig;
        rig.m.multiRegionEditing = 1;
        CDrawBarCodeArea* a = rig.Region(100, 100, 200, 200);
        CDrawBarCodeArea* b = rig.Region(400, 100, 500, 200);
        rig.host.live = !zoomed;
        if (zoomed) rig.m.SetZoomIndex(1);
        // Brings the layout up to date with the new zoom step before the mouse events are tested
        // against it.
        rig.m.Layout(752, 480);
        EXPECT_FALSE(rig.m.CanEditOverlays());
        rig.m.MouseMove(100, 150);
        EXPECT_TRUE(a->selected);
        rig.m.MouseMove(500, 150);
        EXPECT_TRUE(b->selected);
        EXPECT_FALSE(a->selected);
        rig.Drag(500, 150, {{40, 20}});
        EXPECT_EQ(b->left, 400);
        EXPECT_EQ(b->top, 100);
        rig.m.LeftDown(300, 300);  // empty spot
        EXPECT_FALSE(rig.m.RubberBand());
        rig.m.LeftUp(300, 300);
        EXPECT_TRUE(rig.host.reports.empty());
    }
}

TEST(ImageViewMouse, BandAddsRegionAndReplacesTheFullImageRegion) {
    Rig rig;
    rig.m.multiRegionEditing = 1;
    rig.Drag(300, 250, {{-100, -100}});  // drawn up and to the left
    // Region overlays start at index 5. The band's corners are put in order, so a drag from (300,
    // 250) to (200, 150) still gives left 200 and top 150.
    CDrawBarCodeArea* first = rig.m.Overlay(5);
    ASSERT_TRUE(first->visible);
    EXPECT_EQ(first->left, 200);
    EXPECT_EQ(first->top, 150);
    EXPECT_EQ(first->right, 300);
    EXPECT_EQ(first->bottom, 250);
    EXPECT_EQ(rig.regions.Count(), 1);
    EXPECT_EQ(rig.regions.built, 1);

    // Delete all: one region covering the whole image, which the next band replaces.
    rig.m.DeleteAllRegions();
    EXPECT_EQ(rig.regions.Count(), 1);
    CDrawBarCodeArea* full = rig.m.Overlay(5);
    EXPECT_TRUE(full->visible && full->IsFullImage());
    rig.Drag(100, 100, {{50, 50}});
    EXPECT_FALSE(full->visible);
    // DeleteAllRegions left no entry in this list, so the full-image region is its only one. Its
    // overlay is hidden but keeps index 5, which is why the new region is found at 6.
    EXPECT_EQ(rig.regions.deleted, std::vector<void*>{full});
    EXPECT_EQ(rig.regions.Count(), 1);
    EXPECT_TRUE(rig.m.Overlay(6)->visible);
    EXPECT_EQ(rig.m.Overlay(6)->right, 150);

    // Without multi-region editing a press on an empty spot starts no band.
    rig.m.multiRegionEditing = 0;
    rig.m.LeftDown(400, 400);
    EXPECT_FALSE(rig.m.RubberBand());
    rig.m.LeftUp(400, 400);
}

// Region a starts as number 1 and b as number 2. Clicking b gives it number 1 by a swap that makes
// a number 2, so the later click on a finds it already in place and only completes the count.
TEST(ImageViewMouse, NumberingByClicksInsideRegions) {
    Rig rig;
    rig.m.multiRegionEditing = 1;
    CDrawBarCodeArea* a = rig.Region(100, 100, 200, 200);
    CDrawBarCodeArea* b = rig.Region(300, 300, 400, 400);
    rig.m.ToggleNumbering();
    rig.m.LeftDown(350, 350);  // inside b, not on an edge
    EXPECT_EQ(rig.regions.RegionNumber(b), 1);
    EXPECT_EQ(rig.m.NextNumber(), 2);
    const int repaints = rig.host.repaints;
    rig.m.LeftDown(600, 50);  // no region: nothing
    EXPECT_EQ(rig.m.NextNumber(), 2);
    EXPECT_EQ(rig.host.repaints, repaints);
    rig.m.LeftDown(150, 150);
    EXPECT_EQ(rig.regions.RegionNumber(a), 2);
    // The last region got its number: numbering ends.
    EXPECT_FALSE(rig.m.Numbering());
    EXPECT_EQ(rig.m.NextNumber(), 1);
    rig.m.ToggleNumbering();
    rig.m.FocusLost();
    EXPECT_FALSE(rig.m.Numbering());
}

TEST(ImageViewMouse, WheelScrollsOnlyWhenZoomed) {
    Rig rig;
    // This is a copy of the thumb, so the later Layout call cannot change the value it is compared
    // with.
    const ViewRect before = rig.m.Layout(752, 480).vThumb;
    EXPECT_FALSE(rig.m.Wheel(1));
    ExpectBox(rig.m.Layout(752, 480).vThumb, before, "unzoomed wheel");
    rig.m.SetZoomIndex(4);
    const ViewRect top = rig.m.Layout(752, 480).vThumb;
    EXPECT_TRUE(rig.m.Wheel(1));
    EXPECT_EQ(rig.m.Layout(752, 480).vThumb.top, top.top + 10);
    // The first step back takes the thumb from 14 to 4; the second has nowhere to go.
    rig.m.Wheel(-1), rig.m.Wheel(-1);
    EXPECT_EQ(rig.m.Layout(752, 480).vThumb.top, 4);  // clamped at the bar width
    // A thumb drag follows the mouse and stops at the track's end.
    const ViewRect h = rig.m.CurrentLayout().hThumb;
    // The press is inside the thumb, and the second step goes far past the track. The right end
    // stops at 752-8 = 744: 4 pixels for the vertical bar and 4 for the gap at the track's end.
    rig.Drag(h.left + 2, h.top + 1, {{60, 0}, {5000, 0}});
    EXPECT_EQ(rig.m.Layout(752, 480).hThumb.right, 752 - 8);
}

// The cross cursor shows even at (10, 10), left of the image. The press at 790 is image position
// 790-24 = 766, which is limited to 752, the width itself and not the last column, 751. One press
// ends the picking and releases the mouse.
TEST(ImageViewMouse, PointPickingClampsRightOfTheImage) {
    Rig rig(800);  // image (24, 0)-(776, 480)
    rig.m.StartPointSelection();
    EXPECT_EQ(rig.m.CursorAt(10, 10), kCursorCross);
    EXPECT_TRUE(rig.host.captured);
    int x = -1, y = -1;
    EXPECT_FALSE(rig.m.GetSelectedPoint(x, y));
    rig.m.LeftDown(790, 100);
    EXPECT_EQ(rig.host.picked, 1);
    EXPECT_FALSE(rig.host.captured);
    ASSERT_TRUE(rig.m.GetSelectedPoint(x, y));
    EXPECT_EQ(x, 752);
    EXPECT_EQ(y, 100);
}

TEST(ImageViewMouse, CursorsAndContextMenuContent) {
    Rig rig;
    rig.m.SetDecodeRectOverlay(true, 100, 100, 300, 200);
    // The points are two corners, the middle of the top edge, the middle of the left edge, the
    // centre, and a spot away from the rectangle.
    struct Cursor {
        int x, y;
        ViewCursor cursor;
    } cursors[] = {{100, 100, kCursorSizeNWSE}, {300, 100, kCursorSizeNESW}, {200, 100, kCursorSizeNS},
                   {100, 150, kCursorSizeWE},   {200, 150, kCursorMoveAll},  {600, 400, kCursorArrow}};
    for (const Cursor& c : cursors) EXPECT_EQ(rig.m.CursorAt(c.x, c.y), c.cursor) << c.x << "," << c.y;
    rig.m.multiRegionEditing = 1;
    EXPECT_EQ(rig.m.CursorAt(600, 400), kCursorCross);

    // Collects the ids in menu order, so the comparisons also fix the order of the items.
    auto ids = [&](bool full) {
        std::vector<int> out;
        for (const ViewMenuItem& i : rig.m.MenuItems(full)) out.push_back(i.id);
        return out;
    };
    EXPECT_EQ(ids(false), (std::vector<int>{32858, 32859, 32862, 32863, 32889, 32869}));
    rig.m.HideAllOverlays();
    EXPECT_EQ(ids(false), (std::vector<int>{32859, 32862, 32863, 32889, 32869}));
    rig.host.live = true;
    EXPECT_EQ(ids(true), (std::vector<int>{32889, 32869}));
    // With the tool's test setting on, pictures can be sent to the decoder.
    std::vector<int> withPictures;
    for (const ViewMenuItem& i : rig.m.MenuItems(false, true)) withPictures.push_back(i.id);
    EXPECT_EQ(withPictures, (std::vector<int>{32808, 32809, 32889, 32869}));
    EXPECT_STREQ(rig.m.MenuItems(true).back().textKey, L"ID_FULLSCREEN_CANCEL");
    rig.host.live = false;
    rig.m.ToggleNumbering();
    // The overlays are still hidden, so the third item is the one listed above as 32863; its text
    // changes while numbering is on.
    EXPECT_STREQ(rig.m.MenuItems(false)[2].textKey, L"ID_FRDTEXT_AREA_ORDER_STOP");
    EXPECT_TRUE(rig.m.ContextMenuAllowed());
    rig.host.pending = true;
    EXPECT_FALSE(rig.m.ContextMenuAllowed());
}

// The region is selected directly, without a hover. With a minimum of 1 and one region, the key
// must change nothing; with 0 it removes both the overlay and the region's slot.
TEST(ImageViewMouse, DeleteSelectedRegionRespectsTheMinimum) {
    Rig rig;
    rig.m.multiRegionEditing = 1;
    CDrawBarCodeArea* a = rig.Region(100, 100, 200, 200);
    a->selected = true;
    rig.regions.minimum = 1;
    rig.m.DeleteKeyUp();
    EXPECT_TRUE(a->visible);
    rig.regions.minimum = 0;
    rig.m.DeleteKeyUp();
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(rig.regions.Count(), 0);
}

}  // namespace
