// The monitoring device choice and the statistics panel's layout and links,
// without windows.
#include "connection/DeviceInfo.h"
#include "devices/MonitoringRules.h"
#include "devices/StatisticsRules.h"

#include <gtest/gtest.h>

namespace {

struct Spec {
    const wchar_t* serial;
    const wchar_t* model;  // null: no catalogue model
    bool rfid;
    bool network;
};

DeviceRecordList Records(const std::vector<Spec>& specs) {
    DeviceRecordList list;
    for (const Spec& s : specs) {
        auto r = std::make_shared<DeviceRecord>();
        r->serialNumber = s.serial;
        if (s.model) {
            auto* model = new CDeviceInfo;
            model->m_name = s.model;
            r->SetCatalogueModel(model);
        }
        r->connectionType = s.network ? kConnectionNetwork : kConnectionSerial;
        if (s.network) std::wcsncpy(r->netInfo.ipAddress, L"10.0.0.5", 31);
        if (s.rfid) (s.network ? r->netInfo.rfid : r->rfidReader) = 1;
        list.push_back(r);
    }
    return list;
}

TEST(MonitoringChoice, UniqueListAndOfferedDevices) {
    struct Case {
        const char* name;
        std::vector<Spec> records;
        std::vector<size_t> unique;   // indexes into records, in list order
        std::vector<size_t> offered;
    } cases[] = {
        {"none", {}, {}, {}},
        {"same serial twice: the first wins",
         {{L"A", L"M1", false, false}, {L"B", L"M2", false, false}, {L"A", L"M3", false, true}},
         {1, 0},
         {1, 0}},
        {"left out",
         {{L"", L"M1", false, false}, {L"R", L"M2", true, true}, {L"N", nullptr, false, false}, {L"K", L"M4", false, true}},
         {3, 2, 1},
         {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceRecordList all = Records(c.records);
        const DeviceRecordList unique = MonitoringUniqueList(all);
        ASSERT_EQ(unique.size(), c.unique.size());
        DeviceRecordList offered;
        for (size_t i = 0; i < unique.size(); ++i) {
            EXPECT_EQ(unique[i], all[c.unique[i]]);
            if (MonitoringOffers(*unique[i])) offered.push_back(unique[i]);
        }
        ASSERT_EQ(offered.size(), c.offered.size());
        for (size_t i = 0; i < offered.size(); ++i) EXPECT_EQ(offered[i], all[c.offered[i]]);
    }
    const DeviceRecordList two = Records({{L"S1", L"VZ470", false, true}, {L"S2", L"HS100", false, false}});
    const TranslateFn defaults = [](const wxString&, const wxString& text) { return text; };
    EXPECT_EQ(MonitoringItemText(*two[0], defaults), wxString(L"VZ470_10.0.0.5(序列号:S1)"));
    EXPECT_EQ(MonitoringItemText(*two[1], defaults), wxString(L"HS100_(序列号:S2)"));
}

TEST(MonitoringChoice, RootAndDeviceBoxes) {
    MonitoringChecks checks(3);
    checks.ClickRoot();
    EXPECT_TRUE(checks.Root());
    EXPECT_EQ(checks.Checked(), (std::vector<size_t>{0, 1, 2}));
    checks.ClickDevice(1);  // unchecks the root, keeps the others
    EXPECT_FALSE(checks.Root());
    EXPECT_EQ(checks.Checked(), (std::vector<size_t>{0, 2}));
    checks.ClickRoot();
    EXPECT_EQ(checks.Checked().size(), 3u);
    checks.ClickRoot();
    EXPECT_TRUE(checks.Checked().empty());
    checks.ClickDevice(2);
    checks.ClickDevice(7);  // no such device
    EXPECT_EQ(checks.Checked(), (std::vector<size_t>{2}));
    EXPECT_TRUE(MonitoringChecks().Checked().empty());
}

TEST(StatisticsPanel, WideAndNarrowLayouts) {
    // H = 100: wide when 100 + 10 + needed fits the width.
    const StatisticsLayout wide = ComputeStatisticsLayout(wxRect(0, 0, 610, 100), 500, 30);
    EXPECT_TRUE(wide.wide);
    EXPECT_EQ(wide.picture, wxRect(10, 2, 92, 92));
    EXPECT_EQ(wide.textLeft, 112);
    EXPECT_EQ(wide.infoLine, wxRect(112, 2, 488, 30));
    EXPECT_EQ(wide.rest, wxRect(112, 32, 488, 66));
    const wxRect reset = StatisticsLinkRect(wide.linkArea, wxSize(40, 16));
    EXPECT_EQ(reset, wxRect(600 - 10 - 60, 2 + (96 - 36) / 2, 60, 26));
    EXPECT_EQ(ViewLinkAreaRight(wide, reset.width), 600 - 64);

    const StatisticsLayout narrow = ComputeStatisticsLayout(wxRect(0, 0, 609, 100), 500, 30);
    EXPECT_FALSE(narrow.wide);
    EXPECT_EQ(narrow.picture, wxRect(30, 2, 50, 50));
    EXPECT_EQ(narrow.textLeft, 103);
    EXPECT_EQ(narrow.columnGap, -6);
    EXPECT_EQ(narrow.linkArea, wxRect(1, 60, 109, 39));  // under the picture
    EXPECT_EQ(ViewLinkAreaRight(narrow, 60), 49);
}

TEST(StatisticsPanel, LinkClicks) {
    StatisticsLinks links;
    struct Case {
        const char* name;
        bool shown;
        wxPoint at;
        int message;
    } before[] = {{"before the first paint", true, wxPoint(5, 5), 0}};
    for (const Case& c : before) EXPECT_EQ(links.MessageAt(c.shown, c.at), c.message) << c.name;
    links.reset = wxRect(100, 10, 60, 26);
    links.view = wxRect(36, 10, 60, 26);
    const Case cases[] = {
        {"reset", true, wxPoint(110, 20), WM_STATISTICS_RESET},
        {"view", true, wxPoint(40, 30), WM_STATISTICS_VIEW},
        {"between", true, wxPoint(98, 20), 0},
        {"statistics not shown", false, wxPoint(110, 20), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(links.MessageAt(c.shown, c.at), c.message) << c.name;
}

}  // namespace
