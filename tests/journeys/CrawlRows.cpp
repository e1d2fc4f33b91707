// Edits of the setting rows: on each page the crawl shows beside a device, one row
// of each kind (a number field, a combo box, a switch, a slider, a radio group, a
// row assembled from parts, a table of number fields for the parts of one value,
// a text field, a field of text sent as hexadecimal bytes, a field of hexadecimal
// digits, each kind of list, and each row whose button opens an editor) is edited
// through the display as a user edits it, and the edit must reach the device as
// the temporary ("#") setting of the row's command with the edited value (a row
// bound to a configuration set sends the set, holding the value); then the edit
// is taken back the same way, which must reach the device too, with the value the
// device had (a text taken back to no text goes as "#NAME;", read in the frames).
// The image panel holds its queue of temporary settings while it is not shown (a
// page whose node hides it): such edits must reach the device, in order, once it
// shows again. An RFID reader's window has no image panel; its edits are previewed
// only while the tool's real-time changes are on.
//
// What value the device should get comes from outside the program: the number or
// text typed, the entry chosen read through the page file's list for the row (in
// the language's text table), the simulator's own value and range, for a row
// assembled from parts each part's name followed by its value, and for the lists
// and editors the device's value changed as the row's control composes its value
// from what was changed (an entry moved up, a length typed, a text or a set added),
// with the order keys of the shipped table files where the value is such a key.
#include "Crawl.h"
#include "CrawlRows.h"
#include "JourneySteps.h"

#include "app/VendrixDlg.h"
#include "common/TestEnvironment.h"
#include "controls/GroupControls.h"
#include "controls/OcrControls.h"
#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "devicewindow/DeviceMainDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "pages/ui/ControlBase.h"
#include "platform/IniFile.h"
#include "pages/ui/PageDlg.h"
#include "shell/UiServices.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/RangeEdit.h"
#include "sim/LibraryRecords.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace journey {
namespace {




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
    // Texts: as typed, as the bytes of the text typed, as the hexadecimal digits typed.
    if (type == wxT("EDIT")) return wxT("text field");
    if (type == wxT("EDITTOHEX")) return wxT("hex text field");
    if (type == wxT("HEXEDIT")) return wxT("hex field");
    // Lists: each its own kind, as each composes its value its own way.
    if (type == wxT("SDCATRCONTROL")) return wxT("ordered list");
    if (type == wxT("MDCFUNCONTROL")) return wxT("order list");
    if (type == wxT("CODEMULTI")) return wxT("code-type list");
    if (type == wxT("PREIMAGE")) return wxT("pre-processing list");
    if (type == wxT("MULTICODESET")) return wxT("multi-code list");
    if (type == wxT("BARCODEOUTPUTSORT")) return wxT("output order list");
    // Rows whose button opens an editor that writes the row's value on its OK.
    if (type == wxT("INCCMP")) return wxT("comparison output editor");
    if (type == wxT("INCOCH")) return wxT("character set editor");
    if (type == wxT("INCORU")) return wxT("line rule editor");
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

// --- the values of the rows edited in lists and editors, as their controls
// compose them from what a user changed

std::vector<std::string> SplitAt(const std::string& text, char at) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == at) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Upper-case hexadecimal, two digits a byte.
std::string HexOf(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The characters of hexadecimal text; false when it is none or holds a byte a user
// cannot type (no printable ASCII character).
bool TypableText(const std::string& hex, std::string* text) {
    text->clear();
    if (hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const long byte = std::strtol(hex.substr(i, 2).c_str(), nullptr, 16);
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])) || !std::isxdigit(static_cast<unsigned char>(hex[i + 1])) ||
            byte < 0x20 || byte > 0x7E || byte == '|')
            return false;
        *text += static_cast<char>(byte);
    }
    return true;
}

bool Typable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// A text of the same length with its last character another; "A" for no text.
std::string OtherText(const std::string& text) {
    if (text.empty()) return "A";
    std::string out = text;
    out.back() = out.back() == 'A' ? 'B' : 'A';
    return out;
}

// An ordered choice of symbologies ("8F2F"): its second id moved up.
std::string SecondIdMovedUp(const std::string& value) {
    std::vector<std::string> ids;
    for (const std::string& id : SplitAt(value, 'F'))
        if (!id.empty()) ids.push_back(id);
    if (ids.size() < 2 || !std::all_of(ids.begin(), ids.end(), AllDigits)) return std::string();
    std::swap(ids[0], ids[1]);
    std::string out;
    for (const std::string& id : ids) out += id + "F";
    return out;
}

// A key of the shipped order table (allmsp.xml, allmsp5.xml for a range above 5)
// whose order is that of `key` with its second type moved up; "0" when the table
// lists no such order, empty when `key` has none of two types.
std::string OrderKeyAfterMove(const std::string& key, const std::string& range) {
    long highest = 0;
    const size_t dash = range.find('-', 1);
    if (dash != std::string::npos) highest = std::strtol(range.c_str() + dash + 1, nullptr, 10);
    wxXmlDocument doc;
    const std::string file = testenv::SourceDir() + "/Config/" + (highest > 5 ? "allmsp5.xml" : "allmsp.xml");
    if (!doc.Load(wxString::FromUTF8(file)) || !doc.GetRoot() || doc.GetRoot()->GetName() != wxT("cfg")) return std::string();
    std::map<std::string, std::string> seqOfKey, keyOfSeq;
    for (const wxXmlNode* part = doc.GetRoot()->GetChildren(); part; part = part->GetNext())
        if (part->GetName() == wxT("values"))
            for (const wxXmlNode* v = part->GetChildren(); v; v = v->GetNext())
                if (v->GetName() == wxT("value")) {
                    const std::string k = Utf8(v->GetAttribute(wxT("key"))), seq = Utf8(v->GetAttribute(wxT("seq")));
                    seqOfKey.emplace(k, seq);
                    keyOfSeq.emplace(seq, k);
                }
    const auto seq = seqOfKey.find(key);
    if (seq == seqOfKey.end()) return std::string();
    std::vector<std::string> types = SplitAt(seq->second, ',');
    if (types.size() < 2) return std::string();
    std::swap(types[0], types[1]);
    std::string moved;
    for (const std::string& t : types) moved += (moved.empty() ? "" : ",") + t;
    const auto found = keyOfSeq.find(moved);
    return found == keyOfSeq.end() ? "0" : found->second;
}

// A code-type list ("2N1P5C20L4M..."): the first row's minimum length typed one
// lower (one higher at 1, when its maximum allows); `shown` and `typed` the numbers.
std::string CodeListEdited(const std::string& value, std::string* shown, std::string* typed) {
    const size_t p = value.find('P'), c = value.find('C', p), l = value.find('L', c), m = value.find('M', l);
    if (p == std::string::npos || c == std::string::npos || l == std::string::npos || m == std::string::npos)
        return std::string();
    const std::string max = value.substr(c + 1, l - c - 1), min = value.substr(l + 1, m - l - 1);
    if (!AllDigits(max) || !AllDigits(min)) return std::string();
    const long lo = std::strtol(min.c_str(), nullptr, 10), hi = std::strtol(max.c_str(), nullptr, 10);
    const long other = lo > 1 ? lo - 1 : lo + 1;
    if (other > hi) return std::string();
    *shown = min;
    *typed = std::to_string(other);
    return value.substr(0, l + 1) + *typed + value.substr(m);
}

// The numbers of a list "1|2|13" or "3-5|9".
std::set<long> NumberList(const std::string& list) {
    std::set<long> out;
    for (const std::string& part : SplitAt(list, '|')) {
        const size_t dash = part.find('-', 1);
        const std::string a = part.substr(0, dash), b = dash == std::string::npos ? a : part.substr(dash + 1);
        if (!AllDigits(a) || !AllDigits(b)) continue;
        for (long n = std::strtol(a.c_str(), nullptr, 10); n <= std::strtol(b.c_str(), nullptr, 10) && out.size() < 1000; ++n)
            out.insert(n);
    }
    return out;
}

// Pre-processing chains ("1ZI3ZS2ZF5AC1ZF0AB0ZF0AA2ZI3ZS..."): the first group
// with its second step moved up, when its first two steps are of methods the
// range offers (the methods the range lists before "ZF"); the steps of other
// methods, and the unfilled positions ("0ZF0AA") after the steps, stay as they are.
std::string SecondStepMovedUp(const std::string& value, const std::string& range) {
    const size_t zs = range.find("ZS"), zf = range.find("ZF");
    if (zs == std::string::npos || zf == std::string::npos || zf < zs) return std::string();
    const std::set<long> offered = NumberList(range.substr(zs + 2, zf - zs - 2));
    const size_t head = value.find("ZS");
    if (value.find("ZI") == std::string::npos || head == std::string::npos) return std::string();
    // The steps: method "ZF" strength and the method's two letters.
    struct Step {
        size_t at, size;
        long method;
    };
    std::vector<Step> steps;
    size_t i = head + 2;
    while (steps.size() < 2 && i < value.size()) {
        size_t j = i;
        while (j < value.size() && std::isdigit(static_cast<unsigned char>(value[j]))) ++j;
        if (j == i || value.compare(j, 2, "ZF") != 0) break;
        size_t k = j + 2;
        while (k < value.size() && std::isdigit(static_cast<unsigned char>(value[k]))) ++k;
        if (k == j + 2 || k + 2 > value.size()) break;
        steps.push_back({i, k + 2 - i, std::strtol(value.c_str() + i, nullptr, 10)});
        i = k + 2;
    }
    if (steps.size() < 2 || !offered.count(steps[0].method) || !offered.count(steps[1].method)) return std::string();
    return value.substr(0, steps[0].at) + value.substr(steps[1].at, steps[1].size) +
           value.substr(steps[0].at, steps[0].size) + value.substr(steps[1].at + steps[1].size);
}

// A multi-code list ("2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK7ZL"): its second entry moved up,
// the entry numbers staying with the places.
std::string SecondEntryMovedUp(const std::string& value) {
    const size_t zh = value.find("ZH");
    if (zh == std::string::npos) return std::string();
    std::vector<std::pair<std::string, std::string>> entries;  // number, row text up to "ZL"
    size_t i = zh + 2;
    while (i < value.size()) {
        const size_t zi = value.find("ZI", i), zl = value.find("ZL", i);
        if (zi == std::string::npos || zl == std::string::npos || zl < zi || !AllDigits(value.substr(i, zi - i))) break;
        entries.emplace_back(value.substr(i, zi - i), value.substr(zi + 2, zl + 2 - zi - 2));
        i = zl + 2;
    }
    if (entries.size() < 2 || i != value.size()) return std::string();
    std::swap(entries[0].second, entries[1].second);
    std::string out = value.substr(0, zh + 2);
    for (const auto& [number, row] : entries) out += number + "ZI" + row;
    return out;
}

// The check boxes of the output order's fields, by letter.
int OutputFieldBox(char letter) {
    static const std::map<char, int> boxes = {{'A', 1704}, {'B', 1705}, {'C', 1707}, {'D', 1709}, {'E', 1518},
                                              {'F', 1711}, {'G', 1712}, {'H', 1713}, {'I', 1714}, {'J', 1715}};
    const auto found = boxes.find(letter);
    return found == boxes.end() ? 0 : found->second;
}

// The characters of an OCR text as its editors code it (hexadecimal bytes).
std::string OcrText(const std::string& hex) {
    std::string text;
    return TypableText(hex, &text) ? text : std::string(1, '\x01');
}

// The comparison output ("3BZA4F4BZB4E47ZC..."): its OK text (before "ZB") another.
std::string ComparisonOkEdited(const std::string& value, std::string* shown, std::string* typed) {
    const size_t a = value.find("ZA"), b = value.find("ZB", a == std::string::npos ? 0 : a + 2);
    if (a == std::string::npos || b == std::string::npos) return std::string();
    *shown = OcrText(value.substr(a + 2, b - a - 2));
    if (shown->empty() || !Typable(*shown)) return std::string();
    *typed = *shown == "PASS" ? "GOOD" : "PASS";
    return value.substr(0, a + 2) + HexOf(*typed) + value.substr(b);
}

// The highest count a range's part before `tag` gives ("4-16ZA"), or `fallback`.
long RangeMaximum(const std::string& range, const std::string& tag, long fallback) {
    const size_t at = range.find(tag);
    const size_t dash = at == std::string::npos ? std::string::npos : range.rfind('-', at);
    if (dash == std::string::npos) return fallback;
    const std::string max = range.substr(dash + 1, at - dash - 1);
    return AllDigits(max) ? std::strtol(max.c_str(), nullptr, 10) : fallback;
}

// The OCR character sets ("4ZA2AZBZC41ZB414243ZC..."): a set added with an
// identifier no set has (`identifier`) and the characters `characters`.
std::string CharsetAdded(const std::string& value, const std::string& range, std::string* identifier,
                         const std::string& characters) {
    const size_t za = value.find("ZA");
    if (za == std::string::npos) return std::string();
    std::set<std::string> identifiers;
    std::string sets;
    size_t rows = 0;
    for (size_t from = za + 2, zc; (zc = value.find("ZC", from)) != std::string::npos; from = zc + 2) {
        const std::string piece = value.substr(from, zc + 2 - from);
        const size_t zb = piece.find("ZB");
        if (zb == std::string::npos) continue;
        identifiers.insert(OcrText(piece.substr(0, zb)));
        sets += piece;
        ++rows;
    }
    if (static_cast<long>(rows) >= RangeMaximum(range, "ZA", 16)) return std::string();
    identifier->clear();
    for (char c = 'B'; c <= 'Z' && identifier->empty(); ++c)
        if (!identifiers.count(std::string(1, c))) *identifier = std::string(1, c);
    if (identifier->empty()) return std::string();
    return std::to_string(rows + 1) + "ZA" + sets + HexOf(*identifier) + "ZB" + HexOf(characters) + "ZC";
}

// The OCR line rules ("0ZA1ZB414139ZC1ZA2ZB..."): a per-character rule (type 1)
// of the text `text` added as the last line's.
std::string LineRuleAdded(const std::string& value, const std::string& range, const std::string& text) {
    size_t rules = 0;
    for (size_t from = 0, zc; (zc = value.find("ZC", from)) != std::string::npos; from = zc + 2) ++rules;
    if (static_cast<long>(rules) >= RangeMaximum(range, "ZA", 7)) return std::string();
    return value + std::to_string(rules) + "ZA1ZB" + HexOf(text) + "ZC";
}

}  // namespace

std::vector<Crawler::RowToEdit> Crawler::RowsShown() {
    static std::map<std::string, std::map<wxString, RowFile>> files;
    if (!files.count(m_expect.pageFile)) files[m_expect.pageFile] = ReadPageFile(m_expect.pageFile);
    const std::map<wxString, RowFile>& described = files[m_expect.pageFile];
    return OnUi<std::vector<RowToEdit>>([&] {
        std::vector<RowToEdit> out;
        // Only while the configuration window (or the pop-up page whose rows are
        // edited) is in front: no dialog, menu or other pop-up over it.
        wxWindow* main = m_rowsIn ? m_rowsIn : ProgramWindow();
        const std::vector<wxWindow*> front = FrontWindows();
        if (!main || !Alive(main) || front.empty() || front.front() != main || NativeDialogShown()) return out;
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
                                if (r.options.empty()) r.top = radio->GetScreenPosition().y;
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
                        if (r.value) r.top = r.value->GetScreenPosition().y;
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
            if (!WithRowInView(listed, [&](const RowToEdit& row) { return EditRow(row, where); })) continue;
            kindsHere.insert(listed.kind);
            m_rowKindsDone.insert(key);
        }
}

bool Crawler::WithRowInView(const RowToEdit& listed, const std::function<bool(const RowToEdit&)>& work) {
    RowToEdit row = listed;
    int turns = 0, perTurn = 0;
    // The wheel over the page's left margin, where no control takes it:
    // turns enough to bring the row to the page's upper third, as far as
    // the last turns moved it, until the page moves no further.
    const wxPoint over(row.pageRect.x + 4, row.pageRect.y + row.pageRect.height / 2);
    int lastDirection = 0;
    while (row.clipped && turns < 200) {
        const int distance = row.top - (row.pageRect.y + row.pageRect.height / 3);
        // Past the upper third and back: as near as the wheel brings it.
        const int direction = distance < 0 ? -1 : 1;
        if (lastDirection != 0 && direction != lastDirection) break;
        lastDirection = direction;
        const int n = perTurn > 0 ? std::clamp(distance / perTurn, 1, 40) : 1;
        Send("wheel", [&] { Wheel(over, distance < 0, n); });
        turns += distance < 0 ? -n : n;
        WaitQuiet();
        bool found = false;
        const int before = row.top;
        for (const RowToEdit& again : RowsShown())
            if (again.command == row.command && again.page == row.page) {
                row = again;
                found = true;
            }
        if (!found || row.top == before) break;
        perTurn = std::abs(before - row.top) / n;
    }
    const bool done = !row.clipped && work(row);
    if (turns != 0) {
        Send("wheel", [&] { Wheel(over, turns > 0, std::abs(turns)); });
        WaitQuiet();
    }
    return done;
}

bool Crawler::EditRow(const RowToEdit& shownRow, const std::string& where) {
    sim::CommandEngine& engine = RowDevice()->Engine();
    // An edit taken back on a pop-up shown again: the row where it shows now, as
    // it was when the edit was made (its entry, its choice, its part's number).
    RowToEdit row = shownRow;
    if (m_undoing) {
        row.lastEntry = m_undoing->row.lastEntry;
        row.chosen = m_undoing->row.chosen;
        row.shown = m_undoing->row.shown;
    }
    const std::string name = Utf8(row.command);
    const std::string was = m_undoing ? m_undoing->was : engine.Current(name);
    const std::string range = Ask(engine, name, '^');
    const auto entries = ListEntries(row.list, row.listKey, *m_texts);
    const std::string rowName = Utf8(row.kind) + " " + name + (m_rowsIn ? " on a pop-up page" : "");
    const std::string step =
        "edit the " + Utf8(row.kind) + " " + name + (m_rowsIn ? " on pop-up page " : " on page ") + Utf8(row.page);
    auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    // Where the row's window is now: an edit may lay the page out anew.
    auto now = [&](wxWindow* w) {
        return OnUi<wxRect>([&] { return Alive(w) && w->IsShownOnScreen() ? VisibleScreenRect(w) : wxRect(); });
    };
    auto typeIn = [&](wxWindow* field, const std::string& text) {
        const wxRect r = now(field);
        if (r.IsEmpty()) return false;
        // All its text chosen, as a user chooses it, and typed over (or deleted).
        SendClick(centre(r), step, field);
        SendKey("End");
        SendKey("Home", "Shift_L");
        if (text.empty()) SendKey("Delete");
        else SendType(text);
        SendKey("Tab");
        return true;
    };
    auto typeInto = [&](const std::string& text) { return typeIn(row.value, text); };
    // A window of that id below `root` as it is shown; with `nth`, the nth from
    // the top of those shown (the rows of a table repeat their ids).
    auto shownId = [&](wxWindow* root, int id, int nth = 0) {
        return OnUi<Spot>([&] {
            std::vector<Spot> found;
            std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                if (!w->IsShownOnScreen()) return;
                if (w->GetId() == id && !w->IsTopLevel() && !VisibleScreenRect(w).IsEmpty()) {
                    Spot spot;
                    spot.found = true;
                    spot.window = w;
                    spot.rect = VisibleScreenRect(w);
                    spot.enabled = w->IsEnabled();
                    found.push_back(spot);
                }
                for (wxWindow* c : w->GetChildren()) look(c);
            };
            if (Alive(root)) look(root);
            std::stable_sort(found.begin(), found.end(), [](const Spot& a, const Spot& b) { return a.rect.y < b.rect.y; });
            return nth < static_cast<int>(found.size()) ? found[static_cast<size_t>(nth)] : Spot();
        });
    };
    auto clickId = [&](wxWindow* root, int id, int nth = 0) {
        const Spot spot = shownId(root, id, nth);
        if (!spot.found || !spot.enabled) {
            Note("  " + rowName + ": no enabled window " + std::to_string(id) + " shown to click");
            return false;
        }
        SendClick(spot.Centre(), step, spot.window);
        WaitQuiet();
        return true;
    };
    auto typeId = [&](wxWindow* root, int id, const std::string& text) {
        const Spot spot = shownId(root, id);
        if (!spot.found) Note("  " + rowName + ": no window " + std::to_string(id) + " shown to type into");
        return spot.found && typeIn(spot.window, text);
    };
    // A row of the list of that id (`index` from the top, -1 the last) clicked
    // where the list shows it (in a report list, its first column).
    auto clickListRow = [&](wxWindow* root, int id, int index) {
        const Spot spot = shownId(root, id);
        const wxPoint at = OnUi<wxPoint>([&] {
            if (!spot.found || !Alive(spot.window)) return wxDefaultPosition;
            if (auto* box = dynamic_cast<wxListBox*>(spot.window)) {
                const int wanted = index < 0 ? static_cast<int>(box->GetCount()) - 1 : index;
                int first = -1, last = -1;
                for (int y = 0; y < box->GetClientSize().y; ++y)
                    if (box->HitTest(wxPoint(8, y)) == wanted) {
                        if (first < 0) first = y;
                        last = y;
                    }
                return first < 0 ? wxDefaultPosition : box->ClientToScreen(wxPoint(8, (first + last) / 2));
            }
            if (auto* list = dynamic_cast<wxListCtrl*>(spot.window)) {
                const long wanted = index < 0 ? list->GetItemCount() - 1 : index;
                wxRect cell;
                if (wanted < 0 || !list->GetSubItemRect(wanted, 0, cell)) return wxDefaultPosition;
                return list->ClientToScreen(wxPoint(cell.x + std::min(10, cell.width / 2), cell.y + cell.height / 2));
            }
            return wxDefaultPosition;
        });
        if (at == wxDefaultPosition) {
            Note("  " + rowName + ": the list " + std::to_string(id) + " shows no row " + std::to_string(index));
            return false;
        }
        SendClick(at, step, spot.window);
        WaitQuiet();
        return true;
    };
    // The row's button opens its editor, the modal dialog that `is` takes.
    auto openEditor = [&](const std::function<bool(wxWindow*)>& is) -> wxWindow* {
        const wxRect r = now(row.value);
        if (r.IsEmpty()) return nullptr;
        SendClick(centre(r), step, row.value);
        wxWindow* editor = nullptr;
        Poll([&] {
            wxWindow* modal = ModalDialog();
            editor = modal && is(modal) && modal->IsShownOnScreen() ? modal : nullptr;
            return editor != nullptr;
        }, 10000);
        if (!editor) Note("  " + rowName + ": its button opened no editor");
        else WaitQuiet();
        return editor;
    };
    // An editor's OK (button 1), which closes it.
    auto confirm = [&](wxWindow* editor) {
        if (!clickId(editor, IDOK)) return false;
        const bool closed = Poll([&] { return !Alive(editor) || !editor->IsShown(); }, 10000);
        if (!closed) Note("  " + rowName + ": an editor stayed open after its OK");
        return closed;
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
            // The keyboard on to the next control: the page gives its wheel to a
            // slider that has the keyboard, and the crawl turns the wheel next.
            SendKey("Tab");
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
    } else if (row.kind == wxT("text field")) {
        // The text as typed; one taken back to no text goes as "#NAME;", which the
        // device takes as a query of the name: JudgeRowEdit reads it in the frames.
        if (Typable(was)) edited = OtherText(was);
        edit = [&] { return typeInto(edited); };
        undo = [&] { return typeInto(was); };
    } else if (row.kind == wxT("hex text field")) {
        // A text whose bytes go as hexadecimal digits: the characters typed.
        std::string shown;
        if (!was.empty() && TypableText(was, &shown)) {
            const std::string typed = OtherText(shown);
            edited = HexOf(typed);
            edit = [&, typed] { return typeInto(typed); };
            undo = [&, shown] { return typeInto(shown); };
        }
    } else if (row.kind == wxT("hex field")) {
        // A byte added at the end and taken back with two backspaces. In the tool's
        // character input mode ([cfg] HEXINPUTMODE, 1 unless set) a typed
        // character goes in as its two digits ("A" as 41); in hexadecimal input
        // mode the digits are typed themselves.
        const bool characters =
            platform::GetProfileInt(testenv::SettingsDir() + "/zeph.ini", "cfg", "HEXINPUTMODE", 1) != 0;
        if (!was.empty() && was.size() % 2 == 0 && std::all_of(was.begin(), was.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            })) {
            for (char c : was) edited += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            edited += "41";
        }
        auto atEnd = [&] {
            const wxRect r = now(row.value);
            if (r.IsEmpty()) return false;
            SendClick(centre(r), step, row.value);
            SendKey("End");
            return true;
        };
        edit = [&, atEnd, characters] {
            if (!atEnd()) return false;
            SendType(characters ? "A" : "41");
            SendKey("Tab");
            return true;
        };
        undo = [&, atEnd] {
            if (!atEnd()) return false;
            SendKey("BackSpace");
            SendKey("BackSpace");
            SendKey("Tab");
            return true;
        };
    } else if (row.kind == wxT("ordered list") || row.kind == wxT("order list") || row.kind == wxT("pre-processing list")) {
        // The second entry of the list chosen and moved up; the same again takes
        // it back. The lists and buttons by the ids their rows give them (1036,
        // Up 1079), in the group shown.
        edited = row.kind == wxT("ordered list")  ? SecondIdMovedUp(was)
                 : row.kind == wxT("order list") ? OrderKeyAfterMove(was, range)
                                                  : SecondStepMovedUp(was, range);
        edit = undo = [&] { return clickListRow(row.value, 1036, 1) && clickId(row.value, 1079); };
    } else if (row.kind == wxT("multi-code list")) {
        // The second entry's Up (1079, in the second row from the top); the same
        // again takes it back.
        edited = SecondEntryMovedUp(was);
        edit = undo = [&] { return clickId(row.value, 1079, 1); };
    } else if (row.kind == wxT("output order list")) {
        // The first field the device offers that is not in the order checked: it
        // joins the order's end; unchecked, it leaves it.
        char letter = 0;
        for (char c : range)
            if (!letter && OutputFieldBox(c) && was.find(c) == std::string::npos) letter = c;
        if (letter) edited = was + letter;
        edit = undo = [&, letter] { return clickId(row.value, OutputFieldBox(letter), 0); };
    } else if (row.kind == wxT("code-type list")) {
        // The first row's minimum length, the first length field from the left.
        std::string shown, typed;
        edited = CodeListEdited(was, &shown, &typed);
        auto minimum = [&] {
            return OnUi<wxWindow*>([&] {
                wxWindow* found = nullptr;
                wxRect best;
                std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                    if (dynamic_cast<wxTextCtrl*>(w) && w->IsShownOnScreen() && w->IsEnabled()) {
                        const wxRect r = VisibleScreenRect(w);
                        if (!r.IsEmpty() && (!found || r.y < best.y - 4 || (std::abs(r.y - best.y) <= 4 && r.x < best.x))) {
                            found = w;
                            best = r;
                        }
                    }
                    for (wxWindow* c : w->GetChildren()) look(c);
                };
                if (Alive(row.value)) look(row.value);
                return found;
            });
        };
        edit = [&, minimum, typed] { return typeIn(minimum(), typed); };
        undo = [&, minimum, shown] { return typeIn(minimum(), shown); };
    } else if (row.kind == wxT("comparison output editor")) {
        // The editor's OK text (1872) another, OK.
        std::string shown, typed;
        edited = ComparisonOkEdited(was, &shown, &typed);
        auto retype = [&](const std::string& text) {
            wxWindow* editor = openEditor([](wxWindow* w) { return dynamic_cast<CINCCMPControlDlg*>(w) != nullptr; });
            return editor && typeId(editor, CINCCMPControlDlg::kOkTextId, text) && confirm(editor);
        };
        edit = [retype, typed] { return retype(typed); };
        undo = [retype, shown] { return retype(shown); };
    } else if (row.kind == wxT("character set editor")) {
        // A set added (identifier 1858, characters 1859, Add 1862), OK; taken back
        // by its row chosen and Delete (1863), OK.
        std::string identifier;
        const std::string characters = "XY";
        edited = CharsetAdded(was, range, &identifier, characters);
        auto is = [](wxWindow* w) { return dynamic_cast<CINCOCHControlDlg*>(w) != nullptr; };
        edit = [&, is, identifier, characters] {
            wxWindow* editor = openEditor(is);
            return editor && typeId(editor, CINCOCHControlDlg::kIdentifierId, identifier) &&
                   typeId(editor, CINCOCHControlDlg::kCharactersId, characters) &&
                   clickId(editor, CINCOCHControlDlg::kAddId) && confirm(editor);
        };
        undo = [&, is] {
            wxWindow* editor = openEditor(is);
            return editor && clickListRow(editor, CINCOCHControlDlg::kListId, -1) &&
                   clickId(editor, CINCOCHControlDlg::kDeleteId) && confirm(editor);
        };
    } else if (row.kind == wxT("line rule editor")) {
        // A rule added: Add (1862) opens the rule's editor, its per-character text
        // (1859) typed, OK, and OK; taken back by the rule's line chosen and Delete
        // (1863), OK.
        const std::string text = "AB1";
        edited = LineRuleAdded(was, range, text);
        auto is = [](wxWindow* w) { return dynamic_cast<CINCORUControlDlg*>(w) != nullptr; };
        edit = [&, is, text] {
            wxWindow* editor = openEditor(is);
            if (!editor || !clickId(editor, CINCORUControlDlg::kAddId)) return false;
            wxWindow* rule = nullptr;
            Poll([&] {
                rule = dynamic_cast<CINCORURuleControlDlg*>(ModalDialog());
                return rule != nullptr;
            }, 10000);
            if (!rule) Note("  " + rowName + ": Add opened no rule editor");
            return rule && typeId(rule, CINCORURuleControlDlg::kCharEditId, text) && confirm(rule) && confirm(editor);
        };
        undo = [&, is] {
            wxWindow* editor = openEditor(is);
            return editor && clickListRow(editor, CINCORUControlDlg::kListId, -1) &&
                   clickId(editor, CINCORUControlDlg::kDeleteId) && confirm(editor);
        };
    }
    if (edited.empty() || !edit) {
        Note("  not edited: " + rowName + " (the device's value \"" + was + "\" has no edit the crawl can make)");
        return false;
    }
    m_path.push_back(step);
    // What came to the front instead (a message about the value) is handled as any.
    auto interrupted = [&] {
        if (!OnUi<bool>([&] {
                wxWindow* main = m_rowsIn ? m_rowsIn : ProgramWindow();
                return NativeDialogShown() || FrontWindows().empty() || FrontWindows().front() != main;
            }))
            return false;
        HandleFront(1, nullptr);
        return true;
    };
    // The image panel's queue of temporary settings is held while the panel is
    // not shown (a page whose node hides it): the edits go when it shows again.
    const bool held = OnUi<bool>([] {
        CDeviceMainDlg* window = ShownDeviceWindow();
        return window && window->ImagePanel() && !window->ImagePanel()->IsShownOnScreen();
    });
    // An RFID reader's window has no image panel: its settings are previewed
    // through the tag panel while the tool's real-time changes are on, else they
    // only go with the save.
    const bool previewed = OnUi<bool>([] {
                                CDeviceMainDlg* window = ShownDeviceWindow();
                                return !window || window->ImagePanel() != nullptr;
                            }) ||
                            platform::GetProfileInt(testenv::SettingsDir() + "/zeph.ini", "cfg", "REALTIMETRANS", 0) != 0;
    // A pop-up page's edit is made while it shows and taken back once it has gone
    // and shows again: each phase is a call of its own.
    const bool makeEdit = !m_undoing, takeBack = !m_keptEdits;
    HeldEdit edit1{rowName, name, edited, was, engine.WriteCount(), where + ": " + step, partTyped};
    edit1.framesFrom = Frames(RowDevice()).size();
    if (m_undoing) edit1 = m_undoing->edit;
    bool done = !makeEdit || edit();
    // An edit that could not be made to the end may leave its editor open.
    if (!done) interrupted();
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
        if (makeEdit) edit1.edited = edited;  // a combo's entry is known once chosen
        if (makeEdit && !held) {
            WaitQuiet();
            JudgeRowEdit(edit1, false);
        }
        if (!takeBack) {
            m_keptEdits->push_back({row, was, edit1});
            ++m_rowsEdited;
            if (m_rowsIn) ++m_popupRows;
            m_rowsLog.push_back(Utf8(row.page) + ": " + rowName + " \"" + was + "\" -> \"" + edit1.edited +
                                "\", taken back once the pop-up had gone and showed again" +
                                (held ? " (sent once the image panel showed again)" : ""));
            m_path.pop_back();
            return true;
        }
        HeldEdit undone{rowName, name, std::string(), was, engine.WriteCount(), edit1.where, partTyped};
        undone.framesFrom = Frames(RowDevice()).size();
        if (undo() && !interrupted()) {
            if (held) {
                m_heldEdits.push_back(edit1);
                Note("  held while the image panel is not shown: " + rowName);
            } else {
                WaitQuiet();
                JudgeRowEdit(undone, false);
            }
        }
        if (makeEdit) {
            ++m_rowsEdited;
            if (m_rowsIn) ++m_popupRows;
            m_rowsLog.push_back(Utf8(row.page) + ": " + rowName + " \"" + was + "\" -> \"" + edited + "\" and back" +
                                (held ? " (sent once the image panel showed again)" : ""));
        }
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
    if (e.was.empty()) {
        // A row taken back to no value sends "#NAME;", which the device takes as a
        // query and keeps no write of: its temporary items are read in the frames,
        // each taken as the device's writes say.
        const std::vector<sim::SimWrite> writes = device->Engine().Writes(e.from);
        const std::vector<std::string> frames = Frames(device);
        for (size_t i = e.framesFrom; i < frames.size(); ++i) {
            const std::string body = sim::FrameBody(frames[i]);
            if (body.empty() || body[0] != '#') continue;
            for (const std::string& item : SplitAt(body.substr(1), ';')) {
                if (item.compare(0, e.name.size(), e.name) != 0) continue;
                const std::string value = item.substr(e.name.size());
                if (value == "*" || value == "&" || value == "^") continue;
                bool accepted = value.empty();
                for (const sim::SimWrite& w : writes)
                    if (w.temporary && w.name == e.name && w.value == value) accepted = w.accepted;
                out.emplace_back(value, accepted);
            }
        }
        return out;
    }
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
            CDeviceMainDlg* window = ShownDeviceWindow();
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
