// The states of the configuration window that only some input brings, each a unit
// "state <name>" that a user's input sets up from what the window shows: the image
// view with a picture; in the regions crop mode (chosen in its row on the page);
// with a region drawn by a drag on the picture and chosen by a click on its edge;
// with the program's picture test on; filled to the whole screen; the quick view
// playing live images; a read test running; and the program with its test
// features on, whose tools menu offers more. In each the crawl does what it does
// anywhere: the texts measured, the pictures looked for, every window's
// right-click menu opened and each of its items judged (in every state that
// offers it), the dialogs they open used, their Cancel and OK checked.
// tests/journeys/crawl_states.txt lists the states with the crawls that must reach
// them; a part owning a state's unit that does not reach it has a gap.
#include "Crawl.h"
#include "JourneySteps.h"

#include "RightClick.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "imaging/ImageViewModel.h"
#include "imaging/ui/AlgorithmTestDlg.h"
#include "imaging/ui/CalibratedDlg.h"
#include "imaging/ui/ImageCalibratedStatic.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/ControlBase.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/ListCtrlEx.h"
#include "sim/ScannerSim.h"
#include "imaging/ToolTestSupport.h"

#include "platform/FileUtil.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/tokenzr.h>
#include <wx/vlbox.h>

#include <gtk/gtk.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace journey {
namespace {

constexpr const char* kImageShown = "image shown";
constexpr const char* kRegions = "regions";
constexpr const char* kRegionChosen = "region chosen";
constexpr const char* kPictureTest = "picture test";
constexpr const char* kFullScreen = "full screen";
constexpr const char* kLiveImage = "live image";
constexpr const char* kReadTests = "read tests";
constexpr const char* kTestFeatures = "test features";

// Presses of the tools that the test features offer which act only on something
// shown: the calibration tool's previous and next picture and its menu's delete of
// every area, the decoder evaluation's delete of the chosen folder.
constexpr const char* kCalibrationPrevious = "CCalibratedDlg / CCancelButton 1895";
constexpr const char* kCalibrationNext = "CCalibratedDlg / CCancelButton 1896";
constexpr const char* kCalibrationDeleteAll = "menu item 32924";
constexpr const char* kEvaluationDelete = "CAlgorithmTestDlg / CCancelButton 1078";

// The regions crop mode's value of the crop mode setting.
constexpr const char* kCropModeCommand = "CADENA";
constexpr long kRegionsCropMode = 3;

// The program's pop-up menus open now (user-interface thread).
std::vector<wxWindow*> MenuWindows() {
    std::vector<wxWindow*> front = FrontWindows();
    if (front.empty() || !MenuExPopupFromWindow(front.front())) return {};
    return front;
}

// The windows that would be in front with no menu open.
std::vector<wxWindow*> FrontWithoutMenus() {
    if (MenuWindows().empty()) return FrontWindows();
    std::vector<wxWindow*> out;
    wxWindow* modal = ModalDialog();
    for (wxWindow* w : ShownTopWindows()) {
        out.push_back(w);
        if (w == modal) break;
    }
    return out;
}

// The shown image views of the windows in front (user-interface thread).
std::vector<CImageDeviceBarCodeStatic*> ImageViewsShown() {
    std::vector<CImageDeviceBarCodeStatic*> out;
    std::function<void(wxWindow*)> look = [&](wxWindow* w) {
        if (!w->IsShownOnScreen()) return;
        if (auto* view = dynamic_cast<CImageDeviceBarCodeStatic*>(w)) out.push_back(view);
        for (wxWindow* c : w->GetChildren())
            if (!c->IsTopLevel()) look(c);
    };
    for (wxWindow* w : FrontWithoutMenus()) look(w);
    return out;
}

// What an image view draws beyond its picture: the region overlays shown (where,
// chosen, numbered) and, while a point is picked, the cross the pointer becomes.
std::string ViewDrawing(CImageDeviceBarCodeStatic* view) {
    std::ostringstream out;
    const CImageViewModel& model = view->Model();
    out << Utf8(NameOf(view)) << " picking " << model.PointPicking() << "\n";
    for (size_t i = 0; CDrawBarCodeArea* shape = model.Overlay(i); ++i)
        if (shape->visible)
            out << "  overlay " << i << " " << shape->left << "," << shape->top << "," << shape->right << ","
                << shape->bottom << (shape->selected ? " chosen" : "") << " number " << model.RegionNumber(shape)
                << "\n";
    return out.str();
}

CImageOptDlg* ImagePanelShown() {
    CDeviceMainDlg* window = ShownDeviceWindow();
    return window && window->ImagePanel() && window->ImagePanel()->IsShownOnScreen() ? window->ImagePanel() : nullptr;
}

CImageDeviceBarCodeStatic* ViewShown() {
    CImageOptDlg* panel = ImagePanelShown();
    return panel && panel->View() && panel->View()->IsShownOnScreen() ? panel->View() : nullptr;
}

// The picture's rectangle in the view, on the screen (empty without a picture).
wxRect PictureRect() {
    CImageDeviceBarCodeStatic* view = ViewShown();
    if (!view || !view->HasImage()) return wxRect();
    const ViewRect r = view->Model().CurrentLayout().image;
    return wxRect(view->ClientToScreen(wxPoint(r.left, r.top)), wxSize(r.right - r.left, r.bottom - r.top));
}

// The region overlays shown (those after the view's fixed ones).
int RegionsShown() {
    CImageDeviceBarCodeStatic* view = ViewShown();
    int count = 0;
    for (size_t i = CImageViewModel::kFixedOverlays; view && view->Model().Overlay(i); ++i)
        if (view->Model().Overlay(i)->visible) ++count;
    return count;
}

bool RegionChosen() {
    CImageDeviceBarCodeStatic* view = ViewShown();
    const CDrawBarCodeArea* chosen = view ? view->Model().FirstSelected() : nullptr;
    return chosen && view->Model().IndexOf(chosen) >= CImageViewModel::kFixedOverlays;
}

bool TriggerTestRunning() {
    CDeviceMainDlg* window = ShownDeviceWindow();
    return window && window->QuickPane() && window->QuickPane()->TriggerRunning();
}

bool RegionsModeShown() {
    CImageOptDlg* panel = ImagePanelShown();
    return panel && panel->MultiRegionMode() && panel->View()->MultiRegionEditing();
}

// The crop mode's row as shown on its page (its combo box), or null.
wxWindow* CropRow() {
    CDeviceMainDlg* window = ShownDeviceWindow();
    CCmdNameXmlInfo* item = window && window->Command().GetPageDescription()
                                ? window->Command().GetPageDescription()->FindCommand(wxString(kCropModeCommand))
                                : nullptr;
    auto* control = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
    wxWindow* value = control ? control->GetValueWindow() : nullptr;
    return value && value->IsShownOnScreen() && IsVisible(value) ? value : nullptr;
}

int CropEntry(wxWindow* row) {
    if (auto* choice = dynamic_cast<wxChoice*>(row)) return choice->GetSelection();
    if (auto* box = dynamic_cast<wxComboBox*>(row)) return box->GetSelection();
    return -1;
}

// The entry of the regions mode: its place in the row's list of values ("0:...|1:...").
int RegionsEntry() {
    CDeviceMainDlg* window = ShownDeviceWindow();
    CCmdNameXmlInfo* item = window && window->Command().GetPageDescription()
                                ? window->Command().GetPageDescription()->FindCommand(wxString(kCropModeCommand))
                                : nullptr;
    int index = 0;
    for (wxStringTokenizer t(item ? item->m_settingsList : wxString(), wxT("|")); t.HasMoreTokens(); ++index) {
        long value = -1;
        if (t.GetNextToken().BeforeFirst(':').ToLong(&value) && value == kRegionsCropMode) return index;
    }
    return -1;
}

// Whether the toolkit's file chooser shows its location holding `text`.
bool LocationHolds(const std::string& text) {
    GtkFileChooser* chooser = ShownFileChooser();
    if (!chooser) return false;
    struct Walk {
        const std::string* text;
        bool found = false;
        static void Visit(GtkWidget* w, gpointer data) {
            auto* walk = static_cast<Walk*>(data);
            if (GTK_IS_ENTRY(w) && gtk_widget_get_mapped(w) && *walk->text == gtk_entry_get_text(GTK_ENTRY(w)))
                walk->found = true;
            if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), &Walk::Visit, data);
        }
    } walk{&text};
    Walk::Visit(gtk_widget_get_toplevel(GTK_WIDGET(chooser)), &walk);
    return walk.found;
}

// The entries of the open menu, the program's or the toolkit's.
std::vector<ShownItem> MenuEntries() {
    std::vector<ShownItem> native = NativeMenuItems();
    if (!native.empty()) return native;
    const std::vector<wxWindow*> menus = MenuWindows();
    return menus.empty() ? std::vector<ShownItem>() : ItemsOf(menus.front());
}

bool Offers(const std::vector<ShownItem>& entries, int command) {
    for (const ShownItem& e : entries)
        if (e.id + kMenuItemIdBase == command && e.enabled) return true;
    return false;
}

}  // namespace

std::string MenusOpen() {
    std::string out;
    for (wxWindow* menu : MenuWindows()) {
        out += Utf8(NameOf(menu)) + ":";
        for (const ShownItem& item : ItemsOf(menu)) out += " " + Utf8(item.text);
        out += ";";
    }
    for (const ShownItem& item : NativeMenuItems()) out += "toolkit menu " + Utf8(item.text) + ";";
    return out;
}

std::string FrontBehindMenus() {
    std::string key;
    for (wxWindow* w : FrontWithoutMenus()) key += Utf8(NameOf(w)) + ";";
    return key;
}

std::string SeenBehindMenus() {
    // The lines of the windows of the open menus (and of what is inside them) left
    // out: a line begins with its window's name, a drawn item's line with blanks
    // after its window's.
    std::set<std::string> names;
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        names.insert(Utf8(NameOf(w)));
        for (wxWindow* c : w->GetChildren()) collect(c);
    };
    for (wxWindow* menu : MenuWindows()) collect(menu);
    std::istringstream lines(SeenState());
    std::string out;
    bool inMenu = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) != 0) {
            inMenu = false;
            for (const std::string& name : names)
                if (line.rfind(name + " ", 0) == 0 || line.rfind(name + "=", 0) == 0) inMenu = true;
        }
        if (!inMenu) out += line + "\n";
    }
    for (CImageDeviceBarCodeStatic* view : ImageViewsShown()) out += ViewDrawing(view);
    // The areas the calibration view draws over its picture.
    std::function<void(wxWindow*)> calibration = [&](wxWindow* w) {
        if (!w->IsShownOnScreen()) return;
        if (auto* view = dynamic_cast<CImageCalibratedStatic*>(w)) {
            out += Utf8(NameOf(view)) + " areas";
            for (const auto* list : {&view->Model().First(), &view->Model().Second()}) {
                out += " |";
                for (const CalibrationMark& m : *list) out += " " + Utf8(m.CornerText());
            }
            out += "\n";
        }
        for (wxWindow* c : w->GetChildren())
            if (!c->IsTopLevel()) calibration(c);
    };
    for (wxWindow* w : FrontWithoutMenus()) calibration(w);
    return out;
}

// ---------------------------------------------------------------- the states

class StateCrawl {
public:
    explicit StateCrawl(Crawler& crawler) : c(crawler) {}
    void Run();
    void PrepareDevices();

private:
    // Sets the state up from what the window shows, as a user does; false when it
    // could not be (noted in the report).
    bool Enter(const std::string& state);
    void Crawl(const std::string& state);
    void Leave(const std::string& state);
    // The menus and windows of the test features: the tools menu, its items each a unit.
    void CrawlTestFeatures();

    bool ShowView(int id);
    bool EnsureImage();
    bool ShowCropRow();
    bool ChooseCropEntry(int wanted, const std::string& step);
    bool EnsureRegionsMode();
    bool DrawRegion();
    bool ChooseRegion();
    bool EnterFullScreen();
    bool EnsureLive();
    bool StartReadTest();
    // The image view's right-click menu in the state, each item judged; `ensure`
    // brings the state back before the menu is opened again.
    void CrawlViewMenu(const std::string& state, const std::function<bool()>& ensure);
    // The other windows' right-click menus in the state.
    void CrawlOtherMenus(const std::string& state);
    bool EnsureState(const std::string& state);
    wxPoint ViewMenuPoint(const std::string& state);
    bool ClickControl(int id, const std::string& step, bool leftPart = false);
    std::vector<ShownItem> OpenViewMenu(const std::string& state);
    void Fail(const std::string& state, const std::string& why);

public:
    // The presses of the windows that only a state reaches that NoEffectExpected
    // excuses, made again where they must act.
    void ActWhereItMust(const std::string& where);

private:
    bool OpenCalibrationSamples();
    void AnswerQuestions();
    // Answers the toolkit's folder chooser a press brought up with a folder, as a
    // user does: its location typed (Ctrl+L), the chooser taken into it, Return.
    bool AnswerFolderChooser(const std::string& folder);

    Crawler& c;
    int m_cropEntryBefore = -1;  // the crop mode's entry before the regions mode was chosen
    wxRect m_drawn;              // the region drawn, on the screen
};

void StateCrawl::PrepareDevices() {
    sim::ScannerSim* reader = c.FixedReader();
    if (!reader) return;
    sim::CommandEngine& device = reader->Engine();
    // A link that carries its pictures: the quick view plays them live.
    device.SetCommand({"INTERF", "1", "0", "0-2", sim::SimCommand::Ok});
    // It takes trigger tests, a read after each trigger, so that the quick view
    // offers the read test.
    device.SetCommand({"SCNITG", "0", "", "", sim::SimCommand::ReadOnly});
    reader->SetReadTestProfile(sim::ScannerSim::ReadTestProfile{});
}

void StateCrawl::Fail(const std::string& state, const std::string& why) {
    c.Note("  state " + state + " not set up: " + why);
}

bool StateCrawl::ClickControl(int id, const std::string& step, bool leftPart) {
    const Crawler::Control control = OnUi<Crawler::Control>([&] {
        for (wxWindow* w : FrontWindows())
            for (const Crawler::Control& k : ControlsOf(w))
                if (k.id == id && k.window->IsEnabled() && k.kind == wxT("button")) return k;
        return Crawler::Control();
    });
    if (!control.window) return false;
    // A button with a drop-down mark is pressed on its left part, away from the mark.
    const wxPoint at = leftPart ? wxPoint(control.rect.x + control.rect.width / 4, control.rect.y + control.rect.height / 2)
                                : control.Centre();
    c.SendClick(at, step, control.window);
    c.WaitQuiet();
    return true;
}

bool StateCrawl::ShowView(int id) {
    if (OnUi<bool>([id] { return ShownDeviceWindow() && ShownDeviceWindow()->View() == id; })) return true;
    const Crawler::Control button = OnUi<Crawler::Control>([id] {
        CVendrixDlg* main = ProgramWindow();
        for (const Crawler::Control& k : main ? ControlsOf(main) : std::vector<Crawler::Control>())
            if (k.id == id) return k;
        return Crawler::Control();
    });
    if (!button.window) return false;
    c.SendClick(button.Centre(), "view " + std::to_string(id), button.window);
    c.WaitQuiet();
    return c.Poll([id] { return ShownDeviceWindow() && ShownDeviceWindow()->View() == id; }, 20000);
}

bool StateCrawl::EnsureImage() {
    if (OnUi<bool>([] { return ViewShown() && ViewShown()->HasImage(); })) return true;
    if (!ClickControl(CImageControlPlayDlg::ID_GET, "get an image")) return false;
    return c.Poll([] { return ViewShown() && ViewShown()->HasImage(); }, 20000);
}

bool StateCrawl::ShowCropRow() {
    // The crop mode's row is on the page of one of the navigation nodes: each is
    // tried until the row shows.
    std::set<wxString> tried;
    for (int round = 0; round < 40 && !OnUi<bool>([] { return CropRow() != nullptr; }); ++round) {
        const ShownItem node = OnUi<ShownItem>([&] {
            ShownItem next;
            CDeviceMainDlg* window = ShownDeviceWindow();
            const Spot column = FindWindowWhere(
                [](wxWindow* w) { return dynamic_cast<CCfgTitlePanelStatic*>(w) != nullptr; },
                window ? std::vector<wxWindow*>{window} : std::vector<wxWindow*>());
            for (const ShownItem& item : column.window ? ItemsOf(column.window) : std::vector<ShownItem>())
                if (item.whole && (item.kind == wxT("navigation node") || item.kind == wxT("navigation expander")) &&
                    !tried.count(item.kind + item.text) && next.rect.IsEmpty())
                    next = item;
            return next;
        });
        if (node.rect.IsEmpty()) break;
        tried.insert(node.kind + node.text);
        c.SendClick(wxPoint(node.rect.x + node.rect.width / 2, node.rect.y + node.rect.height / 2),
                    Utf8(node.kind) + " \"" + Utf8(node.text) + "\"", node.window);
        c.WaitQuiet();
    }
    return OnUi<bool>([] { return CropRow() != nullptr; });
}

bool StateCrawl::ChooseCropEntry(int wanted, const std::string& step) {
    struct Combo {
        wxRect rect;
        int now = -1;
    };
    const Combo combo = OnUi<Combo>([] {
        Combo k;
        wxWindow* row = CropRow();
        if (!row) return k;
        k.rect = VisibleScreenRect(row);
        k.now = CropEntry(row);
        return k;
    });
    if (combo.rect.IsEmpty() || combo.now < 0 || wanted < 0) return false;
    if (combo.now == wanted) return true;
    // The toolkit's list opens on a click; the arrow keys move to the entry, Return takes it.
    c.SendClick(wxPoint(combo.rect.x + combo.rect.width / 2, combo.rect.y + combo.rect.height / 2), step);
    for (int i = combo.now; i != wanted; i += wanted > combo.now ? 1 : -1) c.SendKey(wanted > combo.now ? "Down" : "Up");
    c.SendKey("Return");
    c.WaitQuiet();
    return OnUi<int>([] { return CropRow() ? CropEntry(CropRow()) : -1; }) == wanted;
}

bool StateCrawl::EnsureRegionsMode() {
    if (OnUi<bool>(RegionsModeShown)) return true;
    if (!ShowCropRow()) return false;
    const int wanted = OnUi<int>(RegionsEntry);
    const int now = OnUi<int>([] { return CropRow() ? CropEntry(CropRow()) : -1; });
    if (m_cropEntryBefore < 0) m_cropEntryBefore = now;
    if (!ChooseCropEntry(wanted, std::string("the row of ") + kCropModeCommand + ": the regions mode")) return false;
    return c.Poll(RegionsModeShown, 20000);
}

bool StateCrawl::DrawRegion() {
    const wxRect picture = OnUi<wxRect>(PictureRect);
    if (picture.IsEmpty()) return false;
    const int before = OnUi<int>(RegionsShown);
    // A rubber band across the picture's middle, as a hand draws it: pressed,
    // moved in steps the toolkit takes one by one, let go.
    const wxPoint from(picture.x + picture.width * 38 / 100, picture.y + picture.height * 36 / 100);
    const wxPoint to(picture.x + picture.width * 64 / 100, picture.y + picture.height * 66 / 100);
    m_drawn = wxRect(from, to);
    c.Send("draw a region on the picture", [&] {
        c.Input().MoveTo(from.x, from.y);
        Settle();
        c.PacedDrag(from, to, 10);
    });
    c.WaitQuiet();
    return c.Poll([before] { return RegionsShown() > before; }, 10000);
}

bool StateCrawl::ChooseRegion() {
    if (OnUi<bool>(RegionChosen)) return true;
    if (m_drawn.IsEmpty()) return false;
    // A region is chosen by a click on its edge.
    c.SendClick(wxPoint(m_drawn.x, m_drawn.y + m_drawn.height / 2), "the drawn region's left edge");
    c.WaitQuiet();
    return c.Poll(RegionChosen, 5000);
}

std::vector<ShownItem> StateCrawl::OpenViewMenu(const std::string& state) {
    const wxPoint at = ViewMenuPoint(state);
    if (at == wxPoint()) return {};
    const std::string step = "right click on the image view in state " + state;
    c.Send(step, [&] { c.ClickAtPoint(at, step, 3, OnUi<wxWindow*>([] { return static_cast<wxWindow*>(ViewShown()); })); });
    std::vector<ShownItem> entries;
    c.Poll([&] { return !(entries = MenuEntries()).empty(); }, 5000);
    return entries;
}

bool StateCrawl::EnterFullScreen() {
    if (g_fullScreen.load() != 0) return true;
    const std::vector<ShownItem> entries = OpenViewMenu(kImageShown);
    ShownItem item;
    for (const ShownItem& e : entries)
        if (e.id + kMenuItemIdBase == ID_FULL_SCREEN) item = e;
    if (item.rect.IsEmpty()) {
        c.SendDismissMenus();
        return false;
    }
    c.SendClick(item.rect.GetPosition() + wxSize(item.rect.width / 2, item.rect.height / 2), "menu item \"" + Utf8(item.text) + "\"",
                item.window);
    c.WaitQuiet();
    return c.Poll([] { return g_fullScreen.load() != 0 && ViewShown() != nullptr; }, 10000);
}

bool StateCrawl::EnsureLive() {
    if (OnUi<bool>([] { return ImagePanelShown() && ImagePanelShown()->LiveRunning(); })) return true;
    const size_t shown = OnUi<size_t>([] { return ImagePanelShown() ? ImagePanelShown()->ImagesShown() : 0; });
    if (!ClickControl(CImageControlPlayDlg::ID_PLAY, "play live images")) return false;
    return c.Poll(
        [shown] { return ImagePanelShown() && ImagePanelShown()->LiveRunning() && ImagePanelShown()->ImagesShown() > shown + 1; },
        20000);
}

bool StateCrawl::StartReadTest() {
    if (OnUi<bool>(TriggerTestRunning)) return true;
    sim::ScannerSim* reader = c.FixedReader();
    const int reads = reader ? reader->ReadTestReads() : 0;
    if (!ClickControl(CDeviceCfgQuickDlg::ID_TRIGGER, "start the trigger test", true)) return false;
    return c.Poll([&] { return TriggerTestRunning() && reader && reader->ReadTestReads() > reads; }, 20000);
}

bool StateCrawl::EnsureState(const std::string& state) {
    if (state == kImageShown || state == kPictureTest) return ShowView(IDB_DEVICE_PARAMETERS) && EnsureImage();
    if (state == kRegions) return ShowView(IDB_DEVICE_PARAMETERS) && EnsureImage() && EnsureRegionsMode();
    if (state == kRegionChosen)
        return ShowView(IDB_DEVICE_PARAMETERS) && EnsureImage() && EnsureRegionsMode() &&
               (!m_drawn.IsEmpty() || DrawRegion());
    if (state == kFullScreen)
        return g_fullScreen.load() != 0 || (ShowView(IDB_DEVICE_PARAMETERS) && EnsureImage() && EnterFullScreen());
    if (state == kLiveImage) return ShowView(IDB_DEVICE_QUICK) && EnsureLive();
    if (state == kReadTests) return ShowView(IDB_DEVICE_QUICK) && StartReadTest();
    return false;
}

wxPoint StateCrawl::ViewMenuPoint(const std::string& state) {
    // Inside the chosen region, away from its edges (where the pointer would
    // choose another); else the picture's middle, or the view's.
    if (state == kRegionChosen && !m_drawn.IsEmpty())
        return wxPoint(m_drawn.x + m_drawn.width / 2, m_drawn.y + m_drawn.height / 2);
    return OnUi<wxPoint>([] {
        const wxRect picture = PictureRect();
        if (!picture.IsEmpty()) return wxPoint(picture.x + picture.width / 2, picture.y + picture.height / 2);
        CImageDeviceBarCodeStatic* view = ViewShown();
        const wxRect r = view ? VisibleScreenRect(view) : wxRect();
        return r.IsEmpty() ? wxPoint() : wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    });
}

bool StateCrawl::Enter(const std::string& state) {
    if (state == kImageShown) return EnsureState(state) || (Fail(state, "no picture shown after Get image"), false);
    if (state == kRegions) {
        if (!EnsureState(kImageShown)) return Fail(state, "no picture shown"), false;
        if (!EnsureRegionsMode()) return Fail(state, "the regions crop mode could not be chosen in its row"), false;
        return true;
    }
    if (state == kRegionChosen) {
        if (!EnsureState(kRegions)) return Fail(state, "the regions crop mode with a picture could not be set up"), false;
        if (!DrawRegion()) return Fail(state, "a drag on the picture drew no region"), false;
        if (!ChooseRegion()) return Fail(state, "a click on the drawn region's edge did not choose it"), false;
        return true;
    }
    if (state == kPictureTest) {
        if (!EnsureState(state)) return Fail(state, "no picture shown"), false;
        // The picture test is on when the view's menu offers to load pictures.
        const std::vector<ShownItem> entries = OpenViewMenu(state);
        c.SendDismissMenus();
        c.WaitQuiet();
        if (!Offers(entries, ID_LOAD_IMAGE) || !Offers(entries, ID_LOAD_IMAGE_FOLDER))
            return Fail(state, "the image view's menu offers no picture to load"), false;
        return true;
    }
    if (state == kFullScreen) return EnsureState(state) || (Fail(state, "the view's menu did not fill the screen"), false);
    if (state == kLiveImage) return EnsureState(state) || (Fail(state, "the quick view's toolbar played no pictures"), false);
    if (state == kReadTests) return EnsureState(state) || (Fail(state, "the quick view's trigger test did not run"), false);
    return false;
}

void StateCrawl::CrawlViewMenu(const std::string& state, const std::function<bool()>& ensure) {
    const std::string key = OnUi<std::string>([] { return ViewShown() ? OfferingClass(ViewShown()) : std::string(); });
    if (key.empty()) return;
    c.m_rightClicked.insert(key);
    const bool due = OnUi<bool>([] {
        CImageDeviceBarCodeStatic* view = ViewShown();
        return view && view->IsEnabled() && view->Model().ContextMenuAllowed();
    });
    const std::string step = "right click on the image view in state " + state;
    c.m_path.push_back(step);
    if (!c.m_quiet) c.WaitQuiet();
    const wxPoint at = ViewMenuPoint(state);
    if (at == wxPoint()) {
        c.Gap("state without its image view: " + state, "the view is not shown");
        c.m_path.pop_back();
        return;
    }
    c.Send(step, [&] { c.ClickAtPoint(at, step, 3, OnUi<wxWindow*>([] { return static_cast<wxWindow*>(ViewShown()); })); });
    bool native = false;
    const bool menu = c.Poll([&] {
        native = !NativeMenuItems().empty();
        return native || !MenuWindows().empty();
    }, due ? 5000 : 500);
    if (!menu) {
        if (due) c.Gap("right click without its menu: " + key, "state " + state);
        c.m_path.pop_back();
        return;
    }
    ++c.m_contextMenus;
    const Crawler::Reopen again = [this, state, ensure, step] {
        if (!ensure()) c.Note("  the state " + state + " could not be brought back");
        const wxPoint now = ViewMenuPoint(state);
        if (now == wxPoint()) return;
        c.Send(step, [&] { c.ClickAtPoint(now, step, 3, OnUi<wxWindow*>([] { return static_cast<wxWindow*>(ViewShown()); })); });
    };
    c.CrawlMenu(again, step, native, 0);
    c.m_path.pop_back();
}

void StateCrawl::CrawlOtherMenus(const std::string& state) {
    // Every other window's menu is opened again in this state: what it offers may
    // differ here. The image view's is the state's own crawl.
    const std::set<std::string> before = c.m_rightClicked;
    c.m_rightClicked.clear();
    const std::string view = OnUi<std::string>([] { return ViewShown() ? OfferingClass(ViewShown()) : std::string(); });
    if (!view.empty()) c.m_rightClicked.insert(view);
    c.CrawlContextMenus("state " + state, 0);
    c.m_rightClicked.insert(before.begin(), before.end());
}

void StateCrawl::Crawl(const std::string& state) {
    const std::string where = "state " + state;
    c.CheckTexts(where);
    c.CheckShownPages(where);
    if (state == kFullScreen)
        c.CheckPlacement(OnUi<wxRect>([] { return ProgramWindow() ? ProgramWindow()->GetScreenRect() : wxRect(); }),
                         "window", "the main window in full screen");
    CrawlViewMenu(state, [this, state] { return EnsureState(state); });
    // The image view's menu may have left the state (full screen left, a region
    // deleted): what else the state shows is crawled in it.
    if (EnsureState(state)) CrawlOtherMenus(state);
}

void StateCrawl::Leave(const std::string& state) {
    if (!ProgramRunning()) return;
    if (state == kFullScreen) c.LeaveFullScreen();
    // What the state's crawl left in front, closed as any window.
    for (int i = 0; i < 4 && OnUi<bool>([] {
                        return NativeDialogShown() || !NativeMenuItems().empty() ||
                               (!FrontWindows().empty() && FrontWindows().front() != ProgramWindow());
                    });
         ++i)
        c.HandleFront(5, nullptr);
    if (state == kLiveImage && OnUi<bool>([] { return ImagePanelShown() && ImagePanelShown()->LiveRunning(); })) {
        ClickControl(CImageControlPlayDlg::ID_STOP, "stop the live images");
        if (!c.Poll([] { return !ImagePanelShown() || !ImagePanelShown()->LiveRunning(); }, 10000))
            c.Gap("live images that Stop does not stop", "state " + state);
    }
    if (state == kReadTests && OnUi<bool>(TriggerTestRunning)) {
        ClickControl(CDeviceCfgQuickDlg::ID_TRIGGER, "stop the trigger test", true);
        if (!c.Poll([] { return !TriggerTestRunning(); }, 20000))
            c.Gap("trigger test that its button does not stop", "state " + state);
    }
    // The crop mode as it was before the regions mode was chosen.
    if ((state == kRegions || state == kRegionChosen) && m_cropEntryBefore >= 0 && ShowView(IDB_DEVICE_PARAMETERS) &&
        ShowCropRow())
        ChooseCropEntry(m_cropEntryBefore, "the crop mode as it was");
    m_drawn = wxRect();
}

void StateCrawl::CrawlTestFeatures() {
    // Every part opens the tools menu, as every part opens the top bar's menus; its
    // items are units of their own.
    const Crawler::Control tools = OnUi<Crawler::Control>([] {
        CVendrixDlg* main = ProgramWindow();
        for (const Crawler::Control& k : main ? ControlsOf(main) : std::vector<Crawler::Control>())
            if (k.id == IDB_TOOLS_MENU) return k;
        return Crawler::Control();
    });
    if (!tools.window) return;
    const std::string step = "top bar " + std::to_string(IDB_TOOLS_MENU) + " \"" + Utf8(tools.label) + "\"";
    c.m_path.push_back("state " + std::string(kTestFeatures));
    c.m_path.push_back(step);
    c.m_state = kTestFeatures;
    c.Press(tools.Centre(), step, "top bar " + std::to_string(IDB_TOOLS_MENU), true, tools.window);
    // The test features are on when the menu offers the decoder evaluation and the
    // image calibration.
    const std::vector<ShownItem> entries = OnUi<std::vector<ShownItem>>(MenuEntries);
    if (Offers(entries, ID_CMD_ALGORITHM_TEST) && Offers(entries, ID_CMD_IMAGE_CALIBRATION)) {
        c.m_statesReached.insert(kTestFeatures);
        c.Reach("state " + std::string(kTestFeatures), true);
    } else {
        Fail(kTestFeatures, "the tools menu offers neither the decoder evaluation nor the image calibration");
    }
    const Crawler::Reopen again = [this, step] {
        const Crawler::Control now = OnUi<Crawler::Control>([] {
            CVendrixDlg* main = ProgramWindow();
            for (const Crawler::Control& k : main ? ControlsOf(main) : std::vector<Crawler::Control>())
                if (k.id == IDB_TOOLS_MENU) return k;
            return Crawler::Control();
        });
        if (now.window) {
            c.SendClick(now.Centre(), step, now.window);
        } else {
            c.Note("  the tools menu's button is not shown");
            c.DumpFront();
        }
    };
    c.m_menuItemsAreUnits = true;
    c.AfterPress(again, step, nullptr, 0);
    c.m_menuItemsAreUnits = false;
    c.m_state.clear();
    c.m_path.pop_back();
    c.m_path.pop_back();
    c.NotePageChange();
}

void StateCrawl::Run() {
    const bool testFeatures = c.GetParam().testFeatures;
    for (const char* state : {kImageShown, kRegions, kRegionChosen, kPictureTest, kFullScreen, kLiveImage, kReadTests}) {
        if (!ProgramRunning()) return;
        if (std::string(state) == kPictureTest && !testFeatures) continue;
        if (!c.Owns(std::string("state ") + state)) continue;
        Crawler::InUnit unit(c);
        c.m_path.push_back(std::string("state ") + state);
        const int windows = c.m_windows, presses = c.m_presses, menus = c.m_contextMenus;
        const size_t dialogs = c.m_okChecks.size(), cancels = c.m_cancelChecks.size();
        if (Enter(state)) {
            c.m_statesReached.insert(state);
            c.Reach(std::string("state ") + state, true);
            c.m_state = state;
            Crawl(state);
            c.m_state.clear();
        }
        Leave(state);
        c.Note("  in state " + std::string(state) + ": " + std::to_string(c.m_windows - windows) + " windows, " +
               std::to_string(c.m_presses - presses) + " presses, " + std::to_string(c.m_contextMenus - menus) +
               " context menus, " + std::to_string(c.m_okChecks.size() - dialogs) + " modal dialogs met, " +
               std::to_string(c.m_cancelChecks.size() - cancels) + " Cancel checked");
        c.m_path.pop_back();
    }
    if (testFeatures && ProgramRunning()) CrawlTestFeatures();
}

bool StateNoEffectExpected(const std::string& where) {
    return OnUi<bool>([&] {
        // Previous at the first picture and next at the last (none is shown before a
        // folder is chosen); every area deleted where the picture shows none.
        if (auto* tool = dynamic_cast<CCalibratedDlg*>(ModalDialog())) {
            const CCalibrationViewModel& view = tool->View()->Model();
            if (where == kCalibrationPrevious) return tool->Current() <= 1;
            if (where == kCalibrationNext) return tool->Current() >= tool->Total();
            if (where == kCalibrationDeleteAll) return view.First().empty() && view.Second().empty();
        }
        // The chosen folder deleted where none is chosen.
        if (auto* tool = dynamic_cast<CAlgorithmTestDlg*>(ModalDialog()))
            if (where == kEvaluationDelete) return tool->FolderList()->GetFirstSelected() < 0;
        return false;
    });
}

bool DesktopOpenerRunning() {
    // The program runs in this process: an opener it started is a child of ours,
    // running until it has noted its document (a zombie has ended). Until the
    // child has replaced itself by the opener it still bears our own name: on a
    // busy machine that takes a while (the fork closes every descriptor first),
    // and such a child is the opener on its way.
    const std::string parent = std::to_string(::getpid());
    std::string self;
    platform::ReadWholeFile("/proc/self/stat", self);
    const size_t selfOpen = self.find('('), selfClose = self.rfind(')');
    const std::string ownName =
        selfOpen != std::string::npos && selfClose > selfOpen ? self.substr(selfOpen, selfClose - selfOpen + 1) : "";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::string stat;
        if (!platform::ReadWholeFile(entry.path().string() + "/stat", stat)) continue;
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string name = stat.substr(open, close - open + 1);
        if (name != "(xdg-open)" && (ownName.empty() || name != ownName)) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == parent && state != "Z") return true;
    }
    return false;
}

bool StateMustActOnce(const std::string& where) {
    return where == kCalibrationPrevious || where == kCalibrationNext || where == kCalibrationDeleteAll ||
           where == kEvaluationDelete;
}

void StateCrawl::AnswerQuestions() {
    // A question the press asked (save the changed areas?) answered as any window.
    for (int i = 0; i < 3 && OnUi<bool>([] {
                        return NativeDialogShown() || dynamic_cast<CMyMsgBox*>(ModalDialog()) != nullptr;
                    });
         ++i)
        c.HandleFront(5, nullptr);
}

bool StateCrawl::AnswerFolderChooser(const std::string& folder) {
    if (!c.Poll([] { return ShownFileChooser() != nullptr; }, 10000)) return false;
    auto inside = [&] {
        GtkFileChooser* chooser = ShownFileChooser();
        gchar* shown = chooser ? gtk_file_chooser_get_current_folder(chooser) : nullptr;
        std::error_code ec;
        const bool there = shown && std::filesystem::equivalent(shown, folder, ec);
        g_free(shown);
        return there;
    };
    // Out of the recent files the chooser may show first (Alt+Home, the home
    // folder), then the folder's path typed into the location takes the chooser
    // into it, and Return takes the folder it shows.
    c.SendKey("Home", "Alt_L");
    c.SendKey("l", "Control_L");
    const std::string typed = folder + "/";
    c.SendType(typed);
    if (!c.Poll([&] { return inside() || LocationHolds(typed); }, 10000))
        c.Note("  the folder chooser's location does not hold " + typed);
    c.SendKey("Return");
    c.Poll([] { return ShownFileChooser() == nullptr; }, 5000);
    if (OnUi<bool>([] { return ShownFileChooser() != nullptr; })) {
        c.SendKey("Return");
        c.Poll([] { return ShownFileChooser() == nullptr; }, 10000);
    }
    c.WaitQuiet();
    return OnUi<bool>([] { return ShownFileChooser() == nullptr; });
}

bool StateCrawl::OpenCalibrationSamples() {
    auto total = [] {
        auto* tool = dynamic_cast<CCalibratedDlg*>(ModalDialog());
        return tool ? tool->Total() : -1;
    };
    if (OnUi<int>(total) >= 3) return true;
    // Three pictures of the kind the tool marks (8-bit BMP), in a folder of their own.
    const std::string folder = c.ReportDir() + "/calibration-samples";
    platform::MakeDirectories(folder);
    for (const char* name : {"/a.bmp", "/b.bmp", "/c.bmp"})
        if (!platform::WriteFileAtomically(folder + name, tooltest::MakeBmp(320, 240))) return false;
    if (!ClickControl(CCalibratedDlg::IDC_CHOOSE, "choose the folder of pictures")) return false;
    AnswerFolderChooser(folder);
    AnswerQuestions();
    return c.Poll([&] { return total() >= 3; }, 10000);
}

void StateCrawl::ActWhereItMust(const std::string& where) {
    if (!StateMustActOnce(where)) return;
    // What the crawl's own press brought (a question) is answered first.
    AnswerQuestions();
    const std::string step = "again, where it must act: " + where;
    auto notAble = [&](const std::string& why) {
        c.Gap("press that could not be made again where it must act: " + where, why);
    };
    auto calibration = [] { return dynamic_cast<CCalibratedDlg*>(ModalDialog()); };
    if (where == kCalibrationPrevious || where == kCalibrationNext) {
        if (!OpenCalibrationSamples()) return notAble("the calibration tool shows no folder of pictures");
        auto current = [&] { return OnUi<int>([&] { return calibration() ? calibration()->Current() : -1; }); };
        const bool next = where == kCalibrationNext;
        // Next from the first picture, previous from the second.
        if (!next && current() == 1) {
            ClickControl(CCalibratedDlg::IDC_NEXT, "the next picture");
            AnswerQuestions();
        }
        const int before = current();
        if (before < 1 || (!next && before < 2)) return notAble("the tool shows picture " + std::to_string(before));
        if (!ClickControl(next ? CCalibratedDlg::IDC_NEXT : CCalibratedDlg::IDC_PREVIOUS, step))
            return notAble("the button is not shown");
        AnswerQuestions();
        const int after = current();
        if (after != before + (next ? 1 : -1))
            c.Gap("press without its effect where it must act: " + where,
                  std::string(next ? "next" : "previous") + " at picture " + std::to_string(before) + " of 3 shows picture " +
                      std::to_string(after));
        return;
    }
    if (where == kCalibrationDeleteAll) {
        if (!OpenCalibrationSamples()) return notAble("the calibration tool shows no folder of pictures");
        auto areas = [&] {
            return OnUi<size_t>([&] {
                CCalibratedDlg* tool = calibration();
                return tool ? tool->View()->Model().First().size() + tool->View()->Model().Second().size() : size_t(0);
            });
        };
        // An area drawn on the picture by a drag, as a user marks one.
        const wxRect picture = OnUi<wxRect>([&] {
            CCalibratedDlg* tool = calibration();
            if (!tool) return wxRect();
            const ViewRect r = tool->View()->Model().ImageRect();
            return wxRect(tool->View()->ClientToScreen(wxPoint(r.left, r.top)), wxSize(r.Width(), r.Height()));
        });
        if (picture.IsEmpty()) return notAble("the tool shows no picture");
        const wxPoint from(picture.x + picture.width / 3, picture.y + picture.height / 3);
        const wxPoint to(picture.x + picture.width * 2 / 3, picture.y + picture.height * 2 / 3);
        c.Send("mark an area on the picture", [&] {
            c.Input().MoveTo(from.x, from.y);
            Settle();
            c.PacedDrag(from, to, 8);
        });
        c.WaitQuiet();
        const size_t before = areas();
        if (before == 0) return notAble("a drag on the picture marked no area");
        const wxPoint middle(picture.x + picture.width / 2, picture.y + picture.height / 2);
        c.Send("right click on the calibration view", [&] { c.ClickAtPoint(middle, "right click on the calibration view", 3); });
        ShownItem item;
        if (!c.Poll([&] { return !(item = FindMenuItemById(ID_CALIBRATION_DELETE_ALL - kMenuItemIdBase)).rect.IsEmpty(); },
                    5000)) {
            c.SendDismissMenus();
            return notAble("the view's menu does not offer it");
        }
        c.SendClick(wxPoint(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2), step, item.window);
        c.WaitQuiet();
        if (areas() != 0)
            c.Gap("press without its effect where it must act: " + where,
                  std::to_string(before) + " areas shown, " + std::to_string(areas()) + " after it");
        return;
    }
    if (where == kEvaluationDelete) {
        auto evaluation = [] { return dynamic_cast<CAlgorithmTestDlg*>(ModalDialog()); };
        auto rows = [&] { return OnUi<int>([&] { return evaluation() ? evaluation()->FolderList()->GetItemCount() : -1; }); };
        // A folder added as a user adds one (the tool may first say where to look),
        // then chosen in the list.
        const int empty = rows();
        if (!ClickControl(CAlgorithmTestDlg::IDC_ADD, "add a folder")) return notAble("its add button is not shown");
        c.Poll([] { return ShownFileChooser() != nullptr || dynamic_cast<CMyMsgBox*>(ModalDialog()) != nullptr; }, 10000);
        if (OnUi<bool>([] { return ShownFileChooser() == nullptr; })) AnswerQuestions();
        AnswerFolderChooser(c.ReportDir());
        if (rows() != empty + 1) return notAble("adding a folder lists " + std::to_string(rows()) + " folders");
        // The added folder's row, where the list draws it.
        const wxRect row = OnUi<wxRect>([&] {
            wxRect r;
            std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                if (auto* rows = dynamic_cast<wxVListBox*>(w); rows && r.IsEmpty() && size_t(empty) < rows->GetItemCount()) {
                    r = rows->GetItemRect(size_t(empty));
                    r.SetPosition(rows->ClientToScreen(r.GetPosition()));
                    r.Intersect(VisibleScreenRect(rows));
                }
                for (wxWindow* c : w->GetChildren()) look(c);
            };
            if (evaluation()) look(evaluation()->FolderList());
            return r;
        });
        if (row.IsEmpty()) return notAble("the added folder's row is not shown");
        c.SendClick(wxPoint(row.x + row.width / 2, row.y + row.height / 2), "choose the added folder");
        c.WaitQuiet();
        if (!ClickControl(CAlgorithmTestDlg::IDC_DELETE, step)) return notAble("the button is not shown");
        if (rows() != empty)
            c.Gap("press without its effect where it must act: " + where,
                  "the chosen folder of " + std::to_string(empty + 1) + " left " + std::to_string(rows()) + " listed");
        return;
    }
}

// ---------------------------------------------------------------- the crawl's hooks

void Crawler::PressInStateWhereItMustAct(const std::string& where) { StateCrawl(*this).ActWhereItMust(where); }


void Crawler::PrepareStateDevices() { StateCrawl(*this).PrepareDevices(); }

void Crawler::CrawlStates() { StateCrawl(*this).Run(); }

std::string Crawler::MenuShownAgain(const Reopen& open, const std::vector<ShownItem>& offered) {
    if (!open || !ProgramRunning()) return std::string();
    Note("  nothing else changed: the menu opened again");
    open();
    std::vector<ShownItem> now;
    Poll([&] { return !(now = OnUi<std::vector<ShownItem>>(MenuEntries)).empty(); }, 5000);
    if (!now.empty()) SendDismissMenus();
    WaitQuiet();
    if (now.empty()) return std::string();
    for (size_t i = 0; i < std::max(now.size(), offered.size()); ++i) {
        const wxString was = i < offered.size() ? offered[i].text + (offered[i].enabled ? wxT("") : wxT(" (grey)")) : wxString();
        const wxString is = i < now.size() ? now[i].text + (now[i].enabled ? wxT("") : wxT(" (grey)")) : wxString();
        if (was != is) return "the menu opened again offers \"" + Utf8(is) + "\" where it offered \"" + Utf8(was) + "\"";
    }
    return std::string();
}

namespace {

// The crawls the test program holds ("cn-test"), from its parts' names
// ("Part/cn_test_3"), whichever of them this run does.
std::set<std::string> CrawlsRegistered() {
    std::set<std::string> out;
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    if (!tests.current_test_suite()) return out;
    const std::string suite = tests.current_test_suite()->name();
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& s = *tests.GetTestSuite(i);
        if (suite != s.name()) continue;
        for (int j = 0; j < s.total_test_count(); ++j) {
            std::string name = s.GetTestInfo(j)->name();
            name = name.substr(name.find('/') + 1);
            name = name.substr(0, name.rfind('_'));
            for (char& ch : name)
                if (ch == '_') ch = '-';
            out.insert(name);
        }
    }
    return out;
}

// The crawls of the test program a line of a list names ("cn-test/*", "cn-test/2", "all").
bool NamesACrawl(const Listed& line, const std::set<std::string>& crawls) {
    for (const std::string& v : line.variants)
        if (v == "all" || crawls.count(v.substr(0, v.find('/')))) return true;
    return false;
}

// The states the crawl sets up.
const char* const kStates[] = {kImageShown, kRegions,   kRegionChosen, kPictureTest,
                               kFullScreen, kLiveImage, kReadTests,    kTestFeatures};

}  // namespace

void Crawler::CheckStates() {
    const CrawlVariant& v = GetParam();
    const std::vector<Listed> lines = ReadListed("crawl_states.txt");
    // A state that no crawl of the program must reach is reached by none: each
    // first part says so.
    if (v.part == 1) {
        const std::set<std::string> crawls = CrawlsRegistered();
        std::set<std::string> named;
        for (const Listed& state : lines) {
            named.insert(state.id);
            if (!NamesACrawl(state, crawls))
                Gap("state that no crawl reaches: " + state.id, "crawl_states.txt names no crawl of the test program for it");
        }
        for (const char* state : kStates)
            if (!named.count(state)) Gap("state that no crawl reaches: " + std::string(state), "crawl_states.txt does not list it");
    }
    std::set<std::string> listed;
    for (const Listed& state : lines) {
        if (!state.For(v)) continue;
        listed.insert(state.id);
        // Checked by the part that does the state's unit.
        if (PartOfUnit("state " + state.id, v.parts) == v.part && !m_statesReached.count(state.id))
            Gap("state not reached: " + state.id, state.why);
    }
    for (const std::string& state : m_statesReached)
        if (!listed.count(state))
            Gap("state reached that crawl_states.txt does not list for this crawl: " + state, PartName(v));
}

}  // namespace journey
