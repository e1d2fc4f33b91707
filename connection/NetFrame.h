#pragma once
// The network frame: "KORVEX" (compared without regard to case), kind, type and a
// big-endian u32 payload length, then the payload. It carries everything a
// networked device pushes and every discovery datagram.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace netframe {
constexpr size_t kHeaderSize = 12;
constexpr uint8_t kKindText = 0x10;
constexpr uint8_t kKindJson = 0x20;
// Types of what devices push over TCP.
constexpr uint8_t kTypeText = 0x20;        // plain text, one packet
constexpr uint8_t kTypeGroupItems = 0x25;  // group results
constexpr uint8_t kTypeOwnItem = 0x21;     // item marker inside own results
// Discovery and network settings (UDP).
constexpr uint8_t kTypeQuery = 0x30;
constexpr uint8_t kTypeAnnounce = 0x31;
constexpr uint8_t kTypeBaseAnnounce = 0x32;
constexpr uint8_t kTypeGroupAnnounce = 0x3A;
constexpr uint8_t kTypeJsonAnnounce = 0x01;
constexpr uint8_t kTypeSetting = 0x10;
constexpr uint8_t kTypeSettingResult = 0x11;
constexpr uint8_t kTypeCommand = 0x40;
constexpr uint8_t kTypeCommandResult = 0x41;
constexpr uint8_t kTypeTextCommand = 0x60;
constexpr uint8_t kTypeTextCommandResult = 0x61;
constexpr uint8_t kTypeBlinkText = 0x50;
constexpr uint8_t kTypeBlinkJson = 0x30;
// The largest payload a frame read from a device may announce; a larger length is
// a broken frame (pushed frames hold decode results and log lines, not images).
constexpr uint32_t kMaxPayload = 8u << 20;
}  // namespace netframe

// First position of the magic in bytes, -1 for fewer than 6 bytes or none.
int FindFrameMagic(const uint8_t* bytes, size_t count);
bool IsFrameMagic(const uint8_t* bytes);  // 6 bytes
// A whole frame for kind, type and payload.
std::string BuildNetFrame(uint8_t kind, uint8_t type, std::string_view payload);
uint32_t ReadBigEndian32(const uint8_t* bytes);
