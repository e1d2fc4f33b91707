// The command search's jump: a result double-clicked shows its setting's row in
// the visible part of its page, its text chosen whole, so that what the user
// types next replaces the value in sight. On a laptop's screen the decode
// time-out stands below the visible part of the scanning page, where the window
// opens.
#include "Journey.h"
#include "JourneySteps.h"

#include "pages/ui/CmdSearchDlg.h"

#include <wx/listctrl.h>
#include <wx/textctrl.h>

namespace journey {
namespace {

struct SearchTexts {
    const char* language;
    const wchar_t* findButton;  // the configuration window's strip
    const wchar_t* search;      // the search's own button
    const wchar_t* result;      // the decode time-out's result row
};

class SearchJump : public DeviceJourney, public ::testing::WithParamInterface<SearchTexts> {
protected:
    // Where the decode time-out's row and its page are on the screen, and what its
    // edit shows (user-interface thread).
    struct RowSeen {
        wxRect row, page;
        bool focused = false;
        long from = 0, to = 0;
        wxString text;
    };
    static RowSeen SeeTimeoutRow() {
        RowSeen seen;
        CCmdNameXmlInfo* item = Setting(wxT("DECTMO"));
        auto* control = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
        auto* edit = control ? dynamic_cast<wxTextCtrl*>(control->GetValueWindow()) : nullptr;
        CDeviceMainDlg* w = ShownDeviceWindow();
        CPageDlg* page = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
        if (!edit || !page || !edit->IsShownOnScreen()) return seen;
        seen.row = edit->GetScreenRect();
        if (CLabel* label = control->GetLabel()) seen.row.Union(label->GetScreenRect());
        seen.page = VisibleScreenRect(page);
        seen.focused = wxWindow::FindFocus() == edit;
        edit->GetSelection(&seen.from, &seen.to);
        seen.text = edit->GetValue();
        return seen;
    }
    static std::string Describe(const wxRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    }
};

TEST_P(SearchJump, ResultShowsItsRowInViewWithItsTextChosen) {
    const SearchTexts& texts = GetParam();
    Start({.language = texts.language, .serialScanner = true});
    OpenOnline(wxT("ZEPH-HS100"));
    ASSERT_TRUE(WaitFor(
        [] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            CPageDlg* page = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
            return page && page->IsShownOnScreen() && page->GetPageDescription()->m_name == wxT("Scanning");
        },
        "the scanning page"));
    // Before the jump the row is not in sight.
    const RowSeen before = OnUi<RowSeen>([] { return SeeTimeoutRow(); });
    EXPECT_FALSE(!before.row.IsEmpty() && before.page.Contains(before.row))
        << "the row stands in view already: " << Describe(before.row) << " in " << Describe(before.page);
    Shot("before");

    Click(wxString(texts.findButton));
    ASSERT_TRUE(WaitFor(
        [] {
            const Spot edit = FindControlById(CCmdSearchDlg::kSearchEdit);
            return edit.found && wxWindow::FindFocus() == edit.window && KeyboardWithFront();
        },
        "the search with its field focused"));
    Type("TMO");
    Click(wxString(texts.search));
    ASSERT_TRUE(WaitFor(
        [&] {
            auto* list = dynamic_cast<wxListCtrl*>(FindControlById(CCmdSearchDlg::kResultList).window);
            if (!list) return false;
            for (long i = 0; i < list->GetItemCount(); ++i)
                if (list->GetItemText(i) == wxString(texts.result)) return true;
            return false;
        },
        "the decode time-out among the results"));
    Shot("results");
    DoubleClickItem(wxString(texts.result));

    RowSeen after;
    const bool inView = WaitFor(
        [&] {
            after = SeeTimeoutRow();
            return !FindControlById(CCmdSearchDlg::kSearchEdit).found && after.focused && !after.row.IsEmpty() &&
                   after.page.Contains(after.row);
        },
        "the decode time-out's row focused in its page's visible part");
    Shot("jumped");
    EXPECT_TRUE(inView) << "the row at " << Describe(after.row) << ", the page's visible part "
                        << Describe(after.page);
    EXPECT_EQ(Utf8(after.text), "3000");
    EXPECT_EQ(after.from, 0) << "the text chosen from " << after.from << " to " << after.to;
    EXPECT_EQ(after.to, long(after.text.length())) << "the text chosen from " << after.from << " to " << after.to;

    // What the user types now replaces the value in sight, and the device tries it.
    const size_t frames = Frames(Scanner()).size();
    Type("4500");
    Key("Tab");
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "#DECTMO4500;", frames); }, "#DECTMO4500 sent"));
    EXPECT_EQ(Utf8(OnUi<wxString>([] { return SeeTimeoutRow().text; })), "4500");
    LeaveDroppingChanges();
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchJump,
                         ::testing::Values(SearchTexts{"cn", L"查找指令", L"查找", L"(DECTMO)解码超时(ms)_解码"},
                                           SearchTexts{"en", L"Find command", L"Search",
                                                       L"(DECTMO)Decode time-out (ms)_Decoding"}),
                         [](const ::testing::TestParamInfo<SearchTexts>& info) {
                             // A laptop's screen, where the page shows its first groups only.
                             return std::string(info.param.language) + "_1366x768";
                         });

}  // namespace
}  // namespace journey
