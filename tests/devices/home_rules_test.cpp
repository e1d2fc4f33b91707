// The home page's rules without windows: announcement records, information text,
// aliases, refresh gate and rebuild throttle.
#include "devices/HomeRules.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Returns the default text whatever the key, so the expected captions are the built-in ones.
TranslateFn RulesDefaults() {
    return [](const wxString&, const wxString& defaultText) { return defaultText; };
}

// Clears the record before filling it, which leaves the optional versions empty; the seven-line
// case below depends on that. Firmware, hardware, OEM serial and control port are the same for
// each caller.
NetDeviceInfo Announcement(const wchar_t* product, const wchar_t* serial, const wchar_t* mac, const wchar_t* ip) {
    NetDeviceInfo n;
    n.Clear();
    SetNetText(n.productName, product);
    SetNetText(n.serialNumber, serial);
    SetNetText(n.macAddress, mac);
    SetNetText(n.ipAddress, ip);
    SetNetText(n.firmwareVersion, L"V2.1");
    SetNetText(n.hardwareVersion, L"H1");
    SetNetText(n.oemSerialNumber, L"OEM7");
    // Derived from the same string as the text address, so the two forms cannot disagree.
    n.ipv4 = DottedAddressToInt(ip);
    n.controlPort = 36520;
    return n;
}

// Counts \n, so \r\n is one line and a last line without an ending is not counted: "a\r\nb" gives
// 1.
size_t LineCount(const wxString& text) { return text.Freq(wxT('\n')); }

}  // namespace

TEST(InfoText, OptionalVersionsOnlyWhenSet) {
    NetDeviceInfo n = Announcement(L"ZEPH-NS100", L"N1", L"AA:BB:CC:00:00:01", L"127.0.0.2");
    const wxString seven = BuildNetDeviceInfoText(n, RulesDefaults());
    EXPECT_EQ(LineCount(seven), 7u) << seven;
    EXPECT_EQ(seven, wxString(L"产品名称:ZEPH-NS100\r\n固件版本:V2.1\r\n硬件版本:H1\r\n序列号:N1\r\nOEM 序列号:OEM7\r\n"
                              L"IP:127.0.0.2\r\nMAC:AA:BB:CC:00:00:01\r\n"));
    // Five optional versions raise the count from 7 to 12. They are not simply appended: the
    // decoder line goes right after the firmware, while kernel, light board and FPGA follow the
    // MAC line.
    SetNetText(n.decoderVersion, L"D9");
    SetNetText(n.btVersion, L"B3");
    SetNetText(n.kernelVersion, L"K1");
    SetNetText(n.lightBoardVersion, L"L1");
    SetNetText(n.fpgaBoardVersion, L"F1");
    const wxString all = BuildNetDeviceInfoText(n, RulesDefaults());
    EXPECT_EQ(LineCount(all), 12u);
    EXPECT_TRUE(all.StartsWith(wxString(L"产品名称:ZEPH-NS100\r\n固件版本:V2.1\r\n编码版本:D9\r\n")));
    EXPECT_TRUE(all.EndsWith(wxString(L"MAC:AA:BB:CC:00:00:01\r\n内核版本:K1\r\n灯板版本:L1\r\nFPGA版本:F1\r\n")));
}

TEST(AnnouncedRecord, PlainDeviceAndBaseWithItsOwnModule) {
    NetDeviceInfo n = Announcement(L"ZEPH-NS100", L"N1", L"AA:BB:CC:00:00:01", L"127.0.0.2");
    DeviceRecordPtr plain = BuildAnnouncedRecord(n);
    EXPECT_EQ(plain->connectionType, kConnectionNetwork);
    EXPECT_EQ(plain->serialNumber, wxT("N1"));
    EXPECT_EQ(plain->homePageKind, 0u);
    EXPECT_EQ(plain->linkedRecord, nullptr);
    // A networked record keeps its IP address in the USB entry's path, as UTF-16 text.
    EXPECT_EQ(std::u16string(plain->usbEntry.path), u"127.0.0.2");

    NetDeviceInfo c = Announcement(L"ZEPH-HS700", L"GUN1", L"AA:BB:CC:00:00:09", L"127.0.0.9");
    // With these three set, one announcement becomes two records: the base is the one returned,
    // with kind 2, and the scanner hangs on it as linkedRecord with kind 1. A plain device has
    // kind 0 and no link.
    c.cordless = 1;
    c.baseSom = 1;
    c.baseConnected = 1;
    SetNetText(c.baseProductName, L"ZEPH-CB300");
    SetNetText(c.baseSerialNumber, L"BASE1");
    SetNetText(c.baseFirmwareVersion, L"BV5");
    c.baseControlPort = 36600;
    DeviceRecordPtr base = BuildAnnouncedRecord(c);
    // Called on the base only, yet the scanner's text is checked below too: the call also fills
    // the linked record.
    FillAnnouncedInfoTexts(*base, RulesDefaults());
    EXPECT_EQ(base->homePageKind, 2u);
    EXPECT_EQ(base->serialNumber, wxT("BASE1"));
    // The base's own port replaces the 36520 that the announcement carries as its control port.
    EXPECT_EQ(base->netInfo.controlPort, 36600);
    EXPECT_EQ(base->readerPresent, 0);
    ASSERT_NE(base->linkedRecord, nullptr);
    const DeviceRecord& gun = *base->linkedRecord;
    EXPECT_EQ(gun.homePageKind, 1u);
    EXPECT_EQ(gun.hasBase, 1);
    EXPECT_EQ(gun.readerPresent, 1);
    EXPECT_EQ(gun.serialNumber, wxT("GUN1"));
    // The announcement holds one address, and both records have to carry it.
    EXPECT_EQ(wxString(gun.netInfo.ipAddress), wxString(base->netInfo.ipAddress));
    EXPECT_TRUE(base->systemInfo.Contains(wxString(L"产品名称:ZEPH-CB300\r\n固件版本:BV5")));
    EXPECT_TRUE(gun.systemInfo.Contains(wxString(L"产品名称:ZEPH-HS700\r\n固件版本:V2.1")));
}

TEST(Aliases, FileEdgeCases) {
    const std::string path = testenv::SettingsDir() + "/rename.ini";
    struct Case {
        const char* what;
        const char* file;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"an empty value is dropped and gives no alias", "[cfg]\ncnt=2\nkey0=S1\nvalue0=Front\nkey1=S2\nvalue1=\n",
         {{"S1", "Front"}}},
        {"a repeated serial keeps the first", "[cfg]\ncnt=2\nkey0=S1\nvalue0=First\nkey1=S1\nvalue1=Second\n",
         {{"S1", "First"}}},
        {"entries beyond the count are ignored", "[cfg]\ncnt=1\nkey0=S1\nvalue0=A\nkey1=S2\nvalue1=B\n", {{"S1", "A"}}},
        {"no file", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous row's file; otherwise the row without a file would read the one
        // before it.
        std::remove(path.c_str());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Load() reads it.
        if (c.file) std::ofstream(path) << c.file;
        CAliasMap map;
        // Loading has to replace the map, not add to it: this entry must be gone afterwards, even
        // when there is no file.
        map.Set(wxT("OLD"), wxT("x"));
        map.Load(wxString::FromUTF8(path));
        std::map<std::string, std::string> got;
        for (const auto& [k, v] : map.Entries()) got[k.utf8_string()] = v.utf8_string();
        EXPECT_EQ(got, c.expected);
        // S2 has no alias in any row, be it dropped, beyond the count or absent, and an unknown
        // serial gives an empty text.
        EXPECT_TRUE(map.Get(wxT("S2")).empty());
    }
}

TEST(Aliases, SaveWritesMapOrderAndReadsBack) {
    const wxString path = wxString::FromUTF8(testenv::SettingsDir() + "/rename.ini");
    CAliasMap map;
    // Set in the reverse of the saved order, so key0 being A1 shows that the map sorts. The
    // Chinese alias checks that non-ASCII text survives saving and loading.
    map.Set(wxT("b2"), wxString(L"仓库"));
    map.Set(wxT("A1"), wxT("Door"));
    ASSERT_TRUE(map.Save(path));
    const std::string file = path.utf8_string();
    EXPECT_EQ(platform::GetProfileString(file, "cfg", "cnt", ""), "2");
    EXPECT_EQ(platform::GetProfileString(file, "cfg", "key0", ""), "A1");  // code-unit order: 'A' < 'b'
    EXPECT_EQ(platform::GetProfileString(file, "cfg", "key1", ""), "b2");
    CAliasMap again;
    again.Load(path);
    EXPECT_EQ(again.Get(wxT("b2")), wxString(L"仓库"));
    EXPECT_TRUE(again.IsUsed(wxT("C3"), wxT("Door")));
    EXPECT_FALSE(again.IsUsed(wxT("A1"), wxT("Door")));  // its own alias
}

// A request of 0 is the button, and a nonzero one is a device arrival. While a refresh runs the
// button is dropped but an arrival is answered with RunAgain; after Finished() the next request
// starts afresh.
TEST(RefreshGate, RunningRefreshIgnoresButtonAndRepeatsOnceForArrival) {
    CRefreshGate gate;
    EXPECT_EQ(gate.Request(0), CRefreshGate::Start);
    EXPECT_EQ(gate.Request(0), CRefreshGate::Ignore);
    EXPECT_EQ(gate.Request(1500), CRefreshGate::RunAgain);
    gate.Finished();
    EXPECT_EQ(gate.Request(1500), CRefreshGate::Start);
}

TEST(RebuildThrottle, BurstsGiveAtMostTwoRebuilds) {
    uint32_t now = 5000;
    // The throttle reads the time through this lambda, which refers to now, so the replay moves
    // the clock without waiting.
    CRebuildThrottle throttle([&] { return now; });
    // Replays messages at the given times; timer firings rebuild too.
    auto replay = [&](std::vector<uint32_t> times) {
        int rebuilds = 0;
        bool armed = false;
        uint32_t fireAt = 0;
        for (uint32_t t : times) {
            // A timer due by this message's time fires first, as it would in a running program.
            // The throttle is not told about it; only the count goes up.
            if (armed && fireAt <= t) {
                ++rebuilds;
                armed = false;
            }
            now = t;
            if (throttle.OnListChanged() == CRebuildThrottle::RebuildNow) {
                ++rebuilds;
                armed = false;
            } else {
                armed = true;
                // Each deferred message sets the timer anew, so in a burst it fires once, counted
                // from the last message.
                fireAt = t + CRebuildThrottle::kIntervalMs;
            }
        }
        if (armed) ++rebuilds;
        return rebuilds;
    };
    std::vector<uint32_t> burst;
    for (int i = 0; i < 10; ++i) burst.push_back(5000 + i * 5);
    EXPECT_EQ(replay(burst), 1);  // the very first burst only arms the timer
    // The throttle keeps its state between replays, so their order matters. Now the first message
    // comes long after the last burst and rebuilds at once; the other nine fall within 45 ms and
    // only arm the timer.
    for (auto& t : burst) t += 1000;
    EXPECT_EQ(replay(burst), 2);  // one at once, one after the last message
    // With 200 ms: 7000 rebuilds, 7150 arms the timer for 7350, 7300 comes 300 ms after the last
    // rebuild and so rebuilds and cancels the timer, and 7450 arms it for the third.
    EXPECT_EQ(replay({7000, 7150, 7300, 7450}), 3);  // a steady stream: about every 200 ms, then once more
}

// The action buttons of a networked reader in a pane too narrow for their row:
// narrower in one row while their captions stay whole, else in columns, with the
// information list moved below them (and shortened to the pane) where it would
// reach them.
TEST(HomeRules, ActionButtonsNarrowThenWrapAndTheListMovesBelow) {
    struct Case {
        int width, listHeight;
        // For width 796 the usable right edge is 774. Three columns would give (774 - 418 - 2 x
        // 16) / 3 = 108, below the least widths, while two give (774 - 418 - 16) / 2 = 170. Three
        // rows of 52 from 40 end at 196, the list's top.
        int columns, buttonWidth, listTop, listHeight_;
    } cases[] = {
        {1920, 260, 5, 200, 122, 260},  // the one row as it is
        {1362, 260, 5, 171, 122, 260},  // narrower: (1340 - 418 - 4 x 16) / 5
        {796, 260, 2, 170, 196, 260},   // two columns, three rows; the list below them
        {796, 440, 2, 170, 196, 300},   // a long list shortened to the pane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide, list " + std::to_string(c.listHeight));
        RightPaneInput in;
        in.client = wxSize(c.width, 500);
        in.listHeight = c.listHeight;
        in.listPreferredWidth = 300;
        in.actionWidth = 200;
        // The widest caption needs 166, so 171 still allows one row.
        in.actionLeast = {140, 115, 166, 155, 160};
        const RightPaneLayout l = ComputeRightPane(in);
        ASSERT_EQ(l.actions.size(), 5u);
        for (size_t i = 0; i < l.actions.size(); ++i) {
            // Buttons fill row by row: with two columns the fifth, i = 4, lands in row 2, column
            // 0, at (418, 144).
            const int row = int(i) / c.columns, column = int(i) % c.columns;
            EXPECT_EQ(l.actions[i], wxRect(418 + column * (c.buttonWidth + 16), 40 + row * 52, c.buttonWidth, 36)) << i;
        }
        EXPECT_EQ(l.list.y, c.listTop);
        EXPECT_EQ(l.list.height, c.listHeight_);
    }
}
