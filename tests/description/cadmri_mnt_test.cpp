// The multi-region list model and the region-of-interest values.
#include <gtest/gtest.h>

#include "description/CadmriMnt.h"
#include "description/RoiValue.h"

#include <vector>

namespace {

// The smallest command object: an undo list that records what changes, and a
// crop mode.
class CRegionsOwner : public ICommandObject, public ICropModeSource, public IChangeRecorder {
public:
    // A loaded model needs little from its owner: the tables below come back null and the device
    // never answers, so the slots in these tests are filled purely from the texts set on the
    // model.
    bool IsOnline() const override { return true; }
    wxString GetDeviceTypeName() const override { return wxString(); }
    bool IsRfidDevice() const override { return false; }
    CPageMntXmlInfo* GetPageDescription() override { return nullptr; }
    CDeviceCmdNameMntXmlInfo* GetDeviceCommands() override { return nullptr; }
    CEventAllCommandMnt* GetEventTable() override { return nullptr; }
    CCmdGetRangeLenMnt* GetLengthTable() override { return nullptr; }
    // The owner is its own undo list, so a change recorded by the model lands in changed, where
    // the test can read it.
    IChangeRecorder* GetUndoList() override { return this; }
    std::vector<wxString>& GetUnreadableCommands() override { return unreadable; }
    bool QueryValue(const wxString&, const wxString&, wxString&, const wxString&) override { return false; }
    bool SendCommand(const wxString&, const wxString&, std::vector<CommandReplyItem>&, bool) override { return false; }
    void ClearValueMap() override {}
    void SetValue(const wxString&, const wxString&) override {}
    int GetCropMode() const override { return cropMode; }
    // Copies the value text at the moment of the call. The item belongs to the model and its text
    // changes with the next edit, so keeping the pointer would lose the history.
    void RecordChange(CCmdNameXmlInfo* item, bool) override { changed.push_back(item->m_currentValue); }
    void RemoveChange(CCmdNameXmlInfo*, bool, bool) override { ++dropped; }
    void Forget(CCmdNameXmlInfo*) override {}

    int cropMode = 0;
    std::vector<wxString> unreadable;
    std::vector<wxString> changed;
    int dropped = 0;
};

class CShapeView : public IRegionView {
public:
    // Starts the list afresh, so shapes holds just the rectangles added since the last
    // deselection.
    void DeselectRegions() override { shapes.clear(); }
    void* AddRegionOverlay(const RegionRect& rect) override {
        shapes.push_back(rect);
        // The handle is the list size after the insertion: 1 for the first shape, 2 for the
        // second. It is therefore not null, which the grid test relies on, but it points to
        // nothing and must not be dereferenced. Numbering starts again at 1 once shapes is
        // cleared.
        return reinterpret_cast<void*>(shapes.size());  // any distinct handle
    }
    void Repaint() override { ++repaints; }
    void PostRegionAdded() override { ++added; }
    std::vector<RegionRect> shapes;
    int repaints = 0;
    int added = 0;
};

// Each range stands before its tag letter: 1 to 4 regions for S, then the limits of the left, top,
// right and bottom edges. The expected slot counts and clamped edges in the tests below follow
// from these numbers.
const wxChar* const kRanges = wxT("1-4S0-1279L0-959T0-1279R0-959B");

struct Regions : testing::Test {
    // The model is one shared instance, so without this its slots, ranges and view pointer would
    // carry over into the next test. Locals of the test body are already destroyed when this runs,
    // which is why a test that loads an owner detaches it first.
    void TearDown() override { CCadmriMnt::DeleteInstance(); }
};

}  // namespace

// Load needs the range text before it does anything; the value text then fills the slots that the
// ranges created.
TEST_F(Regions, LoadReadsRangesAndValueIntoSlots) {
    CRegionsOwner owner;
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.Load(&owner);  // no range text yet: nothing happens
    EXPECT_FALSE(model.IsLoaded());

    model.m_rangeText = kRanges;
    // Slot 0 has a real rectangle and the other three are all zeros. An all-zero rectangle marks a
    // free slot, so four slots hold one region.
    model.m_currentText = wxT("4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B");
    model.Load(&owner);
    ASSERT_TRUE(model.IsLoaded());
    ASSERT_EQ(model.Slots().size(), 4u);
    EXPECT_EQ(model.m_count, (CCadmriMnt::Range{1, 4}));
    EXPECT_EQ(model.m_right, (CCadmriMnt::Range{0, 1279}));
    EXPECT_EQ(model.m_bottom, (CCadmriMnt::Range{0, 959}));
    EXPECT_EQ(model.CountRegions(), 1);
    EXPECT_EQ(model.Slots()[0].rect, (RegionRect{10, 20, 110, 120}));
    EXPECT_EQ(model.OwnItem().m_deviceValue, model.m_currentText);
    EXPECT_EQ(model.OwnItem().m_commandName, wxT("CADMRI"));
    EXPECT_EQ(model.OwnItem().m_friendlyText, wxT("ROI"));

    // An S range whose maximum is below its minimum keeps the slots.
    model.ParseRanges(wxT("5-2S0-9L0-9T0-9R0-9B"));
    EXPECT_EQ(model.Slots().size(), 4u);
    model.ParseRanges(wxT("0-2147483647S0-9L0-9T0-9R0-9B"));  // a count no reader has
    // Accepting that maximum would ask for more than two billion slots, so the four existing ones
    // have to survive the call.
    EXPECT_EQ(model.Slots().size(), 4u);
    model.ParseRanges(wxT("2S0-9L0-9T0-9R0-9B"));
    // A count written as a single number is accepted too, and here 2 leaves one slot, not two.
    EXPECT_EQ(model.Slots().size(), 1u);
    model.DetachCommandObject(&owner);  // the owner goes before the model
}

// Whatever order or numbering a value arrives with, the rebuilt text lists each slot once,
// numbered from 0 without gaps between the occupied ones.
TEST_F(Regions, ValuesAreRenumberedInSlotOrder) {
    struct Case {
        const wchar_t* value;
        // In the first row the regions carry the indexes 2 and 0. The one with index 0 comes
        // first, and the one with index 2 closes up to index 1, as nothing occupied lies between
        // them. The leading 4 counts slots, free ones included, so it stays 4 with two regions or
        // none.
        const wchar_t* built;
    } cases[] = {
        {L"4S2I10L20T110R120B0I200L20T300R120B", L"4S0I200L20T300R120B1I10L20T110R120B2I0L0T0R0B3I0L0T0R0B"},
        {L"4S10L20T110R120B", L"4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"},  // no index: 0
        {L"4S9I1L1T2R2B", L"4S0I0L0T0R0B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"},             // index outside
        {L"no regions", L"4S0I0L0T0R0B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"},
    };
    CCadmriMnt& model = CCadmriMnt::Instance();
    // Ranges come first because they create the slots that ParseValue fills. One parse of the
    // ranges serves all rows, so each row also shows that regions of the previous value are gone.
    model.ParseRanges(kRanges);
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        model.ParseValue(c.value);
        EXPECT_EQ(model.BuildValue(), wxString(c.built));
        EXPECT_EQ(model.OwnItem().m_displayText, wxString(c.built));
    }
    CCadmriMnt::DeleteInstance();
    // After the deletion Instance makes a new model that has seen no ranges. Its value is empty
    // text, not a header with a zero count.
    EXPECT_EQ(CCadmriMnt::Instance().BuildValue(), wxString());  // no slots, no value
}

// Setting a value stores the renumbered text, reports it to the undo list and repaints, while
// overlay shapes are drawn just in crop mode 3.
TEST_F(Regions, SetValueRecordsTheChangeAndRedrawsInCropModeThree) {
    CRegionsOwner owner;
    CShapeView view;
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.SetView(&view);
    model.m_rangeText = kRanges;
    // A header without regions leaves all four slots free, so the region checked below can come
    // from SetValue alone.
    model.m_currentText = wxT("4S");
    model.Load(&owner);
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        owner.cropMode = mode;
        // Removes shapes of the previous pass, so the size checked below counts what this call
        // drew.
        view.shapes.clear();
        model.SetValue(wxT("4S1I5L5T50R50B"));
        EXPECT_EQ(model.m_currentText, wxT("4S0I5L5T50R50B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"));
        EXPECT_EQ(model.OwnItem().m_currentValue, model.m_currentText);
        EXPECT_EQ(view.shapes.size(), mode == 3 ? 1u : 0u);
    }
    // One repaint for each SetValue, in mode 0 as well as in mode 3; loading adds none.
    EXPECT_EQ(view.repaints, 2);
    ASSERT_FALSE(owner.changed.empty());
    EXPECT_EQ(owner.changed.back(), model.m_currentText);
    model.DetachCommandObject(&owner);
    EXPECT_EQ(model.OwnItem().m_cmdObject, nullptr);
}

TEST_F(Regions, AddingClampsIntoTheRangesAndDeletingStopsAtTheMinimum) {
    CShapeView view;
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.SetView(&view);
    model.ParseRanges(kRanges);
    model.ParseValue(wxT("4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"));
    EXPECT_TRUE(model.CanAddRegion());
    // One region is present and the count range starts at 1, so nothing may be deleted although
    // three more could be added.
    EXPECT_FALSE(model.CanDeleteRegion());

    // The addresses of these integers serve as four distinct shape handles. Their values are not
    // set, and the tests do not read them.
    int shapes[4];
    // The left edge -5 is raised to 0 and the right edge 2000 lowered to 1279, while 10 and 50
    // already lie within 0 to 959. The region takes slot 1, the first free one.
    model.AddRegion(-5, 10, 2000, 50, &shapes[0]);
    EXPECT_EQ(model.Slots()[1].rect, (RegionRect{0, 10, 1279, 50}));
    EXPECT_EQ(model.Slots()[1].shape, &shapes[0]);
    EXPECT_EQ(view.added, 1);
    model.AddRegion(1, 1, 5, 5, &shapes[1]);
    model.AddRegion(2, 2, 6, 6, &shapes[2]);
    EXPECT_FALSE(model.CanAddRegion());
    model.AddRegion(3, 3, 7, 7, &shapes[3]);  // no free slot: nothing at all
    EXPECT_EQ(view.added, 3);
    EXPECT_EQ(model.CountRegions(), 4);

    // The middle one goes; the later ones move forward and the value follows.
    EXPECT_TRUE(model.DeleteRegionOfShape(&shapes[0]));
    EXPECT_EQ(model.OwnItem().m_currentValue, wxT("4S0I10L20T110R120B1I1L1T5R5B2I2L2T6R6B3I0L0T0R0B"));
    // This handle was passed to the refused AddRegion, so no slot took it.
    EXPECT_FALSE(model.DeleteRegionOfShape(&shapes[3]));  // never bound
    // Positions count from 0 here, so 4 is one past the last slot.
    EXPECT_FALSE(model.RemoveRegionAt(4));
    // Three regions are left. Two removals at the front drop the loaded region and then that of
    // shapes[1], leaving shapes[2] alone in slot 0.
    EXPECT_TRUE(model.RemoveRegionAt(0));
    EXPECT_TRUE(model.RemoveRegionAt(0));
    EXPECT_FALSE(model.RemoveRegionAt(0));  // the minimum of one region stays
    // The result tells whether the shape was found, not whether its region went: the last region
    // stays, yet the call returns true.
    EXPECT_TRUE(model.DeleteRegionOfShape(&shapes[2]));  // refused, the value rebuilt anyway
    EXPECT_EQ(model.OwnItem().m_currentValue, wxT("4S0I2L2T6R6B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"));
    EXPECT_TRUE(model.ClearRegions());
    // Clearing ignores the minimum count that stops single deletions, and it also unbinds the
    // handles.
    EXPECT_EQ(model.CountRegions(), 0);
    EXPECT_EQ(model.Slots()[0].shape, nullptr);
}

TEST_F(Regions, UpdatingTheRegionOfAShapeRebuildsTheValue) {
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.ParseRanges(kRanges);
    model.ParseValue(wxT("4S0I0L0T0R0B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"));
    int shapes[2];
    model.AddRegion(10, 20, 110, 120, &shapes[0]);
    EXPECT_TRUE(model.UpdateRegionOfShape(&shapes[0], RegionRect{15, 25, 215, 225}));
    EXPECT_EQ(model.OwnItem().m_currentValue, wxT("4S0I15L25T215R225B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B"));
    EXPECT_FALSE(model.UpdateRegionOfShape(&shapes[1], RegionRect{1, 2, 3, 4}));  // no slot holds it
    // Free slots hold a null handle, so matching null like any other handle would hit the first
    // free slot and write a region into it.
    EXPECT_FALSE(model.UpdateRegionOfShape(nullptr, RegionRect{1, 2, 3, 4}));
}

// Positions count from 1 here, unlike in RemoveRegionAt. The target has to be an occupied slot.
TEST_F(Regions, MovingReachesEveryOccupiedSlotAndShiftsTheOthers) {
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.ParseRanges(kRanges);
    int a, b, c, d;
    model.AddRegion(1, 1, 2, 2, &a);
    model.AddRegion(3, 3, 4, 4, &b);
    model.AddRegion(5, 5, 6, 6, &c);
    auto order = [&] {
        std::vector<void*> shapes;
        for (const auto& slot : model.Slots()) shapes.push_back(slot.shape);
        return shapes;
    };
    EXPECT_FALSE(model.MoveRegion(&a, 4));  // a free slot
    EXPECT_FALSE(model.MoveRegion(&a, 0));
    EXPECT_FALSE(model.MoveRegion(&d, 1));  // not bound
    EXPECT_TRUE(model.MoveRegion(&a, 1));   // already there
    EXPECT_TRUE(model.MoveRegion(&a, 3));
    // Moving a from 1 to 3 shifts b and c one place forward. A plain swap of the two ends would
    // give c, b, a instead.
    EXPECT_EQ(order(), (std::vector<void*>{&b, &c, &a, nullptr}));
    EXPECT_EQ(model.OwnItem().m_currentValue, wxT("4S0I3L3T4R4B1I5L5T6R6B2I1L1T2R2B3I0L0T0R0B"));
    EXPECT_TRUE(model.MoveRegion(&a, 1));
    EXPECT_EQ(order(), (std::vector<void*>{&a, &b, &c, nullptr}));

    // The last slot is as reachable as the others.
    model.AddRegion(7, 7, 8, 8, &d);
    EXPECT_FALSE(model.IsRegionSlotEmpty(4));
    // A position beyond the last slot counts as empty rather than as an error.
    EXPECT_TRUE(model.IsRegionSlotEmpty(5));
    EXPECT_TRUE(model.MoveRegion(&a, 4));
    EXPECT_EQ(order(), (std::vector<void*>{&b, &c, &d, &a}));
}

TEST_F(Regions, GridsFillColumnByColumnWithinTheLimits) {
    CShapeView view;
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.ParseRanges(kRanges);
    EXPECT_FALSE(model.GenerateGrid(2, 2, 0, 0));  // no view
    model.SetView(&view);
    // Whole division gives cells of 1279 / 2 = 639 by 959 / 2 = 479. The leftover pixel is not
    // spread, so the grid ends at 1278 and 958.
    ASSERT_TRUE(model.GenerateGrid(2, 2, 0, 0));
    const std::vector<RegionRect> grid{{0, 0, 639, 479}, {0, 479, 639, 958}, {639, 0, 1278, 479}, {639, 479, 1278, 958}};
    EXPECT_EQ(view.shapes, grid);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(model.Slots()[i].rect, grid[i]);
        // The slots keep the handles the view returned, so a grid cell can later be found by its
        // shape.
        EXPECT_NE(model.Slots()[i].shape, nullptr);
    }
    EXPECT_EQ(model.OwnItem().m_currentValue, wxT("4S0I0L0T639R479B1I0L479T639R958B2I639L0T1278R479B3I639L479T1278R958B"));
    // One repaint covers the whole grid, and the earlier call without a view caused none.
    EXPECT_EQ(view.repaints, 1);

    EXPECT_FALSE(model.GenerateGrid(3, 3, 0, 0));     // more cells than slots
    EXPECT_FALSE(model.GenerateGrid(2, 1, 700, 0));   // spacing wider than the image
    // A refused grid leaves the previous four regions untouched.
    EXPECT_EQ(model.CountRegions(), 4);
    ASSERT_TRUE(model.GenerateGrid(1, 1, 10, 20));
    // The spacing is kept on both sides of the cell: 1279 - 10 = 1269 on the right and 959 - 20 =
    // 939 at the bottom. The old four regions are replaced, not added to.
    EXPECT_EQ(model.Slots()[0].rect, (RegionRect{10, 20, 1269, 939}));
    EXPECT_EQ(model.CountRegions(), 1);
    model.ParseRanges(wxT("2-4S0-1279L0-959T0-1279R0-959B"));
    EXPECT_FALSE(model.GenerateGrid(1, 1, 0, 0));  // fewer cells than the minimum count
}

// A number is read up to its tag, in the fixed order X, Y, W, H, and parsing ends at the first tag
// that does not fit.
TEST(RoiValue, AllFourTagsAreNeeded) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int x, y, w, h;
    } cases[] = {
        {L"0X0Y1280W800H", true, 0, 0, 1280, 800},
        {L"10X20Y320W240H", true, 10, 20, 320, 240},
        {L"10X20Y320W", false, 10, 20, 320, -1},
        {L"10X320W240H", false, 10, -1, -1, -1},  // stops at the missing Y
        {L"", false, -1, -1, -1, -1},
        {L"X0Y0W640H480", false, -1, -1, -1, -1},  // tags before their numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        // Presetting -1 shows which outputs were written. A failed parse keeps what it had read so
        // far: 10X20Y320W returns false with x, y and w already changed, so a caller cannot count
        // on its old values after a failure.
        int x = -1, y = -1, w = -1, h = -1;
        EXPECT_EQ(ParseRoiValue(c.text, x, y, w, h), c.ok);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}
