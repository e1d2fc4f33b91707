#pragma once
// A journey: the Vendrix program started in this process as a user starts it
// (its start-up, main window, dispatch, menus and pages, the shipped Config/ and
// Images/ files and text tables), beside the simulated devices it needs, on the X
// display of this test process alone. A journey acts only as a user does: pointer
// clicks and key presses sent through the X server at the place where the control
// is shown, found by its caption, label, tool tip or id. It asserts what a user
// sees (windows, pages, texts) and what a device received (the simulator's frames).
//
// Every step is written to the journey's report, with a picture of the screen at
// the steps that change it: build/test-artifacts/journeys/<suite>.<test>/.
#include "Finder.h"
#include "UiThread.h"
#include "XInput.h"

#include "sim/DiscoverySim.h"
#include "sim/RfidReaderSim.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <wx/image.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkFileChooser GtkFileChooser;

namespace journey {

// The toolkit's file chooser shown, or null (user-interface thread).
GtkFileChooser* ShownFileChooser();

// What a test's program finds around it when it starts.
struct StartOptions {
    std::string language = "cn";   // "cn" or "en"
    bool serialScanner = false;    // the handheld scanner on serial port COM40
    bool networkReader = false;    // a networked reader announced on the loopback segment
    bool rfidReader = false;       // an RFID reader on serial port COM41
    bool fixedReader = false;      // a reader of the VZ470 family on serial port COM42
    bool ocrReader = false;        // the OCR reader on serial port COM43
    // The program's log records reach its own log target, as in a user's run: an
    // error logged on the way shows its message box (the tests' set-up has them off).
    bool logging = false;
    // The desktop has a program for every document type; without, its opener
    // notes each request and ends in failure, as one that finds no PDF viewer.
    bool documentViewer = true;
};

// The home page's list is between refreshes: no refresh runs and no rebuild
// waits (on the user-interface thread).
bool HomeListSettled();

class Journey : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with the devices of `setup` attached and waits for its
    // main window (and, with devices, the home page's first list).
    void Start(const StartOptions& options);
    // Ends the program as a user does: open dialogs closed, the close button pressed.
    void Close();

    // --- acting as a user
    // Clicks the control showing `text` (caption, label or tool tip) in the front
    // windows, waiting up to `waitMs` for it to appear. Fails when it is missing,
    // hidden or disabled.
    void Click(const wxString& text, int waitMs = 10000);
    void ClickId(int id, int waitMs = 10000);
    // Clicks an item (menu item, navigation node, list row or cell, device in the tree).
    void ClickItem(const wxString& text, int waitMs = 10000, const wxString& kind = wxString());
    void DoubleClickItem(const wxString& text, int waitMs = 10000);
    // A menu item of the open menu by its id, or by the main window's command id.
    void ClickMenuId(int id, int waitMs = 10000);
    // Clicks a spot found by the caller (a read on the user-interface thread).
    void ClickAt(const Spot& spot, const std::string& step, int button = 1);
    // With `target`, the click waits until the toolkit has that window under the
    // pointer; when it never does, the click is not made and the step fails, naming
    // what the pointer is over.
    // `targetAt`: where the target stood when `screen` was worked out (else where it
    // stands at the call); a target that moves from there is followed.
    void ClickAtPoint(const wxPoint& screen, const std::string& step, int button = 1, wxWindow* target = nullptr,
                      wxPoint targetAt = wxDefaultPosition);
    // Chooses a device on the home page as a user does once the page has settled:
    // when its list is between refreshes (a click on the list while it is rebuilt
    // is lost with the node it was on) the node is clicked once, and the page then
    // shows it chosen. `device` is the node's first line ("ZEPH-HS100",
    // "ZEPH-FR500_127.0.0.2") or a serial number its caption names. Nothing is
    // clicked when the node is chosen already. A device is named as its model is
    // in the offline catalogue: the node of the device is chosen, never the
    // model's, unless `offlineModel` asks for the model below the offline root.
    void ChooseDevice(const wxString& device, bool offlineModel = false);
    // Which nodes of the device tree a caption may name.
    enum class TreeNodes { Any, Devices, OfflineModels };
    // An item of the home page's device tree of that kind (an expander or a node of
    // the offline catalogue) clicked with `button` once the list is between
    // refreshes; false when it was not seen.
    bool ClickHomeTreeItem(const wxString& text, const wxString& kind, int button = 1,
                           TreeNodes among = TreeNodes::Any);
    void Key(const char* key, const char* modifier = nullptr);
    // Turns of the mouse wheel over a point of the screen.
    void Wheel(const wxPoint& at, bool up, int turns = 1);
    // A drag as a hand makes it, from where the pointer stands to `to`: the press,
    // `steps` moves and the release, the toolkit taking each before the next.
    void PacedDrag(const wxPoint& from, const wxPoint& to, int steps = 8);
    // Answers the toolkit's file chooser that a press brought up with a whole path,
    // as a user does: typed into its name (a save chooser has the keyboard there; an
    // open chooser shows its location with Ctrl+L), then Return once the chooser
    // has read the path's folder; fails when the chooser does not go.
    void AnswerFileChooser(const std::string& path);
    // Closes the toolkit's file chooser in front by Escape, once it has the
    // keyboard, and waits until it has gone.
    void CloseFileChooser();
    // Takes the open file chooser that a press brought up to `folder` as a user
    // does (its location typed, Return), and waits until it lists that folder's
    // files: the names its list shows then, those its file type lets through.
    std::vector<std::string> ListFolderInFileChooser(const std::string& folder);
    // Clicks into the text field showing `label` nearest after it... or by id, selects all and types.
    void TypeInto(int id, const std::string& utf8);
    void Type(const std::string& utf8);

    // --- waiting and seeing
    // Waits until `seen` (run on the user-interface thread) holds; fails with `what`
    // and a picture of the screen when it does not within `timeoutMs`.
    bool WaitFor(const std::function<bool()>& seen, const std::string& what, int timeoutMs = 20000);
    bool WaitForControl(const wxString& text, int timeoutMs = 20000);
    // Waits as WaitFor does, without failing: whether it held in time.
    bool Poll(const std::function<bool()>& seen, int timeoutMs);
    // Which of the outcomes (each read on the user-interface thread) the program
    // comes to first, by its index: a question it may ask, or what follows without
    // one. kProgramEnded when the program ends first; -1, with a failure naming
    // `what` and a picture, when none comes within `timeoutMs`.
    static constexpr int kProgramEnded = -2;
    int FirstOf(const std::vector<std::function<bool()>>& outcomes, const std::string& what, int timeoutMs = 30000);
    // The text of the message box shown in front (empty when none shows).
    wxString MessageBoxText();
    // Every text the front windows show.
    std::vector<ShownText> FrontTexts();
    // Closes what is in front as a user does: a menu by a click beside it, a
    // dialog by its Cancel-like button or else by the close request its title bar
    // would send, a toolkit dialog by Escape. A question the closing brings up is
    // handed to `onFront`.
    void CloseFront(int depth = 0);
    void CloseWindow(wxWindow* window, int depth, const std::function<void(int)>& onFront);
    void DismissMenus();
    // A picture of the screen into the report.
    void Shot(const std::string& name);
    // What the screen shows now, as the X server holds it (empty when unreadable).
    wxImage Screen();
    // A digest of every pixel the screen shows.
    size_t ScreenHash();
    // What the X server shows in a rectangle of the screen now (nothing is
    // repainted for it); empty when it cannot be read.
    wxImage ScreenPart(const wxRect& rect);
    // A line of the report.
    void Note(const std::string& line);
    // The front windows with their children and drawn items, into the report.
    void DumpFront();

    // The devices' simulators (null when not attached).
    sim::ScannerSim* Scanner() { return m_scanner.get(); }
    sim::ScannerSim* NetworkReader() { return m_network.get(); }
    sim::ScannerSim* RfidReader() { return m_rfid.get(); }
    sim::ScannerSim* FixedReader() { return m_fixed.get(); }
    sim::ScannerSim* OcrReader() { return m_ocr.get(); }
    // The discovery segment: the networked reader is its device 0; every datagram
    // the program sent to it is in its Received().
    sim::DiscoverySim* Segment() { return m_segment.get(); }
    // The RFID reader's tag population and scripted replies (null when not attached).
    sim::RfidReaderSim* RfidRole() { return m_rfidRole.get(); }
    // Every frame a simulator received, as text.
    static std::vector<std::string> Frames(sim::ScannerSim* device);
    // Whether any frame received since `from` holds `text`.
    static bool Received(sim::ScannerSim* device, const std::string& text, size_t from = 0);

    // What the simulators may refuse in this journey: every journey ends by
    // checking that no device dropped a frame it could not take, took a frame it
    // would misread (a control character inside its commands, an item that is no
    // command name) and that no device of the discovery segment refused a
    // message, unless the journey said so here first: a refusal whose reason
    // holds `why`, dropped frames, or misread frames that hold `holding` (any
    // when empty).
    void ExpectDiscoveryRefusal(const std::string& why) { m_expectedRefusals.push_back(why); }
    void ExpectDroppedFrames() { m_droppedFramesExpected = true; }
    void ExpectMisreadFrames(const std::string& holding = std::string()) { m_expectedMisread.push_back(holding); }

    // The documents the program handed to the desktop's opener (help files, folders).
    std::vector<std::string> OpenedDocuments() const;
    std::string OpenedDocumentsFile() const;

    XInput& Input() { return *m_input; }
    const StartOptions& Options() const { return m_setup; }
    std::string ReportDir() const { return m_reportDir; }
    bool Started() const { return m_started; }

    // A failure that `what` was not seen within `timeoutMs`, with a picture and the front windows.
    void NotSeen(const std::string& what, int timeoutMs);

private:
    void AfterInput(unsigned long releasesBefore, const std::string& step,
                    unsigned long (*seen)() = InputReleasesSeen);
    // Waits until the window that must take a key (the innermost modal window, or
    // one in front of it) has the keyboard at the X server and the program has
    // taken that in, where a window manager runs: after an input that closed a
    // window, the keyboard is with no window, or with one below, until the window
    // manager gives it to the next (a file chooser after its question, a dialog
    // after its message box).
    void WaitForKeyboard(const std::string& step);
    // Leaves the open file chooser's entry holding exactly `typed`, just typed
    // into it, once the chooser has settled on it; false (with a failure) when
    // it does not come to that.
    bool KeepTypedInChooser(const std::string& typed);
    void StartDevices();
    // The failures of what the simulators dropped or refused unexpectedly.
    void CheckSimulatorsTookEverything();
    std::vector<std::string> m_expectedRefusals;
    bool m_droppedFramesExpected = false;
    std::vector<std::string> m_expectedMisread;
    std::unique_ptr<XInput> m_input;
    StartOptions m_setup;
    std::unique_ptr<sim::ScannerSim> m_scanner, m_network, m_rfid, m_fixed, m_ocr;
    std::unique_ptr<sim::RfidReaderSim> m_rfidRole;
    std::unique_ptr<sim::DiscoverySim> m_segment;
    std::string m_reportDir;
    std::ofstream m_report;
    int m_shots = 0;
    std::chrono::steady_clock::time_point m_begun;
    bool m_started = false;
};

// The program's one run in this process, on the main thread (JourneyMain.cpp).
// `logging`: its log records reach its log targets (StartOptions::logging).
bool RequestProgramStart(bool logging = false);
// Waits until the program's run has ended; its exit status, or -1 when it did not end in time.
int WaitForProgramEnd(int timeoutMs);
bool ProgramRunning();

}  // namespace journey
