#include "devicelink/firmware/LoaderFrames.h"

#include "devicelink/firmware/Crc32.h"

#include <algorithm>
#include <cstring>

namespace qxfw {
namespace {

void PutBigEndian32(Bytes& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

uint32_t BigEndian32(const char* p) {
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

constexpr char kUpGrade[] = "\x7E\x00\x00\x09\x7E\x75\x70\x47\x72\x61\x64\x65\x7E\xA6";
constexpr char kUpDate[] = "\x7E\x00\x00\x08\x7E\x75\x70\x44\x61\x74\x65\x7E\xC6";
constexpr char kUpBlock[] = "\x7E\x00\x00\x09\x7E\x75\x70\x42\x6C\x6F\x63\x6B\x7E\xBA";

}  // namespace

Bytes BuildQueryFrame(std::string_view command, uint8_t parameter, bool permanent) {
    Bytes f;
    f.reserve(16);
    f.push_back('\x7E');
    f.push_back('\x01');
    f.append("0000");
    f.push_back(permanent ? '@' : '#');
    f.append(command);
    if (parameter != 0) f.push_back(static_cast<char>(parameter));
    f.push_back(';');
    f.push_back('\x03');
    return f;
}

std::optional<Bytes> ParseQueryReply(std::string_view reply, std::string_view request) {
    const size_t n = reply.size();
    if (n < kQueryReplyMin || request.size() < 13) return std::nullopt;
    if (reply[n - 3] != '\x06' || reply[n - 2] != ';' || reply[n - 1] != '\x03') return std::nullopt;
    if (reply[0] != '\x02' || reply.substr(1, 12) != request.substr(1, 12)) return std::nullopt;
    return Bytes(reply.substr(13, n - 16));
}

std::string_view UpGradeFrame() { return {kUpGrade, sizeof kUpGrade - 1}; }
std::string_view UpDateFrame() { return {kUpDate, sizeof kUpDate - 1}; }
std::string_view UpBlockFrame() { return {kUpBlock, sizeof kUpBlock - 1}; }

Bytes BuildModeSwitchFrame(std::string_view text) {
    Bytes f;
    f.push_back('\x7E');
    f.push_back('\x00');
    f.push_back(static_cast<char>(text.size() >> 8));
    f.push_back(static_cast<char>(text.size()));
    f.append(text);
    uint8_t lrc = 0;
    for (size_t i = 1; i < f.size(); ++i) lrc ^= static_cast<uint8_t>(f[i]);
    f.push_back(static_cast<char>(0xFF ^ lrc));
    return f;
}

std::optional<Bytes> BuildCommandFrame(std::string_view text) {
    if (text.empty() || text.size() > kMaxCommandText) return std::nullopt;
    Bytes f;
    f.reserve(text.size() + 8);
    f.push_back('\x02');
    f.push_back('\x05');
    f.push_back(static_cast<char>(text.size() >> 8));
    f.push_back(static_cast<char>(text.size()));
    f.append(text);
    PutBigEndian32(f, Crc32(f.data(), static_cast<uint32_t>(f.size()), 0));
    return f;
}

std::optional<uint32_t> CommandReplyTextLength(std::string_view header) {
    if (header.size() != 4 || header[0] != '\x02' || header[1] != '\x05') return std::nullopt;
    const uint32_t length = (uint32_t{static_cast<uint8_t>(header[2])} << 8) | static_cast<uint8_t>(header[3]);
    if (length > kMaxReplyText) return std::nullopt;
    return length;
}

std::optional<char> CommandReplyStatus(std::string_view frame) {
    if (frame.size() < 4) return std::nullopt;
    const auto length = CommandReplyTextLength(frame.substr(0, 4));
    if (!length || *length < 1 || frame.size() != *length + 8) return std::nullopt;
    const uint32_t crc = Crc32(frame.data(), *length + 4, 0);
    if (crc != BigEndian32(frame.data() + 4 + *length)) return std::nullopt;
    return frame[4];
}

Bytes BuildDataFrame(const uint8_t* data, uint32_t available, uint32_t frameSize) {
    Bytes f(size_t{frameSize} + 5, '\0');
    f[0] = '\x02';
    const uint32_t take = std::min(available, frameSize);
    if (take > 0) std::memcpy(f.data() + 1, data, take);
    const uint32_t crc = Crc32(f.data(), frameSize + 1, 0);
    for (int i = 0; i < 4; ++i) f[1 + frameSize + i] = static_cast<char>(crc >> (24 - 8 * i));
    return f;
}

}  // namespace qxfw
