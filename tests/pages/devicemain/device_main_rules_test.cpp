// The configuration window's decisions without a display: the question a save
// to the device asks, the device tile's text, pop-up placement and strip buttons.
#include "pages/devicemain/DeviceMainRules.h"

#include <gtest/gtest.h>

namespace {

// The order of precedence is interface, serial, keyboard rate, USB channel; the first row sets
// nearly all flags and still gets the interface question. The rate counts only while the interface
// value is "3". The third flag, when set, also keeps the USB channel from asking, as the
// "interface item" row shows, and so does a network device.
TEST(DeviceMainRules, SaveAsksTheQuestionOfTheFirstChangeThatRestartsTheDevice) {
    struct Case {
        const char* what;
        SaveCheckInput in;
        const wchar_t* key;  // empty: no question
        bool interfaceChanged, returnHome;
    } cases[] = {
        {"interface", {true, true, true, wxT("3"), true, false, true}, L"ID_CFG_MAIN_ERROR", true, false},
        {"serial", {false, true, true, wxT("3"), true, false, true}, L"ID_CFG_MAIN_ERROR_RS232", true, true},
        {"keyboard rate", {false, false, true, wxT("3"), true, false, false}, L"ID_CFG_MAIN_ERROR2", true, false},
        {"rate on another interface", {false, false, true, wxT("1"), true, false, false}, L"", false, false},
        {"interface item, nothing else", {false, false, true, wxT("3"), false, false, true}, L"", false, false},
        {"usb channel", {false, false, false, wxT(""), false, false, true}, L"ID_CFG_MAIN_ERROR10", true, true},
        {"usb channel of a network device", {false, false, false, wxT(""), false, true, true}, L"", false, false},
        {"plain change", {}, L"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // interfaceChanged is expected for each change that asks, not just for the interface
        // itself, while returnHome separates the serial and USB channel questions from the other
        // two.
        const SavePrompt p = SavePromptFor(c.in);
        EXPECT_EQ(p.key, wxString(c.key));
        EXPECT_EQ(p.Asks(), !wxString(c.key).empty());
        EXPECT_EQ(p.interfaceChanged, c.interfaceChanged);
        EXPECT_EQ(p.returnHome, c.returnHome);
        if (p.Asks()) {
            EXPECT_FALSE(p.text.empty());
        }
    }
}

// The same arguments go in for each kind, so the kind alone picks the lines: an offline device
// shows its name even though a serial number is passed. Only the serial text ends in a line break,
// and the port number 7 becomes COM7.
TEST(DeviceMainRules, TileTextByConnection) {
    struct Case {
        TileKind kind;
        const wchar_t* text;
    } cases[] = {
        {TileKind::Network, L"HS100\r\nSN:\r\nA1\r\nIP:10.0.0.5"},
        {TileKind::Serial, L"HS100\r\nSN:\r\nA1\r\nPort:COM7\r\n"},
        {TileKind::Usb, L"HS100\r\nSN:\r\nA1"},
        {TileKind::Offline, L"HS100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceTileText(c.kind, wxT("HS100"), wxT("SN"), wxT("A1"), wxT("Port"), 7, wxT("10.0.0.5")),
                  wxString(c.text));
}

// An overflowing side is pulled back to the client size less the popup less 20: 750 + 100 passes
// 800, so x becomes 800 - 100 - 20 = 680, and y becomes 600 - 50 - 20 = 530. The two directions
// are handled independently.
TEST(DeviceMainRules, PopupNearTheCursorStaysInsideTheClientArea) {
    struct Case {
        int cx, cy, w, h, cw, ch, x, y;
    } cases[] = {
        {10, 20, 100, 50, 800, 600, 10, 20},      // fits
        {750, 20, 100, 50, 800, 600, 680, 20},    // right edge 20 inside
        {10, 580, 100, 50, 800, 600, 10, 530},    // bottom edge 20 inside
        {790, 590, 100, 50, 800, 600, 680, 530},  // both
    };
    for (const Case& c : cases) {
        const PopupPlace p = PlaceNearCursorAt(c.cx, c.cy, c.w, c.h, c.cw, c.ch);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(DeviceMainRules, StripButtonsStandWhereTheirTextsPutThem) {
    // Online: open, save, find, defaults, save to device (two separators before it).
    const std::vector<StripButtonPlace> first = FirstStripPlaces({30, 100, 70, 50, 90}, 80, 10, 16, 4);
    // Each width is the larger of caption and 80, plus 10: 30 gives 90 and 100 gives 110. Buttons
    // stand 16 apart and twice that before index 4, so 362 + 90 + 32 = 484.
    const std::vector<StripButtonPlace> expected = {{24, 90}, {130, 110}, {256, 90}, {362, 90}, {484, 100}};
    EXPECT_EQ(first, expected);
    // Starts at a value no strip can have, which shows that the call writes it. The result counts
    // a gap after the last button, 94 + 80 + 10 = 184, and an empty strip must set it back to 0.
    int width = -1;
    const std::vector<StripButtonPlace> second = SecondStripPlaces({40, 60}, 10, width);
    const std::vector<StripButtonPlace> expected2 = {{0, 84}, {94, 80}};
    EXPECT_EQ(second, expected2);
    EXPECT_EQ(width, 184);
    EXPECT_TRUE(SecondStripPlaces({}, 10, width).empty());
    EXPECT_EQ(width, 0);
}

}  // namespace
