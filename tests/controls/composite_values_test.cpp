// The rules of the composite setting rows: option choice, code-length modes,
// coordinates, signal outputs, pictures and LED panels.
#include "controls/model/GroupOptions.h"
#include "controls/model/CoordValue.h"
#include "controls/model/IVDCodeValue.h"
#include "controls/model/LcaValue.h"
#include "controls/model/LedPanelChoice.h"
#include "controls/model/LedStates.h"
#include "controls/model/PictureRules.h"

#include <gtest/gtest.h>

namespace {

wxString Shown(const GroupChoice& c) {
    wxString out;
    for (size_t i = 0; i < c.shown.size(); ++i) {
        if (!out.empty()) out += wxT(",");
        out += c.shown[i].display;
        if (c.shown[i].onlyAsCurrent) out += wxT("(r)");
        if (static_cast<int>(i) == c.checked) out += wxT("*");
    }
    return out;
}

}  // namespace

TEST(GroupOptions, ShownOptionsFollowRangeUnsupportedListAndCurrentValue) {
    struct Case { const wchar_t *range, *unsupported, *current, *shown; } cases[] = {
        {L"0|1", L"", L"2", L"Off,On,Auto(r)*"},   // not permitted: shown only as the current value
        {L"0|1", L"", L"1", L"Off,On*"},
        {L"", L"", L"1", L"On(r)*"},               // no range: the current value alone
        {L"0|1|2", L"2", L"2", L"Off,On,Auto*"},   // unsupported and current: shown, checked
        {L"0|1|2", L"2", L"1", L"Off,On*"},        // unsupported, not current: hidden
        {L"0|1", L"", L"7", L"Off,On"},            // neither listed nor permitted: nothing checked
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.range) + wxT(" / ") + c.unsupported + wxT(" / ") + c.current);
        EXPECT_EQ(Shown(ChooseGroupOptions(wxT("0:Off|1:On|2:Auto"), c.range, c.unsupported, c.current)), c.shown);
    }
    // Values compare exactly: "01" is not "1".
    EXPECT_EQ(Shown(ChooseGroupOptions(wxT("1:On|01:Lead"), wxT("1|01"), wxT(""), wxT("01"))), wxT("On,Lead*"));
}

TEST(GroupOptions, ExactlyOneOptionMatchesAValue) {
    const GroupChoice c = ChooseGroupOptions(wxT("0:Off|1:On|2:Auto"), wxT("0|1|2"), wxT(""), wxT("0"));
    EXPECT_EQ(OptionIndexFor(c.shown, wxT("2")), 2);
    EXPECT_EQ(OptionIndexFor(c.shown, wxT("0")), 0);
    EXPECT_EQ(OptionIndexFor(c.shown, wxT("2 ")), -1);
    EXPECT_EQ(OptionIndexFor(c.shown, wxT("")), -1);
}

TEST(IvdCodeValue, RangesStopAtTheFirstUnreadableOne) {
    struct Case { const wchar_t* text; std::vector<std::pair<int, int>> ranges; } cases[] = {
        {L"0-1M1-32F2-40S3-50T", {{1, 32}, {2, 40}, {3, 50}}},
        {L"1-32F2-40S", {{1, 32}, {2, 40}}},
        {L"1-32F-40S3-50T", {{1, 32}}},
        {L"1-32F2-S3-50T", {{1, 32}}},
        {L"1F2-40S3-50T", {}},
        {L"1-2-3F", {}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        std::vector<std::pair<int, int>> got;
        for (const IvdLengthRange& r : ParseIvdRanges(c.text)) got.emplace_back(r.minimum, r.maximum);
        EXPECT_EQ(got, c.ranges);
    }
}

TEST(IvdCodeValue, ValuesReadAndComposeWithTheirTags) {
    auto shown = ReadIvdValue(wxT("1M8F12S20T"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mode, 1);
    EXPECT_EQ(shown->lengths[0], wxT("8"));
    EXPECT_EQ(shown->lengths[1], wxT("12"));
    EXPECT_EQ(shown->lengths[2], wxT("20"));
    EXPECT_EQ(ComposeIvdValue(1, wxT("8"), wxT("12"), wxT("20")), wxT("1M8F12S20T"));

    // Without F the first length shows empty; without M nothing is shown.
    shown = ReadIvdValue(wxT("0M12S20T"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mode, 0);
    EXPECT_EQ(shown->lengths[0], wxT(""));
    EXPECT_EQ(ComposeIvdValue(0, wxT(""), wxT("12"), wxT("20")), wxT("0MF12S20T"));
    EXPECT_FALSE(ReadIvdValue(wxT("8F12S20T")));
    EXPECT_FALSE(ReadIvdValue(wxT("")));
    EXPECT_EQ(ReadIvdValue(wxT("5M1F"))->mode, 5);
}

TEST(CoordValue, RangesAndValuesReadAsFarAsTheyCan) {
    struct Case { const wchar_t* text; bool first, second; int min1, max1, min2, max2; } cases[] = {
        {L"0-640|0-480", true, true, 0, 640, 0, 480},
        {L"10-20|5-6", true, true, 10, 20, 5, 6},
        {L"0-640", false, false, 0, 0, 0, 0},     // no second part: nothing read
        {L"0-|0-480", false, false, 0, 0, 0, 0},  // the first fails, the second is not read
        {L"0-640|480", true, false, 0, 640, 0, 0},
        {L"", false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        const CoordRanges r = ParseCoordRanges(c.text);
        ASSERT_EQ(r.first.has_value(), c.first);
        ASSERT_EQ(r.second.has_value(), c.second);
        if (c.first) {
            EXPECT_EQ(std::make_pair(r.first->minimum, r.first->maximum), std::make_pair(c.min1, c.max1));
        }
        if (c.second) {
            EXPECT_EQ(std::make_pair(r.second->minimum, r.second->maximum), std::make_pair(c.min2, c.max2));
        }
    }
    int a = -1, b = -1;
    EXPECT_TRUE(ParseCoordValue(wxT("320W240H"), a, b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(320, 240));
    EXPECT_TRUE(ParseCoordValue(wxT("12xW"), a, b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(12, 0));
    a = b = -1;
    EXPECT_FALSE(ParseCoordValue(wxT("W240H"), a, b));
    EXPECT_FALSE(ParseCoordValue(wxT("320"), a, b));
    EXPECT_EQ(a, -1);
}

TEST(CoordValue, LeavingAnEditWritesOnlyARealChange) {
    const CoordRanges ranges = ParseCoordRanges(wxT("100-640|50-480"));
    struct Case { const wchar_t *first, *second; bool typed; const wchar_t* written; const wchar_t *shown1, *shown2; } cases[] = {
        {L"320", L"240", false, nullptr, L"320", L"240"},         // unchanged: nothing
        {L"640", L"240", true, L"640W240H", L"640", L"240"},
        {L"320", L"", true, L"320W50H", L"320", L"50"},           // emptied: the minimum
        {L"", L"240", false, L"100W240H", L"100", L"240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.first) + wxT("/") + c.second);
        wxString filled[2] = {c.first, c.second};
        const auto written = CoordValueToWrite(ranges, filled, wxT("320W240H"), c.typed);
        EXPECT_EQ(written.has_value(), c.written != nullptr);
        if (written && c.written) {
            EXPECT_EQ(*written, c.written);
        }
        EXPECT_EQ(filled[0], c.shown1);
        EXPECT_EQ(filled[1], c.shown2);
    }
    // An unreadable range: a pass through the row writes nothing, typing does.
    const CoordRanges unreadable = ParseCoordRanges(wxT("0-640"));
    wxString shown[2] = {wxT("320"), wxT("240")};
    EXPECT_FALSE(CoordValueToWrite(unreadable, shown, wxT("320W240"), false));
    wxString typed[2] = {wxT("321"), wxT("240")};
    EXPECT_EQ(CoordValueToWrite(unreadable, typed, wxT("320W240"), true), std::optional<wxString>(wxT("321W240H")));
}

TEST(LcaValue, OfferedEventsComposeInTheirFixedOrder) {
    auto names = [](const LcaFlags& flags) {
        std::string out;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) out += wxString(LcaEvents()[i].tag).utf8_string();
        return out;
    };
    EXPECT_EQ(names(ParseLcaRanges(wxT("0-1F0-1S"))), "SF");
    EXPECT_EQ(names(ParseLcaRanges(wxT("0-1E0-1B0-1P0-1N0-1S0-1F0-1R0-1D"))), "EBPNSFRD");
    // A tag without two numbers is not offered; the others still are.
    EXPECT_EQ(names(ParseLcaRanges(wxT("1E0-F0-1-2P0-1D"))), "D");
    std::array<int, 8> off{}, on{};
    ParseLcaRanges(wxT("2-7S"), &off, &on);
    EXPECT_EQ(off[4], 2);
    EXPECT_EQ(on[4], 7);

    // Only "1" switches on.
    EXPECT_EQ(names(ReadLcaStates(wxT("1S0F2E1D"))), "SD");
    EXPECT_EQ(names(ReadLcaStates(wxT(""))), "");
    const LcaFlags present = ParseLcaRanges(wxT("0-1S0-1F"));
    EXPECT_EQ(ComposeLcaValue(present, ReadLcaStates(wxT("1S"))), wxT("1S0F"));
    LcaFlags all{};
    all.fill(true);
    EXPECT_EQ(ComposeLcaValue(all, ReadLcaStates(wxT("1E1S"))), wxT("1E0B0P0N1S0F0R0D"));
}

TEST(PictureRules, OnlyPlainNamesAreLookedUpAndPicturesFitTheWindow) {
    EXPECT_EQ(ExamplePicturePath(wxT("/opt/v"), wxT("reader.png")), wxT("/opt/v/Images/ex/reader.png"));
    EXPECT_EQ(ExamplePicturePath(wxT("/opt/v/"), wxT("reader.png")), wxT("/opt/v/Images/ex/reader.png"));
    for (const wchar_t* name : {L"", L"..", L".", L"../secret.png", L"/etc/passwd", L"a\\b.png", L"c:x.png"})
        EXPECT_EQ(ExamplePicturePath(wxT("/opt/v"), name), wxT("")) << wxString(name);

    struct Case { int w, h; wxSize client; wxRect drawn; } cases[] = {
        {200, 100, {360, 360}, {0, 0, 360, 180}},   // limited by the width
        {100, 200, {360, 360}, {90, 0, 180, 360}},  // limited by the height, centred
        {0, 0, {360, 100}, {0, 0, 360, 100}},       // unknown size: the client's
    };
    for (const Case& c : cases) EXPECT_EQ(FitPicture(c.w, c.h, c.client), c.drawn);
}

TEST(LedPanelChoice, RulesInOrderAndBothPicturesMustExist) {
    auto all = [](const wxString&) { return true; };
    auto srcOnly = [](const wxString& name) { return name.Contains(wxT("src")); };
    struct Case { const wchar_t* type; int illumination; LedPanelKind kind; const wchar_t* red; int rowHeight; } cases[] = {
        {L"X-Bastel180-Bastel300", 1, LedPanelKind::Bastel180, L"Bastel180Red.png", 0},  // the first rule wins
        {L"bastel160 plus", 1, LedPanelKind::Bastel100, L"Bastel100Red.png", 0},
        {L"BASTEL800", 1, LedPanelKind::Bastel800, L"Bastel800Red.png", 300},
        {L"VZ470-S", 1, LedPanelKind::Bastel300, L"Bastel300Red.png", 300},
        {L"VZ470-S", 0, LedPanelKind::Bastel300_1, L"Bastel300Red_1.png", 300},
        {L"VZ470-S", 2, LedPanelKind::Bastel300_2, L"Bastel300Red_2.png", 300},
        {L"Hand-100", 2, LedPanelKind::One, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.type).utf8_string());
        const LedPanelChoice choice = ChooseLedPanel(c.type, c.illumination, all);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.redPicture, c.red);
        EXPECT_EQ(choice.devicePicture, c.kind != LedPanelKind::One);
        EXPECT_EQ(choice.rowHeight, c.rowHeight);
    }
    EXPECT_EQ(ChooseLedPanel(wxT("vz470"), 2, all).sourcePicture, wxT("Bastel300src_2.png"));
    // Only the "src" picture: one LED, the row keeps its height.
    const LedPanelChoice one = ChooseLedPanel(wxT("vz470"), 2, srcOnly);
    EXPECT_EQ(one.kind, LedPanelKind::One);
    EXPECT_FALSE(one.devicePicture);
    EXPECT_EQ(one.rowHeight, 0);
    EXPECT_EQ(g_illuminationType, 1);
}

TEST(LedStates, CodesOfTheThreeCodings) {
    CLedStates base(LedCoding::Base, 4), mask(LedCoding::BitMask, 4);
    base.SetMode(15);  // outside 0..14: nothing changes
    EXPECT_EQ(base.StateCode(), -1);
    EXPECT_EQ(base.ValueText(), wxT("0"));
    base.SetMode(14);
    EXPECT_TRUE(base.AllOn());
    base.SetMode(0);
    EXPECT_TRUE(base.IsLit(0));
    EXPECT_FALSE(base.IsLit(1));
    mask.SetMode(15);
    EXPECT_TRUE(mask.AllOn());
    EXPECT_EQ(mask.StateCode(), 15);
    mask.SetMode(5);
    EXPECT_EQ(mask.StateCode(), 5);
    EXPECT_TRUE(mask.IsLit(2));

    // Select none keeps LED 0 unless "all dark" (-1) is permitted.
    base.SetAllowedFrom(wxT("0:One|14:All"), wxT("0|14"));
    base.SetMode(14);
    EXPECT_TRUE(base.SetAllStates(false));
    EXPECT_EQ(base.StateCode(), 0);
    EXPECT_EQ(base.DisplayText(), wxT("One"));
    base.SetAllowedFrom(wxT("-1:None|0:One|14:All"), wxT("-1|0|14"));
    base.SetMode(14);
    base.SetAllStates(false);
    EXPECT_EQ(base.StateCode(), -1);

    // Clicks leading to a value that is not permitted are undone; an empty map undoes all.
    base.SetAllowedFrom(wxT("0:One|2:Two"), wxT("0|2"));
    base.SetMode(0);
    EXPECT_FALSE(base.Toggle(2));
    EXPECT_FALSE(base.IsLit(2));
    EXPECT_TRUE(base.Toggle(1));  // LEDs 0 and 1: code 2
    EXPECT_EQ(base.StateCode(), 2);
    base.SetAllowed({});
    EXPECT_FALSE(base.Toggle(0));
    EXPECT_EQ(base.StateCode(), 2);
}

TEST(LedStates, TheOuterPairExcludesTheInnerLeds) {
    CLedStates leds(LedCoding::BitMaskExclusive, 10);
    leds.SetMode(0xFF | (1 << 9));  // 0-7 and 9
    EXPECT_TRUE(leds.AllOn());
    EXPECT_TRUE(leds.Toggle(8));  // lighting 8 darkens 0-7, not 9
    EXPECT_EQ(leds.StateCode(), (1 << 8) | (1 << 9));
    EXPECT_TRUE(leds.AllOn());
    EXPECT_TRUE(leds.Toggle(3));  // lighting 3 darkens 8 and 9
    EXPECT_EQ(leds.StateCode(), 1 << 3);
    EXPECT_TRUE(leds.SetAllStates(true));
    EXPECT_EQ(leds.StateCode(), 0xFF);
    EXPECT_FALSE(leds.SetAllStates(true));
}

TEST(LedStates, PointsInPolygons) {
    const std::vector<wxPoint> square = {{10, 10}, {50, 10}, {50, 40}, {10, 40}, {10, 10}};
    EXPECT_TRUE(PointInPolygon(square, {20, 20}));
    EXPECT_FALSE(PointInPolygon(square, {60, 20}));
    EXPECT_FALSE(PointInPolygon(square, {20, 5}));
    const std::vector<wxPoint> trapezoid = {{2, 2}, {98, 2}, {78, 22}, {22, 22}};
    EXPECT_TRUE(PointInPolygon(trapezoid, {50, 10}));
    EXPECT_FALSE(PointInPolygon(trapezoid, {5, 20}));
}
