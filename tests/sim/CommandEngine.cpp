#include "sim/CommandEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sim {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

bool ParseLong(const std::string& text, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return end && *end == 0;
}

// The two integers of a range "a-b" ("-5-5" too); false for any other range.
bool IntegerBounds(const std::string& range, long* low, long* high) {
    const size_t dash = range.find('-', 1);
    return dash != std::string::npos && ParseLong(range.substr(0, dash), low) &&
           ParseLong(range.substr(dash + 1), high);
}

// The entries of a list range "a|b|c", or of the list after "_" in "a-b_c|d"; none
// when the range is no list of plain entries (lists of sub-ranges or of
// letter-tagged parts, "1-17|32-40", are only reported, never checked).
std::vector<std::string_view> ListEntries(std::string_view range) {
    if (const size_t list = range.find('_'); list != std::string_view::npos) range = range.substr(list + 1);
    if (range.find('|') == std::string_view::npos) return {};
    std::vector<std::string_view> entries;
    size_t start = 0;
    for (;;) {
        const size_t end = range.find('|', start);
        const std::string_view entry = range.substr(start, end == std::string_view::npos ? end : end - start);
        if (entry.empty() || entry.find('-', 1) != std::string_view::npos) return {};
        entries.push_back(entry);
        if (end == std::string_view::npos) return entries;
        start = end + 1;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of hexadecimal text: pairs of digits, a "|" standing for a byte of its
// own; false when the text is anything else.
bool HexBytes(std::string_view text, std::vector<int>* bytes) {
    bytes->clear();
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '|') {
            bytes->push_back('|');
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || HexValue(text[i]) < 0 || HexValue(text[i + 1]) < 0) return false;
        bytes->push_back(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
        i += 2;
    }
    return true;
}

bool IsQueryChar(char c) { return c == '*' || c == '&' || c == '^'; }

bool IsTagChar(char c) { return c >= 'A' && c <= 'Z'; }

// The parts of a range of parts: each range ("0-200", "1\|5-7") with the tag after it.
std::vector<std::pair<std::string, std::string>> RangeParts(std::string_view range) {
    std::vector<std::pair<std::string, std::string>> parts;
    size_t i = 0;
    while (i < range.size()) {
        const size_t start = i;
        while (i < range.size() && !IsTagChar(range[i])) ++i;
        const size_t tag = i;
        while (i < range.size() && IsTagChar(range[i])) ++i;
        if (tag == i) break;
        parts.emplace_back(std::string(range.substr(start, tag - start)), std::string(range.substr(tag, i - tag)));
    }
    return parts;
}

// The parts of one unit of a value, each (value, tag). Cut at the range's tags in
// the range's order where that takes the whole unit (a part's value may hold
// capital hexadecimal digits, "0D0AT"); else each run of capital letters is a tag
// (a count followed by repeated parts, "4S0I10L..."), which `named` puts before
// its value.
std::vector<std::pair<std::string, std::string>> ValueParts(std::string_view unit, bool named,
                                                            const std::vector<std::pair<std::string, std::string>>& range) {
    std::vector<std::pair<std::string, std::string>> parts;
    if (!named) {
        size_t at = 0;
        for (const auto& [bounds, tag] : range) {
            const size_t found = unit.find(tag, at);
            if (found == std::string_view::npos) break;
            parts.emplace_back(std::string(unit.substr(at, found - at)), tag);
            at = found + tag.size();
        }
        if (at == unit.size()) return parts;
        parts.clear();
    }
    size_t i = 0;
    while (i < unit.size()) {
        std::string value, tag;
        if (named) {
            while (i < unit.size() && IsTagChar(unit[i])) tag += unit[i++];
            while (i < unit.size() && !IsTagChar(unit[i])) value += unit[i++];
        } else {
            while (i < unit.size() && !IsTagChar(unit[i])) value += unit[i++];
            while (i < unit.size() && IsTagChar(unit[i])) tag += unit[i++];
        }
        parts.emplace_back(value, tag);
    }
    return parts;
}

// Whether a part's value lies in its range: "a-b" or a list "a|b-c" of numbers and
// ranges; a value that is no number (hexadecimal bytes, text) is not checked.
bool PartAdmitted(const std::string& bounds, const std::string& value) {
    if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) return true;
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    if (*end) return true;
    bool any = false;
    for (std::string_view entry : Split(bounds, '|')) {
        const std::string e(entry);
        const size_t dash = e.find('-', 1);
        char* a = nullptr;
        char* b = nullptr;
        const long low = std::strtol(e.c_str(), &a, 10);
        if (dash == std::string::npos) {
            if (*a) continue;
            any = true;
            if (v == low) return true;
            continue;
        }
        const long high = std::strtol(e.c_str() + dash + 1, &b, 10);
        if (a != e.c_str() + dash || *b) continue;
        any = true;
        if (v >= low && v <= high) return true;
    }
    return !any;
}

constexpr const char* kNoRules = "Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";

// The rules of each block of a data-format value ("Data Format N:rules;\r\n").
std::vector<std::string> RuleBlocks(const std::string& value) {
    std::vector<std::string> blocks(4);
    for (std::string_view piece : Split(value, '\n')) {
        const size_t colon = piece.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        const char digit = piece[colon - 1];
        if (digit < '0' || digit > '3') continue;
        std::string_view rules = piece.substr(colon + 1);
        while (!rules.empty() && (rules.back() == '\r' || rules.back() == ';')) rules.remove_suffix(1);
        blocks[size_t(digit - '0')] = std::string(rules);
    }
    return blocks;
}

std::string RuleValue(const std::vector<std::string>& blocks) {
    std::string value;
    for (size_t i = 0; i < blocks.size(); ++i)
        value += "Data Format " + std::to_string(i) + ":" + blocks[i] + ";\r\n";
    return value;
}

std::string JoinRecords(const std::vector<std::string>& records) {
    std::string text;
    for (size_t i = 0; i < records.size(); ++i) text += (i ? "|" : "") + records[i];
    return text;
}

std::vector<std::string> SplitRecords(std::string_view text) {
    std::vector<std::string> records;
    for (std::string_view piece : Split(text, '|'))
        if (piece.size() > 25) records.emplace_back(piece);
    return records;
}

// The set number in a record's first two bytes (little-endian); -1 when unreadable.
int RecordNumber(std::string_view record) {
    if (record.size() < 4) return -1;
    char* end = nullptr;
    const std::string low(record.substr(0, 2)), high(record.substr(2, 2));
    const long a = std::strtol(low.c_str(), &end, 16);
    if (*end) return -1;
    const long b = std::strtol(high.c_str(), &end, 16);
    if (*end) return -1;
    return int(a + 256 * b);
}

}  // namespace

bool PartsAdmitted(std::string_view range, std::string_view value, bool named) {
    const auto bounds = RangeParts(range);
    if (bounds.empty()) return true;
    for (std::string_view unit : Split(value, '|'))
        for (const auto& [part, tag] : ValueParts(unit, named, bounds)) {
            bool known = false;
            for (const auto& [limits, name] : bounds)
                if (name == tag) {
                    known = true;
                    if (!PartAdmitted(limits, part)) return false;
                }
            // An assembled value names every part it holds, each with a value.
            if (named && (!known || part.empty())) return false;
        }
    return true;
}

void SetLibrary(CommandEngine& engine, const std::vector<std::string>& records, bool currentSettings) {
    engine.SetCommand({"MPCADD", JoinRecords(records), JoinRecords(records), "", SimCommand::Ok});
    engine.SetCommand({"MPCQL0", currentSettings ? "1" : "0", "", "", SimCommand::ReadOnly});
}

std::vector<std::string> LibraryRecords(CommandEngine& engine) { return SplitRecords(engine.Current("MPCADD")); }

bool CommandEngine::AnswerLibrary(std::string_view name, std::string_view rest, std::string* reply) {
    SimCommand* library = table_.Find("MPCADD");
    if (!library || (rest.size() == 1 && IsQueryChar(rest[0]))) return false;
    if (name == "MPCQRY") {
        // "MPCQRYnn": the reply item carries the record after the name.
        const std::vector<std::string> records = SplitRecords(library->current);
        long number = -1;
        if (rest.size() == 2 && ParseLong(std::string(rest), &number) && number >= 0 && size_t(number) < records.size())
            *reply = "MPCQRY" + records[size_t(number)] + kACK;
        else
            *reply = std::string(name) + std::string(rest) + kNAK;
        return true;
    }
    if (name != "MPCADD" || rest.empty()) return false;
    std::vector<std::string> records = SplitRecords(library->current);
    if (rest.find('|') != std::string_view::npos) {
        records = SplitRecords(rest);
    } else {
        const int number = RecordNumber(rest);
        if (rest.size() <= 25 || number < 0 || size_t(number) > records.size()) {
            *reply = std::string(name) + std::string(rest) + kNAK;
            return true;
        }
        if (size_t(number) == records.size())
            records.emplace_back(rest);
        else
            records[size_t(number)] = std::string(rest);
    }
    library->current = JoinRecords(records);
    *reply = std::string(name) + std::string(rest) + kACK;
    return true;
}

void SetDataFormatMode(CommandEngine& engine, bool addMode) {
    engine.SetCommand({"DFMSET", "1", "1", "", addMode ? SimCommand::Nak : SimCommand::Ok});
    if (addMode)
        engine.SetCommand({"DFMADD", "", "", "", SimCommand::Ok});
    else
        engine.RemoveCommand("DFMADD");
}

bool CommandEngine::AnswerDataFormat(std::string_view name, std::string_view rest, std::string* reply) {
    SimCommand* current = table_.Find("DFMQCU");
    if (!current || (rest.size() == 1 && IsQueryChar(rest[0]))) return false;
    if (name == "DFMCAL") {
        current->current = kNoRules;
        *reply = std::string(name) + std::string(rest) + kACK;
        return true;
    }
    if ((name != "DFMSET" && name != "DFMADD") || rest.empty()) return false;
    // Each block command adds its rules: DFMSET to format 0, DFMADD to the
    // format its rule text starts with (format 0 when it starts with no format).
    std::vector<std::string> blocks = RuleBlocks(current->current);
    const std::string value(rest);
    // A rule longer than the device keeps (DFMLEN) is refused, and the request with it.
    if (const SimCommand* command = table_.Find(name))
        for (std::string_view rule : Split(value, '|'))
            if (!Admits(*command, std::string(rule))) {
                *reply = std::string(name) + value + kNAK;
                return true;
            }
    for (std::string_view rule : Split(value, '|')) {
        const size_t block = name == "DFMADD" && rule[0] >= '0' && rule[0] <= '3' ? size_t(rule[0] - '0') : 0;
        if (!blocks[block].empty()) blocks[block] += '|';
        blocks[block] += rule;
    }
    current->current = RuleValue(blocks);
    *reply = std::string(name) + value + kACK;
    return true;
}


bool IsRequestFrame(std::string_view frame) {
    static constexpr std::string_view kHeader{"~\x01" "0000", 6};
    return frame.size() >= 8 && frame.substr(0, 6) == kHeader && (frame[6] == '@' || frame[6] == '#') &&
           frame.back() == kETX && frame.find(kHeader, 1) == std::string_view::npos;
}

std::string MisreadReason(std::string_view frame) {
    if (!IsRequestFrame(frame)) return {};
    const std::string_view commands = frame.substr(7, frame.size() - 8);
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto c = static_cast<unsigned char>(commands[i]);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            return std::string("control character ") + hex + " at " + std::to_string(i + 7);
        }
    }
    auto plain = [](std::string_view name) {
        return std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
    };
    for (std::string_view group : Split(commands, ';')) {
        const std::vector<std::string_view> items = Split(group, ',');
        if (items.empty()) return "a ',' with no command";
        // Whole-device queries "*", "&", "^" and group queries "IMG*".
        const std::string_view first = items[0];
        if (first.size() == 1 && IsQueryChar(first[0])) continue;
        if (first.size() == 4 && IsQueryChar(first[3]) && plain(first.substr(0, 3))) continue;
        for (size_t i = 0; i < items.size(); ++i) {
            const size_t length = i == 0 ? 6 : 3;
            const std::string_view name = items[i].substr(0, length);
            if (name.size() < length || !plain(name))
                return "no command name: \"" + std::string(name) + "\"" + (i == 0 ? "" : " after a ','");
        }
    }
    return {};
}

RequestCut CutRequestFrame(std::string_view input) {
    static constexpr std::string_view kHeader{"~\x01" "0000", 6};
    RequestCut cut;
    const size_t start = input.find(kHeader);
    if (start == std::string_view::npos) {
        // Everything before a possible beginning of a header is noise.
        const size_t tilde = input.rfind('~');
        cut.skip = tilde == std::string_view::npos ? input.size() : tilde;
        return cut;
    }
    if (start > 0) {
        cut.skip = start;
        return cut;
    }
    const size_t end = input.find(kETX, kHeader.size());
    const size_t next = input.find(kHeader, kHeader.size());
    if (next != std::string_view::npos && (end == std::string_view::npos || next < end)) {
        // A frame that lost its ETX: the next header begins the next request.
        cut.kind = RequestCut::Dropped;
        cut.length = next;
        return cut;
    }
    if (end == std::string_view::npos) return cut;
    cut.length = end + 1;
    cut.kind = IsRequestFrame(input.substr(0, cut.length)) ? RequestCut::Request : RequestCut::Dropped;
    return cut;
}

std::string ReplyFrame(char mode, std::string_view body) {
    std::string reply{kSTX, kSOH, '0', '0', '0', '0', mode};
    reply.append(body);
    reply += kETX;
    return reply;
}

std::string CommandEngine::Current(std::string_view name) {
    std::lock_guard<std::mutex> lock(lock_);
    SimCommand* c = table_.Find(name);
    return c ? c->current : std::string();
}

std::string CommandEngine::Stored(std::string_view name) {
    std::lock_guard<std::mutex> lock(lock_);
    SimCommand* c = table_.Find(name);
    return c ? c->stored.value_or(c->current) : std::string();
}

std::vector<std::string> CommandEngine::Parts(std::string_view name, std::string_view value) {
    std::lock_guard<std::mutex> lock(lock_);
    const SimCommand* c = table_.Find(name);
    std::vector<std::string> out;
    if (!c || (c->value != SimCommand::Parts && c->value != SimCommand::Named)) return out;
    const auto bounds = RangeParts(c->range);
    size_t unit = 0;
    for (std::string_view piece : Split(value, '|')) {
        for (const auto& [part, tag] : ValueParts(piece, c->value == SimCommand::Named, bounds))
            out.push_back(std::to_string(unit) + "." + tag + "=" + part);
        ++unit;
    }
    return out;
}

std::vector<SimWrite> CommandEngine::Writes(size_t from) {
    std::lock_guard<std::mutex> lock(lock_);
    return from < writes_.size() ? std::vector<SimWrite>(writes_.begin() + long(from), writes_.end())
                                 : std::vector<SimWrite>();
}

size_t CommandEngine::WriteCount() {
    std::lock_guard<std::mutex> lock(lock_);
    return writes_.size();
}

void CommandEngine::ReplaceTable(CommandTable table) {
    std::lock_guard<std::mutex> lock(lock_);
    table_ = std::move(table);
}

void CommandEngine::SetCommand(SimCommand command) {
    std::lock_guard<std::mutex> lock(lock_);
    table_.Add(std::move(command));
}

bool CommandEngine::RemoveCommand(std::string_view name) {
    std::lock_guard<std::mutex> lock(lock_);
    return table_.Remove(name);
}

void CommandEngine::SilenceAfterWrite(std::string written, std::string silent, int frames) {
    std::lock_guard<std::mutex> lock(lock_);
    restartCommand_ = std::move(written);
    silentCommand_ = std::move(silent);
    restartFrames_ = frames;
    silentFrames_ = 0;
}

void CommandEngine::QueueAnswers(std::string name, std::vector<SimAnswer> answers) {
    std::lock_guard<std::mutex> lock(lock_);
    sequences_[std::move(name)] = std::deque<SimAnswer>(answers.begin(), answers.end());
}

size_t CommandEngine::AnswersLeft(const std::string& name) {
    std::lock_guard<std::mutex> lock(lock_);
    const auto it = sequences_.find(name);
    return it == sequences_.end() ? 0 : it->second.size();
}

std::string CommandEngine::AnswerItem(std::string_view name, std::string_view rest, bool temporary, int& delayMs) {
    std::string reply(name);
    if (const auto it = sequences_.find(name); it != sequences_.end() && !it->second.empty()) {
        const SimAnswer answer = it->second.front();
        it->second.pop_front();
        if (answer.kind == SimAnswer::Silent) frameSilent_ = true;
        return reply + answer.value + (answer.kind == SimAnswer::Nak ? kNAK : kACK);
    }
    std::string libraryReply;
    if (AnswerLibrary(name, rest, &libraryReply)) return libraryReply;
    SimCommand* c = table_.Find(name);
    if (!c || c->mode == SimCommand::Enq) return reply.append(rest) + kENQ;
    if (rest != "*" && rest != "&" && rest != "^") delayMs = std::max(delayMs, c->delayMs);
    if (c->mode == SimCommand::Nak) return reply.append(rest) + kNAK;
    std::string ruleReply;
    if (AnswerDataFormat(name, rest, &ruleReply)) return ruleReply;
    if ((rest.empty() || rest == "*") && !c->answers.empty()) {
        const std::string& answer = c->answers[std::min(c->answered, c->answers.size() - 1)];
        ++c->answered;
        return reply + answer + kACK;
    }
    if (rest.empty() || rest == "*") return reply + c->current + kACK;
    if (rest == "&") return reply + c->defaultValue + kACK;
    if (rest == "^") return reply + c->range + kACK;
    std::string value(rest);
    if (c->mode == SimCommand::ReadOnly || !Admits(*c, value)) return reply + value + kNAK;
    // A temporary setting runs until the next one or a restart; the device keeps
    // what it had before.
    if (temporary && !c->stored) c->stored = c->current;
    else if (!temporary) c->stored.reset();
    c->current = value;
    if (!restartCommand_.empty() && name == restartCommand_) silentFrames_ = restartFrames_;
    return reply + value + kACK;
}

bool CommandEngine::Admits(const SimCommand& c, const std::string& value) {
    std::vector<int> bytes;
    const bool hex = c.value == SimCommand::Hex || c.value == SimCommand::Bytes;
    if (hex && !HexBytes(value, &bytes)) return false;
    if (!c.longest.empty()) {
        // A limit the device reports through a query holds only while it reports one.
        long limit = -1;
        if (!ParseLong(c.longest, &limit)) {
            const SimCommand* query = table_.Find(c.longest);
            if (!query || !ParseLong(query->current, &limit)) limit = -1;
        }
        if (limit >= 0 && static_cast<long>(hex ? bytes.size() : value.size()) > limit) return false;
    }
    long low = 0, high = 0;
    switch (c.value) {
    case SimCommand::Any: return true;
    case SimCommand::Text:
        return !IntegerBounds(c.range, &low, &high) ||
               (static_cast<long>(value.size()) >= low && static_cast<long>(value.size()) <= high);
    case SimCommand::Hex:
        return !IntegerBounds(c.range, &low, &high) ||
               (static_cast<long>(bytes.size()) >= low && static_cast<long>(bytes.size()) <= high);
    case SimCommand::Bytes: {
        std::vector<int> bounds;
        const size_t dash = c.range.find('-');
        if (dash == std::string::npos || !HexBytes(c.range.substr(0, dash), &bounds) || bounds.size() != 1) return true;
        const int smallest = bounds[0];
        if (!HexBytes(c.range.substr(dash + 1), &bounds) || bounds.size() != 1) return true;
        return std::all_of(bytes.begin(), bytes.end(), [&](int b) { return b >= smallest && b <= bounds[0]; });
    }
    case SimCommand::Parts:
    case SimCommand::Named: return PartsAdmitted(c.range, value, c.value == SimCommand::Named);
    case SimCommand::Number: break;
    }
    if (IntegerBounds(c.range, &low, &high)) {
        long v = 0;
        return ParseLong(value, &v) && v >= low && v <= high;
    }
    const std::vector<std::string_view> entries = ListEntries(c.range);
    return entries.empty() || std::find(entries.begin(), entries.end(), value) != entries.end();
}

std::string CommandEngine::AnswerAll(char query, std::string_view groupPrefix) {
    std::string body;
    std::string group;
    for (const SimCommand& c : table_.Commands()) {
        if (c.mode == SimCommand::Enq || c.mode == SimCommand::Nak) continue;
        if (!groupPrefix.empty() && c.name.compare(0, 3, groupPrefix) != 0) continue;
        const std::string& value = query == '*' ? c.current : query == '&' ? c.defaultValue : c.range;
        if (c.name.compare(0, 3, group) == 0 && !body.empty()) {
            body += ',';
            body += c.name.substr(3);
        } else {
            if (!body.empty()) body += ';';
            body += c.name;
            group = c.name.substr(0, 3);
        }
        body += value;
        body += kACK;
    }
    return body + ';';
}

std::string CommandEngine::Answer(std::string_view frame, int* delayMs) {
    // '~' SOH "0000" mode commands [';'] ETX
    int delay = 0;
    if (delayMs) *delayMs = 0;
    if (!IsRequestFrame(frame)) return {};
    const char mode = frame[6];
    std::string_view commands = frame.substr(7, frame.size() - 8);
    std::lock_guard<std::mutex> lock(lock_);
    if (silentFrames_ > 0 && commands.find(silentCommand_) != std::string_view::npos) {
        --silentFrames_;
        return {};
    }
    std::string body;
    frameSilent_ = false;
    for (std::string_view group : Split(commands, ';')) {
        std::vector<std::string_view> items = Split(group, ',');
        if (items.empty()) continue;
        std::string_view first = items[0];
        // Whole-device queries "*", "&", "^" and group queries "IMG*".
        if (first.size() == 1 && IsQueryChar(first[0])) {
            body += AnswerAll(first[0], {});
            continue;
        }
        if (first.size() == 4 && IsQueryChar(first[3])) {
            body += AnswerAll(first[3], first.substr(0, 3));
            continue;
        }
        std::string_view prefix = first.substr(0, 3);
        std::string groupReply;
        for (size_t i = 0; i < items.size(); ++i) {
            std::string name = i == 0 ? std::string(items[i].substr(0, 6))
                                      : std::string(prefix) + std::string(items[i].substr(0, 3));
            std::string_view rest = items[i].substr(i == 0 ? std::min<size_t>(6, items[i].size())
                                                           : std::min<size_t>(3, items[i].size()));
            std::string answer = AnswerItem(name, rest, mode == '#', delay);
            // A setting (not a query) is noted with whether the device took it.
            if (!rest.empty() && !(rest.size() == 1 && IsQueryChar(rest[0])))
                writes_.push_back({name, std::string(rest), mode == '#', !answer.empty() && answer.back() == kACK});
            if (i > 0) {
                groupReply += ',';
                answer.erase(0, 3);  // later items of a group carry the short name
            }
            groupReply += answer;
        }
        body += groupReply + ';';
    }
    if (frameSilent_) return {};
    if (delayMs) *delayMs = delay;
    return ReplyFrame(mode, body);
}

}  // namespace sim
