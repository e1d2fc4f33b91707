// Lists, tables and the other views inside a settings page, scrolled as a user
// scrolls them, beside the serial scanner and the fixed reader: the comparison
// lists (with the defaults, with a saved settings file) draw their bar across
// exactly when their columns are wider than they are, and a drag on it brings
// the last column into view; the wheel over a list, a table or the script's text
// moves it and not the page (a tilted wheel moves a list across), also over a
// combo box inside a table, which keeps its choice; the wheel elsewhere on the
// page scrolls the page and changes no combo box's value; a focused slider takes
// the wheel wherever the pointer is.
#include "ConfigWindowSteps.h"
#include "ScrollBars.h"

#include "common/TestEnvironment.h"
#include "controls/CodeTableControls.h"
#include "controls/CompareDefaultControl.h"
#include "controls/CompareXmlControl.h"
#include "controls/JsControl.h"
#include "controls/RangeControls.h"
#include "rfid/ui/RfidActionControls.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/ScrollViews.h"
#include "sim/CommandEngine.h"

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <dlfcn.h>

#include <fstream>

namespace journey {
namespace {

// The shown windows below `root` of a kind (user-interface thread).
template <class T>
std::vector<T*> ShownBelow(wxWindow* root) {
    std::vector<T*> found;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (!w->IsShownOnScreen()) return;
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        for (wxWindow* child : w->GetChildren()) walk(child);
    };
    if (root) walk(root);
    return found;
}

// The page the settings view shows now (user-interface thread).
CPageDlg* ShownSettingsPage() {
    CDeviceMainDlg* w = ShownDeviceWindow();
    return w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
}

int PagePosition() {
    CPageDlg* page = ShownSettingsPage();
    return page ? page->GetScrollPosition() : -1;
}

// The middle of the part of `window` the screen shows.
wxPoint MiddleShown(wxWindow* window) {
    const wxRect shown = VisibleScreenRect(window);
    return wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2);
}

// Where a list's last column (当前, Current) stands in the rows it shows: its
// left and right edges against the shown width, in the rows' window. The
// toolkit's list scrolls across in steps of 15 pixels and ends its range at the
// last whole step, so the last few pixels of the last column may stay out of
// reach: the column counts as brought into view when its caption is.
struct LastColumn {
    wxString caption;
    int left = 0, right = 0, shownWidth = 0, columnsWidth = 0, captionWidth = 0;
    bool WhollyInView() const { return left >= 0 && right <= shownWidth; }
    bool CaptionInView() const { return left >= 0 && left + captionWidth + 12 <= shownWidth; }
};

LastColumn LastColumnOf(wxListCtrl* list) {
    LastColumn c;
    if (!list || list->GetColumnCount() < 4) return c;
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(3, column);
    c.caption = column.GetText();
    c.captionWidth = list->GetTextExtent(c.caption).x;
    int left = 0;
    for (int i = 0; i < 3; ++i) left += list->GetColumnWidth(i);
    c.columnsWidth = left + list->GetColumnWidth(3);
    int y = 0;
    list->CalcScrolledPosition(left, 0, &c.left, &y);
    c.right = c.left + list->GetColumnWidth(3);
    wxWindow* rows = list->GetTargetWindow();
    c.shownWidth = rows ? rows->GetClientSize().x : list->GetClientSize().x;
    return c;
}

// A point on a combo box's text, or on its arrow button.
wxPoint ComboPart(wxWindow* combo, bool arrow) {
    const wxRect shown = VisibleScreenRect(combo);
    return wxPoint(arrow ? shown.GetRight() - 6 : shown.x + shown.width / 4, shown.y + shown.height / 2);
}

// A tilt of the wheel (X buttons 6 and 7, as a mouse with a tilting wheel or a
// touchpad sends them) through the journey's own connection to the X server.
bool Tilt(XInput& input, bool right) {
    using FakeFn = int (*)(_XDisplay*, unsigned, int, unsigned long);
    static auto fake = reinterpret_cast<FakeFn>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    if (!fake || !input.Raw()) return false;
    const unsigned button = right ? 7 : 6;
    fake(input.Raw(), button, 1, 0);
    fake(input.Raw(), button, 0, 0);
    input.Sync();
    return true;
}

std::string Describe(const ShownScrollBar& bar) {
    return std::string(bar.shown ? "shown" : "not shown") + (bar.drawn ? ", drawn" : ", not drawn") + " at " +
           std::to_string(bar.screen.x) + "," + std::to_string(bar.screen.y) + " " + std::to_string(bar.screen.width) +
           "x" + std::to_string(bar.screen.height) + ", showing " + std::to_string(bar.value) + "+" +
           std::to_string(bar.page) + " of " + std::to_string(bar.lower) + ".." + std::to_string(bar.upper);
}

class ListScroll : public ConfigWindowJourney, public ::testing::WithParamInterface<const char*> {
protected:
    bool Chinese() const { return std::string(GetParam()) == "cn"; }
    wxString Text(const wchar_t* cn, const wchar_t* en) const { return wxString(Chinese() ? cn : en); }

    // The pointer away from every list, where no overlay bar would show for it.
    void PointerAway() { Input().MoveTo(Input().Width() - 1, Input().Height() - 1); }

    // A drag as a hand makes it: pressed, then moved in steps the program takes
    // one by one, then let go. `pressed` (user-interface thread), when given,
    // is what the press must have brought before the pointer moves.
    void PacedDrag(const wxPoint& from, const wxPoint& to, const std::function<bool()>& pressed = nullptr) {
        Input().MoveTo(from.x, from.y);
        Settle();
        Input().Press();
        Settle();
        const bool taken = !pressed || WaitFor(pressed, "the press taken", 5000);
        for (int step = 1; step <= 6; ++step) {
            Input().MoveTo(from.x + (to.x - from.x) * step / 6, from.y + (to.y - from.y) * step / 6);
            Settle();
        }
        Input().Release();
        Settle();
        ASSERT_TRUE(taken);
    }

    // A comparison list shows its bar across, drawn while the pointer is
    // elsewhere, exactly when its columns are wider than it, and then its last
    // column is out of view; whether they are wider.
    bool ExpectBarAcrossWhenWider(const std::function<wxListCtrl*()>& listOf, const std::string& where) {
        PointerAway();
        ShownScrollBar bar;
        LastColumn last;
        const bool settled = WaitFor(
            [&] {
                wxListCtrl* list = listOf();
                if (!list || !Placed(list)) return false;
                bar = ScrollBarOf(list, wxHORIZONTAL);
                last = LastColumnOf(list);
                return last.columnsWidth > last.shownWidth ? bar.drawn : !bar.shown;
            },
            where + ": the list's bar across drawn exactly when its columns are wider than it", 10000);
        Shot(where + " bar across");
        EXPECT_TRUE(settled) << where << ": the bar across is " << Describe(bar) << "; the columns are "
                             << last.columnsWidth << " pixels wide in a list showing " << last.shownWidth;
        EXPECT_EQ(Utf8(last.caption), Utf8(Text(L"当前", L"Current")));
        const bool wider = last.columnsWidth > last.shownWidth;
        EXPECT_EQ(last.WhollyInView(), !wider) << where << ": the last column stands at " << last.left << ".." << last.right
                                         << " of " << last.shownWidth;
        return wider;
    }

    // The command column widened by a drag on its right border in the list's
    // header, by `more` pixels.
    void WidenCommandColumn(const std::function<wxListCtrl*()>& listOf, int more) {
        struct Border {
            wxPoint at;
            wxWindow* header = nullptr;  // read on the user-interface thread only
        };
        const Border border = OnUi<Border>([&] {
            wxListCtrl* list = listOf();
            for (wxWindow* child : list->GetChildren()) {
                if (child == list->GetTargetWindow() || !child->IsShown()) continue;
                const int x = list->GetColumnWidth(0) + list->GetColumnWidth(1) - 1;
                return Border{child->ClientToScreen(wxPoint(x, child->GetClientSize().y / 2)), child};
            }
            return Border();
        });
        ASSERT_TRUE(border.header) << "the list's header";
        const int before = OnUi<int>([&] { return listOf()->GetColumnWidth(1); });
        Note("the command column's border dragged from " + std::to_string(border.at.x) + "," + std::to_string(border.at.y));
        // Pressed on the border, the header takes the pointer for the drag.
        PacedDrag(border.at, wxPoint(border.at.x + more, border.at.y),
                  [&] { return wxWindow::GetCapture() == border.header; });
        int width = before;
        ASSERT_TRUE(WaitFor(
            [&] {
                width = listOf()->GetColumnWidth(1);
                return width >= before + more - 10;
            },
            "the command column widened", 5000))
            << "from " << before << " to " << width;
    }

    // The wheel over the list's rows moves them and not the page; the bar across,
    // dragged to its end, brings the last column into view.
    void ScrollComparisonList(const std::function<wxListCtrl*()>& listOf, const std::string& where) {
        ASSERT_TRUE(ExpectBarAcrossWhenWider(listOf, where)) << where << ": the columns are wider than the list";
        const int page = OnUi<int>(PagePosition);
        const wxPoint over = OnUi<wxPoint>([&] { return MiddleShown(listOf()); });
        const double top = OnUi<double>([&] { return ScrollBarOf(listOf(), wxVERTICAL).value; });
        Wheel(over, false, 2);
        EXPECT_TRUE(WaitFor([&] { return ScrollBarOf(listOf(), wxVERTICAL).value > top; },
                            where + ": the rows moved up by the wheel", 5000));
        const double lower = OnUi<double>([&] { return ScrollBarOf(listOf(), wxVERTICAL).value; });
        Wheel(over, true);
        EXPECT_TRUE(WaitFor([&] { return ScrollBarOf(listOf(), wxVERTICAL).value < lower; },
                            where + ": the rows moved down by the wheel", 5000));
        EXPECT_EQ(OnUi<int>(PagePosition), page) << where << ": the page stays where it was";
        Shot(where + " wheel");

        // A tilt of the wheel moves the columns across, and back.
        Input().MoveTo(over.x, over.y);
        for (bool right : {true, false}) {
            const double across = OnUi<double>([&] { return ScrollBarOf(listOf(), wxHORIZONTAL).value; });
            Note(where + std::string(": the wheel tilted ") + (right ? "right" : "left"));
            ASSERT_TRUE(Tilt(Input(), right));
            EXPECT_TRUE(WaitFor(
                [&] {
                    const double now = ScrollBarOf(listOf(), wxHORIZONTAL).value;
                    return right ? now > across : now < across;
                },
                where + ": the columns moved across by the tilted wheel", 5000));
        }
        EXPECT_EQ(OnUi<int>(PagePosition), page) << where << ": the page stays where it was";

        // The thumb taken to the bar's far end.
        const ShownScrollBar bar = OnUi<ShownScrollBar>([&] { return ScrollBarOf(listOf(), wxHORIZONTAL); });
        ASSERT_TRUE(bar.drawn) << where << ": " << Describe(bar);
        const wxPoint thumb = bar.Thumb();
        Note(where + ": the bar across dragged from " + std::to_string(thumb.x) + "," + std::to_string(thumb.y));
        PacedDrag(thumb, wxPoint(bar.screen.GetRight() + 40, thumb.y));
        LastColumn last;
        ShownScrollBar moved;
        EXPECT_TRUE(WaitFor(
            [&] {
                last = LastColumnOf(listOf());
                moved = ScrollBarOf(listOf(), wxHORIZONTAL);
                return last.CaptionInView() && moved.value + moved.page >= moved.upper - 0.5;
            },
            where + ": the bar at its end and the last column in view", 5000))
            << "the column stands at " << last.left << ".." << last.right << " of " << last.shownWidth
            << "; the bar is " << Describe(moved);
        Shot(where + " last column");
    }
};

TEST_P(ListScroll, ComparisonListsDrawTheirBarAcrossAndMoveByTheWheel) {
    Start({.language = GetParam(), .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;

    // With the defaults: every matching setting listed by the first check box.
    ShowPage(Text(L"与默认值比较", L"Compare with defaults"), wxT("CompareDefault"));
    if (HasFatalFailure()) return;
    auto defaults = [] {
        const auto dialogs = ShownBelow<CCompareDefaultDlg>(ShownSettingsPage());
        return dialogs.empty() ? static_cast<wxListCtrl*>(nullptr) : dialogs[0]->List();
    };
    // Beside the image panel the list is narrower than its columns.
    EXPECT_TRUE(ExpectBarAcrossWhenWider(defaults, "the empty comparison with the defaults"));
    ClickAt(OnUi<Spot>([] { return FindControlById(CCompareDefaultDlg::kShowMatchedId, {ShownSettingsPage()}); }),
            "show matching settings");
    ASSERT_TRUE(WaitFor([&] { return defaults() && defaults()->GetItemCount() > 40 && ModalDialog() == ProgramWindow(); },
                        "the matching settings listed"));
    ScrollComparisonList(defaults, "the comparison with the defaults");

    // With a saved settings file that holds two of the settings: the others are
    // listed as differing.
    const std::string file = testenv::MakeTempDir("compare-file") + "/two.xml";
    {
        std::ofstream out(file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"ZEPH-HS100\">"
            << "<Command CommandName=\"SCNMOD\" Value=\"0\"/><Command CommandName=\"BEPPWR\" Value=\"1\"/></Tambel>\n";
    }
    ShowPage(Text(L"与设置文件比较", L"Compare with a file"), wxT("CompareFile"));
    if (HasFatalFailure()) return;
    auto fromFile = [] {
        const auto dialogs = ShownBelow<CCompareXmlDlg>(ShownSettingsPage());
        return dialogs.empty() ? static_cast<wxListCtrl*>(nullptr) : dialogs[0]->List();
    };
    // The page takes the image panel's room: the columns fit.
    EXPECT_FALSE(ExpectBarAcrossWhenWider(fromFile, "the empty comparison with a file"));
    ClickAt(OnUi<Spot>([] { return FindControlById(CCompareXmlDlg::kBrowseId, {ShownSettingsPage()}); }),
            "browse for the file");
    AnswerFileChooser(file);
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto dialogs = ShownBelow<CCompareXmlDlg>(ShownSettingsPage());
            return !dialogs.empty() && Utf8(dialogs[0]->PathEdit()->GetValue()) == file &&
                   ModalDialog() == ProgramWindow();
        },
        "the file chosen"));
    ClickAt(OnUi<Spot>([] { return FindControlById(CCompareXmlDlg::kShowUnmatchedId, {ShownSettingsPage()}); }),
            "show differing settings");
    ASSERT_TRUE(WaitFor([&] { return fromFile() && fromFile()->GetItemCount() > 40 && ModalDialog() == ProgramWindow(); },
                        "the differing settings listed"));
    EXPECT_FALSE(ExpectBarAcrossWhenWider(fromFile, "the comparison with a file"));
    // Columns made wider than the list by the user bring its bar.
    WidenCommandColumn(fromFile, 450);
    if (HasFatalFailure()) return;
    ScrollComparisonList(fromFile, "the comparison with a file, its command column widened");
}

INSTANTIATE_TEST_SUITE_P(Languages, ListScroll, ::testing::Values("cn", "en"));

class ListScrollPage : public ConfigWindowJourney {
protected:
    // The page's left margin beside the rows, where no view lies, at its middle.
    wxPoint PageMargin() {
        return OnUi<wxPoint>([] {
            const wxRect shown = VisibleScreenRect(ShownSettingsPage());
            return wxPoint(shown.x + 4, shown.y + shown.height / 2);
        });
    }
    // Wheel turns over the page's margin, towards the window, until its whole
    // height is on the screen.
    void ScrollPageTo(const std::function<wxWindow*()>& windowOf, const std::string& what) {
        auto whole = [&] { return WhollyShown(windowOf()); };
        for (int i = 0; i < 60 && !OnUi<bool>(whole); ++i) {
            // A turn moves the page by a line of 20 pixels.
            const bool up = OnUi<bool>([&] {
                wxWindow* w = windowOf();
                return w && w->GetScreenRect().y < VisibleScreenRect(ShownSettingsPage()).y;
            });
            Wheel(PageMargin(), up, 4);
        }
        ASSERT_TRUE(WaitFor(whole, what + " on the screen", 5000));
    }
    // Its whole height on the screen (a table may reach past the page's right edge).
    static bool WhollyShown(wxWindow* window) {
        return window && window->IsShownOnScreen() && VisibleScreenRect(window).height == window->GetSize().y;
    }
    // The wheel over `at` moves the view's rows (up for `up`) and not the page.
    void ExpectWheelMovesView(const std::function<wxWindow*()>& viewOf, const wxPoint& at, bool up, const std::string& what) {
        const int page = OnUi<int>(PagePosition);
        const double before = OnUi<double>([&] { return ScrollBarOf(viewOf(), wxVERTICAL).value; });
        Wheel(at, up);
        double after = before;
        EXPECT_TRUE(WaitFor(
            [&] {
                after = ScrollBarOf(viewOf(), wxVERTICAL).value;
                return up ? after < before : after > before;
            },
            what + " moved by the wheel", 5000))
            << "from " << before << " to " << after;
        EXPECT_EQ(OnUi<int>(PagePosition), page) << what << ": the page stays where it was";
    }
};

// The fixed reader's multi-code table with more entries than it shows, and the
// list of the decoding order beside it on the reading page.
TEST_F(ListScrollPage, TheWheelOverATableOrAListScrollsItAndChangesNoComboBoxInIt) {
    Start({.fixedReader = true});
    std::string entries = "14ZH";
    for (int i = 1; i <= 14; ++i) entries += std::to_string(i) + "ZI10ZJ41ZK5ZL";
    FixedReader()->Engine().SetCommand({"MLTCOD", entries, "0ZH", "1-20ZH1ZI0-99ZJ1|5-7ZL", sim::SimCommand::Ok});
    OpenDevice(wxT("ZEPH-VZ470"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    ShowPage(wxString(L"扫描"), wxT("Scanning"));
    if (HasFatalFailure()) return;

    auto table = [] {
        const auto tables = ShownBelow<CMultiBarCodeSettingsControlDlg>(ShownSettingsPage());
        return tables.empty() ? static_cast<CMultiBarCodeSettingsControlDlg*>(nullptr) : tables[0];
    };
    ScrollPageTo(table, "the multi-code table");
    if (HasFatalFailure()) return;
    ASSERT_EQ(OnUi<size_t>([&] { return table()->Rows().size(); }), 14u) << "the reader's entries";
    Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
    ShownScrollBar bar;
    EXPECT_TRUE(WaitFor([&] { return (bar = ScrollBarOf(table(), wxVERTICAL)).drawn; }, "the table's bar drawn", 5000))
        << Describe(bar);
    Shot("the multi-code table");

    // The table shows its end; the wheel over its rows moves them back.
    const wxPoint rows = OnUi<wxPoint>([&] { return MiddleShown(table()); });
    ExpectWheelMovesView(table, rows, true, "the multi-code table");
    // Over an entry's type list, on its text and on its arrow: the table moves,
    // every entry keeps its type and nothing goes to the reader.
    auto types = [&] {
        std::vector<wxString> shown;
        for (CMultiBarCodeSettingsUnitDlg* row : table()->Rows()) shown.push_back(row->TypeList()->GetValue());
        return shown;
    };
    const std::vector<wxString> before = OnUi<std::vector<wxString>>(types);
    const wxString value = OnUi<wxString>([] { return Setting(wxT("MLTCOD"))->m_currentValue; });
    const size_t frames = Frames(FixedReader()).size();
    for (bool arrow : {false, true}) {
        const std::string part = arrow ? "the arrow of a type list" : "the text of a type list";
        const wxPoint at = OnUi<wxPoint>([&] {
            for (CMultiBarCodeSettingsUnitDlg* row : table()->Rows())
                if (WhollyShown(row->TypeList())) return ComboPart(row->TypeList(), arrow);
            return wxPoint();
        });
        ASSERT_NE(at, wxPoint()) << "a type list on the screen";
        ExpectWheelMovesView(table, at, true, "the multi-code table, over " + part);
    }
    Shot("the multi-code table moved");
    EXPECT_EQ(OnUi<std::vector<wxString>>(types), before) << "the entries' types";
    EXPECT_EQ(OnUi<wxString>([] { return Setting(wxT("MLTCOD"))->m_currentValue; }), value);
    EXPECT_FALSE(Received(FixedReader(), "MLTCOD", frames)) << "the entries sent to the reader";

    // The decoding order's list of code types, longer than it shows.
    auto list = [] {
        for (wxListBox* l : ShownBelow<wxListBox>(ShownSettingsPage()))
            if (ScrollsItselfNow(l, wxVERTICAL)) return l;
        return static_cast<wxListBox*>(nullptr);
    };
    ScrollPageTo(list, "a list of code types");
    if (HasFatalFailure()) return;
    Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
    EXPECT_TRUE(WaitFor([&] { return (bar = ScrollBarOf(list(), wxVERTICAL)).drawn; }, "the list's bar drawn", 5000))
        << Describe(bar);
    const wxPoint over = OnUi<wxPoint>([&] { return MiddleShown(list()); });
    ExpectWheelMovesView(list, over, false, "the list of code types");
    Shot("the list of code types moved");

    // The imaging page's table of grading results, wider than it shows.
    ShowPage(wxString(L"成像"), wxT("Imaging"));
    if (HasFatalFailure()) return;
    auto grid = []() -> wxWindow* {
        const auto grids = ShownBelow<wxGrid>(ShownSettingsPage());
        return grids.empty() ? nullptr : grids[0];
    };
    ScrollPageTo(grid, "the grading table");
    if (HasFatalFailure()) return;
    Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
    EXPECT_TRUE(WaitFor([&] { return ScrollsItselfNow(grid(), wxHORIZONTAL); }, "the grading table wider than it shows"));
    EXPECT_TRUE(WaitFor([&] { return (bar = ScrollBarOf(grid(), wxHORIZONTAL)).drawn; }, "the table's bar across drawn",
                        5000))
        << Describe(bar);
    Shot("the grading table");
}

// The handheld scanner's reading page, longer than the pane: the wheel over
// its rows and over a drop-down list scrolls the page, and the list keeps its
// choice; with the slider focused, the wheel steps the slider wherever the
// pointer is, and the page stays.
TEST_F(ListScrollPage, TheWheelElsewhereScrollsThePageAndAFocusedSliderTakesIt) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    ShowPage(wxString(L"扫描"), wxT("Scanning"));
    if (HasFatalFailure()) return;
    Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
    ShownScrollBar bar;
    EXPECT_TRUE(WaitFor([&] { return (bar = ScrollBarOf(ShownSettingsPage(), wxVERTICAL)).drawn; },
                        "the page's bar drawn", 5000))
        << Describe(bar);

    auto combo = [] { return dynamic_cast<wxComboBox*>(ValueWindowOf(wxT("ILLSCN"))); };
    ScrollPageTo(combo, "the illumination's list");
    if (HasFatalFailure()) return;
    const int selected = OnUi<int>([&] { return combo()->GetSelection(); });
    const wxString value = OnUi<wxString>([] { return Setting(wxT("ILLSCN"))->m_currentValue; });
    size_t frames = Frames(Scanner()).size();
    int page = 0;
    for (bool arrow : {false, true}) {
        const std::string part = arrow ? "the list's arrow" : "the list's text";
        page = OnUi<int>(PagePosition);
        Wheel(OnUi<wxPoint>([&] { return ComboPart(combo(), arrow); }), false);
        EXPECT_TRUE(WaitFor([&] { return PagePosition() == page + 20; }, "the page a line further down, over " + part, 5000))
            << "the page at " << OnUi<int>(PagePosition) << " after " << page;
    }
    EXPECT_EQ(OnUi<int>([&] { return combo()->GetSelection(); }), selected) << "the illumination's choice";
    EXPECT_EQ(OnUi<wxString>([] { return Setting(wxT("ILLSCN"))->m_currentValue; }), value);
    EXPECT_FALSE(Received(Scanner(), "ILLSCN", frames)) << "the illumination sent to the scanner";
    page = OnUi<int>(PagePosition);
    Wheel(PageMargin(), true);
    EXPECT_TRUE(WaitFor([&] { return PagePosition() == page - 20; }, "the page a line back up", 5000));

    // The aiming brightness's slider, focused by a click on it.
    auto slider = []() -> wxWindow* {
        auto* row = dynamic_cast<CEditSliderRangeControl*>(Setting(wxT("AIMBRT"))->m_control);
        return row ? row->GetSlider() : nullptr;
    };
    ScrollPageTo(slider, "the aiming brightness's slider");
    if (HasFatalFailure()) return;
    ClickAtPoint(OnUi<wxPoint>([&] { return MiddleShown(slider()); }), "the aiming brightness's slider");
    ASSERT_TRUE(WaitFor([&] { return slider()->HasFocus(); }, "the slider focused", 5000));
    const int position = OnUi<int>([&] { return static_cast<CBitmapSlider*>(slider())->GetPos(); });
    const wxString brightness = OnUi<wxString>([] { return Setting(wxT("AIMBRT"))->m_currentValue; });
    frames = Frames(Scanner()).size();
    page = OnUi<int>(PagePosition);
    Wheel(PageMargin(), false);
    EXPECT_TRUE(WaitFor([&] { return static_cast<CBitmapSlider*>(slider())->GetPos() != position; },
                        "the slider stepped by the wheel", 5000));
    EXPECT_EQ(OnUi<int>(PagePosition), page) << "the page stays where it was";
    wxString stepped;
    EXPECT_TRUE(WaitFor(
        [&] {
            stepped = Setting(wxT("AIMBRT"))->m_currentValue;
            return stepped != brightness;
        },
        "the new brightness in the setting", 5000));
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "#AIMBRT" + Utf8(stepped) + ";", frames); },
                        "the new brightness sent to the scanner", 5000));
    Shot("the slider stepped");
    LeaveDroppingChanges();
}

// The scanner's device script, imported from a file longer than the editor
// shows: the wheel over the script's text scrolls the text, not the page.
TEST_F(ListScrollPage, TheWheelOverTheScriptScrollsItsText) {
    Start({.serialScanner = true});
    const std::string file = testenv::MakeTempDir("long-script") + "/long.js";
    {
        std::ofstream out(file);
        for (int i = 1; i <= 80; ++i) out << "var line" << i << " = " << i << ";\n";
    }
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    ShowPage(wxString(L"设备脚本"), wxT("Script"));
    if (HasFatalFailure()) return;
    auto editor = []() -> wxWindow* {
        const auto dialogs = ShownBelow<CJsDlg>(ShownSettingsPage());
        return dialogs.empty() ? nullptr : dialogs[0]->Editor();
    };
    ClickAt(OnUi<Spot>([] { return FindControlById(CJsDlg::kImportId, {ShownSettingsPage()}); }), "import a script");
    AnswerFileChooser(file);
    ASSERT_TRUE(WaitFor([&] { return editor() && static_cast<wxTextCtrl*>(editor())->GetNumberOfLines() >= 80; },
                        "the script in the editor"));
    ASSERT_TRUE(WaitFor([&] { return ScrollsItselfNow(editor(), wxVERTICAL); }, "the script longer than the editor"));
    Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
    ShownScrollBar bar;
    EXPECT_TRUE(WaitFor([&] { return (bar = ScrollBarOf(editor(), wxVERTICAL)).drawn; }, "the editor's bar drawn", 5000))
        << Describe(bar);
    const wxPoint over = OnUi<wxPoint>([&] { return MiddleShown(editor()); });
    // The editor shows the script's end after the import.
    ExpectWheelMovesView(editor, over, true, "the script's text");
    ExpectWheelMovesView(editor, over, false, "the script's text");
    Shot("the script moved");
    LeaveDroppingChanges();
}

// The RFID reader's read-tag dialog, opened from its long settings page: the
// wheel over the dialog leaves the page behind it where it was.
TEST_F(ListScrollPage, TheWheelOverADialogLeavesThePageBehindIt) {
    Start({.rfidReader = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    auto button = []() -> wxWindow* { return FindControl(wxString(L"读标签"), {ShownSettingsPage()}).window; };
    ScrollPageTo(button, "the read-tag button");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OnUi<bool>([] { return ShownSettingsPage()->IsScrollBarShown(); })) << "the reader's page scrolls";
    const int page = OnUi<int>(PagePosition);
    ASSERT_GT(page, 0) << "the page scrolled down to the button";
    Click(wxString(L"读标签"));
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CRfidAccessDlg*>(ModalDialog()) != nullptr; }, "the read-tag dialog"));
    for (int id : {CRfidAccessDlg::kResultCaptionId, CRfidAccessDlg::kResultId}) {
        const Spot spot = OnUi<Spot>([id] { return FindControlById(id, {ModalDialog()}); });
        ASSERT_TRUE(spot.found) << "the dialog's window " << id;
        Wheel(spot.Centre(), false, 2);
        Wheel(spot.Centre(), true, 1);
    }
    Shot("the wheel over the dialog");
    EXPECT_EQ(OnUi<int>(PagePosition), page) << "the page behind the dialog";
    CloseFront();
}

}  // namespace
}  // namespace journey
