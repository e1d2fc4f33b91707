// The result panel under the image beside a fixed reader that offers all three of
// its views (it counts its reads and takes trigger tests), in Chinese and in
// English on a 1366 x 768 screen: with the main window maximised and made as
// small as it goes, every tab and button of the panel shows whole where the X
// server has it, clear of the others and of the view below; and there each one's
// click does what it does: a tab shows its view, Reset resets the reader's
// counts, Copy puts the history on the clipboard, Report offers its file, Clear
// empties the history.
#include "ImageJourney.h"
#include "ShownWhole.h"
#include "TextFit.h"

#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace journey {
namespace result_panel_rows {

CImageOutPutDlg* ShownPanel() {
    CImageOptDlg* image = WindowImagePanel();
    CImageOutPutDlg* panel = image ? image->ResultPanel() : nullptr;
    return panel && panel->IsShownOnScreen() ? panel : nullptr;
}

// The view the panel shows below its tabs and buttons.
wxWindow* ShownContent(CImageOutPutDlg* panel) {
    for (wxWindow* w : {static_cast<wxWindow*>(panel->Log()), static_cast<wxWindow*>(panel->ResultList()),
                        static_cast<wxWindow*>(panel->TestList()), static_cast<wxWindow*>(panel->StatisticsPage())})
        if (w && w->IsShown()) return w;
    return nullptr;
}

struct PanelSeen {
    std::vector<ShownPart> parts;
    wxRect panel, content;
};

// The shown tabs and buttons of the panel (user-interface thread).
PanelSeen SeePanel() {
    PanelSeen seen;
    CImageOutPutDlg* panel = ShownPanel();
    if (!panel) return seen;
    seen.panel = ServerVisibleRect(panel);
    if (wxWindow* content = ShownContent(panel)) seen.content = ServerRect(content);
    for (wxWindow* w : panel->GetChildren()) {
        if (!w->IsShown() || !(dynamic_cast<wxToggleButton*>(w) || dynamic_cast<wxButton*>(w))) continue;
        seen.parts.push_back(SeePart(w, Utf8(NameOf(w)) + " (" + Utf8(w->GetToolTipText()) + ")"));
    }
    return seen;
}

class ResultPanelRows : public WindowSizeSteps<ImageJourney>, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const { return std::string(GetParam()).substr(0, 2); }

    // Every shown tab and button of the panel inside it, clear of the others and of
    // the view below, and the screen showing at its place what it draws itself;
    // every text of the panel fits its control.
    void ExpectEveryPartWhole(const std::string& where) {
        // The pointer off the panel: nothing shows its hover look.
        Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
        std::string problems;
        size_t parts = 0;
        const bool whole = SeenWithin(10000, [&] {
            problems.clear();
            const PanelSeen seen = OnUi<PanelSeen>(SeePanel);
            parts = seen.parts.size();
            if (seen.panel.IsEmpty()) problems += " the panel is not shown;";
            problems += PartsNotWhole(seen.parts, seen.panel, "the panel", seen.content, "the view below");
            return problems.empty();
        });
        Note(where + ": " + std::to_string(parts) + " tabs and buttons" + (whole ? " whole" : ":" + problems));
        Shot(where);
        EXPECT_TRUE(whole) << where << ":" << problems;
        const std::vector<TextFitFinding> unfit = OnUi<std::vector<TextFitFinding>>([] {
            TextFitMemory memory;
            return ShownPanel() ? TextsThatDoNotFit(ShownPanel(), memory) : std::vector<TextFitFinding>();
        });
        for (const TextFitFinding& f : unfit) ADD_FAILURE() << where << ": " << f.id << " (" << f.detail << ")";
    }

    void ClickPart(int id, const std::string& what) { ClickShown(OnUi<PanelSeen>(SeePanel).parts, id, what); }

    void ShowsView(int tab, int view, wxWindow* (*content)(CImageOutPutDlg*), const std::string& what) {
        ClickPart(tab, "the tab " + what);
        ASSERT_TRUE(WaitFor(
            [&] {
                CImageOutPutDlg* panel = ShownPanel();
                return panel && panel->CurrentView() == view && content(panel)->IsShownOnScreen();
            },
            "the view " + what));
    }

    wxString HistoryText() {
        return OnUi<wxString>([] { return ShownPanel() ? ShownPanel()->Log()->GetValue() : wxString(); });
    }

    void EveryPartActs() {
        ShowsView(CImageOutPutDlg::ID_TAB_SCAN, kViewStatistics,
                  [](CImageOutPutDlg* p) { return static_cast<wxWindow*>(p->StatisticsPage()); }, "scan performance");
        ExpectEveryPartWhole("scan-performance-" + Language());
        size_t from = Frames(FixedReader()).size();
        ClickPart(CImageOutPutDlg::ID_RESET, "Reset");
        EXPECT_TRUE(WaitFor([&] { return Received(FixedReader(), "DBGCNC", from); }, "the reader's counts reset"));

        ShowsView(CImageOutPutDlg::ID_TAB_TESTS, kViewTests,
                  [](CImageOutPutDlg* p) { return static_cast<wxWindow*>(p->TestList()); }, "test results");
        ExpectEveryPartWhole("test-results-" + Language());
        ShowsView(CImageOutPutDlg::ID_TAB_RESULTS, kViewResults,
                  [](CImageOutPutDlg* p) { return static_cast<wxWindow*>(p->Log()); }, "result history");

        // Two reads of the reader in the history, each taken before the next comes.
        for (size_t read = 1; read <= 2; ++read) {
            ASSERT_TRUE(FixedReader()->ReadNow());
            ASSERT_TRUE(WaitFor([read] { return ShownPanel()->History().ResultRows().size() == read; },
                                "read " + std::to_string(read) + " listed"));
        }
        const std::string code = sim::SimBarcode{}.data;
        EXPECT_EQ(Utf8(HistoryText()), code + "\r\n" + code + "\r\n");

        // Copy: the history on the clipboard, asked as another program asks.
        ClickPart(CImageOutPutDlg::ID_COPY, "Copy");
        std::string copied;
        EXPECT_TRUE(SeenWithin(10000, [&] {
            copied = Input().ClipboardText();
            return copied.find(code + "\r\n" + code) != std::string::npos;
        })) << "the clipboard holds: " << copied;

        // Report: its file chooser, cancelled.
        ClickPart(CImageOutPutDlg::ID_REPORT, "Report");
        ASSERT_TRUE(WaitFor([] { return ShownFileChooser() != nullptr; }, "the report's file chooser"));
        Shot("report-chooser-" + Language());
        CloseFileChooser();
        ASSERT_TRUE(WaitFor([] { return ShownFileChooser() == nullptr && ShownPanel() != nullptr; },
                            "the chooser gone"));

        // Clear: the history empty.
        ClickPart(CImageOutPutDlg::ID_CLEAR, "Clear");
        EXPECT_TRUE(WaitFor(
            [] { return ShownPanel()->Log()->GetValue().empty() && ShownPanel()->History().ResultRows().empty(); },
            "the history cleared"));
        ExpectEveryPartWhole("cleared-" + Language());
    }
};

TEST_P(ResultPanelRows, EveryTabAndButtonWholeAndActingAtTheLeastSize) {
    Start({.language = Language(), .fixedReader = true});
    ASSERT_FALSE(HasFatalFailure());
    // The reader takes trigger tests too: the panel offers its test results.
    FixedReader()->Engine().SetCommand({"SCNITG", "0", "", "", sim::SimCommand::ReadOnly});
    // It sends a read each time the test pulls its trigger.
    FixedReader()->StartPushingResults({sim::SimBarcode{}}, 0);
    OpenConfigurationWindow();
    ASSERT_FALSE(HasFatalFailure());
    // The quick view, whose image panel lists the reads the reader sends by itself.
    ClickId(kQuickViewButton);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view"));
    ASSERT_TRUE(WaitFor([] { return ShownPanel() != nullptr; }, "the result panel"));
    ASSERT_TRUE(OnUi<bool>([] {
        const std::vector<wxToggleButton*>& tabs = ShownPanel()->Tabs();
        return tabs.size() == 3 && tabs[0]->IsShown() && tabs[1]->IsShown() && tabs[2]->IsShown();
    })) << "all three views offered";
    ExpectEveryPartWhole("maximised-" + Language());
    MakeLeast();
    ASSERT_FALSE(HasFatalFailure());
    ExpectEveryPartWhole("least-" + Language());
    EveryPartActs();
    ASSERT_FALSE(HasFatalFailure());
    // A little wider, where the Chinese tabs covered Clear and Copy too.
    Widen(900);
    ASSERT_FALSE(HasFatalFailure());
    ExpectEveryPartWhole("900-wide-" + Language());
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultPanelRows, ::testing::Values("cn_1366x768", "en_1366x768"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace result_panel_rows
}  // namespace journey
