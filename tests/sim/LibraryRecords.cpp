#include "sim/LibraryRecords.h"

#include <cstdint>

namespace sim {
namespace {

constexpr size_t kRecordHeader = 48;

void PutRecordHex(std::string& out, uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

int RecordHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsRecordHex(char c) { return RecordHexDigit(c) >= 0; }

}  // namespace

std::string EncodeLibrarySet(const LibrarySet& set) {
    std::string bytes(kRecordHeader, '\0');
    bytes[0] = char(set.number & 0xFF);
    bytes[1] = char((set.number >> 8) & 0xFF);
    bytes[2] = char(set.retry & 0xFF);
    bytes[3] = set.enabled ? '1' : '0';
    for (size_t i = 0; i < set.name.size() && i < 32; ++i) bytes[4 + i] = set.name[i];
    const uint32_t length = uint32_t(set.commands.size());
    for (int i = 0; i < 4; ++i) bytes[36 + size_t(i)] = char((length >> (8 * i)) & 0xFF);
    auto number = [&](size_t at, int value) {
        if (value < 0) {
            bytes[at] = bytes[at + 1] = '9';
        } else {
            bytes[at] = char(value & 0xFF);
            bytes[at + 1] = char((value >> 8) & 0xFF);
        }
    };
    number(40, set.group);
    number(42, set.task);
    for (size_t i = 44; i < kRecordHeader; ++i) bytes[i] = '9';
    bytes += set.commands;
    std::string text;
    for (char c : bytes) PutRecordHex(text, uint8_t(c));
    return text;
}

bool DecodeLibrarySet(std::string_view record, LibrarySet& out) {
    if (record.size() % 2 != 0 || record.size() < 2 * kRecordHeader) return false;
    std::string bytes;
    for (size_t i = 0; i < record.size(); i += 2) {
        const int high = RecordHexDigit(record[i]), low = RecordHexDigit(record[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += char(high * 16 + low);
    }
    auto byte = [&](size_t at) { return int(uint8_t(bytes[at])); };
    out.number = byte(0) + 256 * byte(1);
    out.retry = byte(2);
    out.enabled = bytes[3] != '0';
    out.name.clear();
    for (size_t i = 4; i < 36 && bytes[i] != '\0'; ++i) out.name += bytes[i];
    auto number = [&](size_t at) { return bytes[at] == '9' && bytes[at + 1] == '9' ? -1 : byte(at) + 256 * byte(at + 1); };
    out.group = number(40);
    out.task = number(42);
    out.commands = bytes.substr(kRecordHeader);
    return true;
}

std::vector<std::string> LibraryRecordsInFrame(std::string_view frame) {
    std::vector<std::string> records;
    size_t at = 0;
    while ((at = frame.find("MPCADD", at)) != std::string_view::npos) {
        at += 6;
        // The value runs to the end of the command; "|" joins the records of a library.
        size_t end = at;
        while (end < frame.size() && (IsRecordHex(frame[end]) || frame[end] == '|')) ++end;
        std::string_view value = frame.substr(at, end - at);
        size_t start = 0;
        while (start <= value.size()) {
            const size_t bar = value.find('|', start);
            const std::string_view piece = value.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
            if (piece.size() > 25) records.emplace_back(piece);
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        at = end;
    }
    return records;
}

}  // namespace sim
