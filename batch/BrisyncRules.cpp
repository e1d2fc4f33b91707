/*
 * Cuts the device's barcode stream into records, entries and output lines, keeps the retrieval
 * options in the ini file, and names and appends to the output file. Received blocks go through
 * Feed, whose records AppendRecordLines splits into entries; BuildOutputLine joins the cells of an
 * entry again. One splitter must get the blocks of a stream in order, because unfinished bytes and
 * text are carried from call to call, and Finish then gives out the remainder. For automatic
 * naming, ListFolderFiles supplies the names from which BuildOutputFileName picks the next number.
 */
#include "batch/BrisyncRules.h"

#include "connection/PushedData.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "shell/Utilities.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// ------------------------------------------------------------------ text functions

std::vector<std::string> SplitNarrowText(const std::string& text, const std::string& separator) {
    if (separator.empty()) return {text};
    // The added separator closes the last piece, so the loop needs no special end case: "a,b"
    // becomes "a,b," and gives "a" and "b", while "a," gives "a" and an empty piece.
    const std::string whole = text + separator;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = whole.find(separator); at != std::string::npos; at = whole.find(separator, start)) {
        pieces.push_back(whole.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

void SplitTextToList(const wxString& text, const wxString& separator, std::vector<wxString>& list, wxString* rest) {
    // `rest` is cleared before `text` is read, so the two must not be the same object; Feed passes
    // a new string built from m_carry.
    if (rest) rest->clear();
    if (separator.empty()) return;
    size_t start = 0;
    size_t at = text.find(separator);
    if (at == wxString::npos) {
        // With `rest` given, a text without a separator counts as unfinished and adds nothing to
        // the list. Only callers without `rest` get it as a piece.
        if (rest) *rest = text;
        else list.push_back(text);
        return;
    }
    for (; at != wxString::npos; at = text.find(separator, start)) {
        list.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    if (rest) *rest = text.substr(start);
}

wxString HexTextToString(const wxString& hex) {
    wxString out;
    // The test on i + 1 keeps the pair inside the text: "41420" gives two characters and the final
    // 0 is left out.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<wchar_t>(HexPairToByte(hex[i], hex[i + 1]));
    return out;
}

namespace {

// Reads at most `count` digits from `at` and stops at the first other character or the end of the
// text, so "12x" gives 12 and a field without digits gives 0.
int Digits(const wxString& text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count && i < text.size(); ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return value;
}

}  // namespace

DeviceDateTime ParseCompactDateTime(const wxString& text) {
    if (text.size() != 14) return {};
    return {Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2),
            Digits(text, 8, 2), Digits(text, 10, 2), Digits(text, 12, 2)};
}

DeviceDateTime ParseDeviceDateTime(const wxString& text) {
    // Only the length is checked. The punctuation at positions 4, 7, 10, 13 and 16 is stepped over
    // without being compared.
    if (text.size() != 19) return {};
    return {Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2),
            Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
}

wxString FormatDeviceDateTime(const DeviceDateTime& t) {
    return wxString::Format(wxT("%04.4i/%02.2i/%02.2i,%02.2i:%02.2i:%02.2i"), t.year, t.month, t.day, t.hour,
                            t.minute, t.second);
}

wxString FormatCompactDateTime(const DeviceDateTime& t) {
    return wxString::Format(wxT("%04.4i%02.2i%02.2i%02.2i%02.2i%02.2i"), t.year, t.month, t.day, t.hour, t.minute,
                            t.second);
}

// ------------------------------------------------------------------ options

namespace {

const char kSection[] = "Brisync";

std::string Narrow(const wxString& text) { return text.utf8_string(); }
wxString Wide(const std::string& text) { return wxString::FromUTF8(text); }

bool ReadFlag(const std::string& ini, const char* key) { return platform::GetProfileInt(ini, kSection, key, 0) != 0; }

}  // namespace

wxString BrisyncIniPath() {
    const wxString program = ProgramFolder();
    // The choice is made anew at each call, so loading and saving use the same file only while the
    // program folder's write permission stays the same.
    const wxString folder = ::access(program.utf8_string().c_str(), W_OK) == 0 ? program : SettingsFolder();
    return WithTrailingSeparator(folder) + wxT("zeph.ini");
}

BrisyncOptions LoadBrisyncOptions(const wxString& iniPath) {
    const std::string ini = Narrow(iniPath);
    BrisyncOptions o;
    const std::string format = platform::GetProfileString(ini, kSection, "TimeFormat", "CN");
    // A missing key or an unknown text ends up as CN.
    o.timeFormat = format == "US" ? kTimeFormatUs : format == "EU" ? kTimeFormatEu : kTimeFormatCn;
    o.time = Wide(platform::GetProfileString(ini, kSection, "Time", ""));
    // Only a stored 1 selects CSV; any other number falls back to 0. ReadFlag differs in taking
    // every nonzero number as set.
    o.isText = platform::GetProfileInt(ini, kSection, "IsText", 0) == 1 ? 1 : 0;
    o.saveToFile = ReadFlag(ini, "IsSaveToFile");
    o.filePath = Wide(platform::GetProfileString(ini, kSection, "FilePath", ""));
    o.customFileName = Wide(platform::GetProfileString(ini, kSection, "CustomFileName", ""));
    o.autoNaming = ReadFlag(ini, "IsAutoNaming");
    o.isWindows = platform::GetProfileInt(ini, kSection, "IsWindows", 0) == 1 ? 1 : 0;
    // The key must be spelled exactly as in SaveBrisyncOptions, or stored choices are no longer
    // found. A custom separator does not survive the round trip: "|" is saved as it is but comes
    // back as ",".
    o.separator = RestoredSeparatorEntry(Wide(platform::GetProfileString(ini, kSection, "Sepeartor", ",")));
    o.displaySerial = ReadFlag(ini, "IsDisplaySN");
    o.displayDate = ReadFlag(ini, "IsDisplayDate");
    return o;
}

bool SaveBrisyncOptions(const wxString& iniPath, const BrisyncOptions& o) {
    const std::string ini = Narrow(iniPath);
    auto text = [&](const char* key, const wxString& value) {
        // The limit counts characters before the conversion to UTF-8, so the stored value can be
        // longer than 255 bytes.
        return platform::WriteProfileString(ini, kSection, key, Narrow(value.Left(255)));
    };
    auto number = [&](const char* key, int value) {
        return platform::WriteProfileString(ini, kSection, key, std::to_string(value));
    };
    bool ok = text("TimeFormat", TimeFormatKey(o.timeFormat));
    // The call stands before `&& ok` so that a failed key does not keep the later ones from being
    // written; the result is true only if all writes succeeded.
    ok = text("Time", o.time) && ok;
    ok = number("IsText", o.isText) && ok;
    ok = number("IsSaveToFile", o.saveToFile ? 1 : 0) && ok;
    ok = text("FilePath", o.filePath) && ok;
    ok = text("CustomFileName", o.customFileName) && ok;
    ok = number("IsAutoNaming", o.autoNaming ? 1 : 0) && ok;
    ok = number("IsWindows", o.isWindows) && ok;
    ok = text("Sepeartor", o.separator) && ok;
    ok = number("IsDisplaySN", o.displaySerial ? 1 : 0) && ok;
    ok = number("IsDisplayDate", o.displayDate ? 1 : 0) && ok;
    return ok;
}

wxString RestoredSeparatorEntry(const wxString& stored) {
    if (stored == wxT(";") || stored == wxT("tab")) return stored;
    return wxT(",");
}

wxString SeparatorText(const wxString& boxText) {
    if (boxText == wxT("tab")) return wxT("\t");
    if (boxText.empty()) return wxT(",");
    return boxText.Left(99);
}

// The digits do not follow the enum's numbering: US is 0 in the enum but 2 here, and CN is 2 there
// but 0 here. Passing the enum value straight through would swap the two.
int TimeStampFormatDigit(int timeFormat) {
    switch (timeFormat) {
    case kTimeFormatUs: return 2;
    case kTimeFormatEu: return 1;
    default: return 0;
    }
}

wxString TimeFormatKey(int timeFormat) {
    switch (timeFormat) {
    case kTimeFormatUs: return wxT("US");
    case kTimeFormatEu: return wxT("EU");
    default: return wxT("CN");
    }
}

// ------------------------------------------------------------------ records

wxString BuildOutputLine(const BrisyncEntry& entry, const BrisyncLineRules& rules) {
    wxString line;
    // Each prefix cell brings its own separator, so an empty serial or time still leaves its
    // column in place and the data stays in the same column.
    if (rules.displaySerial) line << entry.serial << rules.separator;
    if (rules.displayDate) line << entry.time << rules.separator;
    line << entry.data << (rules.unixLineEnd ? wxT("\n") : wxT("\r\n"));
    return line;
}

std::vector<BrisyncEntry> AppendRecordLines(const wxString& record, const BrisyncLineRules& rules,
                                            const wxString& serialNumber) {
    std::vector<BrisyncEntry> entries;
    // The serial stays empty when it is not displayed, so the entry's cells match its output line.
    const wxString serial = rules.displaySerial ? serialNumber : wxString();
    size_t start = 0;
    // The last line ends at record.size(), which sets start one past it and ends the loop. A
    // record ending in CR gives one more, empty piece, which is skipped below.
    while (start <= record.size()) {
        size_t end = record.find(wxT('\r'), start);
        if (end == wxString::npos) end = record.size();
        wxString line = record.substr(start, end - start);
        start = end + 1;
        // A CR LF line end leaves its LF in front of the next line.
        if (line.StartsWith(wxT("\n"))) line.erase(0, 1);
        if (line.empty()) continue;
        BrisyncEntry e;
        e.serial = serial;
        if (rules.displayDate) {
            // The time stamp itself holds a comma, so the data starts after the second one:
            // "2024/01/02,03:04:05,A,B" is cut at position 19 into the 19-character time and the
            // data "A,B". A line without a comma is all data and has no time.
            const size_t first = line.find(wxT(','));
            if (first != wxString::npos) {
                const size_t second = line.find(wxT(','), first + 1);
                if (second == wxString::npos) break;
                e.time = line.substr(0, second);
                e.data = line.substr(second + 1);
            } else {
                e.data = line;
            }
        } else {
            e.data = line;
        }
        if (e.data.EndsWith(wxT("\r\n"))) e.data.RemoveLast(2);
        // Lines are cut at CR only, so a record ending in a bare LF, such as "ABC\n", still
        // carries it here.
        if (e.data.EndsWith(wxT("\r")) || e.data.EndsWith(wxT("\n"))) e.data.RemoveLast();
        entries.push_back(std::move(e));
    }
    return entries;
}

namespace {

// Length of an incomplete UTF-8 sequence at the end of the bytes (0 when the last
// sequence is complete or the bytes are no UTF-8 there).
size_t IncompleteUtf8Tail(const std::string& bytes) {
    const size_t n = bytes.size();
    // Three bytes back are enough: a sequence has at most four bytes, so a lead byte four from the
    // end already has all it needs. For a block ending in E4 BD, BD is passed over, E4 needs three
    // bytes and has two, and the result is 2.
    for (size_t back = 1; back <= std::min<size_t>(3, n); ++back) {
        const uint8_t c = static_cast<uint8_t>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte: look further back
        size_t need = 0;
        if ((c & 0xE0) == 0xC0) need = 2;
        else if ((c & 0xF0) == 0xE0) need = 3;
        else if ((c & 0xF8) == 0xF0) need = 4;
        return need > back ? back : 0;
    }
    return 0;
}

}  // namespace

std::vector<wxString> CRecordStreamSplitter::Feed(const uint8_t* bytes, size_t length) {
    std::vector<wxString> records;
    if (m_suffix.empty()) return records;
    // Bytes held from the last read go first, so a split character is whole again before decoding.
    std::string block = m_heldBytes;
    block.append(reinterpret_cast<const char*>(bytes), length);
    m_heldBytes.clear();
    const size_t tail = IncompleteUtf8Tail(block);
    if (tail > 0) {
        // Held back only when what comes before reads as UTF-8 (or is plain ASCII):
        // ANSI text is taken as it stands.
        const auto* head = reinterpret_cast<const uint8_t*>(block.data());
        const size_t headLength = block.size() - tail;
        // An empty head counts as ASCII too, so a read that brings only the first byte of a
        // character is held.
        const bool ascii = std::none_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(headLength),
                                        [](char c) { return (c & 0x80) != 0; });
        if (ascii || IsValidUtf8Bytes(head, headLength)) {
            m_heldBytes = block.substr(headLength);
            block.resize(headLength);
        }
    }
    // The carried text goes in front so that a suffix split between reads is found: with the
    // suffix "##", a carried "AB#" and a new "#CD" give the record "AB" and leave "CD" in m_carry.
    const wxString text =
        m_carry + wxString(DeviceBytesToText(reinterpret_cast<const uint8_t*>(block.data()), block.size()));
    SplitTextToList(text, m_suffix, records, &m_carry);
    return records;
}

std::vector<wxString> CRecordStreamSplitter::Finish() {
    std::vector<wxString> records;
    if (m_suffix.empty()) return records;
    wxString rest = m_carry;
    if (!m_heldBytes.empty()) {
        // No more bytes will come, so a still incomplete character is decoded from what there is
        // rather than dropped.
        rest += wxString(DeviceBytesToText(reinterpret_cast<const uint8_t*>(m_heldBytes.data()), m_heldBytes.size()));
    }
    // Emptying both stores makes a second Finish return nothing, and the splitter can start on a
    // new stream.
    m_carry.clear();
    m_heldBytes.clear();
    if (!rest.empty()) records.push_back(rest);
    return records;
}

// ------------------------------------------------------------------ output file

wxString SafeFileNamePart(const wxString& text) {
    static const wxString kReserved = wxT("/\\:*?\"<>|");
    wxString out;
    for (wxUniChar c : text) out += (c < 0x20 || c == 0x7F || kReserved.Find(c) != wxNOT_FOUND) ? wxUniChar('_') : c;
    // A name such as ".." would mean a folder, so it becomes "__"; dots beside other characters
    // stay.
    if (!out.empty() && out.find_first_not_of(wxT('.')) == wxString::npos) out.Replace(wxT("."), wxT("_"));
    return out;
}

// Gaps are not filled: with 001 and 005 present the result is 6. The extension is compared without
// regard to case but the prefix exactly, and a name with no digit after the prefix counts as 0.
int FindNextFileNumber(const std::vector<wxString>& names, const wxString& prefix, const wxString& extension) {
    int highest = 0;
    for (const wxString& name : names) {
        if (name.size() < extension.size() || !name.Right(extension.size()).IsSameAs(extension, false)) continue;
        if (!name.StartsWith(prefix)) continue;
        highest = std::max(highest, Digits(name, prefix.size(), 3));
    }
    return highest + 1;
}

std::vector<wxString> ListFolderFiles(const wxString& folder) {
    std::vector<wxString> names;
    wxDir dir;
    // A missing or unreadable folder gives an empty list, which makes automatic numbering start at
    // 1.
    if (folder.empty() || !wxDir::Exists(folder) || !dir.Open(folder)) return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        names.push_back(name);
    return names;
}

wxString BuildOutputFileName(const OutputNameRequest& r, int* nextNumber) {
    const wxString extension = r.csv ? wxT(".csv") : wxT(".txt");
    if (r.autoNaming) {
        const wxString prefix = wxString::Format(wxT("%s_%04d%02d%02d_"), SafeFileNamePart(r.serialNumber), r.year,
                                                 r.month, r.day);
        const int number = FindNextFileNumber(r.folderNames, prefix, extension);
        // Set in automatic naming only; with a custom name the caller's number stays untouched.
        if (nextNumber) *nextNumber = number + 1;
        return wxString::Format(wxT("%s%03d"), prefix, number) + extension;
    }
    wxString name = r.customName.Left(259);
    if (name.empty()) return {};
    const wxString lower = name.Lower();
    // A typed extension gives way to the chosen format: "list.csv" saved as text becomes
    // "list.txt", not "list.csv.txt".
    if (lower.EndsWith(wxT(".csv")) || lower.EndsWith(wxT(".txt"))) name.RemoveLast(4);
    return name + extension;
}

bool CAppendFile::Open(const wxString& path) {
    // An object can be opened again; closing first keeps the earlier descriptor from leaking.
    Close();
    m_fd = ::open(path.utf8_string().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

bool CAppendFile::Write(const std::string& bytes) {
    if (m_fd < 0) return false;
    size_t done = 0;
    // write may take only part of the bytes, so the rest is offered again, also after an
    // interrupting signal. On failure, the part already written stays in the file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CAppendFile::Close() {
    // Closing an unopened file counts as success. The descriptor is forgotten even when close
    // fails, since a second close could hit a number that is in use again.
    const bool ok = m_fd < 0 || ::close(m_fd) == 0;
    m_fd = -1;
    return ok;
}
