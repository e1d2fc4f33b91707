// The crawl on a smaller screen and in a smaller main window: the screen a part
// runs on, the main window made as small as a user can make it, and the rows of
// the settings pages judged by what a user can bring into view.
#include "CrawlScreen.h"
#include "ScrollBars.h"

#include "Crawl.h"
#include "JourneySteps.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"
#include "description/SwitchPanelMntInfo.h"
#include "description/TabNodeMntInfo.h"
#include "pages/ui/RowHost.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/scrolwin.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace journey {

// ---------------------------------------------------------------- reach

bool DrawnScrollBar(wxWindow* window, int orient, wxRect* where, ScrollSlider* slider) {
    // Only a window made to scroll that way has a bar of its own (a native control's
    // own scrolled window is none of the program's).
    if (!window->HasFlag(orient == wxHORIZONTAL ? wxHSCROLL : wxVSCROLL)) return false;
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return false;
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(widget);
    // An overlay indicator shows only while the pointer is near: no bar to see.
    if (gtk_scrolled_window_get_overlay_scrolling(scrolled)) return false;
    GtkWidget* bar = orient == wxHORIZONTAL ? gtk_scrolled_window_get_hscrollbar(scrolled)
                                            : gtk_scrolled_window_get_vscrollbar(scrolled);
    if (!bar || !gtk_widget_get_mapped(bar) || !gtk_widget_get_child_visible(bar)) return false;
    GtkAllocation a;
    gtk_widget_get_allocation(bar, &a);
    int x = 0, y = 0;
    if (a.width <= 0 || a.height <= 0 || !gtk_widget_translate_coordinates(bar, widget, 0, 0, &x, &y)) return false;
    const wxRect onScreen(window->GetScreenPosition() + wxPoint(x, y), wxSize(a.width, a.height));
    // The bar lies at the window's edge, outside its client area: a window cut
    // by the one around it may have lost its bar with the cut.
    wxRect shown = VisibleScreenRect(window);
    shown.Inflate(1);
    if (!shown.Contains(onScreen)) return false;
    if (where) *where = onScreen;
    if (slider && GTK_IS_RANGE(bar)) {
        GdkRectangle trough;
        gtk_range_get_range_rect(GTK_RANGE(bar), &trough);
        int start = 0, end = 0;
        gtk_range_get_slider_range(GTK_RANGE(bar), &start, &end);
        const bool across = orient == wxHORIZONTAL;
        const int origin = across ? onScreen.x : onScreen.y;
        slider->troughStart = origin + (across ? trough.x : trough.y);
        slider->troughLength = across ? trough.width : trough.height;
        slider->sliderStart = origin + start;
        slider->sliderLength = end - start;
        slider->across = across ? onScreen.y + onScreen.height / 2 : onScreen.x + onScreen.width / 2;
    }
    return true;
}

bool BarUnderPointer(wxWindow* window, int orient) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return false;
    GtkWidget* bar = orient == wxHORIZONTAL ? gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(widget))
                                            : gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(widget));
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = display ? gdk_seat_get_pointer(gdk_display_get_default_seat(display)) : nullptr;
    if (!bar || !pointer) return false;
    gint x = 0, y = 0;
    GdkWindow* at = gdk_device_get_window_at_position(pointer, &x, &y);
    gpointer owner = nullptr;
    if (at) gdk_window_get_user_data(at, &owner);
    auto* over = static_cast<GtkWidget*>(owner);
    if (!over) return false;
    if (over == bar || gtk_widget_is_ancestor(over, bar)) return true;
    // A bar drawn in its scrolled window's own window: the pointer inside its allocation.
    if (over != widget && !gtk_widget_is_ancestor(bar, over)) return false;
    gint rx = 0, ry = 0, bx = 0, by = 0;
    gdk_device_get_position(pointer, nullptr, &rx, &ry);
    GtkWidget* top = gtk_widget_get_toplevel(bar);
    GdkWindow* topWindow = top ? gtk_widget_get_window(top) : nullptr;
    if (!topWindow || !gtk_widget_translate_coordinates(bar, top, 0, 0, &bx, &by)) return false;
    gint ox = 0, oy = 0;
    gdk_window_get_origin(topWindow, &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(bar, &a);
    return rx >= ox + bx && rx < ox + bx + a.width && ry >= oy + by && ry < oy + by + a.height;
}

bool IsRowWindow(wxWindow* window) {
    wxWindow* parent = window->GetParent();
    return parent && !window->IsTopLevel() && dynamic_cast<IRowHost*>(parent) && !dynamic_cast<IRowHost*>(window);
}

namespace {


std::string PlainName(wxWindow* w) { return Utf8(NameOf(w).BeforeFirst(' ')); }

}  // namespace

namespace {

// The reach of the screen rectangle `r` through `first` and the windows around it.
ReachInView ReachThrough(wxWindow* first, wxRect r) {
    ReachInView reach;
    for (wxWindow* p = first; p; p = p->GetParent()) {
        const wxRect client(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize());
        for (const int orient : {wxHORIZONTAL, wxVERTICAL}) {
            const bool across = orient == wxHORIZONTAL;
            const int r0 = across ? r.x : r.y, r1 = r0 + (across ? r.width : r.height);
            const int c0 = across ? client.x : client.y, c1 = c0 + (across ? client.width : client.height);
            if (r0 >= c0 - 1 && r1 <= c1 + 1) continue;
            const bool further = r1 > c1 + 1;
            const std::string side = across ? (further ? "right" : "left") : (further ? "bottom" : "top");
            reach.where = std::string(across ? "across" : "down") + " from " + std::to_string(r0 - c0) + " to " +
                          std::to_string(r1 - c0) + " of " + std::to_string(c1 - c0);
            if (!DrawnScrollBar(p, orient)) {
                reach.reachable = false;
                reach.side = side;
                reach.cutBy = PlainName(p);
                return reach;
            }
            // Both ends must come into the client area at some position of the bar.
            const BarRange bar = ScrollRangeOf(p, orient);
            const int view = c1 - c0, last = std::max(0, bar.range - bar.page);
            auto inReach = [&](int end) {
                const int content = end - c0 + bar.position;
                return std::max(0, content - view) <= std::min(last, content) + 1;
            };
            if (!inReach(r0) || !inReach(r1)) {
                reach.reachable = false;
                reach.side = side + ", beyond the range of its scroll bar";
                reach.cutBy = PlainName(p);
                return reach;
            }
            reach.bars.push_back({p, orient, further});
            // What stands beyond: the scrolled window's client area, which the
            // windows around it must show in turn.
            if (across) {
                r.x = client.x;
                r.width = client.width;
            } else {
                r.y = client.y;
                r.height = client.height;
            }
        }
        if (p->IsTopLevel()) break;
    }
    return reach;
}

}  // namespace

ReachInView ReachOf(wxWindow* window) {
    if (window->IsTopLevel()) return ReachInView();
    return ReachThrough(window->GetParent(), window->GetScreenRect());
}

ReachInView ReachOf(wxWindow* window, const wxRect& part) {
    return ReachThrough(window, wxRect(window->ClientToScreen(part.GetPosition()), part.GetSize()));
}

// ---------------------------------------------------------------- the crawl's steps

void Crawler::CheckScreen() {
    const CrawlVariant& v = GetParam();
    if (!v.screen) return;
    const std::string shown = std::to_string(Input().Width()) + "x" + std::to_string(Input().Height());
    ASSERT_EQ(shown, v.screen) << "the part " << PartName(v) << " runs on a " << v.screen
                               << " screen: tests/common/own_display.sh gives it one for a --gtest_filter that names it"
                                  " (or --screen "
                               << v.screen << ")";
}

MainWindowResized MakeMainWindowAsSmallAsItGoes(const ClickStep& click, const DragStep& drag) {
    const auto mainRect = [] { return OnUi<wxRect>([] { return ProgramWindow() ? ProgramWindow()->GetScreenRect() : wxRect(); }); };
    // Maximised at start: its restore button gives it its placement before.
    const ShownControl restore = OnUi<ShownControl>([] {
        CVendrixDlg* main = ProgramWindow();
        for (const ShownControl& c : main ? ControlsOf(main->WindowStrip()) : std::vector<ShownControl>())
            if (c.id == IDB_RESTORE) return c;
        return ShownControl();
    });
    if (restore.window) click(restore.Centre(), "restore the main window", restore.window);
    // Its right edge dragged to the left, then its bottom edge up, each far past
    // the least size.
    MainWindowResized sizes;
    sizes.before = mainRect();
    const wxRect& before = sizes.before;
    drag(wxPoint(before.GetRight(), before.y + before.height / 2),
         wxPoint(std::max(0, before.x + 200), before.y + before.height / 2), "drag the main window's right edge to the left");
    const wxRect narrowed = mainRect();
    drag(wxPoint(narrowed.x + narrowed.width / 2, narrowed.GetBottom()),
         wxPoint(narrowed.x + narrowed.width / 2, std::max(0, narrowed.y + 150)), "drag the main window's bottom edge up");
    sizes.after = mainRect();
    return sizes;
}

void Crawler::MakeMainWindowLeast() {
    m_path.push_back("the main window as small as it goes");
    // Each drag as a user drags the thin frame: the press, the moves and the
    // release, the toolkit taking each before the next.
    const MainWindowResized sizes = MakeMainWindowAsSmallAsItGoes(
        [this](const wxPoint& at, const std::string& step, wxWindow* target) {
            SendClick(at, step, target);
            WaitQuiet();
        },
        [this](const wxPoint& from, const wxPoint& to, const std::string& step) {
            Input().MoveTo(from.x, from.y);
            Note("  " + step + ": the pointer is on " + Utf8(OnUi<wxString>([] { return NameUnderPointer(); })));
            Send(step, [&] { PacedDrag(from, to); });
            WaitQuiet();
        });
    const wxRect &before = sizes.before, &least = sizes.after;
    Note("  the main window: " + std::to_string(before.width) + "x" + std::to_string(before.height) + " made " +
         std::to_string(least.width) + "x" + std::to_string(least.height));
    if (least.width != 800 || least.height != 600)
        Gap("main window's least size: " + std::to_string(least.width) + "x" + std::to_string(least.height),
            "its edges dragged far past it leave it " + std::to_string(least.width) + "x" +
                std::to_string(least.height) + ", not 800x600 (from " + std::to_string(before.width) + "x" +
                std::to_string(before.height) + ")");
    CheckPlacement(least, "window", "the main window");
    Reach("main window at its least size", true);
    m_path.pop_back();
}

void Crawler::PressInLeastWindow(int view) {
    if (view != IDB_DEVICE_QUICK && view != IDB_DEVICE_PARAMETERS && view != IDB_DEVICE_LIBRARY) return;
    const std::string where = "view " + std::to_string(view) + " at the least size";
    // The strips, the image toolbar and the library's view as the view shows them:
    // cut or covered controls and captions that do not fit are gaps.
    CheckTexts(where);
    if (view != IDB_DEVICE_PARAMETERS) return;
    // Save to device and the image toolbar's buttons: a user must reach each in the
    // smallest window too. A button that brings out its partner in its place (play
    // its stop, fold its unfold) has the partner pressed in the same unit, which
    // gives the toolbar back as it was.
    auto shown = [](const Control& c) {
        return OnUi<bool>([&] { return Alive(c.window) && c.window->IsShownOnScreen() && c.window->IsEnabled(); });
    };
    auto wanted = [](const Control& c) {
        auto* strip = dynamic_cast<CSkinButton*>(c.window);
        return (strip && strip->GetButtonId() == CDeviceMainDlg::ID_SAVE_DEVICE) ||
               dynamic_cast<CPlayButton*>(c.window) != nullptr;
    };
    auto nameOf = [](const Control& c) {
        return Utf8(c.className) + " " + std::to_string(c.id) + (c.label.empty() ? std::string() : " \"" + Utf8(c.label) + "\"");
    };
    auto press = [&](Control b) {
        b.rect = OnUi<wxRect>([&] { return Alive(b.window) ? VisibleScreenRect(b.window) : wxRect(); });
        if (b.rect.IsEmpty()) return;
        const std::string name = nameOf(b);
        m_path.push_back(name);
        Press(b.Centre(), name, "configuration window / " + Utf8(b.className) + " " + std::to_string(b.id), true, b.window);
        wxWindow* const button = b.window;
        const Reopen again = [this, button, name] {
            const wxRect r = OnUi<wxRect>([&] {
                return Alive(button) && button->IsShownOnScreen() ? VisibleScreenRect(button) : wxRect();
            });
            if (!r.IsEmpty()) SendClick(wxPoint(r.x + r.width / 2, r.y + r.height / 2), name, button);
        };
        AfterPress(again, name, nullptr, 0);
        NotePageChange();
        m_path.pop_back();
    };
    const std::map<int, int> partners = {{CImageControlPlayDlg::ID_PLAY, CImageControlPlayDlg::ID_STOP},
                                         {CImageControlPlayDlg::ID_FOLD, CImageControlPlayDlg::ID_UNFOLD}};
    for (const Control& b : StripControls(wxT("button"))) {
        if (!OnUi<bool>([&] { return Alive(b.window) && wanted(b); }) || !shown(b)) continue;
        const std::string name = nameOf(b);
        if (!m_stripsDone.insert(Utf8(b.className) + " " + std::to_string(b.id) + " " + Utf8(b.label)).second) continue;
        if (!Owns("strip " + name)) continue;
        InUnit unit(*this);
        press(b);
        const auto partner = partners.find(b.id);
        auto isToolbarButton = [](const Control& c) {
            return OnUi<bool>([&] { return Alive(c.window) && dynamic_cast<CPlayButton*>(c.window) != nullptr; });
        };
        if (partner == partners.end() || !isToolbarButton(b)) continue;
        Control other;
        for (const Control& c : StripControls(wxT("button")))
            if (c.id == partner->second && isToolbarButton(c)) other = c;
        if (!other.window || !shown(other)) {
            Gap("image toolbar button without its partner: " + name,
                where + ": pressed, it does not bring out the button " + std::to_string(partner->second) + " in its place");
            continue;
        }
        m_stripsDone.insert(Utf8(other.className) + " " + std::to_string(other.id) + " " + Utf8(other.label));
        press(other);
    }
}

bool Crawler::DragSlider(wxWindow* scroller, int orient, int by, const std::string& step) {
    // The slider pressed in its middle and dragged as a hand drags it (the press,
    // the moves and the release, each taken in turn) by what moves the content
    // `by` pixels: the free part of the trough stands for the range beyond a page.
    struct Seen {
        bool ok = false;
        ScrollSlider slider;
        BarRange range;
    };
    const Seen seen = OnUi<Seen>([&] {
        Seen s;
        if (!Alive(scroller)) return s;
        s.ok = DrawnScrollBar(scroller, orient, nullptr, &s.slider);
        s.range = ScrollRangeOf(scroller, orient);
        return s;
    });
    if (!seen.ok) return false;
    const bool across = orient == wxHORIZONTAL;
    const int freeTrough = seen.slider.troughLength - seen.slider.sliderLength;
    const int beyond = seen.range.range - seen.range.page;
    if (freeTrough <= 0 || beyond <= 0) return false;
    int pixels = static_cast<int>(std::lround(double(by) * freeTrough / beyond));
    if (pixels == 0) pixels = by > 0 ? 1 : -1;
    const int middle = seen.slider.sliderStart + seen.slider.sliderLength / 2;
    const wxPoint from = across ? wxPoint(middle, seen.slider.across) : wxPoint(seen.slider.across, middle);
    const wxPoint to = from + (across ? wxPoint(pixels, 0) : wxPoint(0, pixels));
    Note("  " + step + ": the slider dragged from " + std::to_string(from.x) + "," + std::to_string(from.y) + " by " +
         std::to_string(pixels) + " px (at " + std::to_string(seen.range.position) + " of " +
         std::to_string(seen.range.range) + ", a page " + std::to_string(seen.range.page) + ")");
    Input().MoveTo(from.x, from.y);
    // The press goes where the toolkit has the pointer: a bar just shown again (its
    // page shown anew) takes it once the toolkit has it under the pointer.
    if (!Poll([&] { return Alive(scroller) && BarUnderPointer(scroller, orient); }, 10000))
        Note("  the toolkit does not have the bar under the pointer: " +
             Utf8(OnUi<wxString>([] { return NameUnderPointer(); })));
    Send(step, [&] { PacedDrag(from, to, 4); });
    Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
    WaitQuiet();
    return true;
}

bool Crawler::BringNavigationItemIntoView(const std::set<std::string>& visited) {
    // A tile or tab that the page's edge cuts off (a pane narrower or lower than its
    // page) is brought in as a user brings it: by the page's scroll bars, dragged
    // until it shows whole.
    struct Move {
        wxWindow* page = nullptr;
        int orient = 0;
        int by = 0;  // pixels of content
    };
    struct Target {
        std::string name;
        std::vector<Move> moves;
    };
    // The first item not visited that a page's bars must bring in (or, by name, that
    // item), with the moves that bring it.
    auto find = [&](const std::string& wanted) {
        return OnUi<Target>([&] {
            Target found;
            CDeviceMainDlg* device = ShownDeviceWindow();
            if (!device) return found;
            std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                if (!found.name.empty() || !w->IsShownOnScreen()) return;
                std::vector<std::pair<wxString, wxRect>> items;  // key, rectangle in the window
                if (auto* panel = dynamic_cast<CPanel1D2DStatic*>(w)) {
                    for (const auto& item : panel->List().Items())
                        if (!item->m_rect.IsEmpty())
                            items.push_back({wxT("switch panel item:") + item->m_caption,
                                             wxRect(item->m_rect.left, item->m_rect.top, item->m_rect.Width(),
                                                    item->m_rect.Height())});
                } else if (auto* tabs = dynamic_cast<CTabNodeStatic*>(w)) {
                    for (const auto& tab : tabs->List().m_nodes)
                        if (tab->IsShown() && !tab->m_rect.IsEmpty())
                            items.push_back({wxT("navigation tab:") + tab->m_caption,
                                             wxRect(tab->m_rect.left, tab->m_rect.top, tab->m_rect.Width(),
                                                    tab->m_rect.Height())});
                }
                const wxRect visible = VisibleScreenRect(w);
                for (const auto& [key, local] : items) {
                    const std::string name = Utf8(key);
                    if (wanted.empty() ? visited.count(name) || m_itemsScrolledTo.count(name) : name != wanted) continue;
                    const wxRect r(w->ClientToScreen(local.GetTopLeft()), local.GetSize());
                    if (visible.Contains(r)) {
                        if (!wanted.empty()) found.name = name;
                        continue;
                    }
                    CPageDlg* page = nullptr;
                    for (wxWindow* p = w->GetParent(); p && !page && !p->IsTopLevel(); p = p->GetParent())
                        page = dynamic_cast<CPageDlg*>(p);
                    if (!page) continue;
                    const wxRect client(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
                    for (const int orient : {wxHORIZONTAL, wxVERTICAL}) {
                        const bool across = orient == wxHORIZONTAL;
                        const int r0 = across ? r.x : r.y, r1 = across ? r.GetRight() : r.GetBottom();
                        const int c0 = across ? client.x : client.y, c1 = across ? client.GetRight() : client.GetBottom();
                        const int by = r1 > c1 ? r1 - c1 + 2 : r0 < c0 ? r0 - c0 - 2 : 0;
                        if (by != 0 && DrawnScrollBar(page, orient)) found.moves.push_back({page, orient, by});
                    }
                    if (!found.moves.empty() || !wanted.empty()) {
                        found.name = name;
                        return;
                    }
                }
                for (wxWindow* c : w->GetChildren())
                    if (!c->IsTopLevel()) look(c);
            };
            look(device);
            return found;
        });
    };
    Target t = find(std::string());
    if (t.moves.empty()) return false;
    const std::string name = t.name;
    m_itemsScrolledTo.insert(name);
    // A round may fall a pixel short; each drags by what is still missing.
    for (int round = 0; round < 3 && !t.moves.empty(); ++round) {
        for (const Move& m : t.moves)
            DragSlider(m.page, m.orient, m.by, "the page's scroll bar, to bring " + name + " into view");
        t = find(name);
    }
    return true;
}

void Crawler::CheckRowsInReach(const std::string& where) {
    struct Cut {
        std::string detail;
        int windows = 0;
    };
    struct Bar {
        std::string key;
        ScrollReach reach;
        wxWindow* sample = nullptr;  // the row furthest that way: the bar's end must bring it in
        int extent = 0;
    };
    struct Found {
        std::map<std::string, Cut> cut;
        std::vector<Bar> bars;
        std::set<std::string> pages;
    };
    const Found found = OnUi<Found>([&] {
        Found f;
        std::vector<wxWindow*> fronts = FrontWindows();
        if (fronts.empty() || MenuExPopupFromWindow(fronts.front()) || NativeDialogShown()) return f;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (!w->IsShownOnScreen()) return;
            if (IsRowWindow(w) && w->GetSize().x > 0 && w->GetSize().y > 0) {
                // The page the row belongs to, by its name in the page file.
                std::string page;
                for (wxWindow* p = w->GetParent(); p && page.empty() && !p->IsTopLevel(); p = p->GetParent())
                    if (auto* dlg = dynamic_cast<CPageDlg*>(p); dlg && dlg->GetPageDescription())
                        page = Utf8(dlg->GetPageDescription()->m_name);
                if (page.empty()) page = PlainName(w->GetParent());
                f.pages.insert(page);
                const ReachInView reach = ReachOf(w);
                if (!reach.reachable) {
                    Cut& cut = f.cut["row cut by its pane's edge: " + page + " in " + PlainName(wxGetTopLevelParent(w))];
                    if (cut.windows++ == 0) {
                        const wxRect whole = w->GetScreenRect(), shown = VisibleScreenRect(w);
                        cut.detail = Utf8(NameOf(w)).substr(0, 80) + " shown " + std::to_string(shown.width) + "x" +
                                     std::to_string(shown.height) + " of " + std::to_string(whole.width) + "x" +
                                     std::to_string(whole.height) + ", cut at its " + reach.side + " by " + reach.cutBy +
                                     " (" + reach.where + ") with no drawn scroll bar to bring it in";
                    }
                } else if (wxGetTopLevelParent(w) == fronts.front()) {
                    for (const ScrollReach& bar : reach.bars) {
                        const std::string key =
                            page + (bar.orient == wxHORIZONTAL ? " across" : " down") + (bar.further ? "" : " back");
                        if (m_barsTried.count(key)) continue;
                        const wxRect r = w->GetScreenRect();
                        const int extent = bar.orient == wxHORIZONTAL ? (bar.further ? r.GetRight() : -r.x)
                                                                      : (bar.further ? r.GetBottom() : -r.y);
                        auto known = std::find_if(f.bars.begin(), f.bars.end(), [&](const Bar& b) { return b.key == key; });
                        if (known == f.bars.end()) f.bars.push_back({key, bar, w, extent});
                        else if (extent > known->extent) *known = {key, bar, w, extent};
                    }
                }
            }
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) walk(c);
        };
        for (wxWindow* w : fronts) walk(w);
        return f;
    }, "the rows in reach");
    m_rowPagesJudged.insert(found.pages.begin(), found.pages.end());
    for (const auto& [id, cut] : found.cut)
        Gap(id, where + ": " + cut.detail + (cut.windows > 1 ? " (" + std::to_string(cut.windows) + " windows of rows)" : ""));
    // Each bar that brings a row in is scrolled once, its slider dragged as a user
    // drags it to the bar's end: the rows must move as far as the bar did.
    for (const Bar& b : found.bars) {
        if (!m_barsTried.insert(b.key).second || !ProgramRunning()) continue;
        struct BarSeen {
            bool ok = false;
            wxRect bar;
            BarRange range;
            wxPoint sample;
            wxRect sampleRect, client;
        };
        auto read = [&] {
            return OnUi<BarSeen>([&] {
                BarSeen s;
                if (!Alive(b.reach.scroller) || !Alive(b.sample) || !b.sample->IsShownOnScreen()) return s;
                s.ok = DrawnScrollBar(b.reach.scroller, b.reach.orient, &s.bar);
                s.range = ScrollRangeOf(b.reach.scroller, b.reach.orient);
                s.sample = b.sample->GetScreenPosition();
                s.sampleRect = b.sample->GetScreenRect();
                s.client = wxRect(b.reach.scroller->ClientToScreen(wxPoint(0, 0)), b.reach.scroller->GetClientSize());
                return s;
            });
        };
        // To the bar's end (or its start) whatever its range: a drag as long as the range.
        auto dragSlider = [&](const BarSeen& seen, bool further, const std::string& step) {
            DragSlider(b.reach.scroller, b.reach.orient, further ? seen.range.range : -seen.range.range, step);
        };
        const bool across = b.reach.orient == wxHORIZONTAL;
        const BarSeen was = read();
        if (!was.ok) continue;
        const std::string step = "the scroll bar of " + b.key + " towards the cut row";
        dragSlider(was, b.reach.further, step);
        const BarSeen now = read();
        if (!now.ok) continue;
        const int barMoved = now.range.position - was.range.position;
        const int rowsMoved = across ? now.sample.x - was.sample.x : now.sample.y - was.sample.y;
        // At the bar's end a row of the content's last page shows whole (when it
        // fits at all): the bar reaches the content's end.
        const int r0 = across ? now.sampleRect.x : now.sampleRect.y;
        const int r1 = r0 + (across ? now.sampleRect.width : now.sampleRect.height);
        const int c0 = across ? now.client.x : now.client.y;
        const int c1 = c0 + (across ? now.client.width : now.client.height);
        const int wasStart = (across ? was.sampleRect.x - was.client.x : was.sampleRect.y - was.client.y) + was.range.position;
        const bool inLastPage = b.reach.further && wasStart >= was.range.range - (c1 - c0) - 1;
        if (barMoved == 0)
            Gap("scroll bar that does not scroll: " + b.key,
                where + ": " + step + " left it at " + std::to_string(was.range.position));
        else if (std::abs(rowsMoved + barMoved) > 1)
            Gap("scroll bar that does not move the rows: " + b.key,
                where + ": " + step + " moved the bar by " + std::to_string(barMoved) + " px and the rows by " +
                    std::to_string(-rowsMoved) + " px");
        else if (inLastPage && r1 - r0 <= c1 - c0 && (r0 < c0 - 1 || r1 > c1 + 1))
            Gap("scroll bar that stops short of the rows: " + b.key,
                where + ": " + step + " stopped at " + std::to_string(now.range.position) + " with " +
                    Utf8(OnUi<wxString>([&] { return Alive(b.sample) ? NameOf(b.sample) : wxString(); })).substr(0, 60) +
                    " from " + std::to_string(r0 - c0) + " to " + std::to_string(r1 - c0) + " of " +
                    std::to_string(c1 - c0));
        // Back to the bar's start, where the crawl's next steps expect the rows.
        if (now.range.position != 0) dragSlider(now, false, "the scroll bar of " + b.key + " back to its start");
    }
}

}  // namespace journey
