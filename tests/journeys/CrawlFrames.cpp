// Frame bytes: the serial devices beside the crawl send their reads as plain data
// and as binary result packets (a header, a kind byte, the code and a check byte),
// under both readings of the packet's length field, and the windows must show the
// codes alone. A character no text shows as itself (a control character, or the
// replacement character that stands for bytes that were no text) is a gap wherever
// it shows: in a shown result, none of whose codes holds one, and in any of the
// program's own texts. Tab and line ends count only in texts of several lines.
//
// The console's log is not judged as the other texts are: with its single-data
// display off it shows what the device sent, packets whole, as its own view of the
// link. Its results are judged at the reads the crawl makes the device send while
// the console is in front: each read's lines are judged while the single-data box
// is ticked, and left as sent while it is not.
#include "Crawl.h"
#include "JourneySteps.h"

#include "app/MainIds.h"
#include "batch/ui/CmdOnLineDlg.h"
#include "batch/ui/CommandCenterDlg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/MenuEx.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <functional>

namespace journey {
namespace {

// What a serial device reads each time, the code its camera shows first.
std::vector<std::string> ReadCodes(const std::string& cameraCode) { return {cameraCode, "A1B2C3"}; }

// The binary forms of a read: a ';' packet whose length field counts its kind byte
// (the code then ends in 0x00) or only the code, and a '6' packet.
const sim::SerialResultForm kPacketForms[] = {{true, ';', sim::ResultLength::KindAndBody},
                                              {true, ';', sim::ResultLength::BodyOnly},
                                              {true, '6', sim::ResultLength::KindAndBody}};

std::string FormName(const sim::SerialResultForm& form) {
    if (!form.binary) return "as plain data";
    return std::string("as '") + form.kind + "' packets whose length counts " +
           (form.length == sim::ResultLength::BodyOnly ? "the code" : "the kind and the code");
}

// A character that no text shows as itself: the toolkit draws a box for a control
// character, and the replacement character stands for bytes that were no text.
// Tab and line ends belong to texts of several lines (`lines`).
bool Unshowable(unsigned v, bool lines) {
    if (lines && (v == '\t' || v == '\n' || v == '\r')) return false;
    return v < 0x20 || (v >= 0x7F && v <= 0x9F) || v == 0xFFFD;
}

bool HoldsUnshowable(const wxString& text, bool lines) {
    for (wxUniChar c : text)
        if (Unshowable(c.GetValue(), lines)) return true;
    return false;
}

// The text with each such character named, for the report.
std::string Named(const wxString& text, size_t most) {
    static const char* const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",
                                        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string out;
    size_t count = 0;
    for (wxUniChar c : text) {
        if (++count > most) {
            out += "...";
            break;
        }
        const unsigned v = c.GetValue();
        if (v < 0x20) {
            out += std::string("<") + names[v] + ">";
        } else if (v == 0x7F) {
            out += "<DEL>";
        } else if (Unshowable(v, false)) {
            char code[16];
            std::snprintf(code, sizeof code, "<U+%04X>", v);
            out += code;
        } else {
            out += Utf8(wxString(c));
        }
    }
    return out;
}

// The bytes of a text as the console's hexadecimal display shows them.
wxString HexOf(const std::string& bytes) {
    wxString hex;
    for (unsigned char b : bytes) hex += wxString::Format(hex.empty() ? wxT("%02X") : wxT(" %02X"), b);
    return hex;
}

wxString ClassName(wxWindow* w) { return NameOf(w).BeforeFirst(' '); }

// The window of the program's own classes that holds `w`: what a gap is named by.
wxString OwnerOf(wxWindow* w) {
    for (wxWindow* p = w->GetParent(); p; p = p->GetParent()) {
        const wxString name = ClassName(p);
        if (name.StartsWith(wxT("C")) || p->IsTopLevel()) return name;
    }
    return wxT("-");
}

// Texts of one line: a title, a field of one line, a list's entry, cell or
// column, a menu item.
bool OneLine(wxWindow* w, const wxString& what) {
    static const wxString single[] = {wxT(" title"),     wxT(" entry"),     wxT(" column"),   wxT(" row label"),
                                      wxT(" list cell"), wxT(" grid cell"), wxT(" menu item")};
    for (const wxString& s : single)
        if (what == s) return true;
    if (what == wxT(" value"))
        if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return !text->IsMultiLine();
    return false;
}

// The console's log view, which its reads are judged in (see the top).
bool IsConsoleLog(wxWindow* w) {
    for (wxWindow* p = w->GetParent(); p; p = p->GetParent())
        if (auto* console = dynamic_cast<CCommandCenterDlg*>(p)) return console->LogView() == w;
    return false;
}

struct Unshown {
    wxString kind;   // the window's class and what of it shows the text
    wxString owner;  // the program's window that holds it
    wxString text;
    bool lines = false;  // a text of several lines
};

// The texts shown below `roots`, their windows' shown menus and the toolkit's own
// in front that hold a character no text shows as itself (user-interface thread).
std::vector<Unshown> UnshowableTexts(const std::vector<wxWindow*>& roots) {
    std::vector<Unshown> out;
    for (wxWindow* root : roots) {
        std::vector<ShownText> texts;
        for (const ShownText& t : ShownTexts(root))
            if (HoldsUnshowable(t.text, true) || HoldsUnshowable(t.text, false)) texts.push_back(t);
        if (texts.empty()) continue;
        // Which window shows it: the one whose name begins its place, the longest.
        std::vector<std::pair<wxString, wxWindow*>> named;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (!w->IsShownOnScreen()) return;
            named.emplace_back(NameOf(w), w);
            for (wxWindow* c : w->GetChildren()) walk(c);
        };
        walk(root);
        for (const ShownText& t : texts) {
            wxWindow* window = nullptr;
            size_t longest = 0;
            for (const auto& [name, w] : named)
                if (name.length() >= longest && t.where.StartsWith(name) &&
                    (t.where.length() == name.length() || t.where[name.length()] == ' ')) {
                    longest = name.length();
                    window = w;
                }
            if (!window || IsConsoleLog(window)) continue;
            const wxString what = t.where.Mid(longest);
            const bool lines = !OneLine(window, what);
            if (!HoldsUnshowable(t.text, lines)) continue;
            out.push_back({ClassName(window) + what, OwnerOf(window), t.text, lines});
        }
    }
    for (const ShownItem& item : NativeMenuItems())
        if (HoldsUnshowable(item.text, false)) out.push_back({wxT("toolkit menu item"), wxT("-"), item.text});
    if (NativeDialogShown()) {
        const NativeDialog native = FrontNativeDialog();
        if (HoldsUnshowable(native.title, false)) out.push_back({wxT("toolkit dialog title"), wxT("-"), native.title});
        if (HoldsUnshowable(native.text, true))
            out.push_back({wxT("toolkit dialog text"), wxT("-"), native.text, true});
    }
    return out;
}

// The line of a text of several lines that holds the first character no text shows
// as itself; a text of one line whole.
wxString LineWithUnshowable(const wxString& text, bool lines) {
    if (!lines) return text;
    size_t at = 0;
    while (at < text.length() && !Unshowable(text[at].GetValue(), true)) ++at;
    size_t begin = at, end = at;
    while (begin > 0 && text[begin - 1] != '\n' && text[begin - 1] != '\r') --begin;
    while (end < text.length() && text[end] != '\n' && text[end] != '\r') ++end;
    return text.Mid(begin, end - begin);
}

// Whether a state the crawl read holds a character that no text shows in any
// place (tab and line ends left out), with the lines that hold one.
std::vector<std::string> StateLinesWithUnshowable(const std::string& state) {
    std::vector<std::string> lines;
    size_t begin = 0;
    bool bad = false;
    for (size_t i = 0; i <= state.size(); ++i) {
        if (i == state.size() || state[i] == '\n') {
            if (bad) lines.push_back(state.substr(begin, i - begin));
            begin = i + 1;
            bad = false;
            continue;
        }
        const auto b = static_cast<unsigned char>(state[i]);
        const auto next = i + 1 < state.size() ? static_cast<unsigned char>(state[i + 1]) : 0u;
        const auto third = i + 2 < state.size() ? static_cast<unsigned char>(state[i + 2]) : 0u;
        if ((b < 0x20 && b != '\t' && b != '\r') || b == 0x7F || (b == 0xC2 && next >= 0x80 && next <= 0x9F) ||
            (b == 0xEF && next == 0xBF && third == 0xBD))
            bad = true;
    }
    return lines;
}

}  // namespace

sim::ScannerSim* Crawler::ReadingDevice() {
    switch (GetParam().device) {
    case CrawlDevice::SerialScanner: return Scanner();
    case CrawlDevice::FixedReader: return FixedReader();
    case CrawlDevice::OcrReader: return OcrReader();
    default: return nullptr;
    }
}

void Crawler::SetUpReads() {
    sim::ScannerSim* device = ReadingDevice();
    if (!device) return;
    // Each crawl begins at another of the packet forms: the device's reads after a
    // trigger take packets and plain data by turns, the crawl's own reads the packet
    // forms in turn.
    uint32_t hash = 2166136261u;
    for (const unsigned char c : VariantName(GetParam())) hash = (hash ^ c) * 16777619u;
    m_packetTurn = hash % std::size(kPacketForms);
    std::vector<sim::SerialResultForm> forms;
    for (size_t i = 0; i < std::size(kPacketForms); ++i) {
        forms.push_back(kPacketForms[(m_packetTurn + 2 + i) % std::size(kPacketForms)]);
        forms.push_back(sim::SerialResultForm{});
    }
    device->SetSerialResultForms(forms);
    std::vector<sim::SimBarcode> codes;
    for (const std::string& code : ReadCodes(m_camera.CodeText())) {
        sim::SimBarcode c;
        c.data = code;
        codes.push_back(c);
    }
    // A read after each trigger the device takes, and whenever the crawl pulls its
    // own trigger (ReadNow).
    device->StartPushingResults(codes, 0);
    // The first trigger's reply carries a read of its own in the same write, as a
    // device sends a read it has at once: the program takes it with the reply.
    const sim::SerialResultForm& withReply = kPacketForms[(m_packetTurn + 1) % std::size(kPacketForms)];
    std::string bytes;
    for (const sim::SimBarcode& c : codes) bytes += sim::BinaryResultPacket(withReply.kind, c.data, withReply.length);
    device->PushAfterReplyTo("SCNTRG1", bytes);
    Note("reads: after a trigger " + FormName(forms.front()) + " first (with the first trigger's reply, one " +
         FormName(withReply) + "), the crawl's own " + FormName(kPacketForms[m_packetTurn]) + " first");
}

void Crawler::CheckUnshowable(const std::string& where) {
    const auto found = OnUi<std::vector<Unshown>>([] {
        std::vector<wxWindow*> roots = ShownTopWindows();
        for (wxWindow* popup : FrontWindows())
            if (std::find(roots.begin(), roots.end(), popup) == roots.end()) roots.push_back(popup);
        return UnshowableTexts(roots);
    }, "the texts' characters");
    const std::vector<std::string> codes = ReadCodes(m_camera.CodeText());
    for (const Unshown& u : found) {
        bool result = false;
        for (const std::string& code : codes) result = result || u.text.Contains(wxString::FromUTF8(code));
        const wxString line = LineWithUnshowable(u.text, u.lines);
        if (result)
            Gap("frame bytes shown: " + Utf8(u.kind) + " in " + Utf8(u.owner),
                where + ": \"" + Named(line, 80) + "\", where the device's read holds the codes alone");
        else
            Gap("control character shown: " + Utf8(u.kind) + " in " + Utf8(u.owner) + " \"" + Named(line, 40) + "\"",
                where);
    }
}

void Crawler::CheckUnshowableIn(const std::string& state, const std::string& where) {
    bool fresh = false;
    for (const std::string& line : StateLinesWithUnshowable(state)) fresh = m_unshowableSeen.insert(line).second || fresh;
    if (fresh) CheckUnshowable(where);
}

void Crawler::PullReads(const std::string& where) {
    sim::ScannerSim* device = ReadingDevice();
    if (!device || !ProgramRunning()) return;
    if (const size_t sent = device->PushedResultCount(); sent != m_readsSent) {
        // The device read after a trigger: for the report, what the history shows.
        m_readsSent = sent;
        const wxString tail = OnUi<wxString>([] {
            CDeviceMainDlg* window = ShownDeviceWindow();
            CImageOptDlg* panel = window ? window->ImagePanel() : nullptr;
            wxTextCtrl* log = panel && panel->ResultPanel() ? panel->ResultPanel()->Log() : nullptr;
            return log && log->IsShownOnScreen() ? log->GetValue().Right(60) : wxString();
        });
        Note("  the device read after a trigger (" + where + "); the result history ends \"" + Named(tail, 80) + "\"");
    }
    struct View {
        wxTextCtrl* log = nullptr;
        bool console = false, singleData = false;
        wxString text;
    };
    const View view = OnUi<View>([this] {
        View v;
        const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CCommandCenterDlg*>(w) != nullptr; });
        auto* console = spot.found ? static_cast<CCommandCenterDlg*>(spot.window) : nullptr;
        // A console that talks to a device (its Send enabled) whose single-data box
        // changed since its last read.
        if (console && console->LogView() && console->SendButton() && console->SendButton()->IsEnabled() &&
            console->Check(CCommandCenterDlg::kSingleDataId)) {
            const bool single = console->Check(CCommandCenterDlg::kSingleDataId)->GetValue();
            if (console->LogView() != m_consoleRead || single != m_consoleReadSingle) {
                v.log = console->LogView();
                v.console = true;
                v.singleData = single;
                v.text = v.log->GetValue();
            }
            return v;
        }
        // The image panel's result history, once a part.
        CDeviceMainDlg* window = ShownDeviceWindow();
        CImageOptDlg* panel = window ? window->ImagePanel() : nullptr;
        wxTextCtrl* log = panel && panel->ResultPanel() ? panel->ResultPanel()->Log() : nullptr;
        if (!m_panelRead && log && log->IsShownOnScreen()) {
            v.log = log;
            v.text = log->GetValue();
        }
        return v;
    });
    if (!view.log) return;
    if (view.console) {
        m_consoleRead = view.log;
        m_consoleReadSingle = view.singleData;
    } else {
        m_panelRead = true;
    }
    const std::string place = view.console ? std::string("the console, single-data display ") +
                                                 (view.singleData ? "on" : "off")
                                           : std::string("the image panel's result history");
    // The crawl's reads are packets, each in the next of their forms; the result
    // history gets a read of plain data too.
    std::vector<sim::SerialResultForm> forms = {kPacketForms[m_packetTurn++ % std::size(kPacketForms)]};
    if (!view.console) forms.push_back(sim::SerialResultForm{});
    const std::vector<std::string> codes = ReadCodes(m_camera.CodeText());
    wxString before = view.text;
    for (const sim::SerialResultForm& form : forms) {
        const bool read = device->ReadNow(form);
        m_readsSent = device->PushedResultCount();
        if (!read) return;
        // The read as the view shows it: its codes (in hexadecimal in the console's
        // hexadecimal display) in what was added.
        wxString added;
        auto shown = [&] {
            if (!Alive(view.log) || !view.log->IsShownOnScreen()) return true;
            const wxString now = view.log->GetValue();
            added = now.StartsWith(before) ? now.Mid(before.length()) : now;
            for (const std::string& code : codes)
                if (!added.Contains(wxString::FromUTF8(code)) && !added.Contains(HexOf(code))) return false;
            return true;
        };
        const std::string what = "a read " + FormName(form);
        if (!Poll(shown, 5000)) {
            Note("  " + what + " not shown in " + place + " (" + where + "): \"" + Named(added, 80) + "\"");
            return;
        }
        before += added;
        Note("  " + what + " shown in " + place + ": \"" + Named(added, 120) + "\"");
        if (view.console && !view.singleData) continue;  // what the device sent, as it sent it
        if (HoldsUnshowable(added, true))
            Gap("frame bytes shown: " +
                    std::string(view.console ? "the console's single-data display" : "the result history"),
                where + ": " + what + " shows \"" + Named(LineWithUnshowable(added, true), 80) +
                    "\", where the device sent the codes alone");
    }
}

void Crawler::CrawlConsoleReads() {
    // The device's console, opened from the tools menu beside the device: a read in
    // its raw view, then, the single-data box ticked, a read it shows by its codes
    // (the text display: the hexadecimal one shows no characters); then its controls
    // are used as in any window.
    if (!ReadingDevice() || !ProgramRunning() || !Owns("the command console")) return;
    InUnit unit(*this);
    m_path.push_back("the command console");
    const Reopen open = [this] {
        Send("the tools menu", [&] { ClickId(IDB_TOOLS_MENU); });
        WaitQuiet();
        Send("its command console", [&] { ClickMenuId(ID_CMD_CONSOLE - kMenuItemIdBase); });
    };
    open();
    if (!Poll([] { return ModalOf<CCmdOnLineDlg>() != nullptr; }, 10000)) {
        Gap("the device's console not opened", "the tools menu's command console beside the device");
        m_path.pop_back();
        return;
    }
    WaitQuiet();
    PullReads("the command console");
    const Control box = OnUi<Control>([] {
        for (const Control& c : ControlsOf(ModalOf<CCmdOnLineDlg>()))
            if (c.id == CCommandCenterDlg::kSingleDataId) return c;
        return Control();
    });
    if (box.window) Press(box.Centre(), "the single-data display", "CCmdOnLineDlg / wxCheckBox 1041", true, box.window);
    HandleFront(1, open);
    m_path.pop_back();
}

}  // namespace journey
