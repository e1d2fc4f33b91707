#include "Crawl.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "common/TestEnvironment.h"
#include "sim/CommandEngine.h"
#include "sim/LibraryRecords.h"
#include "devicewindow/DeviceCfgPanes.h"
#include "devicewindow/DeviceMainDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "pages/library/MultipleConfiguration.h"
#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"
#include "connection/SaveCfg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace journey {
namespace {

using Clock = std::chrono::steady_clock;

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

CVendrixDlg* MainWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<CVendrixDlg*>(w); dlg && dlg->IsShown()) return dlg;
    return nullptr;
}

CDeviceMainDlg* DeviceWindow() {
    Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; },
                                ShownTopWindows());
    return spot.found ? static_cast<CDeviceMainDlg*>(spot.window) : nullptr;
}

bool IsCjk(wxUniChar c) {
    const unsigned v = c.GetValue();
    return (v >= 0x2E80 && v <= 0x9FFF) || (v >= 0xF900 && v <= 0xFAFF) || (v >= 0xFF00 && v <= 0xFFEF) ||
           (v >= 0x3000 && v <= 0x303F);
}

bool HasCjk(const wxString& s) {
    for (wxUniChar c : s)
        if (IsCjk(c)) return true;
    return false;
}

// Texts that are Chinese in every language: a language's own name in the list
// of languages.
bool ChineseInEveryLanguage(const wxString& text) {
    static const wxString names[] = {wxT("中文"), wxT("简体中文"), wxT("繁體中文"), wxT("繁体中文")};
    for (const wxString& n : names)
        if (Plain(text) == n) return true;
    return false;
}

bool InsidePage(wxWindow* w) {
    for (wxWindow* p = w; p; p = p->GetParent())
        if (dynamic_cast<CPageDlg*>(p)) return true;
    return false;
}

// Whether the text table has the key (in the language the program runs in).
bool HasText(const wxString& key) {
    static const wxString none = wxT("\x01");
    return TranslateText(key, none) != none;
}

// Button events no window takes by design, and why.
bool UnhandledExpected(const UnhandledEvent& e) {
    // The script editor's check button has no command of its own: pressing it
    // takes the focus from the editor, whose focus loss checks and commits.
    return e.kind == wxT("button") && e.id == 1660 && e.source.StartsWith(wxT("COKButton 1660"));
}

// Presses that change nothing a user sees in the state the crawl leaves them in,
// and why that is right.
// Dialogs whose OK does something other than keep the settings shown, and so show
// them afresh when opened again.
bool OkNeedNotKeep(const std::string& dialogClass) {
    static const char* const classes[] = {
        "CCmdSearchDlg",  // finds a setting; opened again it searches anew
    };
    for (const char* c : classes)
        if (dialogClass == c) return true;
    return false;
}

bool NoEffectExpected(const std::string& where) {
    static const char* const expected[] = {
        // A search for the text the crawl types ("1") that no setting holds lists
        // nothing, as before.
        "CCmdSearchDlg / CCancelButton 1649",
    };
    for (const char* e : expected)
        if (where == e) return true;
    // The image toolbar's zoom, restore and save act on the picture the view
    // shows: without one (the serial scanner sends none, and its quick view
    // offers no Play) they do nothing.
    static const char* const pictureButtons[] = {"configuration window / CPlayButton 1012",
                                                 "configuration window / CPlayButton 1014",
                                                 "configuration window / CPlayButton 1018",
                                                 "configuration window / CPlayButton 1043"};
    for (const char* e : pictureButtons)
        if (where == e)
            return OnUi<bool>([] {
                auto* window = dynamic_cast<CDeviceMainDlg*>(
                    FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; }).window);
                return window && window->ImagePanel() && !window->ImagePanel()->View()->HasImage();
            });
    return false;
}

struct KnownGap {
    std::string id;
    std::set<std::string> variants;
    std::string issue;
};

std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<KnownGap> ReadKnownGaps() {
    std::vector<KnownGap> gaps;
    std::ifstream in(testenv::SourceDir() + "/tests/journeys/known_gaps.txt");
    for (std::string line; std::getline(in, line);) {
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        // gap | variants | issue
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, '|');) fields.push_back(Trim(f));
        if (fields.size() != 3) {
            ADD_FAILURE() << "known_gaps.txt: a line is \"gap | variants | issue\": " << line;
            continue;
        }
        KnownGap gap{fields[0], {}, fields[2]};
        std::stringstream vs(fields[1]);
        for (std::string v; std::getline(vs, v, ',');) gap.variants.insert(Trim(v));
        gaps.push_back(gap);
    }
    return gaps;
}

}  // namespace

std::string VariantName(const CrawlVariant& variant) {
    return std::string(variant.language) + (variant.offline ? "-offline" : "-serial");
}

// ---------------------------------------------------------------- bookkeeping

void Crawler::Reach(const std::string& what, bool picture) {
    std::string path;
    for (const std::string& step : m_path) path += (path.empty() ? "" : " > ") + step;
    if (!m_reached.insert(what).second) return;
    m_reachedLog.push_back(what + "  <-  " + path);
    Note("REACHED " + what + "  <-  " + path);
    if (picture) Shot(what.substr(0, 60));
}

void Crawler::Gap(const std::string& id, const std::string& detail) {
    if (m_gaps.emplace(id, detail).second) Note("GAP " + id + "  (" + detail + ")");
}

std::string Crawler::FrontKey() {
    return OnUi<std::string>([] {
        std::string key;
        for (wxWindow* w : FrontWindows()) key += Utf8(NameOf(w)) + ";";
        return key;
    });
}

void Crawler::CheckTexts(const std::string& where) {
    const std::string language = GetParam().language;
    struct Finding {
        std::string id, detail;
    };
    const auto findings = OnUi<std::vector<Finding>>([&] {
        std::vector<Finding> out;
        if (language == "en") {
            for (wxWindow* w : FrontWindows())
                for (const ShownText& t : ShownTexts(w))
                    if (HasCjk(t.text) && !ChineseInEveryLanguage(t.text))
                        out.push_back({"Chinese text in English: " + Utf8(t.where.BeforeFirst(' ')) + " \"" +
                                           Utf8(Plain(t.text).Left(30)) + "\"",
                                       Utf8(t.where)});
        }
        // Description texts the table should give: captions of the rows and
        // groups of the shown pages, in either language.
        for (wxWindow* w : FrontWindows()) {
            std::function<void(wxWindow*)> pages = [&](wxWindow* c) {
                if (!c->IsShownOnScreen()) return;
                if (auto* page = dynamic_cast<CPageDlg*>(c); page && page->GetPageDescription()) {
                    for (CGroupNameXmlInfo* group : page->GetPageDescription()->m_groups) {
                        if (!group->m_captionKey.empty() && !HasText(group->m_captionKey))
                            out.push_back({"text missing: " + Utf8(group->m_captionKey), "group caption"});
                        for (CCmdNameXmlInfo* item : group->m_items)
                            if (!item->m_langId.empty() && !HasText(item->m_langId))
                                out.push_back({"text missing: " + Utf8(item->m_langId),
                                               "row caption \"" + Utf8(item->m_friendlyText) + "\""});
                    }
                }
                for (wxWindow* k : c->GetChildren()) pages(k);
            };
            pages(w);
        }
        return out;
    }, "the shown texts");
    for (const Finding& f : findings) Gap(f.id, where + ": " + f.detail);
}

void Crawler::CheckShownPages(const std::string& where) {
    struct PageSeen {
        wxString name;
        int rows = 0;       // rows the description gives
        int shown = 0;      // row windows shown
    };
    const auto pages = OnUi<std::vector<PageSeen>>([] {
        std::vector<PageSeen> out;
        for (wxWindow* w : FrontWindows()) {
            std::function<void(wxWindow*)> look = [&](wxWindow* c) {
                if (!c->IsShownOnScreen()) return;
                if (auto* page = dynamic_cast<CPageDlg*>(c); page && page->GetPageDescription()) {
                    PageSeen seen{page->GetPageDescription()->m_name};
                    for (CGroupNameXmlInfo* group : page->GetPageDescription()->m_groups)
                        seen.rows += static_cast<int>(group->m_items.size() + group->m_tabPages.size());
                    std::function<void(wxWindow*)> count = [&](wxWindow* k) {
                        for (wxWindow* r : k->GetChildren()) {
                            if (!r->IsShownOnScreen()) continue;
                            if (!IsVisible(r)) continue;
                            ++seen.shown;
                            count(r);
                        }
                    };
                    count(page);
                    out.push_back(seen);
                }
                for (wxWindow* k : c->GetChildren()) look(k);
            };
            look(w);
        }
        return out;
    });
    for (const PageSeen& p : pages) {
        m_pagesVisited.insert(p.name);
        if (p.rows > 0 && p.shown == 0)
            Gap("empty page: " + Utf8(p.name), where + ": the description has " + std::to_string(p.rows) + " rows");
    }
}

// ---------------------------------------------------------------- pressing

Crawler::Outcome Crawler::Press(const wxPoint& at, const std::string& what, const std::string& gapWhere,
                                bool expectEffect, wxWindow* target) {
    ++m_presses;
    // What the screen shows is compared with the pointer aside, so that neither a
    // hover look nor a tool tip counts as an effect.
    const wxPoint aside(Input().Width() - 1, Input().Height() - 1);
    Input().MoveTo(aside.x, aside.y);
    Settle();
    TakeUnhandled();
    const std::string before = OnUi<std::string>([] { return SeenState(); });
    const size_t pixelsBefore = ScreenHash();
    const std::string frontBefore = FrontKey();
    auto frameCount = [&] {
        size_t n = 0;
        for (sim::ScannerSim* d : {Scanner(), NetworkReader(), RfidReader(), FixedReader(), OcrReader()})
            n += Frames(d).size();
        return n;
    };
    const size_t framesBefore = frameCount();
    ClickAtPoint(at, what, 1, target);
    if (ProgramRunning()) {
        Input().MoveTo(aside.x, aside.y);
        Settle();
        WaitForDevice();
    }
    Outcome outcome;
    // An effect a user sees may come from a device's answer or a timer: given a
    // moment before the click is taken for one that does nothing.
    const auto end = Clock::now() + std::chrono::milliseconds(expectEffect ? 2500 : 0);
    for (;;) {
        if (!ProgramRunning()) break;
        outcome.newWindow = FrontKey() != frontBefore || OnUi<bool>([] { return NativeDialogShown(); });
        outcome.frames = frameCount() != framesBefore;
        outcome.changed = outcome.newWindow || outcome.frames ||
                          OnUi<std::string>([] { return SeenState(); }) != before || ScreenHash() != pixelsBefore;
        if (outcome.changed || Clock::now() > end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const UnhandledEvent& e : TakeUnhandled())
        if (!UnhandledExpected(e))
            Gap("click no window takes: " + Utf8(e.kind) + " " + std::to_string(e.id) + " from " +
                Utf8(e.source.BeforeFirst('"').Trim()),
            gapWhere + ": " + what + " (" + Utf8(e.source) + ")");
    if (expectEffect && !outcome.changed && !NoEffectExpected(gapWhere)) Gap("click without effect: " + gapWhere, what);
    return outcome;
}


// ---------------------------------------------------------------- front windows

void Crawler::HandleFront(int depth) {
    if (depth > 6) return;
    // Native dialogs (file choosers, the toolkit's message boxes): noted, then cancelled.
    if (OnUi<bool>([] { return NativeDialogShown(); })) {
        const NativeDialog native = OnUi<NativeDialog>([] { return FrontNativeDialog(); });
        Reach("toolkit dialog \"" + Utf8(native.title) + "\"" + (native.message ? " \"" + Utf8(native.text) + "\"" : ""),
              true);
        // The toolkit's own message box shows an error the program left to the
        // toolkit's log, in the toolkit's words: not a message for a user.
        if (native.message && native.title.Contains(wxT("Error")))
            Gap("toolkit error box: " + Utf8(native.text), Utf8(native.title));
        if (std::string(GetParam().language) == "en" && (HasCjk(native.text) || HasCjk(native.title)))
            Gap("Chinese text in English: message box \"" + Utf8(native.text.Left(30)) + "\"", Utf8(native.title));
        for (int i = 0; i < 3 && OnUi<bool>([] { return NativeDialogShown(); }); ++i) Key("Escape");
        return;
    }
    if (!OnUi<std::vector<ShownItem>>([] { return NativeMenuItems(); }).empty()) {
        Reach("toolkit menu", true);
        DismissMenus();
        return;
    }
    struct Front {
        wxWindow* window = nullptr;
        bool menu = false;
        bool messageBox = false;
        bool wait = false;
        std::string name;
        std::string text;
    };
    const Front front = OnUi<Front>([] {
        Front f;
        std::vector<wxWindow*> windows = FrontWindows();
        if (windows.empty() || windows.front() == MainWindow()) return f;
        f.window = windows.front();
        f.menu = MenuExPopupFromWindow(f.window) != nullptr;
        f.wait = dynamic_cast<CWaitDlg*>(f.window) != nullptr;
        f.name = Utf8(NameOf(f.window));
        if (auto* box = dynamic_cast<CMyMsgBox*>(f.window)) {
            f.messageBox = true;
            f.text = Utf8(box->TextLabel()->GetLabel());
        }
        return f;
    });
    if (!front.window) return;
    if (front.wait) {
        // A wait dialog goes by itself when its work ends; the user cannot close it.
        Reach("wait " + front.name, false);
        if (!Poll([&] { return !Alive(front.window) || !front.window->IsShown(); }, 90000))
            Gap("wait that never ends: " + front.name.substr(0, front.name.find(' ')), "after 90 s");
        return;
    }
    if (front.menu) {
        Reach("menu " + front.name, true);
        DismissMenus();
        return;
    }
    if (front.messageBox) {
        Reach("message box \"" + front.text.substr(0, 80) + "\"", false);
        CheckTexts("message box");
        CloseWindow(front.window, depth, [this](int d) { HandleFront(d); });
        return;
    }
    Reach("window " + front.name, true);
    // A window a user cannot see whole has controls a user cannot reach.
    const wxRect placed = OnUi<wxRect>([&] { return front.window->GetScreenRect(); });
    if (!wxRect(0, 0, Input().Width(), Input().Height()).Contains(placed))
        Gap("window beyond the screen: " + front.name.substr(0, front.name.find(' ')),
            wxString::Format("at %d,%d %dx%d", placed.x, placed.y, placed.width, placed.height).ToStdString());
    CheckTexts(front.name);
    CheckShownPages(front.name);
    if (depth == 1) m_lastDialog = OnUi<DialogSeen>([&] { return SeeDialog(front.window); });
    if (depth < 2) ExploreDialog(front.window, depth);
    CloseWindow(front.window, depth, [this](int d) { HandleFront(d); });
    if (OnUi<bool>([&] { return Alive(front.window) && front.window->IsShown(); }))
        Gap("window that does not close: " + front.name.substr(0, front.name.find(' ')),
            "neither its buttons nor a close request nor a click beside it closed it");
}

Crawler::DialogSeen Crawler::SeeDialog(wxWindow* dialog) {
    DialogSeen seen;
    seen.className = NameOf(dialog).BeforeFirst(' ');
    for (const ShownControl& c : ControlsOf(dialog)) {
        if (c.kind == wxT("button") && IsOkLike(c.label, c.id)) seen.hasOk = true;
        // An edit control that says which it is: its own id, not one of the
        // toolkit's numbering.
        if (!seen.edit.window && c.id > 0 && (c.kind == wxT("check") || c.kind == wxT("text") || c.kind == wxT("choice")))
            seen.edit = c;
    }
    return seen;
}

// What an edit control holds as a user reads it (empty when it is not shown).
static wxString EditValue(wxWindow* dialog, int id) {
    const Spot spot = FindControlById(id, {dialog});
    if (!spot.found) return wxString();
    if (auto* check = dynamic_cast<wxCheckBox*>(spot.window)) return check->GetValue() ? wxT("on") : wxT("off");
    if (auto* text = dynamic_cast<wxTextCtrl*>(spot.window)) return text->GetValue();
    if (auto* choice = dynamic_cast<wxChoice*>(spot.window)) return choice->GetStringSelection();
    if (auto* combo = dynamic_cast<wxComboBox*>(spot.window)) return combo->GetValue();
    return wxString();
}

void Crawler::CheckOkKeepsEdits(const std::function<void()>& open, const std::string& where) {
    const DialogSeen seen = m_lastDialog;
    m_lastDialog = DialogSeen();
    if (!seen.hasOk || !seen.edit.window || OkNeedNotKeep(Utf8(seen.className))) return;
    auto front = [&] {
        return OnUi<wxWindow*>([&] {
            wxWindow* modal = ModalDialog();
            return modal && NameOf(modal).BeforeFirst(' ') == seen.className ? modal : nullptr;
        });
    };
    // Again, one edit, OK.
    open();
    wxWindow* dialog = front();
    if (!dialog) return;
    const Spot edit = OnUi<Spot>([&] { return FindControlById(seen.edit.id, {dialog}); });
    if (!edit.found || !edit.enabled) {
        CloseWindow(dialog, 0, [this](int d) { HandleFront(d); });
        return;
    }
    Note("check that OK keeps an edit of " + Utf8(seen.className) + " control " + std::to_string(seen.edit.id));
    ClickAt(edit, "edit before OK");
    if (seen.edit.kind == wxT("text")) {
        Key("End");
        Type("7");
    } else if (seen.edit.kind == wxT("choice")) {
        Key("Down");
        Key("Return");
    }
    const wxString edited = OnUi<wxString>([&] { return EditValue(dialog, seen.edit.id); });
    const Spot ok = OnUi<Spot>([&] {
        for (const ShownControl& c : ControlsOf(dialog))
            if (c.kind == wxT("button") && IsOkLike(c.label, c.id)) return FindWindowWhere([&](wxWindow* w) { return w == c.window; }, {dialog});
        return Spot();
    });
    if (!ok.found) {
        CloseWindow(dialog, 0, [this](int d) { HandleFront(d); });
        return;
    }
    ClickAt(ok, "OK");
    WaitForDevice();
    // The OK's own messages (saved, refused) are answered as any.
    for (int i = 0; i < 3 && OnUi<bool>([&] {
                        return NativeDialogShown() || (ModalDialog() && ModalDialog() != dialog);
                    });
         ++i)
        HandleFront(5);
    if (OnUi<bool>([&] { return Alive(dialog) && dialog->IsShown(); })) {
        // OK refused the edit (a check of the value): nothing to compare.
        CloseWindow(dialog, 0, [this](int d) { HandleFront(d); });
        return;
    }
    open();
    wxWindow* again = front();
    if (!again) return;
    const wxString kept = OnUi<wxString>([&] { return EditValue(again, seen.edit.id); });
    if (kept != edited)
        Gap("OK drops the edits: " + Utf8(seen.className),
            where + ": control " + std::to_string(seen.edit.id) + " edited to \"" + Utf8(edited) + "\", shown again as \"" +
                Utf8(kept) + "\"");
    CloseWindow(again, 0, [this](int d) { HandleFront(d); });
}

void Crawler::ExploreDialog(wxWindow* dialog, int depth) {
    // A user fills a dialog in before pressing its buttons.
    std::vector<Control> controls = OnUi<std::vector<Control>>([&] { return ControlsOf(dialog); });
    std::stable_partition(controls.begin(), controls.end(), [](const Control& c) { return c.kind != wxT("button"); });
    for (const Control& control : controls) {
        if (control.kind == wxT("button") && (IsCancelLike(control.label, control.id) || IsOkLike(control.label, control.id)))
            continue;
        if (!OnUi<bool>([&] {
                return Alive(dialog) && dialog->IsShown() && Alive(control.window) && control.window->IsShownOnScreen() &&
                       control.window->IsEnabled() && !FrontWindows().empty() && FrontWindows().front() == dialog;
            }))
            continue;
        UseControl(dialog, control, depth);
        if (!OnUi<bool>([&] { return Alive(dialog) && dialog->IsShown(); })) break;
    }
}

void Crawler::UseControl(wxWindow* dialog, const Control& control, int depth) {
    const std::string name = Utf8(control.className) + " " + std::to_string(control.id) +
                             (control.label.empty() ? std::string() : " \"" + Utf8(control.label) + "\"");
    const std::string where = Utf8(OnUi<wxString>([&] { return NameOf(dialog).BeforeFirst(' '); })) + " / " +
                              Utf8(control.className) + " " + std::to_string(control.id);
    m_path.push_back(name);
    const wxPoint centre = control.Centre();
    if (control.kind == wxT("button") || control.kind == wxT("check")) {
        Press(centre, name, where, true, control.window);
        AfterPress(centre, name, dialog, depth);
    } else if (control.kind == wxT("choice")) {
        ClickAtPoint(centre, name, 1, control.window);
        // The toolkit's list is open: the next entry, taken.
        Key("Down");
        Key("Return");
        AfterPress(centre, name, dialog, depth);
    } else if (control.kind == wxT("text")) {
        ClickAtPoint(centre, name, 1, control.window);
        Key("End");
        Type("1");
        AfterPress(centre, name, dialog, depth);
    } else {
        ClickAtPoint(wxPoint(control.rect.x + 12, control.rect.y + 12), name, 1, control.window);
        AfterPress(centre, name, dialog, depth);
    }
    m_path.pop_back();
}

void Crawler::AfterPress(const wxPoint& opener, const std::string& openerName, wxWindow* context, int depth) {
    for (int i = 0; i < 4 && ProgramRunning(); ++i) {
        struct Seen {
            bool menu = false, nativeMenu = false, other = false;
        };
        const Seen seen = OnUi<Seen>([&] {
            Seen s;
            s.nativeMenu = !NativeMenuItems().empty();
            std::vector<wxWindow*> front = FrontWindows();
            s.menu = !front.empty() && MenuExPopupFromWindow(front.front());
            s.other = NativeDialogShown() ||
                      (!front.empty() && front.front() != MainWindow() && front.front() != context);
            return s;
        });
        if (seen.menu || seen.nativeMenu) {
            CrawlMenu(opener, openerName, seen.nativeMenu, depth);
            return;
        }
        if (!seen.other) return;
        HandleFront(depth + 1);
    }
}

void Crawler::CrawlMenu(const wxPoint& opener, const std::string& openerName, bool native, int depth) {
    const auto entries = OnUi<std::vector<ShownItem>>([native] {
        if (native) return NativeMenuItems();
        std::vector<wxWindow*> front = FrontWindows();
        return front.empty() ? std::vector<ShownItem>() : ItemsOf(front.front());
    });
    const std::string menu = "menu of " + openerName;
    Reach(menu, true);
    if (native) {
        if (std::string(GetParam().language) == "en")
            for (const ShownItem& item : entries)
                if (HasCjk(item.text)) Gap("Chinese text in English: toolkit menu item \"" + Utf8(item.text) + "\"", menu);
    } else {
        CheckTexts(menu);
    }
    DismissMenus();
    for (const ShownItem& entry : entries) {
        if (!entry.enabled || (!native && entry.id <= 0)) continue;
        const std::string key = native ? Utf8(entry.text) : std::to_string(entry.id);
        if (!m_menuItemsDone.insert(key).second) continue;
        // Checking for a new version leaves the program for the updater.
        if (!native && entry.id + kMenuItemIdBase == ID_CMD_CHECK_UPDATE) continue;
        ClickAtPoint(opener, "open " + menu);
        ShownItem item;
        // The toolkit maps its menus a moment after it was asked to.
        Poll(
            [&] {
                if (native) {
                    for (const ShownItem& i : NativeMenuItems())
                        if (i.text == entry.text) item = i;
                } else {
                    item = FindMenuItemById(entry.id);
                }
                return !item.rect.IsEmpty();
            },
            5000);
        if (item.rect.IsEmpty()) {
            Gap("menu item not offered again: " + key, menu);
            Shot("menu-not-offered");
            DumpFront();
            DismissMenus();
            continue;
        }
        const std::string step = "menu item \"" + Utf8(entry.text) + "\"";
        m_path.push_back(step);
        const wxPoint at(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2);
        Press(at, step, native ? menu + " / " + Utf8(entry.text) : "menu item " + std::to_string(entry.id + kMenuItemIdBase),
              true, item.window);
        AfterPress(at, step, nullptr, depth);
        if (depth == 0 && !native)
            CheckOkKeepsEdits(
                [&] {
                    ClickAtPoint(opener, "open " + menu);
                    ShownItem again;
                    Poll([&] { return !(again = FindMenuItemById(entry.id)).rect.IsEmpty(); }, 5000);
                    if (!again.rect.IsEmpty())
                        ClickAtPoint(wxPoint(again.rect.x + again.rect.width / 2, again.rect.y + again.rect.height / 2),
                                     step, 1, again.window);
                    Poll([] { return ModalDialog() != nullptr; }, 5000);
                },
                step);
        m_lastDialog = DialogSeen();
        NotePageChange();
        m_path.pop_back();
    }
}

void Crawler::NotePageChange() {
    // A page a command opened in the main window: noted and checked, then the
    // crawl goes back where it was.
    const std::string page = OnUi<std::string>([] {
        CVendrixDlg* main = MainWindow();
        if (!main) return std::string();
        IMainPage* current = main->Dispatcher().CurrentPage();
        if (!current || current == main->HomePage() || current == main->DeviceWindow()) return std::string();
        for (wxWindow* c : main->GetChildren())
            if (c->IsShown() && dynamic_cast<CHalvorBasePage*>(c) && !dynamic_cast<CDeviceMainDlg*>(c))
                return Utf8(NameOf(c));
        return std::string("a page");
    });
    if (page.empty()) return;
    Reach("page " + page, true);
    CheckTexts("page " + page);
    CheckShownPages("page " + page);
    ReturnToBase();
}

void Crawler::ReturnToBase() {
    for (int i = 0; i < 4 && OnUi<bool>([] {
                        return NativeDialogShown() || !NativeMenuItems().empty() ||
                               (!FrontWindows().empty() && FrontWindows().front() != MainWindow());
                    });
         ++i)
        HandleFront(5);
    // The configuration window's view while it is open, else home.
    for (int id : {IDB_DEVICE_PARAMETERS, IDB_OFFLINE_CFG, IDB_HOME}) {
        if (id != IDB_HOME && !m_inDeviceWindow) continue;
        const Spot button = OnUi<Spot>([id] {
            CVendrixDlg* main = MainWindow();
            return main ? FindControlById(id, {main}) : Spot();
        });
        if (!button.found || !button.enabled) continue;
        ClickAt(button, "back to " + std::to_string(id));
        HandleFront(5);
        return;
    }
}

// ---------------------------------------------------------------- the program's parts

// The top-bar button of that id as shown now (the window may have moved).
static Crawler::Control TopBarButton(int id) {
    return OnUi<Crawler::Control>([&] {
        Crawler::Control c;
        CVendrixDlg* main = MainWindow();
        if (!main) return c;
        for (const ShownControl& k : ControlsOf(main))
            if (k.id == id) return k;
        return c;
    });
}

void Crawler::CrawlTopBar() {
    const auto ids = OnUi<std::vector<int>>([&] {
        std::vector<int> out;
        CVendrixDlg* main = MainWindow();
        for (CSkinButtonsStatic* strip : {main->TitleStrip(), main->PageStrip(), main->WindowStrip()})
            for (const Control& c : ControlsOf(strip)) out.push_back(c.id);
        return out;
    });
    for (int id : ids) {
        // Closing and minimising leave the program or its window; home and the
        // device views are the crawl's own steps.
        if (id == IDB_CLOSE || id == IDB_MINIMISE || id == IDB_HOME || id == IDB_DEVICE_QUICK ||
            id == IDB_DEVICE_PARAMETERS || id == IDB_DEVICE_LIBRARY || id == IDB_OFFLINE_CFG)
            continue;
        const Control b = TopBarButton(id);
        if (!b.window) continue;
        const bool menu = id == IDB_OPTIONS_MENU || id == IDB_TOOLS_MENU || id == IDB_HELP_MENU || id == IDB_BATCH_MENU;
        const std::string step = "top bar " + std::to_string(id) + " \"" + Utf8(b.label) + "\"";
        if (!menu && !m_topBarDone.insert(id).second) continue;
        m_path.push_back(step);
        Press(b.Centre(), step, "top bar " + std::to_string(id), true, b.window);
        AfterPress(b.Centre(), step, nullptr, 0);
        m_path.pop_back();
        if (id == IDB_MAXIMISE || id == IDB_RESTORE) {
            // Maximise and restore come in pairs: the window is left as it was.
            Control other;
            Poll([&] { return (other = TopBarButton(id == IDB_MAXIMISE ? IDB_RESTORE : IDB_MAXIMISE)).window != nullptr; },
                 5000);
            if (other.window) ClickAtPoint(other.Centre(), "place the window back", 1, other.window);
        } else {
            NotePageChange();
        }
    }
}

void Crawler::OpenDeviceWindow() {
    m_path.push_back(GetParam().offline ? "offline model" : "serial scanner");
    if (GetParam().offline) {
        // The offline root comes last in the device tree; below it the catalogue's
        // kinds of device, and below the first kind its models.
        auto items = [this] {
            return OnUi<std::vector<ShownItem>>([] {
                std::vector<ShownItem> out;
                std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                    for (const ShownItem& item : ItemsOf(w))
                        if (item.kind.StartsWith(wxT("device tree"))) out.push_back(item);
                    for (wxWindow* c : w->GetChildren()) look(c);
                };
                look(MainWindow());
                return out;
            });
        };
        auto centre = [](const ShownItem& i) { return wxPoint(i.rect.x + i.rect.width / 2, i.rect.y + i.rect.height / 2); };
        ShownItem root;
        Poll([&] {
            for (const ShownItem& i : items())
                if (i.kind == wxT("device tree expander")) root = i;
            return !root.rect.IsEmpty();
        }, 10000);
        ASSERT_FALSE(root.rect.IsEmpty()) << "the offline root of the device tree";
        ClickAtPoint(centre(root), "open the offline root", 1, root.window);
        ShownItem kind;
        Poll([&] {
            for (const ShownItem& i : items())
                if (i.kind == wxT("device tree expander") && i.rect.y > root.rect.GetBottom()) {
                    kind = i;
                    return true;
                }
            return false;
        }, 10000);
        ASSERT_FALSE(kind.rect.IsEmpty()) << "a kind of device below the offline root";
        ClickAtPoint(centre(kind), "open \"" + Utf8(kind.text) + "\"", 1, kind.window);
        ShownItem model;
        Poll([&] {
            for (const ShownItem& i : items())
                if (i.kind == wxT("device tree node") && i.rect.y > kind.rect.GetBottom()) {
                    model = i;
                    return true;
                }
            return false;
        }, 10000);
        ASSERT_FALSE(model.rect.IsEmpty()) << "a model below " << Utf8(kind.text);
        ClickAtPoint(centre(model), "offline model \"" + Utf8(model.text) + "\"", 1, model.window);
        m_path.push_back("\"" + Utf8(kind.text) + "\" > \"" + Utf8(model.text.BeforeFirst('\n')) + "\"");
    } else {
        ClickItem(wxT("SIM-HS100"), 10000, wxT("device tree node"));
        m_path.push_back("\"SIM-HS100\"");
    }
    ClickId(1355);  // the home page's parameter configuration
    WaitFor([] { return DeviceWindow() != nullptr; }, "the configuration window", 60000);
    m_inDeviceWindow = true;
    Reach("configuration window", true);
}

void Crawler::CrawlNavigation() {
    // Every node of the title column (expanded as it goes), every tab of a tab
    // strip and every item of a switch panel that the shown page offers.
    std::set<std::string> visited;
    int scrolled = 0;
    size_t lastScreen = 0;
    for (int round = 0; round < 300; ++round) {
        const ShownItem next = OnUi<ShownItem>([&] {
            ShownItem n;
            CDeviceMainDlg* device = DeviceWindow();
            if (!device) return n;
            std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                if (!n.rect.IsEmpty() || !w->IsShownOnScreen()) return;
                if (dynamic_cast<CCfgTitlePanelStatic*>(w) || dynamic_cast<CTabNodeStatic*>(w) ||
                    dynamic_cast<CPanel1D2DStatic*>(w))
                    for (const ShownItem& item : ItemsOf(w))
                        // A node cut off by the column's edge scrolls into view when
                        // chosen: the wheel brings it in first.
                        if (item.whole && !visited.count(Utf8(item.kind + wxT(":") + item.text))) {
                            n = item;
                            return;
                        }
                for (wxWindow* c : w->GetChildren()) look(c);
            };
            look(device);
            return n;
        });
        if (next.rect.IsEmpty()) {
            // Nodes below the column's bottom come into view with the wheel.
            const wxRect column = OnUi<wxRect>([] {
                const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CCfgTitlePanelStatic*>(w) != nullptr; },
                                                  ShownTopWindows());
                return spot.rect;
            });
            if (column.IsEmpty() || scrolled >= 10) break;
            ++scrolled;
            const std::string before = OnUi<std::string>([] { return SeenState(); });
            Wheel(wxPoint(column.x + column.width / 2, column.y + column.height / 2), false, 3);
            if (OnUi<std::string>([] { return SeenState(); }) == before && ScreenHash() == lastScreen) break;
            lastScreen = ScreenHash();
            continue;
        }
        visited.insert(Utf8(next.kind + wxT(":") + next.text));
        const std::string step = Utf8(next.kind) + " \"" + Utf8(next.text) + "\"";
        m_path.push_back(step);
        // A switch panel item is chosen by its caption, left of its switch.
        wxPoint at(next.rect.x + next.rect.width / 2, next.rect.y + next.rect.height / 2);
        if (next.kind == wxT("switch panel item")) at.x = next.rect.x + 20;
        Press(at, step, "navigation " + Utf8(next.kind), false, next.window);
        AfterPress(at, step, nullptr, 0);
        if (next.kind != wxT("navigation expander")) {
            Note("  shown: " + OnUi<std::string>([] {
                     CDeviceMainDlg* device = DeviceWindow();
                     CDeviceCfgRightDlg* right = device ? device->RightPane() : nullptr;
                     CPageDlg* page = right ? right->CurrentPage() : nullptr;
                     return std::string("node ") +
                            (right && right->CurrentNode() ? Utf8(right->CurrentNode()->m_caption) : std::string("-")) +
                            ", page " + (page && page->GetPageDescription() ? Utf8(page->GetPageDescription()->m_name) : "-") +
                            (page && page->IsShownOnScreen() ? " shown" : " not shown");
                 }));
            Reach("page of " + step, false);
            CheckShownPages(step);
            CheckTexts(step);
            CrawlPageButtons();
        }
        m_path.pop_back();
    }
}

void Crawler::CrawlPageButtons() {
    // The buttons of the shown page's rows: each opens its editor or runs its
    // command once.
    const auto buttons = OnUi<std::vector<Control>>([] {
        std::vector<Control> out;
        CDeviceMainDlg* device = DeviceWindow();
        if (!device) return out;
        // Switches and group buttons change a setting or fold a group; the
        // buttons that open an editor or run a command are what is pressed.
        static const wxString kept[] = {wxT("CButtonEnter"), wxT("CButtonLinkHex"), wxT("CButtonFocus"),
                                        wxT("wxButton"),     wxT("COKButton"),      wxT("CCancelButton"),
                                        wxT("CPngMenuButton")};
        for (const Control& c : ControlsOf(device))
            if (c.kind == wxT("button") && InsidePage(c.window) &&
                std::find(std::begin(kept), std::end(kept), c.className) != std::end(kept))
                out.push_back(c);
        return out;
    });
    for (const Control& b : buttons) {
        const std::string name = Utf8(b.className) + " " + std::to_string(b.id) +
                                 (b.label.empty() ? std::string() : " \"" + Utf8(b.label) + "\"");
        if (!m_pageButtonsDone.insert(name).second) continue;
        if (!OnUi<bool>([&] { return Alive(b.window) && b.window->IsShownOnScreen() && b.window->IsEnabled(); }))
            continue;
        m_path.push_back(name);
        Press(b.Centre(), name, "page row / " + Utf8(b.className) + " " + std::to_string(b.id), false, b.window);
        AfterPress(b.Centre(), name, nullptr, 0);
        NotePageChange();
        m_path.pop_back();
    }
}

void Crawler::CrawlStrips() {
    // The configuration window's own buttons and lists, outside its settings pages.
    PressStripButtons();
    // A list's entry may enable buttons that were disabled for the first one (the
    // library's Rename for a set other than the current settings).
    const auto lists = StripControls(wxT("choice"));
    for (const Control& list : lists) {
        if (!OnUi<bool>([&] { return Alive(list.window) && list.window->IsShownOnScreen() && list.window->IsEnabled(); }))
            continue;
        if (!m_stripsDone.insert(Utf8(list.className) + " " + std::to_string(list.id)).second) continue;
        const std::string name = Utf8(list.className) + " " + std::to_string(list.id) + ": the next entry";
        m_path.push_back(name);
        ClickAtPoint(list.Centre(), name, 1, list.window);
        Key("Down");
        Key("Return");
        WaitForDevice();
        WaitQuiet();
        AfterPress(list.Centre(), name, nullptr, 0);
        PressStripButtons();
        m_path.pop_back();
    }
}

std::vector<Crawler::Control> Crawler::StripControls(const wxString& kind) {
    return OnUi<std::vector<Control>>([&] {
        std::vector<Control> out;
        CDeviceMainDlg* device = DeviceWindow();
        if (!device) return out;
        for (const Control& c : ControlsOf(device))
            if (c.kind == kind && !InsidePage(c.window)) out.push_back(c);
        return out;
    });
}

void Crawler::PressStripButtons() {
    for (Control b : StripControls(wxT("button"))) {
        // A disabled button is tried again once something may have enabled it.
        if (!OnUi<bool>([&] { return Alive(b.window) && b.window->IsShownOnScreen() && b.window->IsEnabled(); }))
            continue;
        // Where it is now: a press before may have laid the strip out anew.
        b.rect = OnUi<wxRect>([&] { return b.window->GetScreenRect(); });
        if (!m_stripsDone.insert(Utf8(b.className) + " " + std::to_string(b.id) + " " + Utf8(b.label)).second) continue;
        const std::string name = Utf8(b.className) + " " + std::to_string(b.id) +
                                 (b.label.empty() ? std::string() : " \"" + Utf8(b.label) + "\"");
        m_path.push_back(name);
        Press(b.Centre(), name, "configuration window / " + Utf8(b.className) + " " + std::to_string(b.id), true,
              b.window);
        // The device's answer may bring a message a moment later.
        WaitQuiet();
        AfterPress(b.Centre(), name, nullptr, 0);
        CheckOkKeepsEdits(
            [&] {
                const Spot button = OnUi<Spot>([&] { return FindControlById(b.id, {DeviceWindow()}); });
                if (button.found) ClickAt(button, name);
                Poll([] { return ModalDialog() != nullptr; }, 5000);
            },
            name);
        NotePageChange();
        m_path.pop_back();
    }
}

void Crawler::WaitForDevice() {
    // The device's worker has taken what was asked of it and run a whole pass
    // since: its answer (a message, a changed value) is on its way to the windows.
    struct State {
        bool worker = false;
        bool pending = false;
        uint64_t passes = 0;
    };
    auto read = [] {
        State s;
        CDeviceMainDlg* device = DeviceWindow();
        if (!device || device->Worker().Finished()) return s;
        s.worker = true;
        s.passes = device->Worker().Passes();
        for (int r = 0; r < static_cast<int>(DeviceRequest::Count); ++r)
            s.pending = s.pending || device->Worker().IsRequested(static_cast<DeviceRequest>(r));
        return s;
    };
    const State first = OnUi<State>(read);
    if (!first.worker) return;
    Poll([&] {
        const State now = read();
        return !now.worker || (!now.pending && now.passes >= first.passes + 2);
    }, 30000);
    Settle();
}

void Crawler::WaitQuiet() {
    // Unchanged for a moment: the work a press started has shown what it shows.
    std::string last = OnUi<std::string>([] { return SeenState(); });
    const auto end = Clock::now() + std::chrono::seconds(5);
    auto stable = Clock::now();
    while (Clock::now() < end && ProgramRunning() && Clock::now() - stable < std::chrono::milliseconds(400)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string now = OnUi<std::string>([] { return SeenState() + (NativeDialogShown() ? "native" : ""); });
        if (now != last) {
            last = now;
            stable = Clock::now();
        }
    }
}

void Crawler::CrawlDeviceWindow() {
    // The views the top bar must offer for this device: parameters always (offline
    // settings for a model), quick settings for a device that is no RFID reader,
    // the configuration library for a device whose read returned configuration sets.
    struct Views {
        std::vector<int> expected, shown;
    };
    const Views views = OnUi<Views>([] {
        Views v;
        CVendrixDlg* main = MainWindow();
        CDeviceMainDlg* device = DeviceWindow();
        if (!main || !device) return v;
        if (device->IsOnline()) {
            v.expected.push_back(IDB_DEVICE_PARAMETERS);
            if (!device->IsRfid()) v.expected.push_back(IDB_DEVICE_QUICK);
            if (device->Library() && device->Library()->Count() > 0) v.expected.push_back(IDB_DEVICE_LIBRARY);
        } else {
            v.expected.push_back(IDB_OFFLINE_CFG);
        }
        for (const Control& c : ControlsOf(main->PageStrip()))
            if (c.id == IDB_DEVICE_QUICK || c.id == IDB_DEVICE_PARAMETERS || c.id == IDB_DEVICE_LIBRARY ||
                c.id == IDB_OFFLINE_CFG)
                v.shown.push_back(c.id);
        return v;
    });
    for (int id : views.expected)
        if (std::find(views.shown.begin(), views.shown.end(), id) == views.shown.end())
            Gap("view without a top-bar button: " + std::to_string(id), "the device's configuration window");
    for (int id : views.shown) {
        const Control shown = TopBarButton(id);
        if (!shown.window) continue;
        const std::string step = "view " + std::to_string(id) + " \"" + Utf8(shown.label) + "\"";
        m_path.push_back(step);
        Press(shown.Centre(), step, "top bar " + std::to_string(id), false, shown.window);
        AfterPress(shown.Centre(), step, nullptr, 0);
        Reach("view " + std::to_string(id), true);
        CheckShownPages("view " + std::to_string(id));
        CheckTexts("view " + std::to_string(id));
        if (id == IDB_DEVICE_PARAMETERS || id == IDB_OFFLINE_CFG) CrawlNavigation();
        // Each view shows strips of its own.
        CrawlStrips();
        ReturnToView(id);
        m_path.pop_back();
    }
    // The pages of the device's page file that the navigation reached; online
    // every page of the file has its node (offline some are hidden by design).
    m_pagesOfFile = OnUi<std::set<wxString>>([] {
        std::set<wxString> names;
        if (CDeviceMainDlg* device = DeviceWindow())
            if (CPageMntXmlInfo* description = device->Command().GetPageDescription())
                for (const auto& page : description->Pages()) names.insert(page.first);
        return names;
    });
    if (!GetParam().offline)
        for (const wxString& page : m_pagesOfFile)
            if (!m_pagesVisited.count(page)) Gap("page no navigation reaches: " + Utf8(page), "the device's page file");
    ReturnToBase();
    CrawlTopBar();
}

void Crawler::ReturnToView(int id) {
    // A strip button may have left for another page: back to this view.
    const bool elsewhere = OnUi<bool>([] {
        CVendrixDlg* main = MainWindow();
        return main && main->Dispatcher().CurrentPage() != main->DeviceWindow();
    });
    if (!elsewhere) return;
    const Control view = TopBarButton(id);
    if (view.window) ClickAtPoint(view.Centre(), "back to view " + std::to_string(id), 1, view.window);
}

void Crawler::Finish() {
    const std::string variant = VariantName(GetParam());
    std::ofstream summary(ReportDir() + "/crawl-summary.txt");
    summary << "crawl " << variant << ": " << m_reached.size() << " windows, menus and pages reached, " << m_presses
            << " presses\n\nreached:\n";
    for (const std::string& r : m_reachedLog) summary << "  " << r << "\n";
    summary << "\ngaps:\n";
    for (const auto& [id, detail] : m_gaps) summary << "  " << id << "  (" << detail << ")\n";
    const std::vector<KnownGap> known = ReadKnownGaps();
    std::set<std::string> expected;
    for (const KnownGap& k : known)
        if (k.variants.count("all") || k.variants.count(variant)) expected.insert(k.id);
    for (const auto& [id, detail] : m_gaps)
        if (!expected.count(id))
            ADD_FAILURE() << "crawl " << variant << " found a gap no issue names: " << id << "\n  " << detail
                          << "\n  (report: " << ReportDir() << ")";
    for (const std::string& id : expected)
        if (!m_gaps.count(id))
            ADD_FAILURE() << "crawl " << variant << " no longer finds the known gap \"" << id
                          << "\": take its line out of tests/journeys/known_gaps.txt";
    std::printf("crawl %s: %zu reached, %zu gaps, %d presses\n", variant.c_str(), m_reached.size(), m_gaps.size(),
                m_presses);
}

void Crawler::RunCrawl() {
    const CrawlVariant variant = GetParam();
    Start({.language = variant.language, .serialScanner = !variant.offline});
    if (HasFatalFailure()) return;
    // The scanner holds configuration sets, so that the library view is offered and crawled too.
    if (!variant.offline)
        sim::SetLibrary(Scanner()->Engine(),
                        {sim::EncodeLibrarySet({0, "Line A", true, 2, -1, -1, "SCNMOD0;C12ENA1;"}),
                         sim::EncodeLibrarySet({1, "Line B", false, 1, -1, -1, "SCNMOD1;C39ENA1;"})},
                        true);
    RunOnUi([] { InstallUnhandledWatch(); });
    m_path.push_back("home");
    Reach("home page", false);
    CheckTexts("home page");
    CrawlTopBar();
    OpenDeviceWindow();
    if (HasFatalFailure()) return;
    CrawlDeviceWindow();
    m_path.resize(1);
    Finish();
}

}  // namespace journey
