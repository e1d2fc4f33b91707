#pragma once
// The simulator's commands as data: every file tests/sim/commands/*.tbl (or the
// files a test names) adds commands, so that new commands need no code. The format
// is in tests/sim/README.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct SimCommand {
    enum Mode { Ok, Nak, Enq, ReadOnly };
    // What a setting's value is, which decides what its range checks (the format in
    // tests/sim/README.md): a number or list entry, text whose range bounds its length,
    // hexadecimal text whose range bounds the bytes it codes, bytes in hexadecimal
    // whose range gives the smallest and largest byte, anything, or a value of
    // parts, each checked against its part of a range such as "0-1AE10-200AF": each
    // part's value before its tag as in the range ("0AE20AF", units joined by "|"),
    // or each part's tag before its value ("TMO3000DLY500", as an assembled value
    // is sent).
    enum Value { Number, Text, Hex, Bytes, Any, Parts, Named };
    std::string name;          // six-letter mnemonic
    std::string current;       // answer to "NAME*" and to "@*"
    std::string defaultValue;  // answer to "NAME&" and to "@&"
    std::string range;         // answer to "NAME^" and to "@^"; it also checks settings (`value`)
    Mode mode = Ok;
    int delayMs = 0;           // an action (not a query) is answered only after this long
    // Successive answers to "NAME*" (and "NAME"), the last one for as long as it is
    // asked; none: the current value.
    std::vector<std::string> answers{};
    size_t answered = 0;
    Value value = Number;
    // The longest value a setting may have, in bytes (for Hex and Bytes the bytes it
    // codes): a number, or the name of the command whose current value reports it
    // (the length query a page names, "PFXLEN"); empty for no limit.
    std::string longest{};
    // The value the device keeps over a restart while a temporary ('#') setting
    // runs: set when the first temporary setting comes, then by each permanent
    // ('@') one. None: the current value is the kept one.
    std::optional<std::string> stored{};
};

class CommandTable {
public:
    // Adds the commands of one file; a later line of the same name replaces the
    // earlier one. False (and *error) on an unreadable file or a bad line.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    // Loads every *.tbl of a folder in name order; false when one fails.
    bool LoadDirectory(const std::string& folder, std::string* error = nullptr);
    // The tables in tests/sim/commands/ (not its subfolders).
    bool LoadDefault(std::string* error = nullptr);
    // A device other than the handheld scanner: basic.tbl and the one table
    // `table` of a subfolder of tests/sim/commands/ ("fixed/vz470.tbl").
    bool LoadDevice(const std::string& table, std::string* error = nullptr);
    // Parses one line of the format; false for a malformed line.
    static bool ParseLine(std::string_view line, SimCommand* command, bool* blank, std::string* error);

    void Add(SimCommand command);
    SimCommand* Find(std::string_view name);
    // A device that does not know the command; false when the table had none.
    bool Remove(std::string_view name);
    const std::vector<SimCommand>& Commands() const { return commands_; }

private:
    std::vector<SimCommand> commands_;
};

}  // namespace sim
