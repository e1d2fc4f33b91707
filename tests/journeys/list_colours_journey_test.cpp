// The colours the lists give their rows and cells, judged as the screen shows
// them, read from the X server: the comparison with the defaults and with a
// settings file (the value cells orange where the values differ or the file
// lacks the setting, light grey where they match), the batch comparison of
// attached devices (its device cells likewise, with every device's caption
// whole), the device selection tool (its two distance columns orange) and the
// setting-code command chooser (every row light grey). A cell counts as drawn in
// a colour when most of its inside, away from its text and rules, shows that
// colour; a cell left white fails.
#include "ConfigWindowSteps.h"
#include "ScrollBars.h"

#include "app/MainIds.h"
#include "batch/ui/CompareOnLineDeviceDlg.h"
#include "common/TestEnvironment.h"
#include "controls/CompareDefaultControl.h"
#include "controls/CompareXmlControl.h"
#include "settingcodes/gui/BarcodeToolDlgs.h"
#include "settingcodes/gui/SettingCodeDlgs.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/TreeListCheckClicks.h"

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

namespace journey {
namespace {

const wxColour kDifferCells(234, 177, 119);
const wxColour kMatchCells(238, 238, 238);

std::string Rgb(const wxColour& c) {
    return "RGB(" + std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + ")";
}

// The same colour as the screen shows it, allowing a step of rounding.
bool SameColour(const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) <= 2 && std::abs(a.Green() - b.Green()) <= 2 && std::abs(a.Blue() - b.Blue()) <= 2;
}

// One cell to judge: where it is on the screen, the colour its list's rules
// give it (none: the cell has no colour of its own and shows neither of the
// comparison colours), and what it is, for the report.
struct CellToJudge {
    wxRect screen;
    std::optional<wxColour> expected;
    std::string what;
    bool required = true;  // a cell the window cuts off is a failure, else it is left out
};

// What the judgement of a list's cells found: the cells judged and those drawn otherwise.
struct CellsJudged {
    int judged = 0;
    std::vector<std::string> wrong;
    std::string Describe() const {
        std::string out = std::to_string(judged) + " cells judged";
        for (size_t i = 0; i < wrong.size() && i < 12; ++i) out += "\n  " + wrong[i];
        if (wrong.size() > 12) out += "\n  ... " + std::to_string(wrong.size() - 12) + " more";
        return out;
    }
};

// The inside of a cell (3 pixels in from its rules and a row's focus frame), on
// the screen, as far as the window that shows it does not cut it off.
wxRect CellInside(wxWindow* shownIn, const wxRect& screen) {
    wxRect inside = screen;
    inside.Deflate(3);
    return inside.Intersect(VisibleScreenRect(shownIn)).Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
}

// A cell of a report list on the screen, as far as the list shows it (user-interface thread).
wxRect ListCell(wxListCtrl* list, long row, long column) {
    wxRect r;
    if (!list->GetSubItemRect(row, column, r)) return wxRect();
    return CellInside(list->GetTargetWindow(), wxRect(list->ClientToScreen(r.GetTopLeft()), r.GetSize()));
}

// The rows of a report list shown whole (user-interface thread).
std::vector<long> RowsShown(wxListCtrl* list) {
    std::vector<long> rows;
    wxWindow* area = list->GetTargetWindow();
    const wxRect shown = VisibleScreenRect(area);
    for (long row = std::max(0L, list->GetTopItem()); row < list->GetItemCount(); ++row) {
        wxRect r;
        if (!list->GetSubItemRect(row, wxLIST_GETSUBITEMRECT_WHOLEITEM, r)) break;
        const wxRect screen(list->ClientToScreen(r.GetTopLeft()), r.GetSize());
        if (screen.y > shown.GetBottom()) break;
        if (shown.Contains(wxPoint(shown.x, screen.y)) && shown.Contains(wxPoint(shown.x, screen.GetBottom())))
            rows.push_back(row);
    }
    return rows;
}

// How a column's caption is drawn: the strokes of its text (pixels far from the
// caption area's background) against the text's own width in the captions' font.
struct CaptionDrawn {
    std::string caption;
    wxRect column;   // the caption's area on the screen (the part shown)
    bool whole = false;  // the column's whole width is on the screen
    int textWidth = 0;
    int inkLeft = -1, inkRight = -1;  // the strokes' extent, relative to the column's left
};

class ListColours : public SecondScannerSteps<ConfigWindowJourney>, public ::testing::WithParamInterface<const char*> {
protected:
    bool Chinese() const { return std::string(GetParam()) == "cn"; }
    wxString Text(const wchar_t* cn, const wchar_t* en) const { return wxString(Chinese() ? cn : en); }

    // Judges the cells as the screen shows them now (user-interface thread): each
    // in its expected colour over most of its inside, or, without one, in
    // neither comparison colour. A cell the window cuts off to less than
    // kLeastJudged pixels across is left out, or fails when it is required.
    static constexpr int kLeastJudged = 16;
    CellsJudged Judge(const std::vector<CellToJudge>& cells) {
        CellsJudged out;
        wxRect area;
        for (const CellToJudge& c : cells) {
            if (c.screen.width >= kLeastJudged && c.screen.height >= 6)
                area = area.IsEmpty() ? c.screen : area.Union(c.screen);
            else if (c.required)
                out.wrong.push_back(c.what + ": not in view");
        }
        if (area.IsEmpty()) return out;
        const wxImage shown = ScreenPart(area);
        if (!shown.IsOk()) {
            out.wrong.push_back("the screen could not be read");
            return out;
        }
        for (const CellToJudge& c : cells) {
            if (c.screen.width < kLeastJudged || c.screen.height < 6) continue;
            std::map<unsigned long, int> counts;
            for (int y = c.screen.y; y < c.screen.GetBottom() + 1; ++y)
                for (int x = c.screen.x; x < c.screen.GetRight() + 1; ++x) {
                    const int ix = x - area.x, iy = y - area.y;
                    ++counts[(static_cast<unsigned long>(shown.GetRed(ix, iy)) << 16) |
                             (static_cast<unsigned long>(shown.GetGreen(ix, iy)) << 8) | shown.GetBlue(ix, iy)];
                }
            const auto most = std::max_element(counts.begin(), counts.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            const wxColour drawn((most->first >> 16) & 0xFF, (most->first >> 8) & 0xFF, most->first & 0xFF);
            const int share = most->second * 100 / (c.screen.width * c.screen.height);
            ++out.judged;
            const bool right = c.expected ? SameColour(drawn, *c.expected) && share >= 50
                                          : !SameColour(drawn, kDifferCells) && !SameColour(drawn, kMatchCells);
            if (!right)
                out.wrong.push_back(c.what + ": mostly " + Rgb(drawn) + " (" + std::to_string(share) + "% of it), " +
                                    (c.expected ? "expected " + Rgb(*c.expected) : std::string("expected no comparison colour")));
        }
        return out;
    }

    // Waits until the screen shows every cell `cellsOf` names (user-interface
    // thread) as expected, at least `least` of them; fails with what was drawn.
    void ExpectCellsDrawn(const std::function<std::vector<CellToJudge>()>& cellsOf, int least, const std::string& what) {
        CellsJudged last;
        const bool drawn = Poll(
            [&] {
                last = Judge(cellsOf());
                return last.judged >= least && last.wrong.empty();
            },
            10000);
        Note(what + ": " + last.Describe());
        Shot(what);
        EXPECT_TRUE(drawn) << what << ": " << last.Describe();
    }

    // How the grid draws a column's caption now (user-interface thread).
    CaptionDrawn CaptionOf(wxGrid* grid, int column) {
        CaptionDrawn out;
        if (!grid || column >= grid->GetNumberCols()) return out;
        out.caption = Utf8(grid->GetColLabelValue(column));
        wxWindow* labels = grid->GetGridColLabelWindow();
        const wxFont font = grid->GetLabelFont();
        labels->GetTextExtent(grid->GetColLabelValue(column), &out.textWidth, nullptr, nullptr, nullptr, &font);
        int x = 0, y = 0;
        grid->CalcScrolledPosition(grid->CellToRect(0, column).x, 0, &x, &y);
        const wxRect area(labels->ClientToScreen(wxPoint(x, 0)), wxSize(grid->GetColSize(column), grid->GetColLabelSize()));
        out.column = area.Intersect(VisibleScreenRect(labels)).Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
        out.whole = out.column == area;
        if (!out.whole || out.column.IsEmpty()) return out;
        const wxImage shown = ScreenPart(area);
        if (!shown.IsOk()) return out;
        // The background: what the caption area shows most on a line inside its top
        // border, above the text.
        std::map<int, int> counts;
        for (int i = 0; i < area.width; ++i) ++counts[shown.GetRed(i, 3) + shown.GetGreen(i, 3) + shown.GetBlue(i, 3)];
        const int background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                   return a.second < b.second;
                               })->first;
        // Strokes between the column's borders (2 pixels each side), over its height
        // less its top and bottom lines.
        for (int i = 2; i < area.width - 2; ++i)
            for (int j = 2; j < area.height - 2; ++j)
                if (std::abs(shown.GetRed(i, j) + shown.GetGreen(i, j) + shown.GetBlue(i, j) - background) > 3 * 80) {
                    if (out.inkLeft < 0) out.inkLeft = i;
                    out.inkRight = i;
                    break;
                }
        return out;
    }

    // The bar across a list, when it shows one, dragged to its end (or back to
    // its start): the last (or first) columns come into view.
    void DragBarAcross(const std::function<wxWindow*()>& listOf, bool toEnd = true) {
        auto there = [toEnd](const ShownScrollBar& bar) {
            return toEnd ? bar.value + bar.page >= bar.upper - 0.5 : bar.value <= bar.lower + 0.5;
        };
        const ShownScrollBar bar = OnUi<ShownScrollBar>([&] { return ScrollBarOf(listOf(), wxHORIZONTAL); });
        if (!bar.shown || there(bar)) return;
        ASSERT_TRUE(bar.drawn) << "the bar across is drawn";
        const wxPoint thumb = bar.Thumb();
        Note("the bar across dragged from " + std::to_string(thumb.x) + "," + std::to_string(thumb.y));
        Input().MoveTo(thumb.x, thumb.y);
        Settle();
        PacedDrag(thumb, wxPoint(toEnd ? bar.screen.GetRight() + 40 : bar.screen.x - 40, thumb.y));
        ASSERT_TRUE(WaitFor([&] { return there(ScrollBarOf(listOf(), wxHORIZONTAL)); },
                            toEnd ? "the bar across at its end" : "the bar across at its start", 5000));
    }

    // The bar across a list dragged by as much as moves its columns about
    // `pixels` to the left.
    void DragBarAcrossBy(const std::function<wxListCtrl*()>& listOf, int pixels) {
        struct Across {
            ShownScrollBar bar;
            int scrolled = 0, width = 0;  // the columns' offset and their whole width
        };
        auto across = [&] {
            Across a;
            wxListCtrl* list = listOf();
            a.bar = ScrollBarOf(list, wxHORIZONTAL);
            int y = 0;
            list->CalcUnscrolledPosition(0, 0, &a.scrolled, &y);
            a.width = list->GetTargetWindow()->GetVirtualSize().x;
            return a;
        };
        const Across before = OnUi<Across>(across);
        ASSERT_TRUE(before.bar.drawn && before.width > 0) << "the bar across is drawn";
        const wxPoint thumb = before.bar.Thumb();
        const int by = pixels * before.bar.screen.width / before.width;
        Note("the bar across dragged from " + std::to_string(thumb.x) + "," + std::to_string(thumb.y) + " by " +
             std::to_string(by));
        Input().MoveTo(thumb.x, thumb.y);
        Settle();
        PacedDrag(thumb, wxPoint(thumb.x + by, thumb.y));
        ASSERT_TRUE(WaitFor([&] { return across().scrolled >= before.scrolled + pixels / 2; }, "the columns moved across",
                            5000));
    }

    // Turns of the wheel over a list's rows until the row `rowOf` gives is shown whole.
    void WheelUntilShown(const std::function<wxListCtrl*()>& listOf, const std::function<long()>& rowOf) {
        auto shown = [&] {
            const std::vector<long> rows = RowsShown(listOf());
            return std::find(rows.begin(), rows.end(), rowOf()) != rows.end();
        };
        for (int turn = 0; turn < 100 && !OnUi<bool>(shown); ++turn) {
            const long top = OnUi<long>([&] { return listOf()->GetTopItem(); });
            const bool up = OnUi<bool>([&] { return rowOf() < listOf()->GetTopItem(); });
            Wheel(OnUi<wxPoint>([&] { return VisibleScreenRect(listOf()->GetTargetWindow()).GetPosition() + wxPoint(40, 40); }),
                  up);
            ASSERT_TRUE(WaitFor([&] { return listOf()->GetTopItem() != top; }, "the rows moved by the wheel", 5000));
        }
        ASSERT_TRUE(OnUi<bool>(shown)) << "the row brought up by the wheel";
    }
};

// ---------------------------------------------------------------- the comparison pages

// A comparison page's list (user-interface thread; null while the page is not shown).
template <class Dialog>
CCompareList* ShownComparison() {
    CDeviceMainDlg* window = ShownDeviceWindow();
    CPageDlg* page = window && window->RightPane() ? window->RightPane()->CurrentPage() : nullptr;
    const Spot dialog = page ? FindWindowWhere([](wxWindow* w) { return dynamic_cast<Dialog*>(w) != nullptr; }, {page})
                             : Spot();
    return dialog.found ? static_cast<Dialog*>(dialog.window)->List() : nullptr;
}

// The rows a comparison list shows, judged by their shown texts: the two value
// cells orange where the values differ (the file's value missing among them), grey
// where they match; the command's cell in neither colour.
std::vector<CellToJudge> ComparisonCells(CCompareList* list) {
    std::vector<CellToJudge> cells;
    if (!list) return cells;
    for (long row : RowsShown(list)) {
        const wxString first = list->GetItemText(row, 2), second = list->GetItemText(row, 3);
        const wxColour colour = !first.empty() && first == second ? kMatchCells : kDifferCells;
        const std::string what = Utf8(list->GetItemText(row, 1)) + " (" + Utf8(first) + " | " + Utf8(second) + ")";
        cells.push_back({ListCell(list, row, 1), std::nullopt, what + " command", false});
        cells.push_back({ListCell(list, row, 2), colour, what + " first value"});
        cells.push_back({ListCell(list, row, 3), colour, what + " second value"});
    }
    return cells;
}

// The row of a command in a comparison list (user-interface thread; -1 when not listed).
long RowOf(CCompareList* list, const wxString& command) {
    for (long row = 0; list && row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 1).EndsWith(wxT("(") + command + wxT(")"))) return row;
    return -1;
}

TEST_P(ListColours, ComparisonPagesDrawDifferingAndMatchingValuesInTheirColours) {
    Start({.language = GetParam(), .serialScanner = true});
    // The minimum length of Code 12 runs at 6 against its default 1.
    Scanner()->Engine().SetCommand({"C12MIN", "6", "1", "1-80", sim::SimCommand::Ok});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;

    // With the defaults: the differing settings, then the matching ones beside them.
    ShowPage(Text(L"与默认值比较", L"Compare with defaults"), wxT("CompareDefault"));
    if (HasFatalFailure()) return;
    auto defaults = [] { return ShownComparison<CCompareDefaultDlg>(); };
    auto clickBox = [this](int id) {
        ClickAt(OnUi<Spot>([id] { return FindControlById(id, {ShownDeviceWindow()->RightPane()->CurrentPage()}); }),
                "check box " + std::to_string(id));
    };
    clickBox(CCompareDefaultDlg::kShowDifferingId);
    ASSERT_TRUE(WaitFor([&] { return RowOf(defaults(), wxT("C12MIN")) >= 0 && ModalDialog() == ProgramWindow(); },
                        "Code 12's minimum length listed as differing"));
    EXPECT_EQ(OnUi<long>([&] { return defaults()->GetItemCount(); }), 1);
    // Beside the image panel the list is narrower than its columns.
    DragBarAcross([&] { return static_cast<wxWindow*>(defaults()); });
    ExpectCellsDrawn([&] { return ComparisonCells(defaults()); }, 2, "differing from the defaults");
    clickBox(CCompareDefaultDlg::kShowMatchedId);
    ASSERT_TRUE(WaitFor([&] { return defaults()->GetItemCount() > 40 && ModalDialog() == ProgramWindow(); },
                        "the matching settings listed too"));
    ExpectCellsDrawn([&] { return ComparisonCells(defaults()); }, 30, "all compared with the defaults");
    // The differing row ticked by its check box, at the list's left, keeps its colours.
    DragBarAcross([&] { return static_cast<wxWindow*>(defaults()); }, false);
    const Spot box = OnUi<Spot>([&] {
        Spot spot;
        const long row = RowOf(defaults(), wxT("C12MIN"));
        wxRect r;
        if (row < 0 || !defaults()->GetItemRect(row, r)) return spot;
        spot.found = true;
        spot.window = defaults()->GetTargetWindow();
        spot.rect = wxRect(defaults()->ClientToScreen(r.GetTopLeft()) + wxPoint(6, 2), wxSize(16, r.height - 4));
        return spot;
    });
    ClickAt(box, "Code 12's minimum length's check box");
    ASSERT_TRUE(WaitFor([&] { return defaults()->IsTicked(static_cast<size_t>(RowOf(defaults(), wxT("C12MIN")))); },
                        "Code 12's minimum length ticked"));
    DragBarAcross([&] { return static_cast<wxWindow*>(defaults()); });
    ExpectCellsDrawn([&] { return ComparisonCells(defaults()); }, 30, "compared with the defaults, a row ticked");
    // Rows brought up by the wheel are drawn alike.
    const long top = OnUi<long>([&] { return defaults()->GetTopItem(); });
    Wheel(OnUi<wxPoint>([&] { return VisibleScreenRect(defaults()->GetTargetWindow()).GetPosition() + wxPoint(40, 40); }),
          false, 3);
    ASSERT_TRUE(WaitFor([&] { return defaults()->GetTopItem() > top; }, "the rows moved by the wheel", 5000));
    ExpectCellsDrawn([&] { return ComparisonCells(defaults()); }, 30, "compared with the defaults, scrolled");

    // With a settings file that holds Code 12's minimum length as the device has
    // it and the beeper's volume otherwise: those match and differ, the settings
    // it lacks differ.
    const std::string file = testenv::MakeTempDir("compare-colours") + "/three.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"ZEPH-HS100\">"
                        << "<Command CommandName=\"C12MIN\" Value=\"6\"/><Command CommandName=\"BEPVOL\" Value=\"0\"/>"
                        << "<Command CommandName=\"SCNMOD\" Value=\"0\"/></Tambel>\n";
    ShowPage(Text(L"与设置文件比较", L"Compare with a file"), wxT("CompareFile"));
    if (HasFatalFailure()) return;
    auto fromFile = [] { return ShownComparison<CCompareXmlDlg>(); };
    ClickAt(OnUi<Spot>([] { return FindControlById(CCompareXmlDlg::kBrowseId, {ShownDeviceWindow()->RightPane()->CurrentPage()}); }),
            "browse for the file");
    AnswerFileChooser(file);
    ASSERT_TRUE(WaitFor(
        [&] {
            const Spot path = FindControlById(CCompareXmlDlg::kPathId, {ShownDeviceWindow()->RightPane()->CurrentPage()});
            auto* edit = dynamic_cast<wxTextCtrl*>(path.window);
            return edit && Utf8(edit->GetValue()) == file && ModalDialog() == ProgramWindow();
        },
        "the file chosen"));
    clickBox(CCompareXmlDlg::kShowMatchedId);
    ASSERT_TRUE(WaitFor([&] { return RowOf(fromFile(), wxT("C12MIN")) >= 0 && ModalDialog() == ProgramWindow(); },
                        "the matching settings listed"));
    ExpectCellsDrawn([&] { return ComparisonCells(fromFile()); }, 4, "matching the file");
    clickBox(CCompareXmlDlg::kShowUnmatchedId);
    ASSERT_TRUE(WaitFor([&] { return RowOf(fromFile(), wxT("BEPVOL")) >= 0 && fromFile()->GetItemCount() > 40 &&
                                     ModalDialog() == ProgramWindow(); },
                        "the differing settings listed too"));
    ExpectCellsDrawn([&] { return ComparisonCells(fromFile()); }, 30, "all compared with the file");
    // The rows the file names, brought up by the wheel (the list stands in
    // descending order of command).
    for (const wxString command : {wxT("BEPVOL"), wxT("C12MIN")}) {
        WheelUntilShown([&] { return static_cast<wxListCtrl*>(fromFile()); }, [&] { return RowOf(fromFile(), command); });
        ExpectCellsDrawn([&] { return ComparisonCells(fromFile()); }, 30, "compared with the file, " + Utf8(command) + " shown");
    }
}

// ---------------------------------------------------------------- the batch comparison

CCompareOnLineDeviceDlg* ShownBatchComparison() {
    const Spot spot = FindWindowWhere([](wxWindow* w) {
        auto* page = dynamic_cast<CCompareOnLineDeviceDlg*>(w);
        return page && page->IsShownOnScreen();
    });
    return spot.found ? static_cast<CCompareOnLineDeviceDlg*>(spot.window) : nullptr;
}

wxGrid* BatchGrid() {
    CCompareOnLineDeviceDlg* page = ShownBatchComparison();
    return page ? page->ResultGrid() : nullptr;
}

// A cell of the grid on the screen, as far as the grid shows it (user-interface thread).
wxRect GridCell(wxGrid* grid, int row, int column) {
    const wxRect r = grid->CellToRect(row, column);
    int x = 0, y = 0;
    grid->CalcScrolledPosition(r.x, r.y, &x, &y);
    wxWindow* cells = grid->GetGridWindow();
    return CellInside(cells, wxRect(cells->ClientToScreen(wxPoint(x, y)), r.GetSize()));
}

// The grid's rows shown whole (user-interface thread).
std::vector<int> GridRowsShown(wxGrid* grid) {
    std::vector<int> rows;
    const wxRect shown = VisibleScreenRect(grid->GetGridWindow());
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const wxRect r = grid->CellToRect(row, 0);
        int x = 0, y = 0;
        grid->CalcScrolledPosition(r.x, r.y, &x, &y);
        const int top = grid->GetGridWindow()->ClientToScreen(wxPoint(x, y)).y;
        if (top >= shown.y && top + r.height <= shown.GetBottom() + 1) rows.push_back(row);
    }
    return rows;
}

// The rows the grid shows, judged by their shown values: every device's cell grey
// where all devices hold the same value, orange where they differ; the setting's
// cell in neither colour.
std::vector<CellToJudge> BatchCells(wxGrid* grid) {
    std::vector<CellToJudge> cells;
    if (!grid) return cells;
    for (int row : GridRowsShown(grid)) {
        bool agree = true;
        std::string values;
        for (int column = 1; column < grid->GetNumberCols(); ++column) {
            agree = agree && grid->GetCellValue(row, column) == grid->GetCellValue(row, 1);
            values += (column > 1 ? " | " : "") + Utf8(grid->GetCellValue(row, column));
        }
        const std::string what = Utf8(grid->GetCellValue(row, 0)) + " (" + values + ")";
        cells.push_back({GridCell(grid, row, 0), std::nullopt, what + " setting", false});
        for (int column = 1; column < grid->GetNumberCols(); ++column)
            cells.push_back({GridCell(grid, row, column), agree ? kMatchCells : kDifferCells,
                             what + " device " + std::to_string(column)});
    }
    return cells;
}

// The grid's row of a command (user-interface thread; -1 when it has none).
int GridRowOf(wxGrid* grid, const wxString& command) {
    for (int row = 0; grid && row < grid->GetNumberRows(); ++row)
        if (grid->GetCellValue(row, 0).EndsWith(wxT("(") + command + wxT(")"))) return row;
    return -1;
}

TEST_P(ListColours, BatchComparisonDrawsItsDeviceCellsInTheirColoursUnderWholeCaptions) {
    Start({.language = GetParam(), .serialScanner = true});
    // The second scanner's single-read time-out differs from the first's 5000 ms;
    // its serial number is a long one.
    const std::string serials[] = {"SIM0001", "HS10000000000000002"};
    AttachSecondScanner({{"SCNTMO", "4321"}, {"QRYPSN", serials[1]}});
    if (HasFatalFailure()) return;
    ClickId(IDB_BATCH_MENU);
    ClickMenuId(ID_CMD_BATCH_COMPARE - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor(
        [] {
            CCompareOnLineDeviceDlg* page = ShownBatchComparison();
            wxTreeListCtrl* tree = page ? page->Tree() : nullptr;
            const wxTreeListItem root = tree ? tree->GetFirstChild(tree->GetRootItem()) : wxTreeListItem();
            int devices = 0;
            for (wxTreeListItem i = root.IsOk() ? tree->GetFirstChild(root) : root; i.IsOk(); i = tree->GetNextSibling(i))
                ++devices;
            return devices == 2;
        },
        "both scanners offered on the compare page"));
    // The root's check box ticks both devices.
    ClickAt(OnUi<Spot>([] {
                wxTreeListCtrl* tree = ShownBatchComparison()->Tree();
                return TreeListCheckBox(tree, tree->GetFirstChild(tree->GetRootItem()));
            }),
            "tick every device");
    ASSERT_TRUE(WaitFor([] { return ShownBatchComparison()->CheckedDevices().size() == 2; }, "both devices ticked"));
    ClickId(kIdCompareStart);
    ASSERT_TRUE(WaitFor(
        [] {
            wxGrid* grid = BatchGrid();
            return grid && grid->GetNumberCols() == 3 && GridRowOf(grid, wxT("SCNTMO")) >= 0 &&
                   ModalDialog() == ProgramWindow();
        },
        "the settings of both scanners side by side", 60000));

    // Each device's caption shows whole, its serial number with it.
    const wxString serial = Text(L"序列号", L"Serial Number");
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        if (column == 2) DragBarAcross([] { return static_cast<wxWindow*>(BatchGrid()); });
        CaptionDrawn last;
        const bool whole = Poll(
            [&] {
                last = CaptionOf(BatchGrid(), column);
                return last.whole && last.inkLeft >= 3 && last.inkRight <= last.column.width - 4 &&
                       last.inkRight - last.inkLeft + 1 >= last.textWidth - 3;
            },
            10000);
        Shot("caption " + std::to_string(column));
        EXPECT_TRUE(whole) << "\"" << last.caption << "\" in a column of " << last.column.width << " pixels ("
                           << (last.whole ? "shown whole" : "cut by the grid's edge") << "): its text is "
                           << last.textWidth << " wide, its strokes from " << last.inkLeft << " to " << last.inkRight;
        const std::string expected = Utf8(serial) + ":" + serials[column - 1] + ")";
        EXPECT_NE(last.caption.find(expected), std::string::npos) << last.caption;
    }

    // The rows, with the one whose values differ brought up by the wheel.
    ExpectCellsDrawn([] { return BatchCells(BatchGrid()); }, 20, "the batch comparison");
    for (int turn = 0; turn < 100; ++turn) {
        const std::vector<int> shown = OnUi<std::vector<int>>([] { return GridRowsShown(BatchGrid()); });
        const int row = OnUi<int>([] { return GridRowOf(BatchGrid(), wxT("SCNTMO")); });
        if (std::find(shown.begin(), shown.end(), row) != shown.end() || shown.empty()) break;
        const bool up = row < shown.front();
        Wheel(OnUi<wxPoint>([] { return VisibleScreenRect(BatchGrid()->GetGridWindow()).GetPosition() + wxPoint(40, 40); }),
              up);
        ASSERT_TRUE(WaitFor([&] { return GridRowsShown(BatchGrid()) != shown; }, "the rows moved by the wheel", 5000));
    }
    ExpectCellsDrawn(
        [] {
            const std::vector<int> shown = GridRowsShown(BatchGrid());
            const int row = GridRowOf(BatchGrid(), wxT("SCNTMO"));
            return std::find(shown.begin(), shown.end(), row) != shown.end() ? BatchCells(BatchGrid())
                                                                              : std::vector<CellToJudge>();
        },
        20, "the batch comparison, the time-out's row shown");
}

// ---------------------------------------------------------------- the device selection tool

CToolDeviceList* ShownDeviceSelection() {
    const Spot spot = FindControlById(CBarcodeToolDeviceTypeDlg::kListId);
    auto* list = spot.found ? dynamic_cast<CToolDeviceList*>(spot.window) : nullptr;
    return list && list->IsShownOnScreen() ? list : nullptr;
}

// The rows the tool's list shows: the nearest and farthest reading distances
// orange, the code density and horizontal angle beside them in neither colour.
std::vector<CellToJudge> DeviceSelectionCells(wxListCtrl* list) {
    std::vector<CellToJudge> cells;
    if (!list) return cells;
    for (long row : RowsShown(list)) {
        const std::string what = Utf8(list->GetItemText(row, 1)) + " " + Utf8(list->GetItemText(row, 3)) + " (row " +
                                 std::to_string(row) + ")";
        cells.push_back({ListCell(list, row, 4), std::nullopt, what + " density", false});
        cells.push_back({ListCell(list, row, 5), kDifferCells, what + " nearest distance"});
        cells.push_back({ListCell(list, row, 6), kDifferCells, what + " farthest distance"});
        cells.push_back({ListCell(list, row, 7), std::nullopt, what + " horizontal angle", false});
    }
    return cells;
}

TEST_P(ListColours, DeviceSelectionToolDrawsItsDistanceColumnsOrange) {
    Start({.language = GetParam()});
    ClickId(IDB_TOOLS_MENU);
    ASSERT_TRUE(WaitFor([] { return !FrontWindows().empty() && !ItemsOf(FrontWindows().front()).empty(); }, "the tools menu"));
    ClickMenuId(ID_CMD_BARCODE_TOOL - kMenuItemIdBase);
    // It opens on the device selection, filled for 100 to 200 mm.
    ASSERT_TRUE(WaitFor([] { return ShownDeviceSelection() && ShownDeviceSelection()->GetItemCount() > 0; },
                        "the device selection's list"));
    ExpectCellsDrawn([] { return DeviceSelectionCells(ShownDeviceSelection()); }, 2 * 2, "the devices for 100 to 200 mm");
    // Another span, chosen by 选型, fills it anew.
    const long before = OnUi<long>([] { return ShownDeviceSelection()->GetItemCount(); });
    TypeInto(CBarcodeToolDeviceTypeDlg::kNearEditId, "150");
    TypeInto(CBarcodeToolDeviceTypeDlg::kFarEditId, "300");
    ClickId(CBarcodeToolDeviceTypeDlg::kSelectId);
    ASSERT_TRUE(WaitFor([&] { return ShownDeviceSelection()->GetItemCount() > before; }, "the list filled anew"));
    ExpectCellsDrawn([] { return DeviceSelectionCells(ShownDeviceSelection()); }, 4 * 2, "the devices for 150 to 300 mm");
    // The columns moved across by the list's bar keep their colours where they go.
    DragBarAcrossBy([] { return static_cast<wxListCtrl*>(ShownDeviceSelection()); }, 300);
    ExpectCellsDrawn([] { return DeviceSelectionCells(ShownDeviceSelection()); }, 2 * 2, "the devices, moved across");
}

// ---------------------------------------------------------------- the setting-code command chooser

CBarCodeViewDlg* ShownChooser() { return dynamic_cast<CBarCodeViewDlg*>(ModalDialog()); }

// Every row the chooser shows is light grey (its check box and text over it).
std::vector<CellToJudge> ChooserCells(wxListCtrl* list) {
    std::vector<CellToJudge> cells;
    if (!list) return cells;
    for (long row : RowsShown(list))
        cells.push_back({ListCell(list, row, 0), kMatchCells, Utf8(list->GetItemText(row, 0))});
    return cells;
}

TEST_P(ListColours, SettingCodeCommandChooserDrawsItsRowsGrey) {
    Start({.language = GetParam(), .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    ClickId(IDB_TOOLS_MENU);
    ClickMenuId(ID_CMD_SETTING_CODES - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor(
        [] {
            return FindWindowWhere([](wxWindow* w) { return dynamic_cast<CBarCodeDlg*>(w) != nullptr; }, ShownTopWindows())
                .found;
        },
        "the setting-code window"));
    ClickId(CSettingCodePage::kSelectCommandsId);
    ASSERT_TRUE(WaitFor([] { return ShownChooser() && ShownChooser()->List()->GetItemCount() > 40; }, "the command chooser"));
    auto list = [] { return ShownChooser()->List(); };
    ExpectCellsDrawn([&] { return ChooserCells(list()); }, 10, "the command chooser");
    // A row ticked by its check box stays grey; so do the rows the wheel brings up.
    const Spot box = OnUi<Spot>([&] {
        Spot spot;
        wxRect r;
        if (!list()->GetItemRect(1, r)) return spot;
        spot.found = true;
        spot.window = list()->GetTargetWindow();
        spot.rect = wxRect(list()->ClientToScreen(r.GetTopLeft()) + wxPoint(6, 2), wxSize(16, r.height - 4));
        return spot;
    });
    ClickAt(box, "the second row's check box");
    ASSERT_TRUE(WaitFor([&] { return list()->IsItemChecked(1); }, "the second row ticked"));
    ExpectCellsDrawn([&] { return ChooserCells(list()); }, 10, "the command chooser, a row ticked");
    WheelUntilShown(list, [&] { return static_cast<long>(list()->GetItemCount() - 1); });
    ExpectCellsDrawn([&] { return ChooserCells(list()); }, 10, "the command chooser's last rows");
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return !ShownChooser(); }, "the chooser closed"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ListColours, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
