// The quick device selection's rules on the two readers of the fixture table,
// tests/fixtures/quick_selection_worked.xml. Expected figures are worked out by
// hand from the formulas (see quick_formulas_test.cpp for the single steps):
//   fixed focus: W 1280, f 16, A 2.8, D 400, angeldistance 40, 1D: 1 ppm, c 0.1,
//                angleH 40, angleV 30, offset 0;
//   liquid lens: W 1920, min 100, max 1500, offset 20, 1D: 2 ppm, angleH and
//                angleViewH 30, angleV and angleViewV 22.
#include "settingcodes/QuickSelectionCalc.h"

#include "QuickTableFiles.h"

#include <gtest/gtest.h>

namespace {

constexpr int kFixed = 0, kLiquid = 1;
constexpr int kOneD = 0, kNoFactor = 1;

const wxString kYes = wxT("是"), kNo = wxT("否");

class QuickCalc : public ::testing::Test {
protected:
    void SetUp() override {
        quicktest::InstallFixtureTable();
        ASSERT_TRUE(table.Load());
        ASSERT_EQ(table.Devices().size(), 2u);
        ASSERT_EQ(table.BarcodeTypes().size(), 2u);
    }
    // The dialog opening with a reader and a barcode type chosen.
    void Open(int device, int type = kOneD) {
        calc.device = table.Devices()[device].get();
        calc.barcodeType = table.BarcodeTypes()[type].get();
        calc.Initialise();
    }
    void SelectMode(int mode) {
        for (size_t i = 0; i < calc.modeItems.size(); ++i)
            if (calc.modeItems[i].mode == mode) return calc.ModeChanged(static_cast<int>(i));
        FAIL() << "mode " << mode << " not offered";
    }
    void SelectDevice(int device) {
        calc.device = table.Devices()[device].get();
        calc.DeviceChanged();
    }
    std::vector<int> Modes() const {
        std::vector<int> m;
        for (const auto& item : calc.modeItems) m.push_back(item.mode);
        return m;
    }
    const QuickResultRow& Row(QuickRow r) const { return calc.rows[r]; }

    CQuickSelectionXml table;
    CQuickSelectionCalc calc{table};
};

TEST_F(QuickCalc, FixedFocusLimitsFollowTheModuleSize) {
    struct Case {
        double mil;
        int32_t nearLimit, farLimit;
        const char* range;
    } cases[] = {
        {10, 205, 447, "范围[205,447]"},  // far 595.4 lowered to the maximum distance 447
        {20, 9, 791, "范围[9,791]"},      // maximum distance 893 not reached
    };
    Open(kFixed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mil);
        calc.inputs.mil = c.mil;
        calc.UpdateRanges();
        EXPECT_EQ(calc.nearLimit, c.nearLimit);
        EXPECT_EQ(calc.farLimit, c.farLimit);
        EXPECT_EQ(calc.diagram.rangeText, wxString::FromUTF8(c.range));
        EXPECT_EQ(calc.heightTooltip, wxString::FromUTF8(c.range));
    }
}

TEST_F(QuickCalc, LiquidLensRangeFromMinimumToUsableLimit) {
    struct Case {
        const char* what;
        int type;
        double mil;
        int32_t limit;
        const char* range;
    } cases[] = {
        {"mil 10: 455", kOneD, 10, 455, "范围[100,455]"},
        {"mil 3: 137", kOneD, 3, 137, "范围[100,137]"},
        {"mil 100: 4550 lowered to max", kOneD, 100, 1500, "范围[100,1500]"},
        {"mil 1: 46 raised to min", kOneD, 1, 100, "范围[100,100]"},
        {"type without factor: maxd 0", kNoFactor, 10, 100, "范围[100,100]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calc.inputs.mil = c.mil;
        Open(kLiquid, c.type);
        EXPECT_EQ(table.Devices()[kLiquid]->rangeLimit, c.limit);
        EXPECT_EQ(calc.diagram.rangeText, wxString::FromUTF8(c.range));
    }
}

TEST_F(QuickCalc, ByHeightFixedFocusIncludesBothEnds) {
    struct Case {
        int32_t H;
        const wxString usable;
        const char* message;
    } cases[] = {
        {205, kYes, ""},
        {447, kYes, ""},
        {300, kYes, ""},
        {204, kNo, "当前安装高度:204mm低于最小安装高度205mm\n设备不可用, 请增大安装高度！"},
        {448, kNo, "当前安装高度:448mm超出最大安装高度447mm\n设备不可用, 请更换更大分辨率设备！"},
    };
    Open(kFixed);
    ASSERT_EQ(calc.Mode(), kModeByHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.H);
        calc.inputs.H = c.H;
        calc.Calculate();
        EXPECT_EQ(Row(kRowUsable).value, c.usable);
        EXPECT_EQ(Row(kRowUsable).red, c.usable == kNo);
        EXPECT_EQ(Row(kRowNearLimit).value, wxT("205"));
        EXPECT_EQ(Row(kRowFarLimit).value, wxT("447"));
        EXPECT_EQ(calc.TakeMessage(), wxString::FromUTF8(c.message));
        EXPECT_TRUE(calc.diagram.heightText.empty());
        EXPECT_EQ(calc.diagram.notUsable, c.usable == kNo);
    }
    calc.inputs.H = 300;
    calc.Calculate();
    // 0.363970 x 600 = 218.38 and 0.267949 x 600 = 160.77.
    EXPECT_EQ(Row(kRowHorizontalField).value, wxT("218"));
    EXPECT_EQ(Row(kRowVerticalField).value, wxT("161"));
    EXPECT_EQ(calc.diagram.horizontalText, wxT("218"));
    EXPECT_EQ(calc.diagram.verticalText, wxT("161"));
}

TEST_F(QuickCalc, ByHeightLiquidLensFromMinimumToLimit) {
    struct Case {
        const char* what;
        int type;
        int32_t H;
        const wxString usable;
        const char* message;
        const char* heightText;
    } cases[] = {
        {"inside", kOneD, 300, kYes, "", "455"},
        {"at the limit", kOneD, 455, kYes, "", "455"},
        {"at the minimum", kOneD, 100, kYes, "", "455"},
        {"above the limit", kOneD, 456, kNo, "当前安装高度:456mm超出最大安装高度455mm\n设备不可用, 请更换更大分辨率设备！", "455"},
        {"below the minimum", kOneD, 99, kNo, "当前安装高度:99mm低于最小安装高度100mm\n设备不可用, 请增大安装高度！", "455"},
        {"no factor, at the minimum", kNoFactor, 100, kYes, "", "100"},
        {"no factor, above", kNoFactor, 101, kNo, "当前安装高度:101mm超出最大安装高度100mm\n设备不可用, 请更换更大分辨率设备！", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(kLiquid, c.type);
        calc.inputs.H = c.H;
        calc.Calculate();
        EXPECT_EQ(Row(kRowUsable).value, c.usable);
        EXPECT_EQ(calc.TakeMessage(), wxString::FromUTF8(c.message));
        EXPECT_EQ(calc.diagram.heightText, wxString::FromUTF8(c.heightText));
        EXPECT_EQ(calc.diagram.notUsable, c.usable == kNo);
    }
    Open(kLiquid);
    calc.inputs.H = 300;
    calc.Calculate();
    // (300 + 20) x 2 = 640: 0.267949 x 640 = 171.49, 0.194380 x 640 = 124.40.
    EXPECT_EQ(Row(kRowHorizontalField).value, wxT("171"));
    EXPECT_EQ(Row(kRowVerticalField).value, wxT("124"));
}

TEST_F(QuickCalc, ByFieldGivesTheHeightOrTheLargestReachable) {
    Open(kLiquid);
    SelectMode(kModeByField);
    // N 200, M 100: need = max(100 / 0.267949, 50 / 0.194380) = max(373, 257) = 373 <= maxd 455;
    // fields at 373: 0.267949 x 746 = 199.89, 0.194380 x 746 = 145.01.
    calc.inputs.N = 200;
    calc.inputs.M = 100;
    calc.Calculate();
    EXPECT_EQ(Row(kRowUsable).value, kYes);
    EXPECT_FALSE(Row(kRowUsable).red);
    EXPECT_EQ(Row(kRowHeight).value, wxT("373"));
    EXPECT_EQ(Row(kRowHeight).caption, wxT("最小安装高度(mm):"));
    EXPECT_EQ(Row(kRowHorizontalField).value, wxT("200"));
    EXPECT_EQ(Row(kRowVerticalField).value, wxT("145"));
    EXPECT_TRUE(Row(kRowHorizontalField).shown && Row(kRowVerticalField).shown);
    EXPECT_EQ(calc.diagram.heightText, wxT("373"));
    EXPECT_FALSE(calc.diagram.notUsable);
    EXPECT_TRUE(calc.TakeMessage().empty());

    // N 300, M 400: need = max(150 / 0.267949, 200 / 0.194380) = max(560, 1029) = 1029 > maxd 455;
    // fields at 455: 0.267949 x 910 = 243.83, 0.194380 x 910 = 176.89.
    calc.inputs.N = 300;
    calc.inputs.M = 400;
    calc.Calculate();
    EXPECT_EQ(Row(kRowUsable).value, kNo);
    EXPECT_TRUE(Row(kRowUsable).red);
    EXPECT_EQ(Row(kRowHeight).value, wxT("455"));
    EXPECT_EQ(Row(kRowHeight).caption, wxT("单台最大安装高度(mm):"));
    EXPECT_EQ(calc.diagram.heightText, wxT("1029 > 455"));
    EXPECT_TRUE(calc.diagram.notUsable);
    EXPECT_EQ(calc.diagram.horizontalText, wxT("244"));
    EXPECT_EQ(calc.diagram.verticalText, wxT("177"));
    EXPECT_FALSE(Row(kRowHorizontalField).shown);
    EXPECT_FALSE(Row(kRowVerticalField).shown);
    EXPECT_EQ(calc.TakeMessage(), wxT("单台最大安装高度(mm):455mm,当前所需高度:1029mm.\n不符合安装条件！"));

    // The caption stays through other methods until the next result of this one.
    SelectMode(kModeByHeight);
    SelectMode(kModeByField);
    EXPECT_EQ(Row(kRowHeight).caption, wxT("单台最大安装高度(mm):"));
    EXPECT_TRUE(Row(kRowHorizontalField).shown);  // the layout shows the field rows again
}

TEST_F(QuickCalc, ByFieldTakesWholeHalfSizes) {
    Open(kLiquid);
    SelectMode(kModeByField);
    calc.inputs.M = 10;
    calc.inputs.N = 301;  // counts as 150: 150 / 0.267949 = 559.81 -> 560 > 455
    calc.Calculate();
    EXPECT_EQ(calc.diagram.heightText, wxT("560 > 455"));
    calc.inputs.N = 302;  // 151 / 0.267949 = 563.54
    calc.Calculate();
    EXPECT_EQ(calc.diagram.heightText, wxT("564 > 455"));
}

TEST_F(QuickCalc, ByHeightAndFieldFixedFocusExcludesBothEnds) {
    struct Case {
        int32_t H;
        const wxString usable;
        bool message;
        const char* count;
    } cases[] = {
        {205, kNo, true, "9"},
        {447, kNo, true, "2"},  // hf 325, vf 240: 1 x ceil(395/235) = 2
        // hf 0.363970 x 412 = 149.96, vf 0.267949 x 412 = 110.40. N 300, M 400, L 5:
        // upright ceil(295/145) x ceil(395/105) = 3 x 4 = 12; turned ceil(295/105) x ceil(395/145) = 3 x 3 = 9.
        {206, kYes, false, "9"},
    };
    Open(kFixed);
    SelectMode(kModeByHeightAndField);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.H);
        calc.inputs.H = c.H;
        calc.Calculate();
        EXPECT_EQ(Row(kRowUsable).value, c.usable);
        EXPECT_EQ(calc.TakeMessage(), c.message ? wxString(wxT("不符合安装条件！")) : wxString());
        EXPECT_EQ(Row(kRowDeviceCount).value, wxString::FromUTF8(c.count));
        const bool shown = c.usable == kYes;
        for (QuickRow r : {kRowDeviceCount, kRowHorizontalField, kRowVerticalField, kRowFarLimit, kRowNearLimit})
            EXPECT_EQ(Row(r).shown, shown) << r;
        EXPECT_EQ(calc.diagram.heightText, wxString::Format(wxT("%d"), c.H));
        EXPECT_EQ(calc.diagram.notUsable, !shown);
    }
}

TEST_F(QuickCalc, ByHeightAndFieldLiquidLensIgnoresTheMinimum) {
    struct Case {
        int32_t H;
        const wxString usable;
        const char* message;
    } cases[] = {
        {455, kYes, ""},
        {50, kYes, ""},  // below min 100: not consulted here
        {456, kNo, "当前安装高度:456mm超出最大安装高度455mm\n设备不可用, 请更换更大分辨率设备！"},
    };
    Open(kLiquid);
    SelectMode(kModeByHeightAndField);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.H);
        calc.inputs.H = c.H;
        calc.Calculate();
        EXPECT_EQ(Row(kRowUsable).value, c.usable);
        EXPECT_EQ(calc.TakeMessage(), wxString::FromUTF8(c.message));
        EXPECT_EQ(Row(kRowDeviceCount).shown, c.usable == kYes);
        EXPECT_FALSE(Row(kRowFarLimit).shown);  // never for a liquid-lens reader
    }
}

TEST(QuickDeviceCount, OverlapsByTheLargestEdgeAndTriesBothPlacements) {
    struct Case {
        const char* what;
        int32_t N, M, L, hf, vf;
        bool counted;
        int64_t count;
    } cases[] = {
        {"480/280 x 150/200 = 2 against 480/180 x 150/300 = 3", 500, 150, 20, 300, 200, true, 2},
        {"turned placement wins", 300, 100, 0, 100, 300, true, 1},
        {"fits in one field", 300, 200, 20, 300, 200, true, 1},
        {"field equal to the edge stops", 500, 150, 300, 300, 200, false, 0},
        {"field smaller than the edge stops", 500, 150, 301, 300, 200, false, 0},
        {"no field at all stops", 500, 150, 5, 0, 0, false, 0},
        {"no overlap asked", 600, 400, 0, 300, 200, true, 4},
        {"extreme inputs without overflow", 2147483647, 2147483647, -2147483647 - 1, 1, 1, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t count = 0;
        EXPECT_EQ(QuickDeviceCount(c.N, c.M, c.L, c.hf, c.vf, count), c.counted);
        if (c.counted) {
            EXPECT_EQ(count, c.count);
        }
    }
}

TEST_F(QuickCalc, ByHeightAndFieldStopsWhenReadersCannotAdvance) {
    Open(kFixed);
    SelectMode(kModeByHeightAndField);
    calc.inputs.H = 206;  // hf 150, vf 110
    for (int32_t L : {150, 200}) {
        SCOPED_TRACE(L);
        calc.inputs.L = 5;
        calc.Calculate();
        ASSERT_EQ(Row(kRowDeviceCount).value, wxT("9"));
        ASSERT_FALSE(calc.diagram.heightText.empty());
        calc.TakeMessage();
        calc.inputs.L = L;
        calc.Calculate();
        EXPECT_EQ(Row(kRowDeviceCount).value, wxT("9"));  // the count row stays
        EXPECT_TRUE(calc.diagram.heightText.empty());
        EXPECT_TRUE(calc.diagram.horizontalText.empty());
        EXPECT_TRUE(calc.diagram.verticalText.empty());
        EXPECT_FALSE(calc.diagram.notUsable);
        EXPECT_EQ(calc.diagram.rangeText, wxT("范围[205,447]"));
        EXPECT_TRUE(calc.TakeMessage().empty());
    }
}

TEST_F(QuickCalc, MountingMethodsOfferedByReader) {
    Open(kFixed);
    EXPECT_EQ(Modes(), (std::vector<int>{kModeByHeight, kModeByHeightAndField}));
    EXPECT_EQ(calc.Mode(), kModeByHeight);
    EXPECT_EQ(calc.modeItems[0].text, wxT("指定安装距离"));
    SelectDevice(kLiquid);
    EXPECT_EQ(Modes(), (std::vector<int>{kModeByHeight, kModeByField, kModeByHeightAndField}));
    EXPECT_EQ(calc.Mode(), kModeByHeight);  // kept
    SelectMode(kModeByField);
    SelectDevice(kFixed);
    EXPECT_EQ(calc.Mode(), kModeByHeightAndField);  // falls back to the last item
    SelectDevice(kLiquid);
    EXPECT_EQ(calc.Mode(), kModeByHeightAndField);
}

TEST_F(QuickCalc, RowsAndSlotsByMethod) {
    struct Case {
        const char* what;
        int device, mode;
        std::vector<QuickRow> slots;  // the shown result rows, slot by slot
        std::vector<QuickInput> inputs;
        bool length;
        const char* usableCaption;
    } cases[] = {
        {"fixed, by height", kFixed, kModeByHeight,
         {kRowUsable, kRowHorizontalField, kRowVerticalField, kRowFarLimit, kRowNearLimit}, {kInputHeight}, false,
         "该安装高度下设备是否可用:"},
        {"fixed, by both", kFixed, kModeByHeightAndField,
         {kRowUsable, kRowDeviceCount, kRowHorizontalField, kRowVerticalField, kRowFarLimit, kRowNearLimit},
         {kInputHeight, kInputFieldWidth, kInputFieldHeight}, true, "设备是否可用:"},
        {"liquid, by height", kLiquid, kModeByHeight, {kRowUsable, kRowHorizontalField, kRowVerticalField},
         {kInputHeight}, false, "该安装高度下设备是否可用:"},
        {"liquid, by field", kLiquid, kModeByField,
         {kRowUsable, kRowHeight, kRowHorizontalField, kRowVerticalField}, {kInputFieldWidth, kInputFieldHeight},
         false, "单台设备是否满足:"},
        {"liquid, by both", kLiquid, kModeByHeightAndField,
         {kRowUsable, kRowDeviceCount, kRowHorizontalField, kRowVerticalField},
         {kInputHeight, kInputFieldWidth, kInputFieldHeight}, true, "设备是否可用:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.device);
        SelectMode(c.mode);
        std::vector<QuickRow> shown(kQuickRowCount, kQuickRowCount);
        int count = 0;
        for (int r = 0; r < kQuickRowCount; ++r) {
            if (!calc.rows[r].shown) continue;
            ++count;
            ASSERT_LT(calc.rows[r].slot, kQuickRowCount);
            EXPECT_EQ(shown[calc.rows[r].slot], kQuickRowCount) << "two rows in slot " << calc.rows[r].slot;
            shown[calc.rows[r].slot] = static_cast<QuickRow>(r);
        }
        shown.resize(count);
        EXPECT_EQ(shown, c.slots);
        std::vector<QuickInput> inputs(c.inputs.size(), kQuickInputCount);
        for (int i = 0; i < kQuickInputCount; ++i) {
            if (!calc.inputRows[i].shown) continue;
            ASSERT_LT(calc.inputRows[i].slot, static_cast<int>(inputs.size()));
            inputs[calc.inputRows[i].slot] = static_cast<QuickInput>(i);
        }
        EXPECT_EQ(inputs, c.inputs);
        EXPECT_EQ(calc.lengthRowShown, c.length);
        EXPECT_EQ(Row(kRowUsable).caption, wxString::FromUTF8(c.usableCaption));
    }
}

TEST_F(QuickCalc, ChangingTheMethodRecalculatesNothing) {
    Open(kFixed);
    calc.inputs.H = 500;
    calc.Calculate();
    calc.TakeMessage();
    ASSERT_EQ(Row(kRowUsable).value, kNo);
    const QuickDiagramTexts before = calc.diagram;
    const wxString hf = Row(kRowHorizontalField).value;
    calc.inputs.H = 300;
    calc.inputs.mil = 20;
    SelectMode(kModeByHeightAndField);
    EXPECT_EQ(Row(kRowUsable).value, wxT("/"));
    EXPECT_FALSE(Row(kRowUsable).red);
    EXPECT_EQ(Row(kRowHorizontalField).value, hf);
    EXPECT_EQ(Row(kRowFarLimit).value, wxT("447"));
    EXPECT_EQ(calc.farLimit, 447);
    EXPECT_EQ(calc.diagram.heightText, before.heightText);
    EXPECT_EQ(calc.diagram.horizontalText, before.horizontalText);
    EXPECT_EQ(calc.diagram.rangeText, before.rangeText);
    EXPECT_TRUE(calc.TakeMessage().empty());
}

TEST_F(QuickCalc, EditingTheModuleSizeResetsResultsAndRenewsTheLimits) {
    Open(kFixed);
    SelectMode(kModeByHeightAndField);
    calc.inputs.H = 206;
    calc.Calculate();
    ASSERT_EQ(Row(kRowDeviceCount).value, wxT("9"));
    // Typing "20": the results go back to "/" and the new limits show at once.
    calc.inputs.mil = 20;
    calc.MilChanged(false);
    for (QuickRow r : {kRowUsable, kRowDeviceCount, kRowHorizontalField, kRowVerticalField})
        EXPECT_EQ(Row(r).value, wxT("/")) << r;
    EXPECT_EQ(Row(kRowNearLimit).value, wxT("9"));
    EXPECT_EQ(Row(kRowFarLimit).value, wxT("791"));
    EXPECT_EQ(calc.diagram.rangeText, wxT("范围[9,791]"));
    // An emptied edit changes nothing until it is left; then it reads 10 again.
    calc.rows[kRowNearLimit].value = wxT("x");
    calc.MilChanged(true);
    EXPECT_EQ(Row(kRowNearLimit).value, wxT("x"));
    EXPECT_EQ(calc.MilLeft(wxString()), wxT("10"));
    EXPECT_EQ(calc.inputs.mil, 10.0);
    EXPECT_EQ(Row(kRowNearLimit).value, wxT("205"));
    EXPECT_EQ(calc.diagram.rangeText, wxT("范围[205,447]"));
    EXPECT_EQ(calc.MilLeft(wxT("12.5")), wxT("12.5"));
}

TEST_F(QuickCalc, ChangingTheBarcodeTypeRenewsTheRange) {
    Open(kLiquid);
    calc.Calculate();
    ASSERT_EQ(Row(kRowUsable).value, kYes);
    calc.barcodeType = table.BarcodeTypes()[kNoFactor].get();
    calc.BarcodeTypeChanged();
    EXPECT_EQ(Row(kRowUsable).value, wxT("/"));
    EXPECT_EQ(Row(kRowHorizontalField).value, wxT("/"));
    EXPECT_EQ(calc.diagram.rangeText, wxT("范围[100,100]"));
}

TEST(QuickCalcEmpty, WithoutReaderOrBarcodeTypeNothingIsCalculated) {
    quicktest::WriteTable("<tool><barcodetype><node type=\"1D\" name=\"One\"/></barcodetype></tool>");
    CQuickSelectionXml table;
    ASSERT_TRUE(table.Load());
    CQuickSelectionCalc calc(table);
    calc.barcodeType = table.BarcodeTypes()[0].get();
    calc.Initialise();
    EXPECT_TRUE(calc.modeItems.empty());
    EXPECT_EQ(calc.Mode(), kModeNone);
    calc.diagram.heightText = wxT("1");
    calc.Calculate();  // no method: nothing more
    EXPECT_EQ(calc.diagram.heightText, wxT("1"));
    EXPECT_TRUE(calc.diagram.rangeText.empty());
    for (const QuickResultRow& r : calc.rows) EXPECT_EQ(r.value, wxT("/"));
    EXPECT_FALSE(calc.EvaluateByHeight());
    EXPECT_FALSE(calc.EvaluateByField());
    EXPECT_FALSE(calc.EvaluateByHeightAndField());
}

TEST_F(QuickCalc, AFailedEvaluationClearsTheDiagramButKeepsTheRange) {
    Open(kFixed);
    calc.Calculate();
    ASSERT_FALSE(calc.diagram.horizontalText.empty());
    calc.barcodeType = nullptr;
    calc.Calculate();
    EXPECT_TRUE(calc.diagram.horizontalText.empty());
    EXPECT_EQ(calc.diagram.rangeText, wxT("范围[205,447]"));
}

TEST(QuickInputs, NumbersAreTakenAndOthersKeepTheOldValue) {
    struct IntCase {
        const char* text;
        bool ok;
        int32_t value;
    } ints[] = {
        {"300", true, 300}, {" 42 ", true, 42}, {"-5", true, -5}, {"+7", true, 7}, {"", false, 1},
        {"-", false, 1}, {"12a", false, 1}, {"1.5", false, 1}, {"2147483647", true, 2147483647},
        {"2147483648", false, 1}, {"+-3", false, 1}, {"３", false, 1},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        int32_t v = 1;
        EXPECT_EQ(ParseIntegerInput(wxString::FromUTF8(c.text), v), c.ok);
        EXPECT_EQ(v, c.value);
    }
    struct DecimalCase {
        const char* text;
        bool ok;
        double value;
    } decimals[] = {
        {"10", true, 10}, {"7.5", true, 7.5}, {".5", true, 0.5}, {"3.", true, 3}, {"-2.5", true, -2.5},
        {"", false, 1}, {".", false, 1}, {"-", false, 1}, {"1.2.3", false, 1}, {"1e3", false, 1},
        {"1,5", false, 1}, {"nan", false, 1}, {"inf", false, 1},
    };
    for (const DecimalCase& c : decimals) {
        SCOPED_TRACE(c.text);
        double v = 1;
        EXPECT_EQ(ParseDecimalInput(wxString::FromUTF8(c.text), v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    EXPECT_EQ(FormatDecimalInput(10.0), wxT("10"));
    EXPECT_EQ(FormatDecimalInput(7.5), wxT("7.5"));
}

TEST(QuickInputs, ReadInputsNamesTheRefusedAndKeepsTheirValues) {
    CQuickSelectionXml table;
    CQuickSelectionCalc calc(table);
    QuickInputTexts refused;
    EXPECT_TRUE(calc.ReadInputs({wxT("250"), wxT("120"), wxT("80"), wxT("13"), wxT("9")}, &refused));
    EXPECT_EQ(calc.inputs.H, 250);
    EXPECT_EQ(calc.inputs.mil, 13.0);
    QuickInputTexts texts{wxT("x"), wxT("121"), wxT(""), wxT("."), wxT("9")};
    refused = texts;
    EXPECT_FALSE(calc.ReadInputs(texts, &refused));
    EXPECT_EQ(calc.inputs.H, 250);
    EXPECT_EQ(calc.inputs.N, 121);
    EXPECT_EQ(calc.inputs.M, 80);
    EXPECT_EQ(calc.inputs.mil, 13.0);
    EXPECT_EQ(refused.H, wxT("250"));
    EXPECT_EQ(refused.N, wxT("121"));
    EXPECT_EQ(refused.M, wxT("80"));
    EXPECT_EQ(refused.mil, wxT("13"));
}

}  // namespace
