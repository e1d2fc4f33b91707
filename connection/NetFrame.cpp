/*
 * Recognises the frame magic in received bytes and builds whole frames, with both directions
 * agreeing on a big-endian length.
 */
#include "connection/NetFrame.h"

#include <cctype>

bool IsFrameMagic(const uint8_t* bytes) {
    static const char kMagic[] = "KORVEX";
    for (int i = 0; i < 6; ++i) {
        if (std::toupper(bytes[i]) != kMagic[i]) return false;
    }
    return true;
}

int FindFrameMagic(const uint8_t* bytes, size_t count) {
    if (!bytes || count < 6) return -1;
    // The bound keeps IsFrameMagic, which takes no length of its own, inside the buffer.
    for (size_t i = 0; i + 6 <= count; ++i) {
        if (IsFrameMagic(bytes + i)) return static_cast<int>(i);
    }
    return -1;
}

uint32_t ReadBigEndian32(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

std::string BuildNetFrame(uint8_t kind, uint8_t type, std::string_view payload) {
    std::string frame = "KORVEX";
    frame += static_cast<char>(kind);
    frame += static_cast<char>(type);
    const uint32_t n = static_cast<uint32_t>(payload.size());
    // Writes the high byte first, so a payload of 300 bytes gives 00 00 01 2C, as ReadBigEndian32
    // reads it.
    for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((n >> shift) & 0xFF);
    frame.append(payload);
    return frame;
}
