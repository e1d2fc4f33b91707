// What a user meets first, judged as it shows: the home page with the networked
// reader chosen, whose five action buttons must all be in the window at every size
// of it, and every model the shipped catalogue offers offline, each opened from the
// home page's offline list with its pages and the dialogs their buttons open. The
// windows these crawls reach are judged (texts cut, covered or not in the language,
// controls out of reach, pictures missing) and closed; what their controls do is
// left to the full crawls.
#include "Crawl.h"
#include "JourneySteps.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "devices/HomePageDlg.h"
#include "devices/TreeCtrlEx.h"
#include "devices/TreeCtrlNodeInfo.h"
#include "devicewindow/DeviceMainDlg.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace journey {
namespace {

CHomePageDlg* Home() {
    CVendrixDlg* main = ProgramWindow();
    return main && main->HomePlaceholder() ? dynamic_cast<CHomePageDlg*>(main->HomePlaceholder()->m_content) : nullptr;
}

// The home page's items of the device tree (user-interface thread).
std::vector<ShownItem> TreeItems() {
    CHomePageDlg* home = Home();
    return home && !home->RefreshRunning() && !home->RebuildPending() ? ItemsOf(home->Tree()) : std::vector<ShownItem>();
}

wxString FirstLine(const wxString& caption) { return caption.BeforeFirst('\n').BeforeFirst('\r'); }

// Whether the home page's list draws the row (or the expander) of the offline node
// whose caption's first line is `first` whole from its top to its bottom, where a
// click on it is the list's (user-interface thread).
bool WholeInList(const wxString& first, bool expander) {
    CHomePageDlg* home = Home();
    if (!home) return false;
    CTreeCtrlEx* tree = home->Tree();
    const wxRect shown = VisibleScreenRect(tree);
    bool whole = false;
    std::function<void(const TreeNodeList&)> walk = [&](const TreeNodeList& list) {
        for (const auto& node : list) {
            const wxRect r = expander ? node->expanderRect : node->rowRect;
            const wxRect onScreen(tree->ClientToScreen(r.GetTopLeft()), r.GetSize());
            if (FirstLine(node->text) == first && !r.IsEmpty())
                whole = whole || (onScreen.y >= shown.y && onScreen.GetBottom() <= shown.GetBottom());
            if (node->expanded) walk(node->children);
        }
    };
    walk(tree->Content().Offline());
    return whole;
}

// Whether the offline node whose caption's first line is `first` is open and the
// list has drawn the rows it holds since, or they lie below its bottom, where it
// draws none (user-interface thread).
bool OpenedAndDrawn(const wxString& first) {
    CHomePageDlg* home = Home();
    if (!home) return false;
    const int height = home->Tree()->GetClientSize().y;
    bool drawn = false;
    std::function<void(const TreeNodeList&)> walk = [&](const TreeNodeList& list) {
        for (const auto& node : list) {
            if (FirstLine(node->text) == first && node->expanded)
                drawn = drawn || node->children.empty() || !node->children.front()->rowRect.IsEmpty() ||
                        node->rowRect.GetBottom() + node->rowRect.height >= height;
            walk(node->children);
        }
    };
    walk(home->Tree()->Content().Offline());
    return drawn;
}

std::string Size(const wxRect& r) { return std::to_string(r.width) + "x" + std::to_string(r.height); }

}  // namespace

bool Crawler::JudgeOnly() const {
    const CrawlVariant& v = GetParam();
    return v.catalogue || (v.home && v.device == CrawlDevice::NetworkReader);
}

// ---------------------------------------------------------------- the home page's actions

void Crawler::CrawlHomeActions() {
    const CrawlVariant& v = GetParam();
    const wxString reader = CrawlDeviceNode(CrawlDevice::NetworkReader);
    if (v.leastSize) MakeMainWindowLeast();
    auto choose = [&] {
        Send("the networked reader in the tree", [&] { ChooseDevice(reader); });
        WaitQuiet();
    };
    choose();
    m_path.push_back("\"" + Utf8(reader) + "\"");
    Reach("home page with the networked reader chosen", true);
    CheckLists("home page");
    if (Owns("home page")) {
        InUnit unit(*this);
        CheckTexts("home page");
        CheckPlacement(OnUi<wxRect>([] { return ProgramWindow() ? ProgramWindow()->GetScreenRect() : wxRect(); }),
                       "window", "the main window");
    }
    // A networked reader brings every action: each a unit, its button whole in the
    // page (a button cut by the page's edge is the text fit's finding; one wholly
    // beyond it is none a user can reach), pressed, and what it opens judged.
    static const int actions[] = {CHomePageDlg::IDC_QUICK, CHomePageDlg::IDC_PARAMETERS, CHomePageDlg::IDC_EDIT_GROUPS,
                                  CHomePageDlg::IDC_NETWORK, CHomePageDlg::IDC_UPGRADE};
    for (const int id : actions) {
        if (!Owns("home action " + std::to_string(id))) continue;
        InUnit unit(*this);
        // What an action before opened sent the user home, whose list was refreshed.
        choose();
        struct Button {
            wxWindow* window = nullptr;
            bool shown = false;
            wxString label;
            wxRect whole, visible, page;
        };
        const Button b = OnUi<Button>([id] {
            Button out;
            CHomePageDlg* home = Home();
            wxWindow* w = home ? static_cast<wxWindow*>(home->ActionButton(id)) : nullptr;
            if (!w) return out;
            out.window = w;
            out.shown = w->IsShown();
            out.label = Plain(w->GetLabel());
            out.whole = w->GetScreenRect();
            out.visible = VisibleScreenRect(w);
            out.page = VisibleScreenRect(home);
            return out;
        });
        const std::string name = "action button " + std::to_string(id) + " \"" + Utf8(b.label) + "\"";
        if (!b.shown) {
            Gap("home action not shown for the networked reader: " + std::to_string(id),
                "the home page with " + Utf8(reader) + " chosen does not show its button");
            continue;
        }
        if (b.visible.IsEmpty()) {
            Gap("home action button beyond the window: " + std::to_string(id) + " \"" + Utf8(b.label) + "\"",
                "at " + std::to_string(b.whole.x) + "," + std::to_string(b.whole.y) + " " + Size(b.whole) +
                    ", the home page shows " + std::to_string(b.page.x) + "," + std::to_string(b.page.y) + " " +
                    Size(b.page));
            continue;
        }
        m_path.push_back(name);
        Press(b.visible.GetPosition() + wxSize(b.visible.width / 2, b.visible.height / 2), name,
              "home action " + std::to_string(id), true, b.window);
        AfterPress(Reopen(), name, nullptr, 0);
        if (id == CHomePageDlg::IDC_QUICK || id == CHomePageDlg::IDC_PARAMETERS) {
            // The reader's configuration window, as it first shows.
            WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the networked reader's configuration window", 60000);
            WaitQuiet();
            Reach("configuration window of the networked reader from " + name, true);
            CheckTexts("configuration window from " + name);
            ReturnToBase();
        } else {
            // The group editor's page: judged, then home.
            NotePageChange();
        }
        m_path.pop_back();
    }
    m_path.pop_back();
}

// ---------------------------------------------------------------- the catalogue

bool Crawler::ChooseOfflineModel(const CatalogueModel& model) {
    const wxString root = m_texts->Text(wxT("ID_STRING_OFFLINE"), wxT("离线设备"));
    // Each round opens what stands between the list and the model (the offline
    // root, then the model's kind), or turns the wheel over the list when the
    // model lies below its shown part.
    int turns = 0;
    for (int round = 0; round < 10; ++round) {
        std::vector<ShownItem> items;
        Poll([&] { return !(items = OnUi<std::vector<ShownItem>>(TreeItems)).empty(); }, 30000);
        const ShownItem* node = nullptr;
        const ShownItem* kind = nullptr;
        const ShownItem* offline = nullptr;
        for (const ShownItem& item : items) {
            const wxString first = FirstLine(item.text);
            if (item.kind == wxT("device tree node") && first == model.name) node = &item;
            if (item.kind == wxT("device tree expander") && first == model.category) kind = &item;
            if (item.kind == wxT("device tree expander") && first == root) offline = &item;
        }
        if (node && OnUi<bool>([&] { return WholeInList(model.name, false); })) {
            Send("offline model \"" + Utf8(model.name) + "\"",
                 [&] { ClickHomeTreeItem(model.name, wxT("device tree node"), 1, TreeNodes::OfflineModels); });
            WaitQuiet();
            return OnUi<bool>([&] {
                CHomePageDlg* home = Home();
                const CTreeCtrlNodeInfo* chosen = home ? home->Tree()->Content().Selected() : nullptr;
                return chosen && FirstLine(chosen->text) == model.name;
            });
        }
        const ShownItem* open = node                                                 ? nullptr
                                : kind && kind->state != wxT("expanded")              ? kind
                                : !kind && offline && offline->state != wxT("expanded") ? offline
                                                                                        : nullptr;
        if (open && OnUi<bool>([&] { return WholeInList(FirstLine(open->text), true); })) {
            const wxString text = FirstLine(open->text);
            Send("open \"" + Utf8(text) + "\"", [&] { ClickHomeTreeItem(text, wxT("device tree expander")); });
            WaitQuiet();
            // Opened, and drawn so, before the next look: a click is never made twice
            // on it, and the rows it holds have their places once drawn.
            Poll([&] { return OnUi<bool>([&] { return OpenedAndDrawn(text); }); }, 10000);
            continue;
        }
        // What is to be clicked lies below the list's shown part, or at its edge: the
        // wheel brings it in, as long as the list moves.
        if (++turns > 20) return false;
        auto shown = [] {
            std::string out;
            for (const ShownItem& item : TreeItems())
                out += Utf8(item.text) + "@" + std::to_string(item.rect.y) + ";";
            return out;
        };
        const std::string before = OnUi<std::string>(shown);
        const wxRect list = OnUi<wxRect>([] { return Home() ? VisibleScreenRect(Home()->Tree()) : wxRect(); });
        SendWheel(wxPoint(list.x + list.width / 2, list.y + list.height / 2), 3);
        WaitQuiet();
        // A list that moves draws its rows anew.
        if (!Poll([&] { return OnUi<std::string>(shown) != before; }, 3000)) return false;
        // A turn does not cost a round.
        --round;
    }
    return false;
}

void Crawler::JudgeModel(const CatalogueModel& model) {
    const CrawlVariant& v = GetParam();
    const std::string name = Utf8(model.name);
    m_path.push_back("offline model \"" + name + "\"");
    // Each model's window is met afresh: its pages, buttons and menus judged anew.
    m_pagesVisited.clear();
    m_pagesLeft.clear();
    m_pageButtonsDone.clear();
    m_stripsDone.clear();
    m_menuItemsDone.clear();
    // A tile the page's bars brought into view for a model before lies beyond the
    // shown part of this model's page again.
    m_itemsScrolledTo.clear();
    if (!ChooseOfflineModel(model)) {
        Gap("model the offline list does not offer: " + name,
            "Config/devicesinfo.xml offers it in the kind \"" + Utf8(model.category) + "\"");
        m_path.pop_back();
        return;
    }
    Reach("home page with " + name + " chosen", true);
    CheckTexts("home page with " + name + " chosen");
    // What the window should show: the pages the model's settings file fills; a
    // model without one is judged as it shows.
    if (model.link.empty()) {
        m_expect = DeviceExpectations();
        m_expect.views = {IDB_OFFLINE_CFG};
        m_expect.pageFile = "no settings file";
    } else {
        std::string error;
        m_expect = ExpectationsFor(CrawlDevice::OfflineModel, v.language, {}, model.name, false, &error);
        EXPECT_TRUE(error.empty()) << name << ": " << error;
    }
    Send("the home page's parameter configuration", [&] { ClickId(CHomePageDlg::IDC_PARAMETERS); });
    if (!WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the configuration window of " + name, 60000)) {
        m_path.pop_back();
        return;
    }
    WaitQuiet();
    m_inDeviceWindow = true;
    Reach("configuration window of " + name, true);
    CrawlDeviceWindow();
    m_modelsJudged.push_back({name, m_pagesVisited.size()});
    // Home, for the next model.
    m_inDeviceWindow = false;
    ReturnToBase();
    m_path.pop_back();
}

void Crawler::CrawlCatalogue() {
    const CrawlVariant& v = GetParam();
    const std::vector<CatalogueModel> models = OfflineCatalogue(v.language);
    ASSERT_FALSE(models.empty()) << "Config/devicesinfo.xml offers no model offline in " << v.language;
    if (Owns("the offline list")) {
        InUnit unit(*this);
        // The list shows the models the catalogue offers in the language, no other,
        // once the first refresh's rebuild has filled it.
        WaitFor(
            [] {
                CHomePageDlg* home = Home();
                return home && HomeListSettled() && !home->Tree()->Content().Offline().empty();
            },
            "the home page's offline list, between refreshes", 30000);
        const auto shown = OnUi<std::vector<std::string>>([] {
            std::vector<std::string> out;
            CHomePageDlg* home = Home();
            if (!home) return out;
            for (const auto& root : home->Tree()->Content().Offline())
                for (const auto& kind : root->children)
                    for (const auto& model : kind->children) out.push_back(Utf8(kind->text + wxT(" / ") + model->text));
            return out;
        });
        std::vector<std::string> offered;
        for (const CatalogueModel& m : models) offered.push_back(Utf8(m.category + wxT(" / ") + m.name));
        for (const std::string& m : offered)
            if (std::find(shown.begin(), shown.end(), m) == shown.end())
                Gap("offline list without a model of the catalogue: " + m, "the home page's offline list");
        for (const std::string& m : shown)
            if (std::find(offered.begin(), offered.end(), m) == offered.end())
                Gap("offline list with a model the catalogue does not offer: " + m,
                    "the home page's offline list (another language's, or hidden)");
    }
    // The models go to the parts in turn, so that each part judges as many; a
    // model added to the catalogue is judged by the part it falls to.
    for (size_t i = 0; i < models.size() && ProgramRunning(); ++i) {
        const std::string unit = "model " + Utf8(models[i].name);
        const bool mine = static_cast<int>(i % static_cast<size_t>(v.parts)) + 1 == v.part;
        m_unitsMet.insert(unit);
        Note((mine ? "UNIT " : "unit of another part: ") + unit);
        if (!mine) continue;
        m_unitsDone.insert(unit);
        InUnit inUnit(*this);
        JudgeModel(models[i]);
    }
}

}  // namespace journey
