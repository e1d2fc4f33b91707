// The barcode calculators' figures, against values worked out by hand from the
// formulas (π and the millimetres per mil in single precision where stated).
#include "settingcodes/BarcodeToolFormulas.h"

#include <gtest/gtest.h>

namespace {

TEST(BarcodeToolFormulas, ReadingDistanceLimit) {
    struct Case {
        int32_t resolution;
        double hfov;
        int32_t ppm;
        double mil;
        const char* shown;
    } cases[] = {
        {1280, 40, 1, 10, "446.62991041022"},
        {1280, 40, 2, 10, "223.31495520511"},
        {1280, 46.6, 1, 10, "377.460080644552"},  // a device's 46.57 reaches the formula as 46.6
        {2448, 25.5, 1, 6, "824.377538396111"},
        {0, 40, 1, 10, "0"},
        {1280, 40, 1, 0, "0"},
        {1280, 0, 1, 10, "0"},  // guarded division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(FormatDialogDouble(ReadingDistanceLimit(c.resolution, c.hfov, c.ppm, c.mil)), c.shown);
    }
    EXPECT_EQ(FormatFixed(ReadingDistanceLimit(1280, 40, 1, 10), 1), "446.6");
}

struct PpmCase {
    const char* what;
    int32_t resolution;
    double angle, mil, distance, interval;
    int row;  // counted from 1
    const char* caption;
    const char* ppm;
};

TEST(BarcodeToolFormulas, PixelsPerModuleTable) {
    const PpmCase cases[] = {
        {"worked", 1920, 60, 5, 50, 25, 1, "[ 1]   50.00", "4.223432"},
        {"worked", 1920, 60, 5, 50, 25, 10, "[10]   275.00", "0.767897"},
        {"worked", 1920, 60, 5, 50, 25, 30, "[30]   775.00", "0.272480"},
        {"negative step", 1280, 40, 10, 20, -5, 5, "[ 5]   0.00", "0.000000"},
        {"negative step", 1280, 40, 10, 20, -5, 6, "[ 6]   -5.00", "-89.325982"},
        {"defaults", 1280, 40, 10, 100, 10, 1, "[ 1]   100.00", "4.466299"},
        {"defaults", 1280, 40, 10, 100, 10, 2, "[ 2]   110.00", "4.060272"},
        {"defaults", 1280, 40, 10, 100, 10, 30, "[30]   390.00", "1.145205"},
        {"all zero", 1280, 40, 10, 0, 0, 17, "[17]   0.00", "0.000000"},
        {"zero angle", 1280, 0, 10, 100, 10, 3, "[ 3]   120.00", "0.000000"},
    };
    for (const PpmCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.caption);
        const auto rows = PixelsPerModuleTable(c.resolution, c.angle, c.mil, c.distance, c.interval);
        ASSERT_EQ(rows.size(), 30u);
        const PpmRow& r = rows[c.row - 1];
        EXPECT_EQ(FormatPpmCaption(c.row, r.distance), c.caption);
        EXPECT_EQ(FormatFixed(r.ppm, 6), c.ppm);
    }
}

TEST(BarcodeToolFormulas, FieldAndExposure) {
    struct Case {
        double distance, hfov, vfov;
        int32_t resolution;
        double speed, cov2;
        const char *h, *v, *t;
    } cases[] = {
        {300, 60, 45, 1920, 2500, 1.5, "346.410173", "248.528145", "108.3"},
        {500, 40, 30, 1280, 1000, 1, "363.970245", "267.949200", "284.4"},
        {500, 40, 30, 1280, 1000, 2, "363.970245", "267.949200", "568.7"},
        {500, 40, 30, 1280, 0, 1, "363.970245", "267.949200", "0.0"},        // speed 0
        {500, 40, 30, 1280, 0.000001, 1, "363.970245", "267.949200", "0.0"},  // within the guard
        {500, 40, 30, 0, 1000, 1, "363.970245", "267.949200", "0.0"},        // resolution 0
        {500, 40, 30, -1, 1000, 1, "363.970245", "267.949200", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " speed " << c.speed << " res " << c.resolution);
        const ExposureResult r = FieldAndExposure(c.distance, c.hfov, c.vfov, c.resolution, c.speed, c.cov2);
        EXPECT_EQ(FormatFixed(r.horizontal, 6), c.h);
        EXPECT_EQ(FormatFixed(r.vertical, 6), c.v);
        EXPECT_EQ(FormatFixed(r.exposure, 1), c.t);
    }
    EXPECT_EQ(FormatFixed(FieldWidth(200, 40), 7), "145.5880981");
    EXPECT_EQ(FormatFixed(FieldWidth(200, 30), 7), "107.1796801");
}

TEST(BarcodeToolFormulas, CodeDensity) {
    struct Case {
        MilKind kind;
        double length;
        int32_t count;
        const char* mil;
    } cases[] = {
        {MilKind::Code128, 30, 16, "20.72109407"},
        {MilKind::Code93, 30, 16, "25.67613831"},  // 9 modules a character plus a 1-module termination bar
        {MilKind::Ean13, 37.29, 16, "15.45379196"},
        {MilKind::Ean13, 37.29, 0, "15.45379196"},  // the count takes no part
        {MilKind::DataMatrix, 10, 16, "24.60629921"},
        {MilKind::QrCode, 10, 25, "15.74803150"},
        {MilKind::QrCode, 10, -25, "-15.74803150"},
        {MilKind::Code128, 30, 0, "0.00000000"},
        {MilKind::Code128, 30, -3, "0.00000000"},
        {MilKind::Code93, 30, 0, "0.00000000"},
        {MilKind::Code93, 30, 1, "1181.10236220"},  // a single bar: the termination bar alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mil);
        double mil = 123;
        EXPECT_TRUE(CalculateMil(c.kind, c.length, c.count, mil));
        EXPECT_EQ(FormatFixed(mil, 8), c.mil);
    }
    // A 2-D count of 0 computes nothing: the previous result stays.
    for (MilKind kind : {MilKind::QrCode, MilKind::DataMatrix}) {
        double mil = 7.5;
        EXPECT_FALSE(CalculateMil(kind, 10, 0, mil));
        EXPECT_EQ(mil, 7.5);
    }
}

TEST(BarcodeToolFormulas, NumberFieldsTakeWholeNumbersOnly) {
    struct Case {
        const char* text;
        bool isDouble, isInt;
        double d;
        int32_t i;
    } cases[] = {
        {"446.6", true, false, 446.6, 0},  {" 12 ", true, true, 12, 12},  {"-5", true, true, -5, -5},
        {"+7", true, true, 7, 7},          {"1e3", true, false, 1000, 0}, {"", false, false, 0, 0},
        {"abc", false, false, 0, 0},       {"12abc", false, false, 0, 0}, {"4,5", false, false, 0, 0},
        {"+-3", false, false, 0, 0},       {"2147483648", true, false, 2147483648.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 99;
        int32_t i = 99;
        EXPECT_EQ(ParseDialogDouble(c.text, d), c.isDouble);
        EXPECT_EQ(d, c.isDouble ? c.d : 99);
        EXPECT_EQ(ParseDialogInt(c.text, i), c.isInt);
        EXPECT_EQ(i, c.isInt ? c.i : 99);
    }
}

}  // namespace
