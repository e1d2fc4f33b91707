#include "pages/library/ConfigRecord.h"

#include "connection/ReplyFrames.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <string>

namespace configrecord {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int HexDigit(wxUniChar c) {
    const wxUint32 v = c.GetValue();
    if (v >= '0' && v <= '9') return int(v - '0');
    if (v >= 'A' && v <= 'F') return int(v - 'A' + 10);
    if (v >= 'a' && v <= 'f') return int(v - 'a' + 10);
    return -1;
}

void PutU16(std::string& bytes, size_t at, unsigned value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void PutNumberOrNone(std::string& bytes, size_t at, bool has, int value) {
    if (has)
        PutU16(bytes, at, unsigned(std::clamp(value, 0, 0xFFFF)));
    else
        bytes[at] = bytes[at + 1] = '9';
}

bool ReadNumberOrNone(const std::string& bytes, size_t at, int& value) {
    const unsigned char low = bytes[at], high = bytes[at + 1];
    if (low == '9' && high == '9') return false;
    value = low + 256 * high;
    return true;
}

void Fail(wxString* error, const wxString& text) {
    if (error) *error = text;
}

// Whether an entry, written whole at the start of a group, reads back as the same
// command: the reader takes six characters as the name, or the whole entry when it
// is shorter.
bool WholeEntryReadsBack(const wxString& name, const wxString& value) {
    return !name.empty() && (name.length() == 6 || (name.length() < 6 && value.empty()));
}

// Whether an entry may be written after "," in the group `groupPrefix` leads: the
// reader puts the prefix back only in front of an item that does not hold it
// anywhere (a value or name with the same three characters would be read as a
// whole entry), and takes the next three characters as the rest of the name.
bool ShortEntryReadsBack(const wxString& groupPrefix, const wxString& name, const wxString& value) {
    if (groupPrefix.length() != 3 || name.length() <= 3 || name.Left(3) != groupPrefix) return false;
    if (name.length() != 6 && !value.empty()) return false;
    return (name.Mid(3) + value).find(groupPrefix) == wxString::npos;
}

}  // namespace

int RecordCodePage() { return platform::OemCodePage(); }

int NameByteCount(const wxString& name) {
    auto bytes = platform::WideToCodePageStrict(name.ToStdWstring(), RecordCodePage());
    return bytes ? int(bytes->size()) : -1;
}

wxString CommandText(const std::vector<std::pair<wxString, wxString>>& commands) {
    wxString text;
    wxString groupPrefix;
    for (const auto& [name, value] : commands) {
        if (!text.empty() && ShortEntryReadsBack(groupPrefix, name, value)) {
            text << wxT(",") << name.Mid(3) << value;
            continue;
        }
        // A new group whenever the short form would read back as another command.
        if (!text.empty()) text << wxT(";");
        text << name << value;
        groupPrefix = name.Left(3);
    }
    if (!text.empty()) text << wxT(";");
    return text;
}

wxString Encode(const RecordValues& values, wxString* error) {
    if (values.commands.empty()) {
        Fail(error, wxT("no command"));
        return {};
    }
    for (const auto& [name, value] : values.commands) {
        // A separator inside a value would split it into other commands on the device;
        // a name the reader cannot take back whole would set another command.
        if (value.find_first_of(wxT(",;")) != wxString::npos || name.find_first_of(wxT(",;")) != wxString::npos ||
            name.find(wxT('\0')) != wxString::npos || value.find(wxT('\0')) != wxString::npos ||
            !WholeEntryReadsBack(name, value)) {
            Fail(error, name);
            return {};
        }
    }
    const int page = RecordCodePage();
    auto name = platform::WideToCodePageStrict(values.name.ToStdWstring(), page);
    if (!name || name->size() > kNameBytes) {
        Fail(error, wxT("name"));
        return {};
    }
    auto text = platform::WideToCodePageStrict(CommandText(values.commands).ToStdWstring(), page);
    if (!text) {
        Fail(error, wxT("text"));
        return {};
    }
    std::string bytes(kHeaderBytes, '\0');
    PutU16(bytes, offsetof(RecordHeader, number), unsigned(std::clamp(values.number, 0, 0xFFFF)));
    bytes[offsetof(RecordHeader, retry)] = char(std::clamp(values.retry, 0, 255));
    bytes[offsetof(RecordHeader, enable)] = values.enabled ? '1' : '0';
    std::copy(name->begin(), name->end(), bytes.begin() + offsetof(RecordHeader, name));
    const uint32_t length = uint32_t(text->size());
    for (int i = 0; i < 4; ++i) bytes[offsetof(RecordHeader, textLength) + i] = char((length >> (8 * i)) & 0xFF);
    PutNumberOrNone(bytes, offsetof(RecordHeader, group), values.hasGroup, values.group);
    PutNumberOrNone(bytes, offsetof(RecordHeader, task), values.hasTask, values.task);
    std::fill_n(bytes.begin() + offsetof(RecordHeader, reserved), 4, '9');
    bytes += *text;

    wxString hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex << wxUniChar(kHex[b >> 4]);
        hex << wxUniChar(kHex[b & 0x0F]);
    }
    return hex;
}

bool Decode(const wxString& text, RecordValues& out, bool* headerRead) {
    if (headerRead) *headerRead = false;
    // Whole header, pairs of hex digits only.
    if (text.length() % 2 != 0 || text.length() < 2 * kHeaderBytes) return false;
    std::string bytes(text.length() / 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = char(high * 16 + low);
    }

    // The command text ends at the first zero byte, as the device's text does.
    std::string commandBytes = bytes.substr(kHeaderBytes);
    commandBytes = commandBytes.substr(0, commandBytes.find('\0'));
    std::wstring body = platform::CodePageToWide(commandBytes, RecordCodePage());
    std::vector<ReplyItem> items(kMaxCommands + 1);
    int count = 0;
    ParseReplyItems(body.data(), items.data(), int(items.size()), &count, false);
    if (count > kMaxCommands) return false;

    RecordValues values;
    values.number = out.number;
    values.retry = static_cast<unsigned char>(bytes[offsetof(RecordHeader, retry)]);
    values.enabled = bytes[offsetof(RecordHeader, enable)] != '0';
    std::string name = bytes.substr(offsetof(RecordHeader, name), kNameBytes);
    name = name.substr(0, name.find('\0'));
    values.name = wxString(platform::CodePageToWide(name, RecordCodePage()));
    values.hasGroup = ReadNumberOrNone(bytes, offsetof(RecordHeader, group), values.group);
    values.hasTask = ReadNumberOrNone(bytes, offsetof(RecordHeader, task), values.task);
    for (int i = 0; i < count; ++i)
        values.commands.emplace_back(wxString(items[i].name), wxString(items[i].ValueText()));
    // The header's fields are taken even when no command was found.
    out = std::move(values);
    if (headerRead) *headerRead = true;
    return count > 0;
}

std::vector<wxString> SplitLibrary(const wxString& text) {
    std::vector<wxString> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(wxT('|'), start);
        wxString piece = text.substr(start, end == wxString::npos ? wxString::npos : end - start);
        if (piece.length() >= kMinRecordChars) pieces.push_back(piece);
        if (end == wxString::npos) break;
        start = end + 1;
    }
    return pieces;
}

wxString JoinLibrary(const std::vector<wxString>& records) {
    wxString text;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i) text << wxT("|");
        text << records[i];
    }
    return text;
}

wxString QueryCommand(int number) { return wxString::Format(wxT("MPCQRY%02d"), number); }

}  // namespace configrecord
