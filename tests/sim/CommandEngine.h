#pragma once
// The command interpreter of the scanner simulator: answers request frames
// ('~' SOH "0000" '@'|'#' commands ';' ETX) item by item from the command table,
// and refuses a setting its table's range or length limit does not admit.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/CommandTable.h"

namespace sim {

constexpr char kSOH = 0x01, kSTX = 0x02, kETX = 0x03, kENQ = 0x05, kACK = 0x06, kNAK = 0x15;

// One scripted answer of a command: its value acknowledged, refused, or no
// reply at all to the request that holds it.
struct SimAnswer {
    enum Kind { Ack, Nak, Silent };
    std::string value;
    Kind kind = Ack;
};

// One setting a request carried: permanent ('@') or temporary ('#', a preview the
// device runs with but does not keep), and whether the device took it.
struct SimWrite {
    std::string name;
    std::string value;
    bool temporary = false;
    bool accepted = false;
};

class CommandEngine {
public:
    explicit CommandEngine(CommandTable table) : table_(std::move(table)) {}

    // The reply to one whole request frame (from '~' to ETX); none to anything that
    // is not a request (IsRequestFrame). `delayMs`, when given, receives how long
    // the device takes before it answers (the longest delay of an action in the request).
    std::string Answer(std::string_view frame, int* delayMs = nullptr);
    // Another device: every command of the table, and only those.
    void ReplaceTable(CommandTable table);
    // Current value of a command ("" when unknown): what the device runs with,
    // a temporary setting's value included.
    std::string Current(std::string_view name);
    // The value the device keeps (over a restart): the current value less the
    // temporary settings made since the last permanent one.
    std::string Stored(std::string_view name);
    // Every setting received (not the queries), oldest first; `from` skips the first ones.
    std::vector<SimWrite> Writes(size_t from = 0);
    // A value of the command read part by part as the device reads it (its value
    // kind `parts` or `named`): each part as "unit.tag=value", in order; none for
    // a command of another kind.
    std::vector<std::string> Parts(std::string_view name, std::string_view value);
    size_t WriteCount();
    void SetCommand(SimCommand command);
    bool RemoveCommand(std::string_view name);
    // A device that restarts after an accepted write of `written`: the next
    // `frames` requests that name `silent` get no reply at all.
    void SilenceAfterWrite(std::string written, std::string silent, int frames);
    // The next requests of `name` (any suffix) get these answers, one each, in
    // order; once they are used up the table answers again. Replaces what was
    // left of an earlier sequence of the same name.
    void QueueAnswers(std::string name, std::vector<SimAnswer> answers);
    // Answers of the sequence of `name` not given yet.
    size_t AnswersLeft(const std::string& name);

private:
    // Whether the device takes `value` for the setting (its range, value kind and length limit).
    bool Admits(const SimCommand& command, const std::string& value);
    std::string AnswerItem(std::string_view name, std::string_view rest, bool temporary, int& delayMs);
    std::string AnswerAll(char query, std::string_view groupPrefix);
    // The configuration library: MPCADD holds the records joined by "|"; a value
    // with "|" replaces the library, a single record replaces the set of its
    // number (or adds the next one); "MPCQRYnn" answers set nn. False for
    // anything else.
    bool AnswerLibrary(std::string_view name, std::string_view rest, std::string* reply);
    // DFMCAL and the rule commands keep DFMQCU as the device's rules; false
    // for anything else.
    bool AnswerDataFormat(std::string_view name, std::string_view rest, std::string* reply);

    std::mutex lock_;
    CommandTable table_;
    std::string restartCommand_, silentCommand_;
    int restartFrames_ = 0;
    int silentFrames_ = 0;
    std::map<std::string, std::deque<SimAnswer>, std::less<>> sequences_;
    bool frameSilent_ = false;
    std::vector<SimWrite> writes_;
};

// Whether a value of parts is admitted by a range of parts ("0-30000TMO0-5000DLY"):
// every part whose tag the range names and whose value is a number lies in that
// part's range. `named`: each part's tag comes before its value ("TMO3000DLY500"),
// else after it ("30A25B"); units of parts are joined by "|".
bool PartsAdmitted(std::string_view range, std::string_view value, bool named);

// The two kinds of rule command: DFMSET (acknowledges "DFMSET*", every rule in
// format 0) or DFMADD (refuses "DFMSET*", rules carry their format).
void SetDataFormatMode(CommandEngine& engine, bool addMode);

// A device with a configuration library of these records (hex text); MPCQL0
// answers 1 when the device's current settings are offered beside the sets.
void SetLibrary(CommandEngine& engine, const std::vector<std::string>& records, bool currentSettings = true);
// The records of the simulator's library.
std::vector<std::string> LibraryRecords(CommandEngine& engine);

// STX SOH "0000" mode, body, ETX.
std::string ReplyFrame(char mode, std::string_view body);

// Whether a device takes `frame` as a request: '~' SOH "0000", the mode '@' or '#',
// the commands and ETX, with no other header inside. A device answers nothing else.
bool IsRequestFrame(std::string_view frame);

// Why a device would misread a request frame that it takes: a control character
// inside its commands (a line break that a value brought along), or an item whose
// name is no command name (six letters and digits, three after a ',') because a
// value's ';' or ',' made the rest of it a command of its own. Empty when the
// frame reads as one request of whole commands, or is no request at all.
std::string MisreadReason(std::string_view frame);

// What the bytes a device has received begin with, as a device reading request
// frames finds them (by header and ETX): `skip` bytes of noise before a header, a
// whole request or a frame it drops (its mode is neither '@' nor '#', or another
// header comes before its ETX) of `length` bytes, or nothing whole yet.
struct RequestCut {
    enum Kind { Incomplete, Request, Dropped };
    Kind kind = Incomplete;
    size_t skip = 0;    // noise before the first header (Incomplete)
    size_t length = 0;  // the request's or the dropped frame's bytes
};
RequestCut CutRequestFrame(std::string_view input);

}  // namespace sim
