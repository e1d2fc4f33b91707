#include "Journey.h"

#include "common/Artifacts.h"
#include "common/TestEnvironment.h"
#include "platform/IniFile.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/widgets/MenuEx.h"
#include "app/VendrixDlg.h"
#include "app/MainIds.h"
#include "devices/HomePageDlg.h"
#include "devices/TreeCtrlEx.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace journey {
namespace {

using Clock = std::chrono::steady_clock;

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

// The screen as the X server holds it, or the part of it in `rect` (nothing is
// repainted for it); empty when unreadable.
wxImage ScreenImage(Display* display, const wxRect& rect = wxRect()) {
    const int screen = DefaultScreen(display);
    const wxRect whole(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    const wxRect part = rect.IsEmpty() ? whole : wxRect(rect).Intersect(whole);
    if (part.IsEmpty()) return wxImage();
    XImage* shot = XGetImage(display, RootWindow(display, screen), part.x, part.y, static_cast<unsigned>(part.width),
                             static_cast<unsigned>(part.height), AllPlanes, ZPixmap);
    if (!shot) return wxImage();
    wxImage image(part.width, part.height);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            *rgb++ = static_cast<unsigned char>((p & shot->red_mask) >> 16);
            *rgb++ = static_cast<unsigned char>((p & shot->green_mask) >> 8);
            *rgb++ = static_cast<unsigned char>(p & shot->blue_mask);
        }
    XDestroyImage(shot);
    return image;
}

// Bytes as text, a control byte as "\xHH".
std::string Printable(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        if (std::isprint(static_cast<unsigned char>(c))) {
            out += c;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

CVendrixDlg* MainWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<CVendrixDlg*>(w); dlg && dlg->IsShown()) return dlg;
    return nullptr;
}

}  // namespace

void Journey::SetUp() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    m_reportDir = testenv::ArtifactDir("journeys") + "/" + name;
    std::error_code ec;
    fs::remove_all(m_reportDir, ec);
    fs::create_directories(m_reportDir);
    m_report.open(m_reportDir + "/report.txt");
    m_begun = Clock::now();
    m_input = std::make_unique<XInput>();
    ASSERT_TRUE(m_input->Ok()) << "no X display with the XTest extension: run through own_display.sh as CTest does";
}

void Journey::TearDown() {
    if (m_started) Close();
    CheckSimulatorsTookEverything();
    if (m_scanner) m_scanner->Stop();
    if (m_network) m_network->Stop();
    if (m_rfid) m_rfid->Stop();
    if (m_fixed) m_fixed->Stop();
    if (m_ocr) m_ocr->Stop();
    if (m_segment) m_segment->Stop();
}

void Journey::CheckSimulatorsTookEverything() {
    const std::pair<const char*, sim::ScannerSim*> devices[] = {{"the serial scanner", m_scanner.get()},
                                                                {"the networked reader", m_network.get()},
                                                                {"the RFID reader", m_rfid.get()},
                                                                {"the fixed reader", m_fixed.get()},
                                                                {"the OCR reader", m_ocr.get()}};
    for (const auto& [name, device] : devices) {
        if (!device) continue;
        for (const sim::ScannerSim::MisreadFrame& misread : device->MisreadFrames()) {
            const bool expected = std::any_of(m_expectedMisread.begin(), m_expectedMisread.end(),
                                              [&](const std::string& text) {
                                                  return misread.frame.find(text) != std::string::npos;
                                              });
            if (expected) continue;
            const std::string shown = Printable(misread.frame.substr(0, 240));
            Note(std::string("MISREAD by ") + name + " (" + misread.reason + "): " + shown);
            ADD_FAILURE() << name << " would misread a frame it took (" << misread.reason << "): " << shown
                          << (misread.frame.size() > 240 ? "..." : "") << " (report: " << m_reportDir << ")";
        }
        if (m_droppedFramesExpected) continue;
        for (const std::string& frame : device->DroppedFrames()) {
            const std::string shown = Printable(frame.substr(0, 80));
            Note(std::string("DROPPED by ") + name + ": " + shown);
            ADD_FAILURE() << name << " dropped a frame it could not take (a mode other than '@' or '#', or a "
                          << "header before its ETX): " << shown << " (report: " << m_reportDir << ")";
        }
    }
    if (!m_segment) return;
    for (const std::string& refusal : m_segment->Refusals()) {
        bool expected = false;
        for (const std::string& why : m_expectedRefusals) expected = expected || refusal.find(why) != std::string::npos;
        if (expected) continue;
        Note("REFUSED on the discovery segment: " + refusal);
        ADD_FAILURE() << "a device of the discovery segment refused a message the journey did not expect it to: "
                      << refusal << " (report: " << m_reportDir << ")";
    }
}

void Journey::Note(const std::string& line) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_begun).count();
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%6.1f ", static_cast<double>(ms) / 1000.0);
    m_report << stamp << line << '\n';
    m_report.flush();
}

size_t Journey::ScreenHash() {
    Display* display = m_input->Raw();
    const int screen = DefaultScreen(display);
    XImage* shot = XGetImage(display, RootWindow(display, screen), 0, 0, DisplayWidth(display, screen),
                             DisplayHeight(display, screen), AllPlanes, ZPixmap);
    if (!shot) return 0;
    const std::string_view bytes(shot->data, static_cast<size_t>(shot->bytes_per_line) * shot->height);
    const size_t hash = std::hash<std::string_view>()(bytes);
    XDestroyImage(shot);
    return hash;
}

wxImage Journey::Screen() { return ScreenImage(m_input->Raw()); }

wxImage Journey::ScreenPart(const wxRect& rect) { return ScreenImage(m_input->Raw(), rect); }

void Journey::Shot(const std::string& name) {
    char file[160];
    std::snprintf(file, sizeof file, "%03d-%s.png", ++m_shots, name.c_str());
    std::string clean = file;
    for (char& c : clean)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    const wxImage image = ScreenImage(m_input->Raw());
    if (!image.IsOk()) {
        ADD_FAILURE() << "the screen could not be read for " << name;
        return;
    }
    const fs::path dir(m_reportDir);
    testenv::SaveArtifact(image, "journeys/" + dir.filename().string(), clean);
    Note("  picture: " + clean);
}

void Journey::StartDevices() {
    const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
    ::setenv("QXDS_INI", ini.c_str(), 1);
    std::string error;
    auto serial = [&](std::unique_ptr<sim::ScannerSim>& device, sim::CommandTable table, int port) {
        device = std::make_unique<sim::ScannerSim>(std::move(table));
        ASSERT_TRUE(device->StartSerial(port, ini, &error)) << error;
    };
    if (m_setup.serialScanner) {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDefault(&error)) << error;
        serial(m_scanner, std::move(table), 40);
    }
    if (m_setup.rfidReader) {
        sim::CommandTable table;
        ASSERT_TRUE(sim::RfidReaderSim::LoadTable(table, &error)) << error;
        serial(m_rfid, std::move(table), 41);
        m_rfidRole = std::make_unique<sim::RfidReaderSim>(*m_rfid);
    }
    if (m_setup.fixedReader) {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDevice("fixed/vz470.tbl", &error)) << error;
        serial(m_fixed, std::move(table), 42);
    }
    if (m_setup.ocrReader) {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDevice("ocr/ocr.tbl", &error)) << error;
        serial(m_ocr, std::move(table), 43);
    }
    // The networked reader answers discovery on a segment of this test's own.
    m_segment = std::make_unique<sim::DiscoverySim>();
    ASSERT_TRUE(m_segment->Start("127.0.0.1", 0, &error)) << error;
    ::setenv("VENDRIX_TEST_DISCOVERY_PORT", std::to_string(m_segment->Port()).c_str(), 1);
    if (m_setup.networkReader) {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDefault(&error)) << error;
        m_network = std::make_unique<sim::ScannerSim>(std::move(table));
        m_network->SetTcpAddress("127.0.0.2");
        ASSERT_TRUE(m_network->StartTcp(0, 0, &error)) << error;
        ASSERT_GE(m_segment->AddDevice(sim::MakeTextDevice("ZEPH-FR500", "NET0001", "02:00:00:00:00:01", "127.0.0.2",
                                                           m_network->ControlPort(), m_network->LogPort()),
                                       &error),
                  0)
            << error;
    }
}

void Journey::Start(const StartOptions& setup) {
    ASSERT_FALSE(m_started) << "the program runs once in a journey's process";
    m_setup = setup;
    testenv::InstallProgramFiles(true);
    // The help documents and the script help beside the program, as installed.
    std::error_code ec;
    for (const char* folder : {"Doc", "doc"})
        if (fs::exists(testenv::BuildProgramDir() + "/" + folder))
            fs::copy(testenv::BuildProgramDir() + "/" + folder, testenv::ProgramDir() + "/" + folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", setup.language);
    ::setenv("VENDRIX_SETTINGS_DIR", testenv::SettingsDir().c_str(), 1);
    ::setenv("VENDRIX_TEST_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    // Documents the program opens go to the desktop's opener: the test's stand-in
    // notes each request in a file instead of opening a viewer.
    static const std::string path = std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    const std::string opener = setup.documentViewer ? "/tests/sim/opener:" : "/tests/journeys/opener-without-viewer:";
    ::setenv("PATH", (testenv::SourceDir() + opener + path).c_str(), 1);
    ::setenv("VENDRIX_TEST_OPENED", OpenedDocumentsFile().c_str(), 1);
    StartDevices();
    if (HasFatalFailure()) return;
    Note("start: language " + setup.language + (setup.serialScanner ? ", serial scanner" : "") +
         (setup.networkReader ? ", networked reader" : "") + (setup.rfidReader ? ", RFID reader" : "") +
         (setup.fixedReader ? ", fixed reader" : "") + (setup.ocrReader ? ", OCR reader" : ""));
    ASSERT_TRUE(RequestProgramStart(setup.logging));
    m_started = true;
    ASSERT_TRUE(WaitFor([] { return MainWindow() != nullptr; }, "the main window shows", 60000));
    RunOnUi([] {
        WatchInput();
        // A still caret, as on a desktop set not to blink: what the screen shows
        // changes only when the program changes it.
        g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    });
    // The home page lists what is attached once its first refresh has run.
    ASSERT_TRUE(WaitFor(
        [] {
            CVendrixDlg* dlg = MainWindow();
            auto* home = dlg ? dynamic_cast<CHomePageDlg*>(dlg->HomePlaceholder()->m_content) : nullptr;
            return home && home->RefreshesDone() > 0 && !home->RefreshRunning();
        },
        "the home page's first device list", 60000));
    Settle();
    Shot("started");
}

void Journey::Close() {
    if (!m_started || !ProgramRunning()) {
        m_started = false;
        return;
    }
    // Whatever is open in front goes first, as a user would close it.
    for (int i = 0; i < 8 && OnUi<bool>([] {
                        return NativeDialogShown() || (!FrontWindows().empty() && FrontWindows().front() != MainWindow());
                    });
         ++i)
        CloseFront(0);
    const Spot close = OnUi<Spot>([] { return FindControlById(IDB_CLOSE, {MainWindow()}); });
    if (close.found) {
        ClickAt(close, "close the program");
        // A question about leaving: changed settings are not kept ("No"); any other
        // question is answered with its first button.
        for (int i = 0; i < 3; ++i) {
            if (FirstOf({[] {
                            wxWindow* modal = ModalDialog();
                            return modal && modal != MainWindow();
                        }},
                        "a question on closing, or the program's end", 30000) != 0)
                break;
            const Spot answer = OnUi<Spot>([] {
                wxWindow* modal = ModalDialog();
                if (!modal) return Spot();
                const Spot no = FindWindowWhere(
                    [](wxWindow* w) {
                        const wxString label = Plain(w->GetLabel());
                        return !w->IsTopLevel() && (label == wxT("否") || label == wxT("No"));
                    },
                    {modal});
                if (no.found) return no;
                if (auto* box = dynamic_cast<CMyMsgBox*>(modal))
                    return FindWindowWhere([&](wxWindow* w) { return w == box->FirstButton(); }, {box});
                return Spot();
            });
            if (answer.found) ClickAt(answer, "answer the question on closing");
        }
    }
    const int status = WaitForProgramEnd(30000);
    EXPECT_EQ(status, 0) << "the program did not end when closed";
    m_started = false;
    if (status < 0) {
        // Nothing more can be checked: the program is stuck.
        std::fflush(nullptr);
        std::_Exit(3);
    }
}

namespace {

// The menus open in front (the toolkit's and the program's own pop-ups) and the
// main window around them (user-interface thread).
struct OpenMenus {
    bool any = false;
    wxRect menu, main;
};

OpenMenus MenusInFront() {
    OpenMenus o;
    CVendrixDlg* mainWindow = MainWindow();
    if (!mainWindow) return o;
    o.main = mainWindow->GetScreenRect();
    for (const ShownItem& item : NativeMenuItems()) {
        o.menu.Union(item.rect);
        o.any = true;
    }
    if (!o.any && !FrontWindows().empty() && MenuExPopupFromWindow(FrontWindows()[0])) {
        o.menu = FrontWindows()[0]->GetScreenRect();
        o.any = true;
    }
    return o;
}

}  // namespace

void Journey::DismissMenus() {
    // Each click beside the open menus, inside the main window, closes a level of
    // them, as any click outside a menu does.
    for (int level = 0; level < 3; ++level) {
        const OpenMenus before = OnUi<OpenMenus>(MenusInFront);
        if (!before.any) return;
        const int y = before.main.GetBottom() - 12;
        const int x = before.menu.GetRight() + 40 < before.main.GetRight()
                          ? before.menu.GetRight() + 40
                          : std::max(before.menu.x - 40, before.main.x + 12);
        ClickAtPoint(wxPoint(x, y), "beside the menu, to close it");
        const wxRect menu = before.menu;
        if (!WaitFor(
                [menu] {
                    const OpenMenus now = MenusInFront();
                    return !now.any || now.menu != menu;
                },
                "the menu closed by the click beside it", 10000))
            return;
    }
}

void Journey::CloseWindow(wxWindow* window, int depth, const std::function<void(int)>& onFront) {
    struct Closer {
        bool found = false;
        wxPoint at;
        std::string what;
        unsigned long xid = 0;
        wxWindow* button = nullptr;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Closer closer = OnUi<Closer>([&] {
            Closer c;
            if (!Alive(window) || !window->IsShown()) return c;
            c.xid = XidOf(window);
            ShownControl cancel, ok;
            for (const ShownControl& k : ControlsOf(window)) {
                if (k.kind != wxT("button")) continue;
                if (!cancel.window && IsCancelLike(k.label, k.id)) cancel = k;
                if (!ok.window && IsOkLike(k.label, k.id)) ok = k;
            }
            const ShownControl& use = cancel.window ? cancel : ok;
            if (use.window) {
                c.found = true;
                c.at = wxPoint(use.rect.x + use.rect.width / 2, use.rect.y + use.rect.height / 2);
                c.what = "close with \"" + Utf8(use.label) + "\"";
                c.button = use.window;
            }
            return c;
        });
        if (!OnUi<bool>([&] { return Alive(window) && window->IsShown(); })) return;
        if (closer.found && attempt == 0) {
            // Once the button is under the pointer: a window just gone (a chooser)
            // may still be drawn above it for a moment.
            ClickAtPoint(closer.at, closer.what, 1, closer.button);
        } else if (attempt == 2) {
            // A window that goes when it loses the focus goes with a click beside it.
            const auto [r, main] = OnUi<std::pair<wxRect, wxRect>>([&] {
                return std::make_pair(window->GetScreenRect(), MainWindow()->GetScreenRect());
            });
            const int x = r.GetRight() + 40 < main.GetRight() ? r.GetRight() + 40 : std::max(r.x - 40, main.x + 12);
            ClickAtPoint(wxPoint(x, main.GetBottom() - 12), "beside the window, to leave it");
        } else if (closer.xid) {
            // What a window manager sends when the title bar's close button is pressed.
            Note("close with the title bar's close request");
            Display* display = Input().Raw();
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = closer.xid;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, closer.xid, False, NoEventMask, &event);
            Input().Sync();
            Settle();
        }
        // A question on closing (unsaved changes): answered as any window in front.
        if (depth < 6 && OnUi<bool>([&] {
                return Alive(window) && window->IsShown() && !FrontWindows().empty() &&
                       FrontWindows().front() != window && FrontWindows().front() != MainWindow();
            }))
            onFront(depth + 1);
    }
    if (OnUi<bool>([&] { return Alive(window) && window->IsShown(); }))
        Note("NOT CLOSED: " + Utf8(OnUi<wxString>([&] { return NameOf(window); })));
}

void Journey::CloseFront(int depth) {
    if (depth > 6) return;
    if (OnUi<bool>([] { return NativeDialogShown(); })) {
        Key("Escape");
        return;
    }
    wxWindow* front = OnUi<wxWindow*>([] {
        std::vector<wxWindow*> windows = FrontWindows();
        return windows.empty() || windows.front() == MainWindow() ? nullptr : windows.front();
    });
    if (!front) return;
    if (OnUi<bool>([&] { return MenuExPopupFromWindow(front) != nullptr; })) {
        DismissMenus();
        return;
    }
    CloseWindow(front, depth, [this](int d) { CloseFront(d); });
}

bool Journey::WaitFor(const std::function<bool()>& seen, const std::string& what, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (OnUi<bool>(seen, what.c_str())) return true;
        if (Clock::now() > end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    NotSeen(what, timeoutMs);
    return false;
}

void Journey::NotSeen(const std::string& what, int timeoutMs) {
    Note("NOT SEEN: " + what);
    Shot("not-seen");
    DumpFront();
    ADD_FAILURE() << "not seen within " << timeoutMs << " ms: " << what << " (report: " << m_reportDir << ")";
}

bool Journey::Poll(const std::function<bool()>& seen, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (OnUi<bool>(seen)) return true;
        if (Clock::now() > end || !ProgramRunning()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace {

GtkFileChooser* ChooserShown() {
    GtkFileChooser* shown = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !shown; l = l->next) {
        auto* widget = static_cast<GtkWidget*>(l->data);
        if (GTK_IS_FILE_CHOOSER(widget) && gtk_widget_get_mapped(widget)) shown = GTK_FILE_CHOOSER(widget);
    }
    g_list_free(all);
    return shown;
}

// The chooser shown, once its window has the keyboard: a window manager gives it
// the keyboard a moment after it shows, and keys pressed before go elsewhere.
GtkWindow* ChooserWithKeyboard() {
    GtkFileChooser* chooser = ChooserShown();
    GtkWidget* top = chooser ? gtk_widget_get_toplevel(GTK_WIDGET(chooser)) : nullptr;
    return top && GTK_IS_WINDOW(top) && gtk_window_has_toplevel_focus(GTK_WINDOW(top)) ? GTK_WINDOW(top) : nullptr;
}

// The chooser's entry that has the keyboard (the name, or the location that Ctrl+L shows).
GtkEntry* ChooserEntry() {
    GtkWindow* top = ChooserWithKeyboard();
    GtkWidget* focus = top ? gtk_window_get_focus(top) : nullptr;
    return focus && GTK_IS_ENTRY(focus) ? GTK_ENTRY(focus) : nullptr;
}

// A chooser takes what its entry holds only once it has settled on it: each
// change of the text starts a wait, at whose end the chooser drops its selection
// and says so ("selection-changed"); a Return before then is lost. The changes of
// an entry and the chooser's announcements are counted for the journey to see.
void CountTextChange(GtkEditable* entry, gpointer) {
    const auto changes = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(entry), "journey-changes")) + 1;
    g_object_set_data(G_OBJECT(entry), "journey-changes", GINT_TO_POINTER(changes));
}

void NoteSettled(GtkFileChooser* chooser, gpointer entry) {
    g_object_set_data(G_OBJECT(chooser), "journey-settled",
                      g_object_get_data(G_OBJECT(entry), "journey-changes"));
}

bool WatchChooserEntry() {
    GtkFileChooser* chooser = ChooserShown();
    GtkEntry* entry = ChooserEntry();
    if (!entry) return false;
    if (!g_object_get_data(G_OBJECT(entry), "journey-watched")) {
        g_object_set_data(G_OBJECT(entry), "journey-watched", GINT_TO_POINTER(1));
        g_signal_connect(entry, "changed", G_CALLBACK(CountTextChange), nullptr);
        // An entry the chooser replaces (its location after a change of folder)
        // takes its watch with it.
        g_signal_connect_object(chooser, "selection-changed", G_CALLBACK(NoteSettled), entry, GConnectFlags(0));
    }
    return true;
}

// The entry holds `text`, and the chooser has settled on its last change.
bool ChooserTook(const std::string& text) {
    GtkFileChooser* chooser = ChooserShown();
    GtkEntry* entry = ChooserEntry();
    return chooser && entry && text == gtk_entry_get_text(entry) &&
           g_object_get_data(G_OBJECT(chooser), "journey-settled") ==
               g_object_get_data(G_OBJECT(entry), "journey-changes");
}

// The pop-up in which an entry lists the names that complete what it holds.
bool CompletionPopupShown(GtkEntry* entry) {
    bool shown = false;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !shown; l = l->next) {
        auto* window = static_cast<GtkWidget*>(l->data);
        shown = GTK_IS_WINDOW(window) && gtk_widget_get_mapped(window) &&
                gtk_window_get_attached_to(GTK_WINDOW(window)) == GTK_WIDGET(entry);
    }
    g_list_free(all);
    return shown;
}

// What the chooser's entry shows after `typed` was typed into it. A chooser that
// knows a name beginning with what was typed completes it: in a folder holding
// "cfg1.xml", "…/cfg1" shows "…/cfg1.xml" with ".xml" selected, so that the next
// key replaces the completion, and it lists the names that match in a pop-up.
struct TypedEntry {
    bool typed = false;      // the entry holds exactly the typed text
    bool completed = false;  // the typed text with a selected completion after it
    bool popup = false;      // the completion's pop-up is shown
};

TypedEntry LookAtTypedEntry(const std::string& typed) {
    TypedEntry look;
    GtkEntry* entry = ChooserEntry();
    if (!entry) return look;
    const std::string text = gtk_entry_get_text(entry);
    look.typed = text == typed;
    int from = 0, to = 0;
    const bool selected = gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &from, &to);
    look.completed = selected && text.size() > typed.size() && text.compare(0, typed.size(), typed) == 0 &&
                     from == g_utf8_strlen(typed.c_str(), -1) && to == g_utf8_strlen(text.c_str(), -1);
    look.popup = CompletionPopupShown(entry);
    return look;
}

}  // namespace

bool Journey::KeepTypedInChooser(const std::string& typed) {
    // As a user who typed a whole path: a completion the chooser selected after it
    // is removed (Delete), and its pop-up of matching names put away (Right,
    // which closes the pop-up without taking a name from it; Escape would close
    // the chooser when no name in it is chosen).
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && ProgramRunning()) {
        const TypedEntry look = OnUi<TypedEntry>([&] { return LookAtTypedEntry(typed); });
        if (look.completed) {
            Key("Delete");
        } else if (look.typed && look.popup) {
            Key("Right");
        } else if (look.typed && OnUi<bool>([&] { return ChooserTook(typed); })) {
            return true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    NotSeen("the file chooser holding " + typed + ", settled on it", 20000);
    return false;
}

GtkFileChooser* ShownFileChooser() { return ChooserShown(); }

void Journey::CloseFileChooser() {
    ASSERT_TRUE(WaitFor([] { return ChooserWithKeyboard() != nullptr; }, "the file chooser with the keyboard"));
    Key("Escape");
    ASSERT_TRUE(WaitFor([] { return ChooserShown() == nullptr; }, "the file chooser closed"));
}

void Journey::AnswerFileChooser(const std::string& path) {
    ASSERT_TRUE(WaitFor([] { return ChooserWithKeyboard() != nullptr; }, "the file chooser with the keyboard"));
    const bool save = OnUi<bool>(
        [] { return ChooserShown() && gtk_file_chooser_get_action(ChooserShown()) == GTK_FILE_CHOOSER_ACTION_SAVE; });
    // A save chooser has the keyboard in its name; an open chooser shows its location with Ctrl+L.
    if (!save) Key("l", "Control_L");
    ASSERT_TRUE(WaitFor([] { return WatchChooserEntry(); }, "the file chooser's entry with the keyboard"));
    Type(path);
    ASSERT_TRUE(KeepTypedInChooser(path));
    Key("Return");
    WaitFor([] { return ChooserShown() == nullptr; }, "the file chooser gone with " + path, 30000);
}

namespace {

// The names the chooser's file list shows, in its order: the first text column of
// the list's rows (the file's shown name).
std::vector<std::string> ChooserListedNames() {
    std::vector<std::string> names;
    GtkFileChooser* chooser = ChooserShown();
    if (!chooser) return names;
    struct Walk {
        std::vector<std::string>* names;
        static void Visit(GtkWidget* w, gpointer data) {
            auto* walk = static_cast<Walk*>(data);
            if (GTK_IS_TREE_VIEW(w) && gtk_widget_get_mapped(w)) {
                GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(w));
                int column = -1;
                for (int c = 0; model && c < gtk_tree_model_get_n_columns(model) && column < 0; ++c)
                    if (gtk_tree_model_get_column_type(model, c) == G_TYPE_STRING) column = c;
                GtkTreeIter row;
                for (bool more = column >= 0 && gtk_tree_model_get_iter_first(model, &row); more;
                     more = gtk_tree_model_iter_next(model, &row)) {
                    gchar* name = nullptr;
                    gtk_tree_model_get(model, &row, column, &name, -1);
                    if (name) walk->names->push_back(name);
                    g_free(name);
                }
            }
            if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), &Walk::Visit, data);
        }
    } walk{&names};
    Walk::Visit(gtk_widget_get_toplevel(GTK_WIDGET(chooser)), &walk);
    return names;
}

}  // namespace

std::vector<std::string> Journey::ListFolderInFileChooser(const std::string& folder) {
    std::vector<std::string> names;
    EXPECT_TRUE(WaitFor([] { return ChooserWithKeyboard() != nullptr; }, "the file chooser with the keyboard"));
    if (HasFailure()) return names;
    Key("l", "Control_L");
    if (!WaitFor([] { return WatchChooserEntry(); }, "the file chooser's location with the keyboard")) return names;
    const std::string typed = folder + "/";
    Type(typed);
    if (!KeepTypedInChooser(typed)) return names;
    Key("Return");
    WaitFor(
        [&] {
            GtkFileChooser* chooser = ChooserShown();
            gchar* shown = chooser ? gtk_file_chooser_get_current_folder(chooser) : nullptr;
            std::error_code ec;
            const bool there = shown && fs::equivalent(fs::path(shown), fs::path(folder), ec);
            g_free(shown);
            names = there ? ChooserListedNames() : std::vector<std::string>{};
            return !names.empty();
        },
        "the file chooser listing " + folder);
    return names;
}

int Journey::FirstOf(const std::vector<std::function<bool()>>& outcomes, const std::string& what, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!ProgramRunning()) return kProgramEnded;
        const int held = OnUi<int>([&] {
            for (size_t i = 0; i < outcomes.size(); ++i)
                if (outcomes[i]()) return static_cast<int>(i);
            return -1;
        });
        if (held >= 0) return held;
        if (!ProgramRunning()) return kProgramEnded;
        if (Clock::now() > end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    NotSeen(what, timeoutMs);
    return -1;
}

namespace {

CHomePageDlg* ShownHomePage() {
    CVendrixDlg* main = MainWindow();
    return main ? dynamic_cast<CHomePageDlg*>(main->HomePlaceholder()->m_content) : nullptr;
}

}  // namespace

bool HomeListSettled() {
    CHomePageDlg* home = ShownHomePage();
    return home && !home->RefreshRunning() && !home->RebuildPending();
}

namespace {

// Whether a device tree caption is the device's: its first line, or a caption
// that names it as its serial number.
bool CaptionOf(const wxString& caption, const wxString& device) {
    return caption.BeforeFirst('\n').BeforeFirst('\r') == device || caption.Contains(wxT(":") + device);
}

// A device's node has a second line (its serial number or its alias) below the
// model's name; a model of the offline catalogue shows its name alone.
bool DeviceCaption(const wxString& caption) {
    return caption.find_first_of(wxT("\r\n")) != wxString::npos;
}

}  // namespace

bool Journey::ClickHomeTreeItem(const wxString& text, const wxString& kind, int button, TreeNodes among) {
    ShownItem item;
    const auto admitted = [among](const wxString& caption) {
        return among == TreeNodes::Any || DeviceCaption(caption) == (among == TreeNodes::Devices);
    };
    if (!WaitFor(
            [&] {
                item = ShownItem();
                if (!HomeListSettled()) return false;
                for (const ShownItem& shown : ItemsOf(ShownHomePage()->Tree()))
                    if (shown.kind == kind && CaptionOf(shown.text, text) && admitted(shown.text)) item = shown;
                return !item.rect.IsEmpty();
            },
            Utf8(kind) + " \"" + Utf8(text) + "\" on the home page, between refreshes of its list", 30000))
        return false;
    ClickAtPoint(item.rect.GetPosition() + wxSize(item.rect.width / 2, item.rect.height / 2),
                 Utf8(kind) + " \"" + Utf8(text) + "\"", button, item.window);
    return true;
}

void Journey::ChooseDevice(const wxString& device, bool offlineModel) {
    auto chosen = [device, offlineModel] {
        CHomePageDlg* home = ShownHomePage();
        const CTreeCtrlNodeInfo* selected = home ? home->Tree()->Content().Selected() : nullptr;
        return HomeListSettled() && selected && CaptionOf(selected->text, device) &&
               (offlineModel ? selected->model != nullptr : selected->record != nullptr);
    };
    if (OnUi<bool>(chosen)) return;
    if (ClickHomeTreeItem(device, wxT("device tree node"), 1,
                          offlineModel ? TreeNodes::OfflineModels : TreeNodes::Devices))
        WaitFor(chosen, "the device " + Utf8(device) + " chosen on the home page");
}

bool Journey::WaitForControl(const wxString& text, int timeoutMs) {
    return WaitFor([&] { return FindControl(text).found; }, "a control showing \"" + Utf8(text) + "\"", timeoutMs);
}

void Journey::DumpFront() {
    const std::string dump = OnUi<std::string>([] {
        std::string out;
        std::function<void(wxWindow*, int)> walk = [&](wxWindow* w, int depth) {
            if (!w->IsShown()) return;
            const wxRect r = VisibleScreenRect(w);
            out += std::string(depth * 2, ' ') + Utf8(NameOf(w)) + " [" + std::to_string(r.x) + "," +
                   std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height) + "]" +
                   (w->IsEnabled() ? "" : " disabled") + "\n";
            for (const ShownItem& item : ItemsOf(w))
                out += std::string(depth * 2 + 2, ' ') + "- " + Utf8(item.kind) + " \"" + Utf8(item.text) + "\"\n";
            for (wxWindow* child : w->GetChildren()) walk(child, depth + 1);
        };
        for (wxWindow* w : FrontWindows()) walk(w, 0);
        return out;
    });
    Note("front windows:\n" + dump);
}

void Journey::AfterInput(unsigned long releasesBefore, const std::string& step, unsigned long (*seen)()) {
    if (!ProgramRunning()) return;
    // The program has taken the input once its X connection has seen the release
    // (of a key: the press or the release).
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (seen() <= releasesBefore && Clock::now() < end && ProgramRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!ProgramRunning()) return;
    if (seen() <= releasesBefore) ADD_FAILURE() << "the program never received the input of: " << step;
    Settle();
}

void Journey::ClickAtPoint(const wxPoint& at, const std::string& step, int button, wxWindow* target, wxPoint targetAt) {
    Note("click: " + step + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
    wxPoint aim = at;
    if (target) {
        // The target is clicked once the X server has it under the pointer. A
        // window that moves meanwhile (one centred again once it shows) is
        // followed as a user's eye follows it. While a window manager frames it,
        // either the X server's origin or the toolkit's can stand a frame's width
        // off for a while, so the pointer tries each in turn and the X server's
        // answer of what is under it decides.
        wxPoint origin = targetAt;
        if (origin == wxDefaultPosition)
            origin = OnUi<wxPoint>([&] { return Alive(target) ? target->GetScreenPosition() : wxDefaultPosition; });
        const wxPoint offset = at - origin;
        m_input->MoveTo(aim.x, aim.y);
        unsigned tries = 0;
        const bool placed = WaitFor(
            [&] {
                if (!Alive(target) || UnderPointer(target)) return true;
                const wxPoint now =
                    (tries++ % 2 == 0 ? ServerScreenPosition(target) : target->GetScreenPosition()) + offset;
                if (now != aim) {
                    aim = now;
                    m_input->MoveTo(aim.x, aim.y);
                }
                return false;
            },
            "the toolkit placing the target of \"" + step + "\" under the pointer");
        if (aim != at) Note("  the target moved: clicked at " + std::to_string(aim.x) + "," + std::to_string(aim.y));
        if (!placed) {
            const std::string over = Utf8(OnUi<wxString>([] { return NameUnderPointer(); }));
            Note("  not clicked: the pointer is over " + over);
            ADD_FAILURE() << "not clicked: " << step << " (the pointer is over " << over << ")";
            return;
        }
    }
    const unsigned long before = InputReleasesSeen();
    m_input->Click(aim.x, aim.y, button);
    AfterInput(before, step);
}

void Journey::ClickAt(const Spot& spot, const std::string& step, int button) {
    ASSERT_TRUE(spot.found) << step;
    EXPECT_TRUE(spot.enabled) << step << ": " << Utf8(spot.Describe()) << " is disabled";
    // A control just shown behind a tab is placed by the toolkit only at its next layout.
    if (spot.window && !WaitFor([&] { return !Alive(spot.window) || LaidOut(spot.window); },
                                step + ": the toolkit placing it where wx has"))
        return;
    // A window just shown is moved once a window manager takes it into its frame:
    // the click waits for that, then goes where the control stands.
    if (spot.window && m_input->WindowManager()) {
        const unsigned long top = OnUi<unsigned long>([&] {
            return Alive(spot.window) ? XidOf(wxGetTopLevelParent(spot.window)) : 0UL;
        });
        if (top) WaitFor([&] { return m_input->Managed(top); }, step + ": its window taken in by the window manager");
    }
    Spot now = spot;
    wxPoint windowAt = spot.windowAt;
    if (spot.window && spot.windowAt != wxDefaultPosition) OnUi<bool>([&] {
        if (Alive(spot.window)) {
            windowAt = spot.window->GetScreenPosition();
            now.rect.Offset(windowAt - spot.windowAt);
        }
        return true;
    });
    ClickAtPoint(now.Centre(), step + ": " + Utf8(now.Describe()), button, spot.window, windowAt);
}

void Journey::Click(const wxString& text, int waitMs) {
    Spot spot;
    WaitFor([&] { return (spot = FindControl(text)).found && spot.enabled; },
            "an enabled control showing \"" + Utf8(text) + "\"", waitMs);
    if (spot.found) ClickAt(spot, Utf8(text));
}

void Journey::ClickId(int id, int waitMs) {
    Spot spot;
    WaitFor([&] { return (spot = FindControlById(id)).found && spot.enabled; },
            "an enabled control of id " + std::to_string(id), waitMs);
    if (spot.found) ClickAt(spot, "control " + std::to_string(id));
}

void Journey::ClickItem(const wxString& text, int waitMs, const wxString& kind) {
    ShownItem item;
    WaitFor([&] { return !(item = FindItem(text, {}, false, kind)).rect.IsEmpty(); },
            "an item showing \"" + Utf8(text) + "\"", waitMs);
    if (item.rect.IsEmpty()) return;
    EXPECT_TRUE(item.enabled) << Utf8(text) << " is grayed";
    ClickAtPoint(wxPoint(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2),
                 Utf8(item.kind) + " \"" + Utf8(text) + "\"", 1, item.window);
}

void Journey::DoubleClickItem(const wxString& text, int waitMs) {
    ShownItem item;
    WaitFor([&] { return !(item = FindItem(text)).rect.IsEmpty(); }, "an item showing \"" + Utf8(text) + "\"", waitMs);
    if (item.rect.IsEmpty()) return;
    const wxPoint at(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2);
    Note("double click: " + Utf8(item.kind) + " \"" + Utf8(text) + "\"");
    const unsigned long before = InputReleasesSeen();
    m_input->DoubleClick(at.x, at.y);
    AfterInput(before, "double click " + Utf8(text));
}

void Journey::ClickMenuId(int id, int waitMs) {
    // The main window's menu items carry their command less the base.
    if (id >= kMenuItemIdBase) id -= kMenuItemIdBase;
    ShownItem item;
    WaitFor([&] { return !(item = FindMenuItemById(id)).rect.IsEmpty(); }, "menu item " + std::to_string(id), waitMs);
    if (item.rect.IsEmpty()) return;
    ClickAtPoint(wxPoint(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2),
                 "menu item \"" + Utf8(item.text) + "\"", 1, item.window);
}

void Journey::Wheel(const wxPoint& at, bool up, int turns) {
    Note(std::string("wheel ") + (up ? "up" : "down") + " x" + std::to_string(turns) + " at " + std::to_string(at.x) +
         "," + std::to_string(at.y));
    // Turned as a hand turns it, in one go: the program takes the turns one after
    // another and is waited for once, when it has seen the last.
    const unsigned long before = InputReleasesSeen();
    for (int i = 0; i < turns; ++i) m_input->WheelAt(at.x, at.y, up);
    if (turns > 0) AfterInput(before + static_cast<unsigned long>(turns - 1), "wheel");
}

namespace {

// Whether a toolkit pop-up (a menu, a list of completions) holds the input: keys
// then go where its grab sends them, whichever window has the keyboard.
bool PopupHoldsInput() {
    bool holds = false;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !holds; l = l->next) {
        auto* window = GTK_WINDOW(l->data);
        if (!gtk_widget_get_mapped(GTK_WIDGET(window)) || gtk_window_get_window_type(window) != GTK_WINDOW_POPUP)
            continue;
        GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(window));
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        holds = (grab && gtk_widget_get_toplevel(grab) == GTK_WIDGET(window)) || (child && GTK_IS_MENU(child));
    }
    g_list_free(all);
    return holds;
}

// Whether `window` is `of` or one of the windows `of` stands for (by the chain of
// windows each is transient for).
bool TransientOf(GtkWindow* window, GtkWindow* of) {
    for (int depth = 0; window && depth < 32; window = gtk_window_get_transient_for(window), ++depth)
        if (window == of) return true;
    return false;
}

unsigned long XidOfGtk(GtkWindow* window) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    return gdk && GDK_IS_X11_WINDOW(gdk) ? gdk_x11_window_get_xid(gdk) : 0;
}

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

std::string TitleOf(GtkWindow* window) {
    const char* title = gtk_window_get_title(window);
    return std::string(G_OBJECT_TYPE_NAME(window)) + " \"" + (title ? title : "") + "\" " + Hex(XidOfGtk(window));
}

// Why a key sent now would not reach the window that must take it; empty when it
// would (user-interface thread). That window is the innermost modal one shown (a
// toolkit's message box, a file chooser, a dialog, the main window), or a window
// that stands before it or came after it; keys reach it once the X server gives it
// the keyboard and the program has taken that in. After a press that closed a
// window the X server has the keyboard nowhere, or with a window below, until the
// window manager gives it to the next one: a key sent then is lost. The X server
// is asked, not the toolkit alone: the toolkit learns where the keyboard went only
// when the news reaches it, and a window shown again (a file chooser after its
// question) is shown by the toolkit before the window manager has even put it up.
std::string WhyKeysMissTheFront() {
    if (PopupHoldsInput()) return KeyboardWithFront() ? "" : "no window of the program active with the pop-up open";
    std::vector<GtkWindow*> shown;  // the program's top-level windows shown, the oldest first
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        auto* window = GTK_WINDOW(l->data);
        if (gtk_widget_get_mapped(GTK_WIDGET(window)) && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
            XidOfGtk(window))
            shown.push_back(window);
    }
    g_list_free(all);
    // The innermost modal window: no other modal window shown stands for it.
    GtkWindow* modal = nullptr;
    for (GtkWindow* window : shown) {
        if (!gtk_window_get_modal(window)) continue;
        bool outer = false;
        for (GtkWindow* other : shown)
            outer = outer || (other != window && gtk_window_get_modal(other) && TransientOf(other, window));
        if (!outer) modal = window;
    }
    // Where the X server sends keys now, as the top-level window that holds it.
    GdkDisplay* display = gdk_display_get_default();
    Display* x = GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
    if (!x) return "";
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    if (focus == None) return "the keyboard with no window (the window manager has yet to give it)";
    if (focus == PointerRoot) {
        // Keys go to the window under the pointer: the innermost one there.
        Window at = DefaultRootWindow(x), root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        for (int depth = 0; depth < 64; ++depth) {
            gdk_x11_display_error_trap_push(display);
            const Bool ok = XQueryPointer(x, at, &root, &child, &rx, &ry, &wx, &wy, &mask);
            gdk_x11_display_error_trap_pop_ignored(display);
            if (!ok || child == None) break;
            at = child;
        }
        if (at == DefaultRootWindow(x)) return "the keyboard with the window under the pointer, and none is there";
        focus = at;
    }
    GtkWindow* holder = nullptr;
    for (Window at = focus; at && !holder;) {
        for (GtkWindow* window : shown)
            if (XidOfGtk(window) == at) holder = window;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        gdk_x11_display_error_trap_push(display);
        const Status ok = XQueryTree(x, at, &root, &parent, &children, &count);
        gdk_x11_display_error_trap_pop_ignored(display);
        if (!ok) break;
        if (children) XFree(children);
        at = parent == root ? 0 : parent;
    }
    if (!holder) return "the keyboard with " + Hex(focus) + ", no shown window of the program";
    if (modal && holder != modal && !TransientOf(holder, modal)) {
        const auto position = [&](GtkWindow* w) { return std::find(shown.begin(), shown.end(), w) - shown.begin(); };
        if (TransientOf(modal, holder) || position(holder) < position(modal))
            return "the keyboard with " + TitleOf(holder) + ", below " + TitleOf(modal);
    }
    if (!gtk_window_is_active(holder)) return "the program has yet to take the keyboard in " + TitleOf(holder);
    return "";
}

}  // namespace

void Journey::WaitForKeyboard(const std::string& step) {
    // A window manager activates a window that comes up a moment after it is
    // shown, and the one below a window that closed a moment after that closed: a
    // user looks before typing, and so does the journey.
    if (!m_input->WindowManager() || !ProgramRunning()) return;
    std::string why;
    const auto missed = [&why] { return !(why = WhyKeysMissTheFront()).empty(); };
    if (!OnUi<bool>(missed)) return;
    Note("  waiting: " + why);
    if (!Poll([&] { return !missed(); }, 10000) && ProgramRunning())
        NotSeen("the window in front active, to take " + step + " (" + why + ")", 10000);
}

void Journey::PacedDrag(const wxPoint& from, const wxPoint& to, int steps) {
    m_input->Press();
    Settle();
    for (int i = 1; i <= steps; ++i) {
        m_input->MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        Settle();
    }
    m_input->Release();
    Settle();
}

void Journey::Key(const char* key, const char* modifier) {
    Note(std::string("key: ") + (modifier ? std::string(modifier) + "+" : std::string()) + key);
    WaitForKeyboard(std::string("the key ") + key);
    const unsigned long before = InputKeysSeen();
    m_input->Key(key, modifier);
    AfterInput(before, std::string("key ") + key, InputKeysSeen);
}

void Journey::Type(const std::string& utf8) {
    Note("type: " + utf8);
    WaitForKeyboard("typing " + utf8);
    const unsigned long before = InputKeysSeen();
    m_input->Type(utf8);
    if (!utf8.empty()) AfterInput(before, "typing " + utf8, InputKeysSeen);
}

void Journey::TypeInto(int id, const std::string& utf8) {
    ClickId(id);
    Key("a", "Control_L");
    Type(utf8);
}

wxString Journey::MessageBoxText() {
    return OnUi<wxString>([] {
        wxWindow* modal = ModalDialog();
        if (auto* box = dynamic_cast<CMyMsgBox*>(modal)) return box->TextLabel()->GetLabel();
        if (auto* box = dynamic_cast<wxMessageDialog*>(modal)) return box->GetMessage();
        return wxString();
    });
}

std::vector<ShownText> Journey::FrontTexts() {
    return OnUi<std::vector<ShownText>>([] {
        std::vector<ShownText> out;
        for (wxWindow* w : FrontWindows()) {
            auto texts = ShownTexts(w);
            out.insert(out.end(), texts.begin(), texts.end());
        }
        return out;
    });
}

std::string Journey::OpenedDocumentsFile() const { return testenv::SettingsDir() + "/opened-documents.txt"; }

std::vector<std::string> Journey::OpenedDocuments() const {
    std::vector<std::string> lines;
    std::ifstream in(OpenedDocumentsFile());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> Journey::Frames(sim::ScannerSim* device) {
    return device ? device->ReceivedFrames() : std::vector<std::string>();
}

bool Journey::Received(sim::ScannerSim* device, const std::string& text, size_t from) {
    const auto frames = Frames(device);
    for (size_t i = from; i < frames.size(); ++i)
        if (frames[i].find(text) != std::string::npos) return true;
    return false;
}

}  // namespace journey
