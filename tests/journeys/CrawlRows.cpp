// Edits of the setting rows: on each page the crawl shows beside a device, one row
// of each kind (a number field, a combo box, a switch, a slider, a radio group, a
// row assembled from parts, a table of number fields for the parts of one value)
// is edited through the display as a user edits it, and the edit must reach the
// device as the temporary ("#") setting of the row's command with the edited value
// (a row bound to a configuration set sends the set, holding the value); then the
// edit is taken back the same way, which must reach the device too, with the
// value the device had. The image panel holds its queue of temporary settings
// while it is not shown (a page whose node hides it): such edits must reach the
// device, in order, once it shows again. An RFID reader's window has no image
// panel; its edits are previewed only while the tool's real-time changes are on.
//
// What value the device should get comes from outside the program: the number
// typed, the entry chosen read through the page file's list for the row (in the
// language's text table), the simulator's own value and range, and, for a row
// assembled from parts, each part's name followed by its value.
#include "Crawl.h"

#include "app/VendrixDlg.h"
#include "common/TestEnvironment.h"
#include "controls/GroupControls.h"
#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "devicewindow/DeviceMainDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "pages/ui/ControlBase.h"
#include "platform/IniFile.h"
#include "pages/ui/PageDlg.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/RangeEdit.h"
#include "sim/LibraryRecords.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <ostream>

namespace journey {
namespace {

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

CVendrixDlg* MainWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<CVendrixDlg*>(w); dlg && dlg->IsShown()) return dlg;
    return nullptr;
}

CDeviceMainDlg* DeviceWindow() {
    const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; },
                                      ShownTopWindows());
    return spot.found ? static_cast<CDeviceMainDlg*>(spot.window) : nullptr;
}

// A row as the page file describes it.
struct RowFile {
    wxString type;
    wxString list;     // SettingsList
    wxString listKey;  // its text key
    bool noPreview = false;  // Reboot "1": never previewed
};

// Every Command element of a page file (those of assembled rows too), by name.
std::map<wxString, RowFile> ReadPageFile(const std::string& file) {
    std::map<wxString, RowFile> rows;
    wxXmlDocument doc;
    if (!doc.Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/" + file)) || !doc.GetRoot()) return rows;
    std::function<void(const wxXmlNode*)> walk = [&](const wxXmlNode* node) {
        for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) {
            if (c->GetType() != wxXML_ELEMENT_NODE) continue;
            if (c->GetName() == wxT("Command")) {
                RowFile row;
                wxString name;
                for (const wxXmlNode* f = c->GetChildren(); f; f = f->GetNext()) {
                    const wxString text = f->GetNodeContent().Strip(wxString::both);
                    if (f->GetName() == wxT("CommandName")) name = text;
                    else if (f->GetName() == wxT("ControlType")) row.type = text;
                    else if (f->GetName() == wxT("SettingsList")) {
                        row.list = text;
                        row.listKey = f->GetAttribute(wxT("langID"), wxString());
                    } else if (f->GetName() == wxT("Reboot")) row.noPreview = text == wxT("1");
                }
                if (!name.empty() && !rows.count(name)) rows[name] = row;
            }
            walk(c);
        }
    };
    walk(doc.GetRoot());
    // A device with newer firmware knows a row's command by its new name.
    wxXmlDocument renames;
    if (renames.Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/transCmd.xml")) && renames.GetRoot())
        for (const wxXmlNode* n = renames.GetRoot()->GetChildren(); n; n = n->GetNext()) {
            const auto old = rows.find(n->GetAttribute(wxT("oldcmd")));
            if (n->GetType() == wxXML_ELEMENT_NODE && old != rows.end()) rows.emplace(n->GetAttribute(wxT("newcmd")), old->second);
        }
    return rows;
}

// The kind of row a control type makes, as the crawl edits it; empty for the
// kinds it leaves alone.
wxString RowKind(const wxString& type) {
    if (type == wxT("RANGEEDIT")) return wxT("field");
    if (type == wxT("COMBOBOX")) return wxT("combo");
    if (type == wxT("RADIO") || type == wxT("RADIO#")) return wxT("switch");
    if (type == wxT("SLIDEREDIT")) return wxT("slider");
    if (type == wxT("RADIOGROUP")) return wxT("radio group");
    if (type == wxT("ASSEMBLY")) return wxT("assembled row");
    // Rows that edit the parts of one value in fields of their own (antenna powers,
    // trigger timing, I/O units).
    if (type == wxT("URFAPW") || type == wxT("URFTIMCONTROL") || type == wxT("URFIRP") ||
        type == wxT("IOCSETCONTROL"))
        return wxT("table");
    return wxString();
}

// The entries (value, shown text) of a row's list in the program's language: the
// text table's list for the row's key, else the page file's; the numbers after a
// "_" stand for themselves.
std::vector<std::pair<wxString, wxString>> ListEntries(const wxString& fileList, const wxString& key,
                                                      const ShippedTexts& texts) {
    std::vector<std::pair<wxString, wxString>> out;
    const wxString list = key.empty() ? fileList : texts.Text(key, fileList);
    for (const wxString& part : wxSplit(list.BeforeFirst('_'), '|', 0)) {
        const wxArrayString pieces = wxSplit(part, ':', 0);
        if (pieces.size() >= 2) out.emplace_back(pieces[0], pieces[1]);
    }
    if (list.Contains(wxT("_")))
        for (const wxString& n : wxSplit(list.AfterFirst('_'), '|', 0)) out.emplace_back(n, n);
    return out;
}

wxString ValueOfShown(const std::vector<std::pair<wxString, wxString>>& entries, const wxString& shown) {
    for (const auto& [value, text] : entries)
        if (Plain(text) == Plain(shown)) return value;
    return wxString();
}

// The simulator's answer to a query of the command ("^" its range).
std::string Ask(sim::CommandEngine& engine, const std::string& name, char query) {
    const std::string frame = std::string("~") + sim::kSOH + "0000@" + name + query + ";" + sim::kETX;
    const std::string reply = engine.Answer(frame);
    const size_t at = reply.find(name);
    const size_t ack = reply.find(sim::kACK, at == std::string::npos ? 0 : at);
    if (at == std::string::npos || ack == std::string::npos) return std::string();
    return reply.substr(at + name.size(), ack - at - name.size());
}

// Whether the device takes the command: its range query is acknowledged.
bool Knows(sim::CommandEngine& engine, const std::string& name) {
    const std::string frame = std::string("~") + sim::kSOH + "0000@" + name + "^;" + sim::kETX;
    return engine.Answer(frame).find(sim::kACK) != std::string::npos;
}

// The number one below (`step` -1) or above (+1) `value` when "low-high" admits it.
std::string NumberStep(const std::string& value, const std::string& range, long step) {
    long v = 0, low = LONG_MIN, high = LONG_MAX;
    if (value.empty() || !wxString::FromUTF8(value).ToLong(&v)) return std::string();
    const size_t dash = range.find('-', 1);
    if (dash != std::string::npos) {
        wxString::FromUTF8(range.substr(0, dash)).ToLong(&low);
        wxString::FromUTF8(range.substr(dash + 1)).ToLong(&high);
    }
    return v + step >= low && v + step <= high ? std::to_string(v + step) : std::string();
}

std::string NumberAbove(const std::string& value, const std::string& range) { return NumberStep(value, range, 1); }

// A number beside `value` inside "low-high": the one below where there is room.
std::string NumberBeside(const std::string& value, const std::string& range) {
    const std::string below = NumberStep(value, range, -1);
    return below.empty() ? NumberAbove(value, range) : below;
}

// The parts of an assembled value, each name before its value ("TMO3000DLY500").
std::vector<std::pair<std::string, std::string>> NamedParts(const std::string& value) {
    std::vector<std::pair<std::string, std::string>> parts;
    size_t i = 0;
    while (i < value.size()) {
        std::string name, part;
        while (i < value.size() && std::isupper(static_cast<unsigned char>(value[i]))) name += value[i++];
        while (i < value.size() && !std::isupper(static_cast<unsigned char>(value[i]))) part += value[i++];
        parts.emplace_back(name, part);
    }
    return parts;
}

// The range of one part in a range of parts, each range before its name ("0-30000TMO").
std::string PartRange(const std::string& range, const std::string& name) {
    size_t start = 0;
    for (size_t i = 0; i < range.size();) {
        if (!std::isupper(static_cast<unsigned char>(range[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < range.size() && std::isupper(static_cast<unsigned char>(range[end]))) ++end;
        if (range.compare(i, end - i, name) == 0) return range.substr(start, i - start);
        start = i = end;
    }
    return std::string();
}

}  // namespace

// A row found on a shown page, with the windows a user edits it through.
struct Crawler::RowToEdit {
    wxString command, kind, page;
    wxString list, listKey;  // the page file's list of the row and its text key
    wxWindow* value = nullptr;  // the field, combo, switch or the part's field
    wxRect rect;
    wxWindow* slider = nullptr;
    std::vector<std::pair<wxString, wxRect>> options;  // a radio group's: caption, place
    std::vector<bool> chosen;
    std::string part;  // the assembled row's part edited
    bool lastEntry = false;  // a combo showing its last entry
    std::string shown;       // what a table's field shows
    bool clipped = false;    // not wholly in the page's shown part
    wxRect pageRect;         // the page's shown part
};

std::vector<Crawler::RowToEdit> Crawler::RowsShown() {
    static std::map<std::string, std::map<wxString, RowFile>> files;
    if (!files.count(m_expect.pageFile)) files[m_expect.pageFile] = ReadPageFile(m_expect.pageFile);
    const std::map<wxString, RowFile>& described = files[m_expect.pageFile];
    return OnUi<std::vector<RowToEdit>>([&] {
        std::vector<RowToEdit> out;
        // Only while the configuration window is in front: no dialog, menu or
        // pop-up over it.
        CVendrixDlg* main = MainWindow();
        const std::vector<wxWindow*> front = FrontWindows();
        if (!main || front.empty() || front.front() != main || NativeDialogShown()) return out;
        auto whole = [](wxWindow* w) {
            if (!w || !w->IsShownOnScreen() || !w->IsEnabled()) return wxRect();
            const wxRect r = VisibleScreenRect(w);
            return r.GetSize() == w->GetScreenRect().GetSize() ? r : wxRect();
        };
        std::function<void(wxWindow*)> look = [&](wxWindow* w) {
            if (!w->IsShownOnScreen()) return;
            auto* page = dynamic_cast<CPageDlg*>(w);
            if (page && page->GetPageDescription() && IsVisible(page)) {
                // (The rows of its tab pages belong to their own page windows.)
                for (CGroupNameXmlInfo* group : page->GetPageDescription()->m_groups) {
                    for (CCmdNameXmlInfo* item : group->m_items) {
                        auto* row = dynamic_cast<CControlBase*>(item->m_control);
                        const auto file = described.find(item->m_commandName);
                        if (!row || !row->IsShown() || file == described.end()) continue;
                        RowToEdit r;
                        r.command = item->m_commandName;
                        r.kind = RowKind(file->second.type);
                        r.page = page->GetPageDescription()->m_name;
                        r.list = file->second.list;
                        r.listKey = file->second.listKey;
                        if (r.kind.empty() || file->second.noPreview) continue;
                        r.value = row->GetValueWindow();
                        if (r.kind == wxT("radio group")) {
                            auto* options = dynamic_cast<COptionGroupControl*>(row);
                            for (size_t i = 0; options && i < options->GetButtonCount(); ++i) {
                                auto* radio = dynamic_cast<wxRadioButton*>(options->GetButton(i));
                                if (!radio) continue;
                                r.clipped = r.clipped || whole(radio).IsEmpty();
                                r.options.emplace_back(radio->GetLabel(), whole(radio));
                                r.chosen.push_back(radio->GetValue());
                            }
                            r.pageRect = VisibleScreenRect(page);
                            if (r.options.size() >= 2) out.push_back(r);
                            continue;
                        }
                        if (r.kind == wxT("assembled row")) {
                            // The first part shown as a number field.
                            r.value = nullptr;
                            for (CCmdNameXmlInfo* part : item->m_nestedGroup ? item->m_nestedGroup->m_items
                                                                             : std::vector<CCmdNameXmlInfo*>()) {
                                auto* partRow = dynamic_cast<CControlBase*>(part->m_control);
                                if (part->m_isCopy || !partRow || part->m_controlType != wxT("RANGEEDIT")) continue;
                                r.value = partRow->GetValueWindow();
                                r.part = Utf8(part->m_commandName);
                                break;
                            }
                        }
                        if (r.kind == wxT("table")) {
                            // Its first number field a user can reach.
                            wxWindow* field = nullptr;
                            std::function<void(wxWindow*)> find = [&](wxWindow* w) {
                                if (!field && dynamic_cast<CRangeEdit*>(w) && w->IsEnabled() && !whole(w).IsEmpty())
                                    field = w;
                                for (wxWindow* c : w->GetChildren())
                                    if (!field && !c->IsTopLevel()) find(c);
                            };
                            if (r.value) find(r.value);
                            if (!field) continue;
                            r.value = field;
                            r.shown = Utf8(static_cast<CRangeEdit*>(field)->GetValue());
                        }
                        r.rect = whole(r.value);
                        // A row outside the page's shown part (or whose windows the
                        // page makes only when it comes near) is scrolled to.
                        r.pageRect = VisibleScreenRect(page);
                        r.clipped = r.rect.IsEmpty();
                        if (r.clipped && r.value && !r.value->IsEnabled()) continue;
                        if (auto* combo = dynamic_cast<wxChoice*>(r.value))
                            r.lastEntry = combo->GetSelection() + 1 >= static_cast<int>(combo->GetCount());
                        else if (auto* box = dynamic_cast<wxComboBox*>(r.value))
                            r.lastEntry = box->GetSelection() + 1 >= static_cast<int>(box->GetCount());
                        if (r.kind == wxT("slider")) {
                            // The slider beside the row's number field.
                            const wxRect field = r.rect;
                            for (wxWindow* c : r.value ? r.value->GetParent()->GetChildren() : wxWindowList())
                                if (auto* slider = dynamic_cast<CBitmapSlider*>(c)) {
                                    const wxRect s = whole(slider);
                                    if (!s.IsEmpty() && s.GetBottom() >= field.y + field.height / 2 &&
                                        s.y <= field.y + field.height / 2 && s.x < field.x)
                                        r.slider = slider;
                                }
                            if (!r.slider && !r.clipped) continue;
                            r.clipped = r.clipped || !r.slider;
                        }
                        out.push_back(r);
                    }
                }
            }
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) look(c);
        };
        look(main);
        return out;
    });
}

sim::ScannerSim* Crawler::RowDevice() {
    if (GetParam().device == CrawlDevice::RfidReader) return RfidReader();
    if (GetParam().device == CrawlDevice::SerialScanner) return Scanner();
    for (sim::ScannerSim* d : {FixedReader(), OcrReader()})
        if (d) return d;
    return nullptr;
}

void Crawler::EditShownRows(const std::string& where) {
    sim::ScannerSim* device = RowDevice();
    if (!device || !ProgramRunning() || !m_inDeviceWindow) return;
    WaitQuiet();
    SendHeldRowEdits();
    std::set<wxString> kindsHere;
    // The rows in view first; then, for a kind none of them has, a row below,
    // brought into view with the wheel (and the page scrolled back after).
    for (const bool scroll : {false, true})
        for (const RowToEdit& listed : RowsShown()) {
            const std::string key = Utf8(listed.page + wxT(" / ") + listed.kind);
            if (kindsHere.count(listed.kind) || m_rowKindsDone.count(key) || listed.clipped != scroll) continue;
            // A command the device refuses or does not know has no value to preview.
            if (!Knows(device->Engine(), Utf8(listed.command))) continue;
            RowToEdit row = listed;
            int turns = 0;
            // The wheel over the page's left margin, where no control takes it.
            const wxPoint over(row.pageRect.x + 4, row.pageRect.y + row.pageRect.height / 2);
            while (row.clipped && turns < 12) {
                Send("wheel", [&] { Wheel(over, false, 1); });
                ++turns;
                WaitQuiet();
                bool found = false;
                for (const RowToEdit& again : RowsShown())
                    if (again.command == row.command && again.page == row.page) {
                        row = again;
                        found = true;
                    }
                if (!found) break;
            }
            const bool edited = !row.clipped && EditRow(row, where);
            if (turns > 0) {
                Send("wheel", [&] { Wheel(over, true, turns); });
                WaitQuiet();
            }
            if (!edited) continue;
            kindsHere.insert(row.kind);
            m_rowKindsDone.insert(key);
        }
}

bool Crawler::EditRow(const RowToEdit& row, const std::string& where) {
    sim::CommandEngine& engine = RowDevice()->Engine();
    const std::string name = Utf8(row.command);
    const std::string was = engine.Current(name);
    const std::string range = Ask(engine, name, '^');
    const auto entries = ListEntries(row.list, row.listKey, *m_texts);
    const std::string rowName = Utf8(row.kind) + " " + name;
    const std::string step = "edit the " + rowName + " on page " + Utf8(row.page);
    auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    // Where the row's window is now: an edit may lay the page out anew.
    auto now = [&](wxWindow* w) {
        return OnUi<wxRect>([&] { return Alive(w) && w->IsShownOnScreen() ? VisibleScreenRect(w) : wxRect(); });
    };
    auto typeInto = [&](const std::string& text) {
        const wxRect r = now(row.value);
        if (r.IsEmpty()) return false;
        // All its text chosen, as a user chooses it, and typed over.
        SendClick(centre(r), step, row.value);
        SendKey("End");
        SendKey("Home", "Shift_L");
        SendType(text);
        SendKey("Tab");
        return true;
    };
    auto assembled = [&](const std::string& partValue) {
        std::string value;
        for (const auto& [partName, v] : NamedParts(was)) value += partName + (partName == row.part ? partValue : v);
        return value;
    };
    // The input of the edit and of its undoing, and the value each must send.
    std::function<bool()> edit, undo;
    std::string edited, partTyped;
    if (row.kind == wxT("field")) {
        edited = NumberBeside(was, range);
        edit = [&] { return typeInto(edited); };
        undo = [&] { return typeInto(was); };
    } else if (row.kind == wxT("assembled row")) {
        std::string part;
        for (const auto& [partName, v] : NamedParts(was))
            if (partName == row.part) part = v;
        const std::string partEdited = NumberBeside(part, PartRange(range, row.part));
        if (!partEdited.empty()) edited = assembled(partEdited);
        edit = [&, partEdited] { return typeInto(partEdited); };
        undo = [&, part] { return typeInto(part); };
    } else if (row.kind == wxT("switch")) {
        if (entries.size() == 2 && (Utf8(entries[0].first) == was || Utf8(entries[1].first) == was))
            edited = Utf8(entries[Utf8(entries[0].first) == was ? 1 : 0].first);
        edit = undo = [&] {
            const wxRect r = now(row.value);
            if (!r.IsEmpty()) SendClick(centre(r), step, row.value);
            return !r.IsEmpty();
        };
    } else if (row.kind == wxT("combo")) {
        // The toolkit's list opens on a click: the next entry (the one before at
        // the end), Return; back with the other arrow.
        auto choose = [&](bool down) {
            const wxRect r = now(row.value);
            if (r.IsEmpty()) return false;
            SendClick(centre(r), step, row.value);
            SendKey(down ? "Down" : "Up");
            SendKey("Return");
            return true;
        };
        edit = [&, choose] {
            if (!choose(!row.lastEntry)) return false;
            // The entry a user now sees chosen, through the page file's list.
            const wxString shown = OnUi<wxString>([&] {
                if (!Alive(row.value)) return wxString();
                if (auto* box = dynamic_cast<wxComboBox*>(row.value)) return box->GetStringSelection();
                if (auto* choice = dynamic_cast<wxChoice*>(row.value)) return choice->GetStringSelection();
                return wxString();
            });
            edited = Utf8(ValueOfShown(entries, shown));
            if (edited.empty()) Note("  the combo shows \"" + Utf8(shown) + "\", which the page file's list lacks");
            return !edited.empty();
        };
        undo = [&, choose] { return choose(row.lastEntry); };
        edited = "?";  // known once chosen
    } else if (row.kind == wxT("slider")) {
        // A click on the step button at the slider's end moves it a step (up where
        // there is room) and gives it the keyboard; the arrow key back takes it back.
        const std::string above = NumberAbove(was, range);
        const bool up = !above.empty();
        edited = up ? above : NumberBeside(was, range);
        edit = [&, up] {
            const wxRect r = now(row.slider);
            if (r.IsEmpty()) return false;
            SendClick(wxPoint(up ? r.GetRight() - 2 : r.x + 2, r.y + r.height / 2), step, row.slider);
            return true;
        };
        undo = [&, up] {
            if (!OnUi<bool>([&] { return Alive(row.slider) && wxWindow::FindFocus() == row.slider; })) {
                Note("  the slider of " + name + " does not have the keyboard after a click on it");
                return false;
            }
            SendKey(up ? "Left" : "Right");
            return true;
        };
    } else if (row.kind == wxT("table")) {
        // A number typed over the field's: the row's value must change in that one part.
        long shown = 0;
        if (wxString::FromUTF8(row.shown).ToLong(&shown)) {
            partTyped = std::to_string(shown > 0 ? shown - 1 : shown + 1);
            edited = "(" + row.shown + " changed to " + partTyped + " in one part)";
        }
        edit = [&] { return typeInto(partTyped); };
        undo = [&] { return typeInto(row.shown); };
    } else if (row.kind == wxT("radio group")) {
        size_t pick = row.options.size(), back = row.options.size();
        for (size_t i = 0; i < row.options.size(); ++i) {
            const wxString value = ValueOfShown(entries, row.options[i].first);
            if (pick == row.options.size() && !row.chosen[i] && Utf8(value) != was && !value.empty()) pick = i;
            if (Utf8(value) == was) back = i;
        }
        if (pick < row.options.size() && back < row.options.size()) {
            edited = Utf8(ValueOfShown(entries, row.options[pick].first));
            edit = [&, pick] {
                SendClick(centre(row.options[pick].second), step);
                return true;
            };
            undo = [&, back] {
                SendClick(centre(row.options[back].second), step);
                return true;
            };
        }
    }
    if (edited.empty() || !edit) {
        Note("  not edited: " + rowName + " (the device's value \"" + was + "\" has no edit the crawl can make)");
        return false;
    }
    m_path.push_back(step);
    // What came to the front instead (a message about the value) is handled as any.
    auto interrupted = [&] {
        if (!OnUi<bool>([] {
                CVendrixDlg* main = MainWindow();
                return NativeDialogShown() || FrontWindows().empty() || FrontWindows().front() != main;
            }))
            return false;
        HandleFront(1, nullptr);
        return true;
    };
    // The image panel's queue of temporary settings is held while the panel is
    // not shown (a page whose node hides it): the edits go when it shows again.
    const bool held = OnUi<bool>([] {
        CDeviceMainDlg* window = DeviceWindow();
        return window && window->ImagePanel() && !window->ImagePanel()->IsShownOnScreen();
    });
    // An RFID reader's window has no image panel: its settings are previewed
    // through the tag panel while the tool's real-time changes are on, else they
    // only go with the save.
    const bool previewed = OnUi<bool>([] {
                                CDeviceMainDlg* window = DeviceWindow();
                                return !window || window->ImagePanel() != nullptr;
                            }) ||
                            platform::GetProfileInt(testenv::SettingsDir() + "/zeph.ini", "cfg", "REALTIMETRANS", 0) != 0;
    HeldEdit edit1{rowName, name, edited, was, engine.WriteCount(), where + ": " + step, partTyped};
    bool done = edit();
    if (done && !previewed) {
        if (!interrupted() && undo()) interrupted();
        WaitQuiet();
        for (const auto& [value, accepted] : RowWrites(edit1))
            Gap("row edit previewed without real-time changes: " + rowName,
                edit1.where + "; the device received #" + name + value);
        ++m_rowsEdited;
        m_rowsLog.push_back(Utf8(row.page) + ": " + rowName + " \"" + was + "\" -> \"" + edited +
                            "\" and back (not previewed: real-time changes are off)");
        m_path.pop_back();
        return true;
    }
    if (done && !interrupted()) {
        edit1.edited = edited;  // a combo's entry is known once chosen
        if (!held) {
            WaitQuiet();
            JudgeRowEdit(edit1, false);
        }
        const size_t undoFrom = engine.WriteCount();
        if (undo() && !interrupted()) {
            if (held) {
                m_heldEdits.push_back(edit1);
                Note("  held while the image panel is not shown: " + rowName);
            } else {
                WaitQuiet();
                JudgeRowEdit(HeldEdit{rowName, name, std::string(), was, undoFrom, edit1.where, partTyped}, false);
            }
        }
        ++m_rowsEdited;
        m_rowsLog.push_back(Utf8(row.page) + ": " + rowName + " \"" + was + "\" -> \"" + edited + "\" and back" +
                            (held ? " (sent once the image panel showed again)" : ""));
    }
    m_path.pop_back();
    return done;
}

std::vector<std::pair<std::string, bool>> Crawler::RowWrites(const HeldEdit& e) {
    // The row's own temporary settings, and those of a configuration set that
    // holds the row's value (a row bound to the library sends its whole set).
    std::vector<std::pair<std::string, bool>> out;
    sim::ScannerSim* device = RowDevice();
    if (!device) return out;
    for (const sim::SimWrite& w : device->Engine().Writes(e.from)) {
        if (!w.temporary) continue;
        if (w.name == e.name) {
            out.emplace_back(w.value, w.accepted);
            continue;
        }
        sim::LibrarySet set;
        if (w.name != "MPCADD" || !sim::DecodeLibrarySet(w.value, set)) continue;
        const size_t at = set.commands.find(e.name);
        if (at == std::string::npos || (at > 0 && set.commands[at - 1] != ';')) continue;
        const size_t end = set.commands.find(';', at);
        out.emplace_back(set.commands.substr(at + e.name.size(), end == std::string::npos ? end : end - at - e.name.size()),
                         w.accepted);
    }
    return out;
}

bool Crawler::JudgeRowEdit(const HeldEdit& e, bool wasHeld) {
    // The edit (when one is expected) or its undoing as the last of the row's
    // settings; held ones, the edit and then the undoing.
    std::vector<std::pair<std::string, bool>> writes;
    const std::string expected = e.edited.empty() ? e.was : e.edited;
    const bool undoToo = wasHeld;
    sim::CommandEngine& engine = RowDevice()->Engine();
    // A value of parts (a table's) is the edit when it differs from the device's
    // value in one part, which holds the number typed; the undoing gives back
    // every part.
    auto is = [&](const std::string& value, const std::string& wanted) {
        if (e.partTyped.empty()) return value == wanted;
        const std::vector<std::string> now = engine.Parts(e.name, value), before = engine.Parts(e.name, e.was);
        if (wanted == e.was) return now == before;
        if (now.size() != before.size()) return false;
        int changed = 0;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i]) changed += now[i].substr(now[i].find('=') + 1) == e.partTyped ? 1 : 2;
        return changed == 1;
    };
    auto holds = [&] {
        writes = RowWrites(e);
        if (!undoToo) return !writes.empty() && is(writes.back().first, expected);
        // What the page's buttons queued after them may follow.
        size_t i = 0;
        while (i < writes.size() && !is(writes[i].first, e.edited)) ++i;
        while (i < writes.size() && !is(writes[i].first, e.was)) ++i;
        return i < writes.size();
    };
    if (Poll(holds, 10000)) {
        for (const auto& [value, accepted] : writes)
            if (!accepted && ((!e.edited.empty() && is(value, e.edited)) || is(value, e.was)))
                Gap("row edit the device refuses: " + e.row, e.where + "; the device refused #" + e.name + value);
        return true;
    }
    const std::string what = undoToo ? "edited to \"" + e.edited + "\" and back to \"" + e.was + "\""
                                     : (e.edited.empty() ? "taken back to \"" : "edited to \"") + expected + "\"";
    const std::string kind = undoToo ? "held row edit" : e.edited.empty() ? "undone row edit" : "row edit";
    std::string got;
    for (const auto& [value, accepted] : writes) got += (got.empty() ? "" : ", ") + ("#" + e.name + value);
    // For the report: what the device received last.
    const std::vector<std::string> frames = Frames(RowDevice());
    std::string last;
    for (size_t i = frames.size() > 4 ? frames.size() - 4 : 0; i < frames.size(); ++i)
        last += " " + sim::FrameBody(frames[i]).substr(0, 60);
    Note("  the device's last frames:" + last);
    if (writes.empty())
        Gap(kind + " that reaches no device: " + e.row,
            e.where + ", " + what + " through the display" + (undoToo ? ", sent once the image panel showed again" : "") +
                "; no temporary setting of " + e.name + " reached the device");
    else
        Gap(kind + " that reaches the device with another value: " + e.row,
            e.where + ", " + what + " through the display; the device received " + got);
    return false;
}

void Crawler::SendHeldRowEdits() {
    // Once the image panel shows again, what it held goes to the device.
    if (m_heldEdits.empty() || !OnUi<bool>([] {
            CDeviceMainDlg* window = DeviceWindow();
            return window && window->ImagePanel() && window->ImagePanel()->IsShownOnScreen();
        }))
        return;
    WaitQuiet();
    for (const HeldEdit& e : m_heldEdits) JudgeRowEdit(e, true);
    m_heldEdits.clear();
}

void Crawler::FinishRowEdits(std::ostream& out) {
    // Edits still held: the crawl ended before the image panel showed again.
    for (const HeldEdit& e : m_heldEdits) Note("  still held at the end: " + e.row);
    out << "\nsetting rows edited through the display (" << m_rowsEdited << "):\n";
    for (const std::string& line : m_rowsLog) out << "  " << line << "\n";
}

}  // namespace journey
