// The rules of the plain value rows: crop distances, spin steps, slider
// positions and dates.
#include "controls/model/PlainValueRules.h"

#include <gtest/gtest.h>

TEST(PlainValueRules, CropDistancesComeFromTheImageAndTheAimingPosition) {
    struct Case {
        const wchar_t* command;
        int width, height, aimX, aimY;
        bool applies;
        int maximum;
    } cases[] = {
        {L"CADATP", 640, 480, 320, 240, true, 240},
        {L"CADABT", 640, 480, 320, 240, true, 240},
        {L"CADABT", 640, 480, 320, 500, true, 0},  // aiming below the image: 0-0
        {L"CADALF", 640, 480, 320, 240, true, 320},
        {L"CADALF", 640, 480, -5, 240, true, 0},
        {L"CADARG", 640, 480, 600, 240, true, 40},
        {L"CADARG", 640, 480, 700, 240, true, 0},
        {L"CADLEF", 640, 480, 320, 240, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.command).utf8_string());
        int maximum = -1;
        EXPECT_EQ(CropDistanceMaximum(c.command, c.width, c.height, c.aimX, c.aimY, maximum), c.applies);
        if (c.applies) {
            EXPECT_EQ(maximum, c.maximum);
        }
    }
}

TEST(PlainValueRules, SliderPositionsStayInTheRange) {
    struct Case { const wchar_t* value; int minimum, maximum, position; } cases[] = {
        {L"250", 0, 100, 100}, {L"50", 0, 100, 50}, {L"-3", 0, 100, 0}, {L"abc", 10, 100, 10},
        {L"", 0, 100, 0}, {L"99999999999", 0, 100, 100}, {L"7", 100, 0, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(SliderPositionFor(c.value, c.minimum, c.maximum), c.position) << c.value;
    EXPECT_EQ(FormatDateValue(2024, 3, 5), wxT("2024-03-05"));
    EXPECT_EQ(FormatDateValue(999, 12, 31), wxT("0999-12-31"));
}
