/*
 * Reads the simulator's command tables from text and keeps them as one list of commands in the
 * order they were first added. A folder or device load picks the files, each file is read line by
 * line, and ParseLine turns a line into a command, which Add stores under its name. A name is held
 * once, so the order of loading decides which definition stands. The first bad line stops a load
 * with false, and the commands added before it stay in the table.
 */
#include "sim/CommandTable.h"

#include <cstdlib>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>

namespace sim {
namespace {

// Cuts '\r' too, because LoadFile opens files in binary and a line from a CRLF file still ends
// with it. For a string of blanks only, b runs up to e and the result is empty.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Gives 0 to 15 in either case of letter, or -1 for any other character, which SplitFields uses to
// check an escape before decoding it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A word of a column with a fixed set of words, without regard to case; empty
// is the first word. False with the words named when it is none of them.
template <class T>
bool ParseWord(const std::string& text, std::initializer_list<std::pair<const char*, T>> words, const char* what,
               T* out, std::string* error) {
    std::string word = text;
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::string names;
    for (const auto& [name, value] : words) {
        // `names` is empty only at the first word, since each word passed over is appended to it.
        // That is how an empty column takes the first word, so the order of a caller's list sets
        // the default.
        if (word == name || (word.empty() && names.empty())) {
            *out = value;
            return true;
        }
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    if (error) *error = "unknown " + std::string(what) + " '" + text + "' (" + names + ")";
    return false;
}

// Splits at unescaped '|' and resolves \| \\ \t \xHH.
bool SplitFields(std::string_view line, std::vector<std::string>* fields, std::string* error) {
    std::string field;
    std::vector<std::string> raw;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            // An escaped '|' goes into the field here and never reaches the branch that splits. A
            // lone backslash at the end of the line fails the length test above and is kept as it
            // is.
            if (n == '|' || n == '\\') field += n;
            else if (n == 't') field += '\t';
            else if (n == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) >= 0 && HexDigit(line[i + 2]) >= 0) {
                // For example \x7C gives 7 * 16 + 12 = 124, a '|' that is part of the value.
                field += static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]));
                i += 2;
            } else {
                if (error) *error = "unknown escape \\" + std::string(1, n);
                return false;
            }
        } else if (c == '|') {
            raw.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no '|' after it, so it is added here; even an empty line yields one
    // field.
    raw.push_back(field);
    fields->clear();
    for (auto& f : raw) fields->push_back(Trim(f));
    return true;
}

}  // namespace

bool CommandTable::ParseLine(std::string_view line, SimCommand* command, bool* blank, std::string* error) {
    *blank = false;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') {
        *blank = true;
        return true;
    }
    std::vector<std::string> fields;
    // Splits the original line, not the trimmed one, as each field is trimmed by itself.
    if (!SplitFields(line, &fields, error)) return false;
    if (fields.size() < 1 || fields.size() > 9) {
        if (error) *error = "expected 1 to 9 fields separated by |";
        return false;
    }
    // Columns left out at the end become empty strings, so a line with a name alone is valid: mode
    // ok, no delay, kind number and no length limit.
    fields.resize(9);
    // Filled apart from *command, which is assigned only once every column has passed, so a
    // malformed line leaves the caller's command untouched.
    SimCommand c;
    c.name = fields[0];
    if (c.name.size() != 6 || !std::all_of(c.name.begin(), c.name.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch));
        })) {
        if (error) *error = "a command name has six letters or digits: '" + c.name + "'";
        return false;
    }
    c.current = fields[1];
    c.defaultValue = fields[2];
    c.range = fields[3];
    if (!ParseWord(fields[4], {{"ok", SimCommand::Ok}, {"nak", SimCommand::Nak}, {"enq", SimCommand::Enq},
                               {"ro", SimCommand::ReadOnly}},
                   "mode", &c.mode, error))
        return false;
    if (!fields[5].empty()) {
        char* end = nullptr;
        const long delay = std::strtol(fields[5].c_str(), &end, 10);
        // *end is not '\0' when text follows the digits or there are none, so "50ms" is refused. A
        // number too large for long comes back as LONG_MAX or LONG_MIN and fails the range test.
        if (*end != '\0' || delay < 0 || delay > 600000) {
            if (error) *error = "a delay is a number of milliseconds up to 600000: '" + fields[5] + "'";
            return false;
        }
        c.delayMs = static_cast<int>(delay);
    }
    if (!fields[6].empty()) {
        std::string answer;
        // The added comma closes the last answer, so "1,2" gives "1" and "2". An empty answer
        // between commas is kept, and "1," gives "1" and "".
        for (char ch : fields[6] + ",") {
            if (ch != ',') {
                answer += ch;
                continue;
            }
            c.answers.push_back(Trim(answer));
            answer.clear();
        }
    }
    if (!ParseWord(fields[7], {{"number", SimCommand::Number}, {"text", SimCommand::Text}, {"hex", SimCommand::Hex},
                               {"bytes", SimCommand::Bytes}, {"any", SimCommand::Any},
                               {"parts", SimCommand::Parts}, {"named", SimCommand::Named}},
                   "value kind", &c.value, error))
        return false;
    c.longest = fields[8];
    // Digits alone are a byte count and six letters or digits a command name. The text is stored
    // as written, without checking that the named command exists, as it may come from a later line
    // or file.
    const bool count = !c.longest.empty() && std::all_of(c.longest.begin(), c.longest.end(), [](char ch) {
        return ch >= '0' && ch <= '9';
    });
    const bool query = c.longest.size() == 6 && std::all_of(c.longest.begin(), c.longest.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch));
    });
    if (!c.longest.empty() && !count && !query) {
        if (error) *error = "the longest value is a number of bytes or a command that reports it: '" + c.longest + "'";
        return false;
    }
    *command = std::move(c);
    return true;
}

bool CommandTable::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++number;
        SimCommand command;
        bool blank = false;
        std::string why;
        if (!ParseLine(line, &command, &blank, &why)) {
            if (error) *error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        if (!blank) Add(std::move(command));
    }
    return true;
}

bool CommandTable::LoadDirectory(const std::string& folder, std::string* error) {
    std::vector<std::string> files;
    std::error_code ec;
    // With `ec` given, a folder that can't be opened yields no entries instead of throwing, and
    // the check after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".tbl") files.push_back(entry.path().string());
    }
    if (ec) {
        if (error) *error = "cannot list " + folder;
        return false;
    }
    // Directory order is unspecified. Sorting makes the result repeatable, because for a name in
    // two files the later file wins.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        if (!LoadFile(f, error)) return false;
    }
    return true;
}

bool CommandTable::LoadDefault(std::string* error) {
    return LoadDirectory(VENDRIX_SIM_COMMANDS_DIR, error);
}

bool CommandTable::LoadDevice(const std::string& table, std::string* error) {
    const std::string folder = VENDRIX_SIM_COMMANDS_DIR;
    // The basic table must come first so that the device's own table can replace its commands. If
    // it fails, the second file is not read.
    return LoadFile(folder + "/basic.tbl", error) && LoadFile(folder + "/" + table, error);
}

// A replacement keeps the old command's place in the list but takes over nothing else: its current
// value, answers given so far and stored value all come from the new one.
void CommandTable::Add(SimCommand command) {
    if (SimCommand* existing = Find(command.name)) {
        *existing = std::move(command);
        return;
    }
    commands_.push_back(std::move(command));
}

// Compares names exactly, case included. The pointer leads into the vector, so a later Add or
// Remove can invalidate it; look the command up again after either.
SimCommand* CommandTable::Find(std::string_view name) {
    for (auto& c : commands_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

bool CommandTable::Remove(std::string_view name) {
    for (auto it = commands_.begin(); it != commands_.end(); ++it)
        if (it->name == name) {
            commands_.erase(it);
            // Returning at once is needed because erase invalidates the iterator, and enough
            // because Add holds each name once.
            return true;
        }
    return false;
}

}  // namespace sim
