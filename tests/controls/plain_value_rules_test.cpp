// The rules of the plain value rows: crop distances, spin steps, slider
// positions, dates and the IPv4 fields.
#include "controls/model/PlainValueRules.h"

#include <array>
#include <optional>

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

TEST(PlainValueRules, Ipv4FieldsNeverChangeAPartTheUserLeftAlone) {
    struct Case {
        const char* what;
        const wchar_t* value;
        std::array<wxString, 4> shown;
        std::array<wxString, 4> typed;
        std::optional<wxString> written;
    } cases[] = {
        {"an address shows as it is", L"192.168.1.10", {L"192", L"168", L"1", L"10"}, {L"192", L"168", L"1", L"10"},
         std::nullopt},
        {"clearing the last field writes 0", L"192.168.1.10", {L"192", L"168", L"1", L"10"},
         {L"192", L"168", L"1", L""}, wxString(L"192.168.1.0")},
        {"leading zeros are dropped", L"010.001.000.7", {L"10", L"1", L"0", L"7"}, {L"10", L"1", L"0", L"8"},
         wxString(L"10.1.0.8")},
        {"a typed part above 255 is cut to 255", L"1.2.3.4", {L"1", L"2", L"3", L"4"}, {L"1", L"2", L"3", L"300"},
         wxString(L"1.2.3.255")},
        // The part above 255 is not carried into the next byte: it shows empty and
        // stays what the device holds while another part is edited.
        {"a part above 255 is kept", L"1.2.3.300", {L"1", L"2", L"3", L""}, {L"10", L"2", L"3", L""},
         wxString(L"10.2.3.300")},
        {"and replaced once typed", L"1.2.3.300", {L"1", L"2", L"3", L""}, {L"1", L"2", L"3", L"44"},
         wxString(L"1.2.3.44")},
        {"words are kept too", L"1.x.3.4", {L"1", L"", L"3", L"4"}, {L"1", L"", L"3", L"5"}, wxString(L"1.x.3.5")},
        {"missing parts become 0 once edited", L"1.2.3", {L"1", L"2", L"3", L""}, {L"9", L"2", L"3", L""},
         wxString(L"9.2.3.0")},
        {"extra parts stay with the fourth", L"1.2.3.4.5", {L"1", L"2", L"3", L""}, {L"1", L"2", L"7", L""},
         wxString(L"1.2.7.4.5")},
        {"an empty value shows empty fields", L"", {L"", L"", L"", L""}, {L"", L"", L"", L""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CIpv4Fields f;
        f.Show(c.value);
        EXPECT_EQ(f.Shown(), c.shown);
        EXPECT_EQ(f.Compose(c.typed), c.written);
    }
    CIpv4Fields f;
    f.Show(wxT("10.0.0.1"));
    EXPECT_TRUE(f.IsAddress());
    f.Show(wxT("10.0.0.256"));
    EXPECT_FALSE(f.IsAddress());
}
