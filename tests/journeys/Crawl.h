#pragma once
// The crawl: from the home page, every top-bar button that is shown pressed, every
// menu opened and each of its items chosen, the configuration window's views,
// navigation nodes, row buttons, strip buttons and drop-down marks visited, and in
// every dialog that opens (at any depth) each control used once the way a user uses
// it (then those its presses brought out), ending with its Cancel. What it reaches is written to its report with a picture of each
// window; what it finds wrong is a gap:
//   - an input (a click, a key, a list's choice) whose event no window takes;
//   - a press after which nothing changed that the press should change: no window
//     opened, closed or hidden, no page, tab, value, list row or chosen item
//     changed, no frame went to a device, no file was written and nothing was put
//     on the clipboard (a caret or focus that moves is no effect);
//   - a Cancel that leaves its window open with nothing shown;
//   - a modal dialog whose OK leaves it open with nothing shown, or drops an edit:
//     every editable control changed (a list through the dialog's buttons, a list
//     of check boxes by a click on one box), OK, the dialog opened again by the
//     same clicks must show the edits; the same edits and Cancel, and it must not
//     show them (a dialog where either cannot run is listed in the report with
//     its reason);
//   - a page shown without a setting row, a page of the device's page file that no
//     navigation reaches, a navigation node that does not show its page;
//   - a window, message box or menu reaching past the screen;
//   - in English, a shown text with Chinese characters; in Chinese, a row whose
//     caption or list entry is its English text, a shown text (window titles of the
//     program's and the toolkit's dialogs, message boxes and menus among them) that
//     is the English table's text of a key the Chinese table gives otherwise or the
//     toolkit's own English ("Select a file"), or a caption whose text the text
//     table lacks;
//   - a text that does not fit the room its control gives it, a control its
//     window's edge cuts off (TextFit.h) or another window of its top-level window
//     covers (Covered.h), a text changed in a window that paints itself and not
//     painted again;
//   - a picture the program asked for and did not find; a message box of the
//     toolkit's that shows what the program logged (the program runs with its own
//     log target);
//   - a window of a class whose code offers a right-click menu (RightClick.h) that
//     brings none when right-clicked; the menu it brings is crawled as any other;
//   - a press excused for "nothing to act on" that, made again where it must act,
//     does not act or acts the wrong way;
//   - a click on the check box of a device or of a list's entry that does not tick
//     it; a settings file opened that sends its values to the device before a save.
//   - a list, table, tree or log whose columns reach past its width with no
//     scroll bar across drawn where a user reaches it (an overlay indicator shown
//     only under the pointer is none), whose rows reach past its height with
//     neither a drawn bar nor a wheel that moves it, or that can scroll and does
//     not move, and come back, when the wheel turns over its rows (CrawlLists.h).
// What the device should offer (its views and pages) comes from its simulator's
// table and the shipped files (CrawlExpectations.h), not from the program.
// Gaps listed in known_gaps.txt (each with the issue that mends it) are expected; any
// other gap fails the crawl, and so does a listed gap the crawl no longer finds. The
// modal dialogs whose OK cannot be checked are listed with their reasons in
// ok_not_checked.txt, those whose Cancel cannot be in cancel_not_checked.txt: a
// dialog not checked that is not listed fails the crawl.
#include "CrawlExpectations.h"
#include "Journey.h"
#include "TextFit.h"
#include "Watch.h"
#include "sim/images/SimImageDevice.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace journey {

struct CrawlVariant {
    const char* language;  // "cn" or "en"
    // The serial scanner, the RFID reader, the fixed or the OCR reader, or an
    // offline model from the catalogue.
    CrawlDevice device;
    // The home page's top bar, its menus and what they open (beside the serial
    // scanner), or else the device's configuration window and what its presence
    // adds to the top bar.
    bool home = false;
    // A variant's crawl is cut into parts, each a test of its own that starts the
    // program afresh. Every part goes the same way through the program (its views,
    // navigation, top bar and menus) and does the work of the units that fall to it
    // (a page's rows and buttons, a view's, a strip button, a menu item, a pop-up
    // page): each unit falls to one part by its name, whatever the order it is met
    // in. 1 of 1 is the whole crawl.
    int part = 1;
    int parts = 1;
    // Only the device window's states (CrawlStates.cpp), beside a device set up
    // for them, and the program started with its test features on ([cfg] test).
    bool states = false;
    bool testFeatures = false;
    // The screen the part runs on ("1366x768"; none: 1280x1024). Its name holds
    // it, and own_display.sh gives the test's process that screen.
    const char* screen = nullptr;
    // The main window made as small as a user can make it, and the configuration
    // window's views and pages judged there for rows out of reach (a unit a page).
    bool leastSize = false;
    // Every model the shipped catalogue offers offline in the language, each opened
    // from the home page's offline list and judged as it shows (a unit a model):
    // its pages and the dialogs their buttons open, for texts that are cut, covered
    // or not in the language, without the edits the full crawls make.
    bool catalogue = false;
};
// The device tree's node of a simulated device (its product name as announced).
wxString CrawlDeviceNode(CrawlDevice device);
// "cn-serial"
std::string VariantName(const CrawlVariant& variant);
// A line of the lists kept beside the crawl: "what | parts | why"; its parts are
// "cn-serial/2", every part of a crawl "cn-serial/*", every part of every crawl "all".
struct Listed {
    std::string id;
    std::set<std::string> variants;
    std::string why;
    bool For(const CrawlVariant& v) const;
};
std::vector<Listed> ReadListed(const std::string& file);
// What the windows show behind the menus that are open, the windows in front
// behind them, and the menus open, the program's and the toolkit's: a menu that
// merely closed is no effect of the item chosen in it (user-interface thread;
// CrawlStates.cpp).
std::string SeenBehindMenus();
std::string FrontBehindMenus();
std::string MenusOpen();
// Presses of the windows that only a state reaches that rightly change nothing in
// what the crawl meets them with, and those judged once where they must act
// (CrawlStates.cpp).
bool StateNoEffectExpected(const std::string& where);
// Whether a desktop opener the program started (a document handed to the desktop)
// still runs.
bool DesktopOpenerRunning();
bool StateMustActOnce(const std::string& where);
// "cn-serial/2", the name the lists kept beside the crawl give a part by
std::string PartName(const CrawlVariant& variant);
void PrintTo(const CrawlVariant& variant, std::ostream* out);

class Crawler : public Journey, public ::testing::WithParamInterface<CrawlVariant> {
public:
    using Control = ShownControl;
    // What the windows, the devices and the files show at one moment.
    struct Seen {
        std::string state;  // SeenState(): windows, texts, values, chosen items
        std::string front;  // the windows in front, by name
        std::string native;  // the toolkit's dialog in front
        std::string menus;   // the menus open (the program's pop-ups, the toolkit's items)
        size_t frames = 0;  // frames the simulated devices received
        std::string lastFrame;
        std::string clipboard;  // what a copy put there
        size_t documents = 0;   // documents handed to the desktop's opener (a viewer opens)
        std::map<std::string, std::string> files;  // file -> size and time, below the program's folders
    };
    // What a press did.
    struct Outcome {
        bool changed = false;
        std::string what;  // for the report
    };
    // Brings a dialog up again as it was brought up: the same clicks.
    using Reopen = std::function<void()>;
    // A control of a dialog that holds a value a user edits. Its key (class and
    // place among the dialog's controls of that class) finds it again in the
    // dialog opened anew, where the toolkit's numbering of windows differs.
    struct Editable {
        wxWindow* window = nullptr;
        wxString kind;  // "check", "radio", "switch", "choice", "text", "spin", "slider", "list", "check list"
        std::string key;
        wxRect rect;
        wxPoint Centre() const { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }
    };

protected:
    void RunCrawl();

private:
    // --- the parts of the program
    void CrawlTopBar();
    // What the top bar offers on the home page, left to the home page's crawl.
    void NoteHomeOffer();
    void OpenDeviceWindow();
    void CrawlDeviceWindow();
    // --- what a user meets first, judged as it shows (CrawlCatalogue.cpp): the
    // windows it opens are judged and closed, not explored, and no row is edited.
    bool JudgeOnly() const;
    // The home page with the networked reader chosen: its five action buttons
    // whole in the window, each pressed and what it opens judged.
    void CrawlHomeActions();
    // Every model of the catalogue a user can open offline, each a unit.
    void CrawlCatalogue();
    // Opens a model's node of the home page's offline list (its kind and the list
    // itself expanded as needed); false when the list does not show it.
    bool ChooseOfflineModel(const CatalogueModel& model);
    void JudgeModel(const CatalogueModel& model);
    // The models judged, with the pages judged for each.
    std::vector<std::pair<std::string, size_t>> m_modelsJudged;
    void CrawlNavigation();
    void CheckNodeShowsPage(const ShownItem& node, const std::string& step);
    void CrawlStrips();
    std::vector<Control> StripControls(const wxString& kind);
    void PressStripButtons();
    // A strip button's unit: "strip CSkinButton 2011 \"Open\"" (" mark" for its drop-down mark).
    std::string StripUnit(const Control& button);
    void CrawlPageButtons();
    // A settings file the window saved, changed in one value of the device's, and
    // opened: nothing goes to the device until the user saves (the loaded value
    // only changes the row).
    void CheckSettingsFileOpen();
    // Frames that carried the opened file's changed setting since it was opened.
    std::string OpenedFileSent();
    void CheckOpenedFileSent();
    // A click on a device's check box in a list of devices with check boxes ticks it.
    void CheckTreeListBoxes(wxWindow* dialog);

    // --- front windows
    // Handles what came to the front (a menu, a dialog, a message box, a native
    // dialog): notes it, checks it, explores it up to `depth`, closes it, and for a
    // modal dialog checks that its OK keeps edits (brought up again by `reopen`).
    void HandleFront(int depth, const Reopen& reopen);
    void ExploreDialog(wxWindow* dialog, int depth);
    void UseControl(wxWindow* dialog, const Control& control, int depth);
    // What a press brought to the front: a menu has each item chosen (opened
    // again by `again` each time), a window is handled; `context` is the window
    // the press was made in.
    void AfterPress(const Reopen& again, const std::string& openerName, wxWindow* context, int depth);
    void CrawlMenu(const Reopen& open, const std::string& openerName, bool native, int depth);
    void NotePageChange();
    void LeaveFullScreen();
    void FinishPointPick(int depth);
    // Right-clicks, once a crawl, a shown window of each class that offers a
    // context menu (RightClick.h) and of each kind of list and table, and crawls
    // the menu that comes; a window of an offering class whose right click brings
    // no menu where one is due is a gap.
    void CrawlContextMenus(const std::string& where, int depth);
    // Closes a window the crawl has explored: its Cancel first, which must close it
    // (or ask first); then the title bar's close request, a click beside it, its OK.
    void CloseExplored(wxWindow* window, int depth);
    void CheckOkKeepsEdits(const std::string& dialogClass, const Reopen& reopen, const std::string& where, int depth);
    // Changes an editable control of a dialog as a user does; `was` is what it shows.
    void Edit(const Editable& control, const wxString& was);
    void NotChecked(const std::string& dialogClass, const std::string& reason);
    void CancelNotChecked(const std::string& dialogClass, const std::string& reason);
    void CheckPlacement(const wxRect& placed, const std::string& kind, const std::string& name);
    // --- a smaller screen (CrawlScreen.cpp)
    // The part runs on the screen its variant names.
    void CheckScreen();
    // Restores the main window and drags its edges past its least size.
    void MakeMainWindowLeast();
    // In a view of the window at its least size: what it shows judged for cut
    // controls and texts; in the settings view, save to device and every button of
    // the image toolbar pressed, each a unit.
    void PressInLeastWindow(int view);
    // Every row of a shown settings page can be brought into view: a row its
    // pane's edge cuts off, with no drawn scroll bar to bring it in, is a gap; a
    // bar that brings one in is clicked once and must move the rows with it.
    void CheckRowsInReach(const std::string& where);
    // Drags the slider of a window's drawn scroll bar so that its content moves by
    // `by` pixels (false when it has no such bar).
    bool DragSlider(wxWindow* scroller, int orient, int by, const std::string& step);
    // A navigation tile or tab not yet visited that its page's edge cuts off, brought
    // into view by the page's scroll bar; false when there is none.
    bool BringNavigationItemIntoView(const std::set<std::string>& visited);
    std::set<std::string> m_itemsScrolledTo;
    std::set<std::string> m_barsTried;  // page and direction
    std::set<std::string> m_rowPagesJudged;
    // The program has done what the last input started: its queued events, the
    // device worker's requests, the home page's refresh.
    void WaitQuiet();
    // True when the device's worker was waited for.
    bool WaitForDevice();
    void ReturnToBase();
    void ReturnToView(int id);

    // --- input, each checked against the event watch
    void Send(const std::string& step, const std::function<void()>& input);
    void SendClick(const wxPoint& at, const std::string& step, wxWindow* target = nullptr);
    void SendClickSpot(const Spot& spot, const std::string& step);
    void SendKey(const char* key, const char* modifier = nullptr);
    void SendType(const std::string& text);
    void SendWheel(const wxPoint& at, int turns);
    void SendCloseRequest(wxWindow* window);
    void SendClickBeside(wxWindow* window);
    void SendDismissMenus();
    // The events of clicks that no window took since the last look: each a gap.
    void CheckWatch();

    // --- a press with its effect checked
    Seen Look();
    std::string ClipboardText();
    static Outcome Compare(const Seen& before, const Seen& after);
    Outcome Press(const wxPoint& at, const std::string& what, const std::string& gapWhere, bool expectEffect,
                  wxWindow* target = nullptr);
    // A press excused for "nothing to act on" (NoEffectExpected), which the
    // crawl's own order leaves: made again, once, in a state where it must act
    // (a zoomed image, a chosen row in the middle of a list, a search text that
    // matches), and judged by the change it must make, a move by its direction too.
    void PressWhereItMustAct(const std::string& where, wxWindow* target);
    // Clicks the shown control of that id in the front windows (false when none shows).
    bool ClickShownId(int id, const std::string& step);
    // Clicks the entry of that index of a shown list box of the front window.
    bool ChooseListEntry(int listId, int index, const std::string& step);

    // --- parts
    // Whether this part does the work of a unit (always, inside a unit it does);
    // noted in the report either way.
    bool Owns(const std::string& unit);
    // Marks the units this part does while it does one (the menus and windows it
    // comes to are all its own).
    struct InUnit {
        explicit InUnit(Crawler& crawler) : m_crawler(crawler) { ++m_crawler.m_unitDepth; }
        ~InUnit() { --m_crawler.m_unitDepth; }
        InUnit(const InUnit&) = delete;
        InUnit& operator=(const InUnit&) = delete;
        Crawler& m_crawler;
    };
    int m_unitDepth = 0;
    // The units this part met and those it did: scripts/crawl-summary.py fails a
    // crawl in which a unit some part met was done by none.
    std::set<std::string> m_unitsMet, m_unitsDone;
    // The items of the next top-bar menu crawled are units of their own.
    bool m_menuItemsAreUnits = false;
    static int PartOfUnit(const std::string& unit, int parts);

    // --- the device window's states that only some input brings (CrawlStates.cpp):
    // each a unit "state <name>", entered as a user enters it and crawled there.
    friend class StateCrawl;
    void PrepareStateDevices();
    void CrawlStates();
    // The states reached against those crawl_states.txt lists for the variant.
    void CheckStates();
    // A menu item's effect that shows only in its menu opened again (a toggled
    // item's text): what changed, or "".
    std::string MenuShownAgain(const Reopen& open, const std::vector<ShownItem>& offered);
    void PressInStateWhereItMustAct(const std::string& where);
    std::string m_state;  // the state the crawl is in ("" outside them): menu items are judged once in each
    std::set<std::string> m_statesReached;
    std::function<std::string()> m_effectShownLater;  // asked by Press when nothing else changed

    // --- bookkeeping
    void Reach(const std::string& what, bool picture);
    void Gap(const std::string& id, const std::string& detail);
    // A wait for the program that ran out: a failure naming what was not seen.
    void Failed(const std::string& what, int timeoutMs);
    void CheckTexts(const std::string& where);
    // In the Chinese program, a text of the English table or of the toolkit's own
    // English (`what` names where it shows).
    void CheckNotEnglish(const wxString& text, const std::string& what, const std::string& where);
    // The pictures the program asked for and did not find since the last look.
    void CheckPictures(const std::string& where);
    void CheckShownPages(const std::string& where);
    std::string FrontKey();
    void Finish();

    // --- lists, tables, trees and logs as a user sees them (CrawlLists.cpp): their
    // columns and rows within reach of a drawn scroll bar, and the wheel over each
    // moves it when it can scroll. Judged in the windows of this part's units, and
    // in those every part passes by the part that owns that window.
    struct ListView;
    void CheckLists(const std::string& where);
    // Whose judgement a view shown is: this part's, or another part's (which this
    // part takes as judged in the state it shows).
    enum class Whose { ThisPart, AnotherPart };
    std::vector<ListView> ListViewsShown(const std::function<Whose(wxWindow*)>& whose);
    std::string NameUnderPointerNow();
    void WriteListCounts(std::ostream& counts);
    std::string ListsLine() const;
    std::set<std::string> m_listKeys;  // the views judged, each in the state it showed
    std::set<wxWindow*> m_listsWheeledOnce;
    int m_listsJudged = 0, m_listsWheeled = 0, m_listsScrolled = 0;
    double m_listsSeconds = 0;

    // --- edits of the setting rows (CrawlRows.cpp): on the pages shown beside a
    // device, one row of each kind edited through the display and taken back.
    struct RowToEdit;
    void EditShownRows(const std::string& where);
    std::vector<RowToEdit> RowsShown();
    // Brings a row below the page's shown part into view with the wheel, does the
    // work on it and scrolls the page back; false when it could not be brought.
    bool WithRowInView(const RowToEdit& row, const std::function<bool(const RowToEdit&)>& work);
    bool EditRow(const RowToEdit& row, const std::string& where);
    sim::ScannerSim* RowDevice();
    // An edit and its undoing that the device must receive, from its write `from` on.
    struct HeldEdit {
        std::string row, name, edited, was;
        size_t from = 0;
        std::string where;
        std::string partTyped;  // a table's: the number typed into one part
        size_t framesFrom = 0;  // the device's frames from then on (a setting of no value is a query there)
    };
    std::vector<std::pair<std::string, bool>> RowWrites(const HeldEdit& edit);
    bool JudgeRowEdit(const HeldEdit& edit, bool wasHeld);
    void SendHeldRowEdits();
    // Resolves what is left and writes the rows edited to the report.
    void FinishRowEdits(std::ostream& out);
    std::vector<HeldEdit> m_heldEdits;  // held by the image panel while it is not shown
    std::set<std::string> m_rowKindsDone;  // page / kind
    std::vector<std::string> m_rowsLog;
    int m_rowsEdited = 0;

    // --- a page shown in a pop-up window of its own (CrawlPopups.cpp): its rows
    // edited as the pane's are, each edit and its frame while the pop-up shows;
    // the pop-up goes when the user clicks beside it, and opened again by
    // `reopen` (when it can be) its rows are taken back.
    struct PopupEdit;
    void CrawlPopupPage(wxWindow* popup, const std::string& name, const Reopen& reopen);
    // A click beside the pop-up, which must make it go.
    void LeavePopupPage(wxWindow* popup, const std::string& name);
    wxWindow* m_rowsIn = nullptr;  // the pop-up whose rows are edited; null for the main window's
    // While set, EditRow makes the edit only and keeps it here to take back later.
    std::vector<PopupEdit>* m_keptEdits = nullptr;
    const PopupEdit* m_undoing = nullptr;  // while set, EditRow takes back this edit only
    int m_popupRows = 0, m_popupPages = 0;

    // --- frame bytes (CrawlFrames.cpp): the serial device's reads, plain and as
    // binary result packets, and the characters no text shows as itself.
    sim::ScannerSim* ReadingDevice();
    void SetUpReads();
    // Such characters in the shown texts, each a gap.
    void CheckUnshowable(const std::string& where);
    // The same for a state the crawl read, looked into only when it holds such a
    // character on a line not met before.
    void CheckUnshowableIn(const std::string& state, const std::string& where);
    // A read the device sends by itself into the console in front, each time its
    // single-data box changed, and once a part into the image panel's result
    // history; judged as shown.
    void PullReads(const std::string& where);
    // The device's console beside the device, opened from the tools menu.
    void CrawlConsoleReads();
    std::set<std::string> m_unshowableSeen;
    wxWindow* m_consoleRead = nullptr;  // the console log that got the last read (a token)
    bool m_consoleReadSingle = false;
    bool m_panelRead = false;
    size_t m_readsSent = 0;  // the device's reads the crawl knows of
    size_t m_packetTurn = 0;  // the form of the crawl's next read

    sim::SimImageDevice m_camera{160, 120};  // small pictures: a live image runs fast
    DeviceExpectations m_expect;
    std::unique_ptr<ShippedTexts> m_texts;  // the table of the language the program runs in
    std::set<wxString> m_englishOnly;  // what the Chinese program must not show (EnglishOnlyTexts)
    TextFitMemory m_fit;  // windows whose texts were measured (user-interface thread)
    size_t m_picturesSeen = 0;  // pictures not found that were already looked at
    std::vector<std::string> m_path;
    std::set<std::string> m_reached;
    std::vector<std::string> m_reachedLog;
    std::map<std::string, std::string> m_gaps;  // id -> first detail
    std::set<wxString> m_pagesVisited;
    std::set<wxString> m_pagesLeft;  // pages shown by units of other parts
    std::set<std::string> m_menuItemsDone;
    std::set<int> m_topBarDone;
    std::set<std::string> m_stripsDone;
    std::set<std::string> m_pageButtonsDone;
    // Modal dialogs met: class -> "" once their OK was checked, else why it could not be.
    std::map<std::string, std::string> m_okChecks;
    // Modal dialogs met: class -> "" once their Cancel was checked, else why it could not be.
    std::map<std::string, std::string> m_cancelChecks;
    std::set<std::string> m_actedAgain;  // excused presses made again where they must act
    std::set<std::string> m_okRetry;  // not checked on one way to them: tried again on another
    std::vector<wxWindow*> m_open;  // the windows the crawl is handling, outermost first
    std::string m_lastInput = "the start";
    bool m_inDeviceWindow = false;
    bool m_quiet = false;
    bool m_waitFailed = false;  // no input since the program was last waited for
    int m_presses = 0;
    int m_windows = 0;
    std::chrono::steady_clock::time_point m_begun;
    struct OpenedFile {
        sim::ScannerSim* device = nullptr;
        size_t framesBefore = 0;
        std::string setting;  // the command and the value the file changed it to
    } m_fileOpened;
    int m_contextMenus = 0;  // context menus a right click opened
    std::set<std::string> m_rightClicked;  // classes right-clicked (and kinds of list tried)
    std::map<std::string, std::string> m_rightClickShown;  // offering class -> where first shown
};

}  // namespace journey
