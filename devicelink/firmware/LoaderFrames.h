#pragma once
// Byte layouts of the frames a device's command interpreter and its loader speak:
// identity queries, mode switch frames, loader command frames and data frames.
// Pure functions; the exchanges over a stream are in LoaderLink.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxfw {

using Bytes = std::string;  // raw bytes at the device boundary

// Signal bytes of the loader protocol.
constexpr char kProbe = '?';
constexpr char kInKernel = '!';
constexpr char kLoaderReady = '<';
constexpr char kSwitchAck = 0x06;
constexpr char kFrameAck = '*';
constexpr char kErasing = '.';
constexpr char kEraseDone = ';';
constexpr char kProgrammed = '^';

constexpr uint32_t kMaxCommandText = 252;  // longest text the host sends
constexpr uint32_t kMaxReplyText = 249;    // longest text a loader reply may carry
constexpr uint32_t kQueryReplyMin = 17;    // header, one payload byte, ACK ; ETX

// Query request for a six- or seven-letter command; a zero parameter is left out.
Bytes BuildQueryFrame(std::string_view command, uint8_t parameter, bool permanent);
// The payload of a query reply when it answers the request, else nothing. For the
// seven-letter form the seventh letter is not compared (it opens the payload).
std::optional<Bytes> ParseQueryReply(std::string_view reply, std::string_view request);

// Mode switch frames, ready-made: they ask a running device to enter its loader.
std::string_view UpGradeFrame();
std::string_view UpDateFrame();
std::string_view UpBlockFrame();
Bytes BuildModeSwitchFrame(std::string_view text);

// Loader command frame (0x02 0x05, big-endian length, text, big-endian CRC-32).
// Nothing when the text is empty or longer than kMaxCommandText.
std::optional<Bytes> BuildCommandFrame(std::string_view text);
// Length of the text announced by a reply header, or nothing when the 4 bytes are
// not a command frame header or announce more than kMaxReplyText bytes.
std::optional<uint32_t> CommandReplyTextLength(std::string_view header);
// Status character of a whole reply frame (header, text, CRC) whose CRC holds.
std::optional<char> CommandReplyStatus(std::string_view frame);

// Data frame: 0x02, frameSize bytes (the tail filled with zeros), CRC-32.
Bytes BuildDataFrame(const uint8_t* data, uint32_t available, uint32_t frameSize);

}  // namespace qxfw
