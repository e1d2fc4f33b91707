/*
 * Builds wide-text request frames and cuts replies into items. On the way out, one helper opens a
 * frame and another closes it, and the builders put the commands between them. On the way in, the
 * header is located, the body is cut at ';' into groups and at ',' into items, and each item gets
 * its name, status and value. The cutting writes zeros into the caller's text, and the item values
 * point into that same text. It must therefore be writable and outlive the items.
 */
#include "connection/ReplyFrames.h"

#include <cwchar>

namespace frames {
const wchar_t kRequestHeader[] = {L'~', kSOH, L'0', L'0', L'0', L'0', 0};
const wchar_t kReplyHeader[] = {kSTX, kSOH, L'0', L'0', L'0', L'0', 0};
}  // namespace frames

using namespace frames;

size_t JoinText(const wchar_t* first, const wchar_t* second, wchar_t* out, size_t capacity) {
    if (!out) return 0;
    const size_t a = first ? wcslen(first) : 0;
    const size_t b = second ? wcslen(second) : 0;
    // The sum equal to capacity is refused too, because the terminating 0 needs a place. Two empty
    // texts also return 0, but then out becomes an empty string.
    if (a + b >= capacity) return 0;
    if (a) wmemcpy(out, first, a);
    if (b) wmemcpy(out + a, second, b);
    out[a + b] = 0;
    return a + b;
}

namespace {

// Steps 1 to 3 of framing: the header (unless out already holds one) and the
// first command with its '@' when it brings neither '@' nor '#'.
bool StartFrame(const wchar_t* command, std::wstring& out) {
    // Text in out that holds no request header is replaced, not kept. This happens before the null
    // test, so a failed build still leaves a header in out.
    if (out.find(kRequestHeader) == std::wstring::npos) out = kRequestHeader;
    if (!command) return false;
    if (command[0] != L'@' && command[0] != L'#') out += L'@';
    out += command;
    return true;
}

void CloseFrame(std::wstring& out) {
    if (out.empty() || out.back() != L';') out += L';';
    out += kETX;
}

}  // namespace

int BuildSingleCommandFrame(const wchar_t* command, std::wstring& out) {
    if (!StartFrame(command, out)) return 0;
    CloseFrame(out);
    return 1;
}

int BuildCommandFrame(const wchar_t* const* commands, int count, std::wstring& out) {
    if (!commands || count < 1) {
        StartFrame(nullptr, out);
        return 0;
    }
    if (!StartFrame(commands[0], out)) return 0;
    const wchar_t* reference = commands[0];
    // The first command's '@' or '#' would spoil the three-character comparison. With it skipped,
    // "@ABC1", "ABC2", "XYZ3" gives "@ABC1,2;XYZ3;" between header and ETX.
    if (reference[0] == L'@' || reference[0] == L'#') ++reference;
    for (int i = 1; i < count; ++i) {
        const wchar_t* command = commands[i];
        if (!command) continue;
        // Both texts hold at least three characters when wcsncmp finds them equal.
        if (wcslen(command) >= 3 && wcslen(reference) >= 3 && wcsncmp(command, reference, 3) == 0) {
            out += L',';
            out += command + 3;
        } else {
            out += L';';
            out += command;
        }
        // The whole command is kept as reference, not the shortened part that was sent, so a third
        // command of the same family is shortened as well. A null entry leaves the reference as it
        // was.
        reference = command;
    }
    CloseFrame(out);
    return 1;
}

int BuildCommandFrame(const std::vector<std::wstring>& commands, std::wstring& out) {
    std::vector<const wchar_t*> pointers;
    pointers.reserve(commands.size());
    // The pointers borrow from the strings in commands, which stay unchanged during the call. An
    // empty vector ends as count 0 and returns 0.
    for (const auto& c : commands) pointers.push_back(c.c_str());
    return BuildCommandFrame(pointers.data(), static_cast<int>(pointers.size()), out);
}

int FindReplyHeaderText(const wchar_t* text, int count) {
    if (!text || count < kHeaderLength) return -1;
    for (int i = 0; i <= count - kHeaderLength; ++i) {
        if (wmemcmp(text + i, kReplyHeader, kHeaderLength) == 0) return i;
    }
    return -1;
}

int CountReplyItems(const wchar_t* text) {
    if (!text) return 0;
    int pieces = 0;
    bool inPiece = false;
    for (const wchar_t* p = text; *p; ++p) {
        if (IsStatusChar(*p)) {
            inPiece = false;
        } else if (!inPiece) {
            inPiece = true;
            ++pieces;
        }
    }
    // The last run is taken as the tail behind the final status character. Two items closed by ACK
    // and followed by ';' make three runs, so the result is 2.
    return pieces > 0 ? pieces - 1 : 0;
}

bool ParseReply(wchar_t* text, int count, ReplyItem* items, int itemCapacity, int* itemCount,
                bool* leadingData) {
    if (leadingData) *leadingData = false;
    if (itemCount) *itemCount = 0;
    if (!text || count <= 0) return false;
    const int header = FindReplyHeaderText(text, count);
    if (header < 0) return false;
    if (header > 0 && leadingData) *leadingData = true;
    wchar_t* reply = text + header;
    // The header holds no 0, so length is at least 6 and the index below stays in range. An
    // embedded 0 ends the reply early.
    const size_t length = wcsnlen(reply, static_cast<size_t>(count - header));
    reply[length - 1] = 0;  // the ETX, or whatever the reply's last character is
    if (!items) {
        if (itemCount) *itemCount = CountReplyItems(reply);
        return true;
    }
    // A reply that holds no more than its header and mode has an empty body.
    if (length <= 7) return true;
    ParseReplyItems(reply + 7, items, itemCapacity, itemCount, true);
    return true;
}

namespace {

// The end of the piece that starts at p: the first separator whose piece ends in a
// status character (with the check on) or the first separator at all. Sets
// *complete to false when the text runs out before such a piece ends.
wchar_t* FindPieceEnd(wchar_t* p, wchar_t separator, bool checkStatus, bool* complete) {
    // Callers pass p at a character that is neither 0 nor the separator, which keeps the looks one
    // character back inside the text.
    wchar_t* q = p;
    for (;;) {
        wchar_t* e = wcschr(q, separator);
        if (!e) {
            wchar_t* end = p + wcslen(p);
            *complete = !checkStatus || IsStatusChar(end[-1]);
            return end;
        }
        if (!checkStatus || IsStatusChar(e[-1])) {
            *complete = true;
            return e;
        }
        // This separator belongs to the value. In "ABCx;y" ACK ";" the first ';' follows 'x', so
        // the search goes on to the one after ACK.
        q = e + 1;
    }
}

}  // namespace

int ParseReplyItems(wchar_t* body, ReplyItem* items, int itemCapacity, int* itemCount, bool checkStatus) {
    int stored = 0;
    if (body && items) {
        wchar_t* p = body;
        while (*p && stored < itemCapacity) {
            if (*p == L';') {  // empty group
                ++p;
                continue;
            }
            bool complete = false;
            wchar_t* groupEnd = FindPieceEnd(p, L';', checkStatus, &complete);
            if (!complete) break;  // the unfinished last group is dropped
            // The following position must be taken before the separator is overwritten with 0; at
            // the end of the text it stays on the final 0, which ends the loop.
            wchar_t* next = *groupEnd ? groupEnd + 1 : groupEnd;
            *groupEnd = 0;
            wchar_t prefix[4] = {};
            // Copied because cutting the items changes the group text; the zeroed fourth element
            // terminates the prefix.
            wcsncpy(prefix, p, 3);
            wchar_t* item = p;
            while (*item && stored < itemCapacity) {
                if (*item == L',') {
                    ++item;
                    continue;
                }
                // Not tested afterwards: with the check on, the group is known to end in a status
                // character, so its last item does too.
                bool itemComplete = false;
                wchar_t* itemEnd = FindPieceEnd(item, L',', checkStatus, &itemComplete);
                wchar_t* itemNext = *itemEnd ? itemEnd + 1 : itemEnd;
                *itemEnd = 0;
                FillReplyItem(items, item, prefix, stored, checkStatus);
                ++stored;
                item = itemNext;
            }
            p = next;
        }
    }
    if (itemCount) *itemCount = stored;
    return stored;
}

void FillReplyItem(ReplyItem* items, wchar_t* itemText, const wchar_t* groupPrefix, int index, bool checkStatus) {
    if (!items || !itemText || index < 0) return;
    ReplyItem& item = items[index];
    item = ReplyItem{};
    size_t length = wcslen(itemText);
    if (length > 0) {
        item.status = itemText[length - 1];
        // With the check off, the last character is reported as status and also stays in the item
        // text.
        if (checkStatus) itemText[--length] = 0;
    }
    const wchar_t* prefix = groupPrefix ? groupPrefix : L"";
    // An item carrying the group prefix has its full name: with prefix "ABC", "ABCDEF1" gives name
    // "ABCDEF" and value "1". A null or empty prefix matches too.
    if (wcsstr(itemText, prefix)) {
        const size_t n = length < 6 ? length : 6;
        wmemcpy(item.name, itemText, n);
        item.name[n] = 0;
        item.shortForm = 0;
        item.value = itemText + n;
    } else {
        // The short form borrows the prefix: "DEF0" after "ABC" gives "ABCDEF" and "0". Three plus
        // three characters and the 0 just fill the name field.
        const size_t p = wcsnlen(prefix, 3);
        const size_t n = length < 3 ? length : 3;
        wmemcpy(item.name, prefix, p);
        wmemcpy(item.name + p, itemText, n);
        item.name[p + n] = 0;
        item.shortForm = 1;
        item.value = itemText + n;
    }
    // One '-' anywhere is enough, so "10-20" and "-5" both count as ranges.
    item.valueKind = wcschr(item.value, L'-') ? kReplyValueRange : kReplyValuePlain;
}
