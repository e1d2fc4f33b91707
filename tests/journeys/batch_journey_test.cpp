// The batch settings of the top bar and the read statistics: one scanner's
// settings copied to the other scanner attached beside it, and a fixed reader
// chosen for monitoring with its read counts shown.
#include "ConfigWindowSteps.h"

#include "batch/ui/DeviceBatchPages.h"
#include "batch/ui/DeviceStatisticsDlg.h"
#include "common/TestEnvironment.h"
#include "devices/DeviceStatistics.h"
#include "devices/HomePageDlg.h"
#include "devices/TreeCtrlEx.h"
#include "shell/widgets/ListCtrlEx.h"

#include <wx/checkbox.h>
#include <wx/choice.h>

namespace journey {
namespace {

// The rows of the copy page's result list: each row's two columns joined by " | ".
std::vector<wxString> CopyResults() {
    std::vector<wxString> rows;
    const Spot spot = FindControlById(kIdResultList);
    auto* list = spot.found ? dynamic_cast<CListCtrlEx*>(spot.window) : nullptr;
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        if (!list->GetItemText(i, 0).empty() || !list->GetItemText(i, 1).empty())
            rows.push_back(list->GetItemText(i, 0) + wxT(" | ") + list->GetItemText(i, 1));
    return rows;
}

class BatchSettings : public SecondScannerSteps<ConfigWindowJourney> {};

TEST_F(BatchSettings, CopyWritesTheChosenScannersSettingsToTheOtherAttachedOne) {
    Start({.serialScanner = true});
    // Its single-read time-out is 4321 ms.
    AttachSecondScanner({{"SCNTMO", "4321"}});
    ASSERT_EQ(Scanner()->Engine().Current("SCNTMO"), "5000");
    ClickId(IDB_BATCH_MENU);
    ClickMenuId(ID_CMD_BATCH_COPY_DEVICE - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor([] { return FindControlById(kIdSourceList).found; }, "the copy page"));
    // Both scanners are offered as the source; the second one is chosen.
    const std::vector<wxString> offered = OnUi<std::vector<wxString>>([] {
        auto* list = static_cast<wxChoice*>(FindControlById(kIdSourceList).window);
        std::vector<wxString> entries;
        for (unsigned i = 0; i < list->GetCount(); ++i) entries.push_back(list->GetString(i));
        return entries;
    });
    const wxString source(L"ZEPH-HS100(序列号:SIM0002)");
    const auto at = std::find(offered.begin(), offered.end(), source);
    ASSERT_NE(at, offered.end()) << "the second scanner offered as the source";
    EXPECT_NE(std::find(offered.begin(), offered.end(), wxString(L"ZEPH-HS100(序列号:SIM0001)")), offered.end());
    const int wanted = static_cast<int>(at - offered.begin());
    const int current = OnUi<int>([] { return static_cast<wxChoice*>(FindControlById(kIdSourceList).window)->GetSelection(); });
    if (current != wanted) {
        ClickId(kIdSourceList);
        ASSERT_TRUE(WaitFor([] { return !NativeMenuItems().empty(); }, "the source list's entries"));
        for (int i = current; i < wanted; ++i) Key("Down");
        for (int i = current; i > wanted; --i) Key("Up");
        Key("Return");
        ASSERT_TRUE(WaitFor(
            [wanted] {
                return NativeMenuItems().empty() &&
                       static_cast<wxChoice*>(FindControlById(kIdSourceList).window)->GetSelection() == wanted;
            },
            "the second scanner chosen as the source"));
    }
    // The devices attached now are written, not those that arrive later.
    ClickId(kIdConnected);
    ASSERT_TRUE(WaitFor([] { return static_cast<wxCheckBox*>(FindControlById(kIdConnected).window)->GetValue(); },
                        "操作已经连接设备 ticked"));
    const size_t before = Frames(Scanner()).size();
    ClickId(kIdStart);
    EXPECT_TRUE(WaitFor(
        [] {
            const std::vector<wxString> rows = CopyResults();
            return rows.size() == 1 && rows[0].Contains(wxT("SIM0001")) && rows[0].EndsWith(wxString(L"保存成功!"));
        },
        "the first scanner's row saying 保存成功!", 60000));
    Shot("copied");
    // The first scanner took the second one's value and keeps it.
    const std::vector<std::string> frames = Frames(Scanner());
    const std::set<std::string> written = FrameSettings(
        sim::FrameBodies(std::vector<std::string>(frames.begin() + static_cast<long>(before), frames.end())), '@');
    EXPECT_TRUE(written.count("SCNTMO4321")) << "the source's time-out written to the target";
    EXPECT_EQ(Scanner()->Engine().Current("SCNTMO"), "4321");
    EXPECT_TRUE(Received(Scanner(), "SAVEFY", before)) << "saved for good";
    EXPECT_EQ(m_second->Engine().Current("SCNTMO"), "4321") << "the source unchanged";
    // The run ends with the button, which says 开始 again.
    ClickId(kIdStart);
    EXPECT_TRUE(WaitFor([] { return FindControlById(kIdStart).window->GetLabel() == wxString(L"开始"); },
                        "the start button again"));
}

class MonitoringPage : public MonitoringSteps<ConfigWindowJourney> {};

TEST_F(MonitoringPage, ChosenReaderShowsItsReadCounts) {
    Start({.fixedReader = true});
    // The reader has read 9 times, 7 of them with a result, in 140 ms all told.
    sim::SimCommand counts;
    counts.name = "DBGCNT";
    counts.current = "7M9N0D140T";
    counts.mode = sim::SimCommand::ReadOnly;
    FixedReader()->Engine().SetCommand(counts);
    OpenMonitoring(wxT("SIMFX0001"));
    if (HasFatalFailure()) return;
    auto panel = [] {
        const Spot spot =
            FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceStatisticsDlg*>(w) != nullptr; });
        auto* window = spot.found ? static_cast<CDeviceStatisticsDlg*>(spot.window) : nullptr;
        return window ? window->StatisticsPanel() : nullptr;
    };
    // The counts drawn in the panel's table, with its reset and view links beside them.
    EXPECT_TRUE(WaitFor(
        [&] {
            CDeviceStatistics* p = panel();
            return p && p->Counts().Line() == wxT("9,7,77.78,20.00") && !p->Links().reset.IsEmpty();
        },
        "the reader's counts drawn on the page", 20000))
        << Utf8(OnUi<wxString>([&] { return panel() ? panel()->Counts().Line() : wxString(); }));
    EXPECT_TRUE(Received(FixedReader(), "DBGCNT")) << "the counts asked of the reader";
    Settle();
    Shot("counts");
}

}  // namespace
}  // namespace journey
