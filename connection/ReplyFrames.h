#pragma once
// The request framing of every command and the splitting of replies into items.
//
// A request is '~' SOH "0000", then '@' (permanent setting or query) or '#'
// (temporary setting), the commands, ';' and ETX. A reply is STX SOH "0000", a
// mode character, groups separated by ';' whose items are separated by ',' and
// each end in ACK, NAK or ENQ, then ETX. Everything here works on wide text; the
// connection converts to the OEM code page on the way out and from the ANSI code
// page on the way in.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace frames {
constexpr wchar_t kSOH = 0x01;
constexpr wchar_t kSTX = 0x02;
constexpr wchar_t kETX = 0x03;
constexpr wchar_t kENQ = 0x05;
constexpr wchar_t kACK = 0x06;
constexpr wchar_t kNAK = 0x15;
// '~' SOH "0000": the start of every request.
extern const wchar_t kRequestHeader[];
// STX SOH "0000": the start of every reply.
extern const wchar_t kReplyHeader[];
constexpr int kHeaderLength = 6;
inline bool IsStatusChar(wchar_t c) { return c == kACK || c == kNAK || c == kENQ; }
}  // namespace frames

// Value kinds of a reply item: a range value (as "@^" answers) carries a '-'.
enum : int32_t { kReplyValuePlain = 10, kReplyValueRange = 11 };

struct ReplyItem {
    wchar_t name[7] = {};          // the mnemonic, up to 6 characters
    wchar_t status = 0;            // ACK, NAK, ENQ (or any last character with the status check off)
    int32_t valueKind = kReplyValuePlain;
    uint8_t shortForm = 0;         // 1 when the name was completed from the group prefix
    const wchar_t* value = nullptr;  // points into the caller's reply text; not owned

    bool Named(const wchar_t* mnemonic) const { return std::wcscmp(name, mnemonic) == 0; }
    bool Acked() const { return status == frames::kACK; }
    std::wstring ValueText() const { return value ? std::wstring(value) : std::wstring(); }
};

// Writes first followed by second into out; 0 and out untouched when the two
// lengths together reach capacity (characters, terminating 0 included).
size_t JoinText(const wchar_t* first, const wchar_t* second, wchar_t* out, size_t capacity);

// Frames one command. When out already holds a request header the command is
// appended after what is there. 0 for a null command.
int BuildSingleCommandFrame(const wchar_t* command, std::wstring& out);
// Frames several commands into one request; commands that share their first three
// characters with the previous one (case-sensitive) are joined with ','.
int BuildCommandFrame(const wchar_t* const* commands, int count, std::wstring& out);
int BuildCommandFrame(const std::vector<std::wstring>& commands, std::wstring& out);

// First position of STX SOH "0000" within count characters, -1 when none.
int FindReplyHeaderText(const wchar_t* text, int count);
// Items a reply holds, without storing them.
int CountReplyItems(const wchar_t* text);

// Finds the reply in text (count characters, modified in place) and fills at most
// itemCapacity items; with items null it only counts. *leadingData tells whether
// bytes preceded the reply header. False when there is no reply.
bool ParseReply(wchar_t* text, int count, ReplyItem* items, int itemCapacity, int* itemCount,
                bool* leadingData);
// Splits a reply body in place into at most itemCapacity items; returns the number
// stored. With checkStatus a group or item that does not end in a status character
// is joined with the next, so values holding ';' or ',' survive.
int ParseReplyItems(wchar_t* body, ReplyItem* items, int itemCapacity, int* itemCount, bool checkStatus);
// Fills items[index] from the text of one item (modified in place).
void FillReplyItem(ReplyItem* items, wchar_t* itemText, const wchar_t* groupPrefix, int index, bool checkStatus);
