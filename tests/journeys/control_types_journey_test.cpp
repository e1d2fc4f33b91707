// Every kind of setting row the program registers shows on some page of some
// device: the handheld scanner, the RFID reader, the fixed reader and the OCR
// reader attached at once, each configuration window opened from the home page in
// turn, and the pages that hold kinds not yet seen reached through the title
// column, their tabs and switch panels, and scrolled with the wheel.
#include "Journey.h"
#include "ConfigWindowSteps.h"
#include "JourneySteps.h"

#include "common/TestEnvironment.h"
#include "description/GroupNameXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "controls/Enable1D2DControl.h"
#include "controls/FocusControls.h"
#include "controls/GroupControls.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace journey {
namespace {

// The kinds the program's libraries register, as their sources name them.
std::set<std::string> RegisteredKinds() {
    std::set<std::string> kinds;
    const std::regex registration(R"re(RegisterControlType\(\s*wxT\("([^"]+)"\))re");
    const fs::path root = testenv::SourceDir();
    for (const auto& folder : fs::directory_iterator(root)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory() || name == "tests" || name == "bench" || name.rfind("build", 0) == 0 || name[0] == '.')
            continue;
        for (const auto& file : fs::recursive_directory_iterator(folder.path())) {
            if (file.path().extension() != ".cpp") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator m(source.begin(), source.end(), registration), end; m != end; ++m)
                kinds.insert((*m)[1]);
        }
    }
    return kinds;
}

bool Shown(wxWindow* window) { return window && window->IsShownOnScreen() && !VisibleScreenRect(window).IsEmpty(); }

// Whether one of a row's windows shows: its label and value window, and for the
// kinds that make several, their option buttons, frame, editor or panel.
bool RowShown(CControlBase* row) {
    if (!row) return false;
    if (Shown(row->GetValueWindow()) || Shown(row->GetLabel())) return true;
    if (auto* options = dynamic_cast<COptionGroupControl*>(row)) {
        for (size_t i = 0; i < options->GetButtonCount(); ++i)
            if (Shown(options->GetButton(i))) return true;
        if (auto* checks = dynamic_cast<CGroupCheckControl*>(row); checks && Shown(checks->GetFrame())) return true;
    }
    if (auto* focus = dynamic_cast<CEditFocusControl*>(row)) return Shown(focus->GetDialog());
    if (auto* enable = dynamic_cast<C1D2DEnableControl*>(row)) return Shown(enable->GetPanel());
    return false;
}

// The kinds of the rows of a page description and of its tab pages.
void KindsOf(const CPageXmlInfo* page, std::set<std::string>& kinds) {
    if (!page) return;
    std::function<void(const CGroupNameXmlInfo*)> group = [&](const CGroupNameXmlInfo* g) {
        kinds.insert("GROUPNAME");
        for (const CCmdNameXmlInfo* item : g->m_items) {
            kinds.insert(Utf8(item->m_controlType));
            if (item->m_nestedGroup) group(item->m_nestedGroup);
        }
        for (const CPageXmlInfo* tab : g->m_tabPages) KindsOf(tab, kinds);
    };
    for (const CGroupNameXmlInfo* g : page->m_groups) group(g);
}

// The simulated RFID reader's serial number.
const wchar_t* const kRfidReader = L"SIMRF0001";

class ControlKinds : public DeviceJourney {
protected:
    std::set<std::string> m_seen;
    std::set<std::string> m_registered;

    std::vector<std::string> Missing() const {
        std::vector<std::string> missing;
        for (const std::string& kind : m_registered)
            if (!m_seen.count(kind)) missing.push_back(kind);
        return missing;
    }

    // The kinds whose rows show a window on the shown pages of the configuration window.
    void NoteShownRows() {
        const auto shown = OnUi<std::set<std::string>>([] {
            std::set<std::string> kinds;
            CDeviceMainDlg* w = ShownDeviceWindow();
            if (!w) return kinds;
            std::function<void(const CGroupNameXmlInfo*)> group = [&](const CGroupNameXmlInfo* g) {
                if (auto* title = dynamic_cast<CControlBase*>(g->m_titleControl);
                    title && (Shown(title->GetValueWindow()) || Shown(title->GetLabel())))
                    kinds.insert("GROUPNAME");
                for (const CCmdNameXmlInfo* item : g->m_items) {
                    auto* row = dynamic_cast<CControlBase*>(item->m_control);
                    const std::string kind = Utf8(row && !row->GetTypeKey().empty() ? row->GetTypeKey() : item->m_controlType);
                    if (RowShown(row)) kinds.insert(kind);
                    if (!item->m_nestedGroup) continue;
                    // An assembly shows as its parts.
                    std::set<std::string> parts;
                    std::swap(parts, kinds);
                    group(item->m_nestedGroup);
                    const bool partShown = std::any_of(kinds.begin(), kinds.end(), [](const std::string& k) { return k != "GROUPNAME"; });
                    kinds.insert(parts.begin(), parts.end());
                    if (partShown) kinds.insert(kind);
                }
            };
            std::function<void(wxWindow*)> pages = [&](wxWindow* at) {
                if (!at->IsShownOnScreen()) return;
                if (auto* page = dynamic_cast<CPageDlg*>(at); page && page->GetPageDescription())
                    for (const CGroupNameXmlInfo* g : page->GetPageDescription()->m_groups) group(g);
                for (wxWindow* child : at->GetChildren()) pages(child);
            };
            pages(w);
            return kinds;
        });
        m_seen.insert(shown.begin(), shown.end());
    }

    // The shown settings page from its top to its bottom, turned down with the wheel.
    void ScrollThroughPage() {
        struct PageAt {
            wxRect rect;
            int position = -1;
        };
        auto current = [this] {
            return OnUi<PageAt>([] {
                CDeviceMainDlg* w = ShownDeviceWindow();
                CPageDlg* page = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
                return page ? PageAt{VisibleScreenRect(page), page->GetScrollPosition()} : PageAt();
            });
        };
        NoteShownRows();
        for (int step = 0; step < 200; ++step) {
            const PageAt before = current();
            if (before.rect.IsEmpty()) return;
            // A turn moves the page a line: each time as many turns as keep a quarter
            // of what showed in view, so that every row shows at some step. Beside
            // the rows' value column, where no row takes the wheel for itself.
            const int turns = std::max(1, before.rect.height * 3 / 4 / CPageDlg::kLineStep);
            Wheel(wxPoint(before.rect.x + 8, before.rect.y + before.rect.height / 2), false, turns);
            NoteShownRows();
            if (current().position == before.position) return;
        }
    }

    // Its tabs and switch panel items, each chosen in turn, and scrolled through.
    void VisitInnerNavigation() {
        std::set<std::string> done;
        for (int round = 0; round < 40; ++round) {
            const ShownItem next = OnUi<ShownItem>([&] {
                ShownItem n;
                CDeviceMainDlg* w = ShownDeviceWindow();
                if (!w || !w->RightPane()) return n;
                std::function<void(wxWindow*)> look = [&](wxWindow* at) {
                    if (!n.rect.IsEmpty() || !at->IsShownOnScreen()) return;
                    if (dynamic_cast<CTabNodeStatic*>(at) || dynamic_cast<CPanel1D2DStatic*>(at))
                        for (const ShownItem& item : ItemsOf(at))
                            if (!done.count(Utf8(item.kind + item.text)) && n.rect.IsEmpty()) n = item;
                    for (wxWindow* child : at->GetChildren()) look(child);
                };
                look(w->RightPane());
                return n;
            });
            if (next.rect.IsEmpty()) return;
            done.insert(Utf8(next.kind + next.text));
            // A switch panel item is chosen by its caption, left of its switch.
            const wxPoint at = next.kind == wxT("switch panel item")
                                   ? wxPoint(next.rect.x + 20, next.rect.y + next.rect.height / 2)
                                   : wxPoint(next.rect.x + next.rect.width / 2, next.rect.y + next.rect.height / 2);
            ClickAtPoint(at, Utf8(next.kind) + " \"" + Utf8(next.text) + "\"");
            ScrollThroughPage();
        }
    }

    // The title column's nodes whose pages hold kinds not seen yet, each chosen
    // (its parent opened first when it stands below one).
    void VisitPagesWithUnseenKinds() {
        std::set<std::string> visited;
        for (int round = 0; round < 60 && !Missing().empty(); ++round) {
            struct Next {
                ShownItem item;
                std::string key;
            };
            const std::set<std::string> seen = m_seen;
            const Next next = OnUi<Next>([&] {
                Next n;
                CDeviceMainDlg* w = ShownDeviceWindow();
                CCfgTitlePanelStatic* column = w && w->LeftPane() ? w->LeftPane()->TitlePanel() : nullptr;
                if (!column) return n;
                const std::vector<ShownItem> shown = ItemsOf(column);
                auto find = [&](const wxString& caption, const wxString& kind) {
                    for (const ShownItem& item : shown)
                        if (item.kind == kind && item.text == caption) return item;
                    return ShownItem();
                };
                std::function<bool(const std::vector<std::unique_ptr<CCfgTitlePanelInfo>>&, CCfgTitlePanelInfo*)> walk =
                    [&](const std::vector<std::unique_ptr<CCfgTitlePanelInfo>>& nodes, CCfgTitlePanelInfo* parent) {
                        for (const auto& node : nodes) {
                            const std::string key = Utf8(node->m_key + wxT("/") + node->m_caption);
                            std::set<std::string> kinds;
                            if (node->m_page) KindsOf(node->m_page->m_page, kinds);
                            bool unseen = false;
                            for (const std::string& k : kinds) unseen = unseen || !seen.count(k);
                            if (node->m_page && unseen && !visited.count(key)) {
                                n.item = find(node->m_caption, wxT("navigation node"));
                                if (n.item.rect.IsEmpty() && parent)
                                    n.item = find(parent->m_caption, wxT("navigation expander"));
                                else
                                    n.key = key;
                                if (!n.item.rect.IsEmpty()) return true;
                            }
                            if (walk(node->m_children, node.get())) return true;
                        }
                        return false;
                    };
                walk(column->List().m_nodes, nullptr);
                return n;
            });
            if (next.item.rect.IsEmpty()) return;
            if (!next.key.empty()) visited.insert(next.key);
            ClickAtPoint(wxPoint(next.item.rect.x + next.item.rect.width / 2, next.item.rect.y + next.item.rect.height / 2),
                         Utf8(next.item.kind) + " \"" + Utf8(next.item.text) + "\"");
            if (next.key.empty()) continue;  // a parent opened
            ScrollThroughPage();
            VisitInnerNavigation();
        }
    }

    // The device of that serial number on the home page's list, its configuration
    // window by the home page's 参数配置 (1355) or 快速配置 (1356).
    void OpenDevice(const wxString& serial, int view = 1355) {
        ChooseDevice(serial);
        if (HasFatalFailure()) return;
        if (view != 1355 && serial == kRfidReader) return;  // an RFID reader offers no quick view
        ClickId(view);
        ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the configuration window", 60000));
        EXPECT_EQ(Utf8(OnUi<wxString>([] { return ShownDeviceWindow()->Command().GetDeviceSerialNumber(); })),
                  Utf8(serial));
        if (view != 1355) return;
        ASSERT_TRUE(WaitFor(
            [] {
                CDeviceMainDlg* w = ShownDeviceWindow();
                CCfgTitlePanelStatic* column = w && w->LeftPane() ? w->LeftPane()->TitlePanel() : nullptr;
                return column && !ItemsOf(column).empty();
            },
            "the configuration window's title column", 60000));
    }
    void GoHome() {
        ClickId(IDB_HOME);
        ASSERT_TRUE(WaitFor([] { return journey::HomePageBack(); }, "the home page"));
    }
};

TEST_F(ControlKinds, EveryRegisteredKindShowsOnAPageOfSomeDevice) {
    m_registered = RegisteredKinds();
    ASSERT_GT(m_registered.size(), 60u) << "the registrations in the sources";
    Start({.serialScanner = true, .rfidReader = true, .fixedReader = true, .ocrReader = true});
    // The fixed reader first: most of the rarer kinds stand on its pages.
    const wchar_t* const devices[] = {L"SIMFX0001", kRfidReader, L"SIMOC0001", L"SIM0001"};
    for (const wchar_t* serial : devices) {
        if (Missing().empty()) break;
        SCOPED_TRACE(Utf8(serial));
        OpenDevice(serial);
        if (HasFatalFailure()) return;
        VisitPagesWithUnseenKinds();
        GoHome();
        if (HasFatalFailure()) return;
        // The quick view, where a device that has them shows its code switches.
        if (Missing().empty()) continue;
        OpenDevice(serial, 1356);
        if (HasFatalFailure()) return;
        if (!OnUi<bool>([] { return ShownDeviceWindow() != nullptr; })) continue;
        WaitFor(
            [] {
                CDeviceMainDlg* w = ShownDeviceWindow();
                return w && FindWindowWhere([](wxWindow* p) { return dynamic_cast<CPageDlg*>(p) != nullptr; }, {w}).found;
            },
            "a page of the quick view");
        NoteShownRows();
        VisitInnerNavigation();
        GoHome();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Missing(), std::vector<std::string>{}) << "registered kinds no page showed";
    Note("kinds seen: " + std::to_string(m_seen.size()));
}

}  // namespace
}  // namespace journey
