// The batch pages that offer the attached devices (copy, compare, upgrade), each
// opened right after going home, while the home page reads its device list
// again: the page waits for the list and offers the scanner the home page lists.
#include "ConfigWindowSteps.h"

#include "batch/ui/BatchUpgradeDlg.h"
#include "batch/ui/CompareOnLineDeviceDlg.h"
#include "batch/ui/DeviceBatchPages.h"
#include "devices/NetUpgradeStatic.h"
#include "shell/widgets/MenuEx.h"

#include <wx/choice.h>
#include <wx/treelist.h>

namespace journey {
namespace {

// The page of that class when it is shown (user-interface thread), else null.
template <class Page>
Page* ShownBatchPage() {
    const Spot spot = FindWindowWhere([](wxWindow* w) {
        auto* page = dynamic_cast<Page*>(w);
        return page && page->IsShownOnScreen();
    });
    return spot.found ? static_cast<Page*>(spot.window) : nullptr;
}

// What each page offers: the copy page's source list, the compare page's device
// tree, the upgrade page's device rows (user-interface thread; empty while the
// page is not shown).
std::vector<wxString> CopySources() {
    std::vector<wxString> entries;
    if (CDeviceBatchCopyDlg* page = ShownBatchPage<CDeviceBatchCopyDlg>())
        for (unsigned i = 0; i < page->SourceList()->GetCount(); ++i) entries.push_back(page->SourceList()->GetString(i));
    return entries;
}

std::vector<wxString> CompareDevices() {
    std::vector<wxString> entries;
    if (CCompareOnLineDeviceDlg* page = ShownBatchPage<CCompareOnLineDeviceDlg>()) {
        wxTreeListCtrl* tree = page->Tree();
        const wxTreeListItem root = tree->GetFirstChild(tree->GetRootItem());
        for (wxTreeListItem i = root.IsOk() ? tree->GetFirstChild(root) : root; i.IsOk(); i = tree->GetNextSibling(i))
            entries.push_back(tree->GetItemText(i));
    }
    return entries;
}

std::vector<wxString> UpgradeDevices() {
    std::vector<wxString> entries;
    if (CBatchUpgradeDlg* page = ShownBatchPage<CBatchUpgradeDlg>())
        page->DeviceList()->Rows().ForEachRow([&](CNetUpgradeInfo& row) { entries.push_back(row.Item().Title()); });
    return entries;
}

class BatchAfterHome : public ConfigWindowJourney {
protected:
    void TearDown() override {
        // The scanner answers at its pace again, whatever stopped the journey.
        if (Scanner()) Scanner()->SetReplyChunks(0, 0);
        ConfigWindowJourney::TearDown();
    }
    // The main window's current page is the batch pages' host: it has been
    // asked to show its page (user-interface thread).
    static bool BatchHostCurrent() {
        CVendrixDlg* main = ProgramWindow();
        IMainPage* current = main ? main->Dispatcher().CurrentPage() : nullptr;
        return current && current != main->HomePage();
    }
};

TEST_F(BatchAfterHome, PagesOpenedWhileTheListIsReadAgainOfferTheScanner) {
    Start({.serialScanner = true});
    ASSERT_FALSE(HasFatalFailure());
    // From another batch page the way home reads the list again.
    ClickId(IDB_BATCH_MENU);
    ClickMenuId(ID_CMD_BATCH_RESTORE_FACTORY - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor([] { return ShownBatchPage<CDeviceBatchFactoryDlg>() != nullptr; }, "the factory page"));

    const struct {
        const char* page;
        int command;
        std::vector<wxString> (*offered)();
    } pages[] = {
        {"copy", ID_CMD_BATCH_COPY_DEVICE, CopySources},
        {"compare", ID_CMD_BATCH_COMPARE, CompareDevices},
        {"upgrade", ID_CMD_BATCH_UPDATE, UpgradeDevices},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        Note(std::string("the ") + p.page + " page");
        // The scanner answers a byte at a time: the home page's refresh, which
        // empties the list before it asks, keeps it empty until it is let go.
        const size_t from = Frames(Scanner()).size();
        Scanner()->SetReplyChunks(1, 200);
        ClickPlaced(IDB_HOME);
        ASSERT_TRUE(WaitFor([this, from] { return HomePage() && HomePage()->RefreshRunning() && Received(Scanner(), "@*", from); },
                            "the home page asking the scanner again"));
        ClickId(IDB_BATCH_MENU);
        ClickMenuId(p.command - kMenuItemIdBase);
        ASSERT_TRUE(WaitFor(BatchHostCurrent, "the batch page asked for"));
        EXPECT_TRUE(OnUi<bool>([] { return HomePage() && HomePage()->RefreshRunning(); }))
            << "the list was read again before the page was asked for";
        Scanner()->SetReplyChunks(0, 0);
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::vector<wxString> offered = p.offered();
                return offered.size() == 1 && offered[0].Contains(wxT("SIM0001"));
            },
            std::string("the scanner offered on the ") + p.page + " page"));
        EXPECT_TRUE(OnUi<bool>([] { return !HomePage() || !HomePage()->RefreshRunning(); }));
        Shot(p.page);
    }
    Close();
}

}  // namespace
}  // namespace journey
