// The arithmetic of the quick device selection, with results worked out by hand.
// t(a) is tan of half the angle: t(40) = tan 20° = 0.363970, t(30) = 0.267949,
// t(22) = 0.194380 (with π in single precision the figures agree to 6 places).
#include "settingcodes/QuickFormulas.h"
#include "settingcodes/QuickSelectionXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(QuickFormulas, RoundsHalvesAwayFromZero) {
    struct Case {
        double x;
        int32_t r;
    } cases[] = {
        {2.5, 3}, {2.4, 2}, {2.6, 3}, {-2.5, -3}, {-2.4, -2}, {-0.7, -1}, {-0.4, 0}, {0.5, 1},
        {0.49999999999999994, 0}, {1e12, kMax}, {-1e12, kMin}, {NAN, 0}, {INFINITY, kMax}, {-INFINITY, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(quick::Round(c.x), c.r);
    }
}

TEST(QuickFormulas, UsesPiInSinglePrecision) {
    EXPECT_EQ(quick::kPi, static_cast<double>(static_cast<float>(M_PI)));
    EXPECT_DOUBLE_EQ(quick::HalfAngleTangent(90), std::tan(3.1415927410125732 / 4));
    EXPECT_NE(quick::HalfAngleTangent(90), std::tan(M_PI / 4));
}

TEST(QuickFormulas, FieldAtDistance) {
    struct Case {
        double angle;
        int32_t distance, offset, field;
        const char* work;
    } cases[] = {
        {40, 300, 0, 218, "0.363970 x 600 = 218.38"},
        {30, 300, 0, 161, "0.267949 x 600 = 160.77"},
        {30, 300, 20, 171, "0.267949 x 640 = 171.49"},
        {22, 300, 20, 124, "0.194380 x 640 = 124.40"},
        {0, 300, 0, 0, "no angle, no field"},
        {40, -300, 0, -218, "negative inputs pass through"},
        {40, kMax, kMax, kMax, "sums beyond i32 do not wrap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        EXPECT_EQ(FieldAtDistance(c.angle, c.distance, c.offset), c.field);
    }
}

TEST(QuickFormulas, DistanceForFieldUsesWholeHalfSizes) {
    struct Case {
        double angle;
        int32_t size, distance;
        const char* work;
    } cases[] = {
        {30, 200, 373, "100 / 0.267949 = 373.21"},
        {22, 400, 1029, "200 / 0.194380 = 1028.91"},
        {30, 300, 560, "150 / 0.267949 = 559.81"},
        {30, 301, 560, "301 counts as 150"},
        {30, 302, 564, "151 / 0.267949 = 563.54"},
        {0, 300, 0, "no angle: guarded"},
        {1e-4, 300, 0, "tan below 1e-5: guarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        EXPECT_EQ(DistanceForField(c.angle, c.size), c.distance);
    }
}

TEST(QuickFormulas, CeilDiv) {
    struct Case {
        int32_t a, b, q;
    } cases[] = {
        {480, 280, 2}, {480, 180, 3}, {150, 200, 1}, {150, 300, 1}, {300, 150, 2}, {0, 5, 0}, {7, 0, 1},
        {-7, 2, -3}, {7, -2, -3}, {-7, -2, 4}, {kMin, -1, kMax}, {kMax, 1, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(CeilDiv(c.a, c.b), c.q);
    }
}

TEST(QuickFormulas, MaxReadDistance) {
    CQuickSelectionXml table;
    struct Case {
        int32_t width;
        double angle, mil, ppm;
        int32_t distance;
        const char* work;
    } cases[] = {
        {1280, 40, 10, 1, 447, "325.12 / (0.363970 x 2) = 446.63"},
        {1280, 40, 20, 1, 893, "650.24 / 0.727940 = 893.26"},
        {1920, 30, 10, 2, 455, "487.68 / (0.267949 x 4) = 455.01"},
        {1920, 30, 3, 2, 137, "146.304 / 1.071797 = 136.50"},
        {1920, 30, 10, 0, 0, "no factor: guarded"},
        {1920, 0, 10, 2, 0, "no angle: guarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        EXPECT_EQ(table.MaxReadDistance(c.width, c.angle, c.mil, c.ppm), c.distance);
    }
}

TEST(QuickFormulas, FocusLimits) {
    CQuickSelectionXml table;
    // X = D·A·c·W·m·0.0254 / (2 t(ad)); near = (D f² − X) / f², far = (X + D f²) / f².
    struct Case {
        double distance, focus, aperture, coefficient, mil, angeldistance;
        int32_t limit, nearLimit, farLimit;
        const char* work;
    } cases[] = {
        {400, 16, 2.8, 0.1, 10, 40, 447, 205, 447, "X = 36413.44 / 0.727940 = 50022.55; 204.60; 595.40 > 447"},
        {400, 16, 2.8, 0.1, 20, 40, 893, 9, 791, "X = 100045.10; 9.20; 790.80"},
        {400, 16, 2.8, 0.1, 10, 40, 10000, 205, 595, "no limit reached"},
        {400, 16, 2.8, 0.1, 50, 40, 10000, 0, 1377, "near -577.0 is raised to 0"},
        {400, 0, 2.8, 0.1, 10, 40, -5, 0, 0, "no focus: 0, not compared with the limit"},
        {400, 16, 2.8, 0.1, 10, 0, -5, 0, 0, "no angle: 0, not compared with the limit"},
        {400, 16, 0, 0.1, 10, 40, 1000, 400, 400, "no aperture: both at the focused distance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        EXPECT_EQ(table.NearFocusLimit(1280, c.distance, c.focus, c.aperture, c.coefficient, c.mil, c.angeldistance),
                  c.nearLimit);
        EXPECT_EQ(table.FarFocusLimit(1280, c.distance, c.focus, c.aperture, c.coefficient, c.mil, c.angeldistance,
                                      c.limit),
                  c.farLimit);
    }
}

TEST(QuickFormulas, NearLimitJustBelowZeroShowsZero) {
    CQuickSelectionXml table;
    // D = 10, f = 1: near = 10 − X; an aperture that makes X = 10.7 gives −0.7,
    // which rounds to −1 and is raised to 0.
    const double h = quick::HalfAngleTangent(40) * 2;
    const double aperture = 10.7 * h / (10 * 1.0 * 1280 * 1.0 * 0.0254);
    EXPECT_EQ(table.NearFocusLimit(1280, 10, 1, aperture, 1.0, 1.0, 40), 0);
    EXPECT_EQ(table.FarFocusLimit(1280, 10, 1, aperture, 1.0, 1.0, 40, 1000), 21);  // 20.7
}

}  // namespace
