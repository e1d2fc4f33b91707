#pragma once
// The fixed tables of PDF417: the bar-space patterns of the three row clusters
// and the four text compaction submodes.
#include <array>
#include <cstddef>
#include <cstdint>

namespace pdf417 {

inline constexpr int kCodewords = 929;

// Element widths of codeword k in cluster c (0, 1, 2 for clusters 0, 3, 6): 929
// groups of eight digits, bar first, separated by blanks.
extern const char* const kClusterWidths[3];

// Codeword k of cluster c as 17 modules, the first module in bit 16 (1 = bar).
const std::array<std::array<uint32_t, kCodewords>, 3>& Patterns();

// The row start and stop patterns, first module in the highest bit.
inline constexpr uint32_t kStartPattern = 0x1FEA8;  // 81111113, 17 modules
inline constexpr int kStartModules = 17;
inline constexpr uint32_t kStopPattern = 0x3FA29;   // 711311121, 18 modules
inline constexpr int kStopModules = 18;

// Text compaction submodes, searched in this order.
enum Submode : uint8_t { kAlpha = 0, kLower = 1, kMixed = 2, kPunctuation = 3 };

// The thirty values of each submode; -1 marks a latch or shift value.
extern const std::array<std::array<int16_t, 30>, 4> kSubmodeTables;

// A byte's submode and value in text compaction: the last submode that holds the
// byte wins, searching Alpha and Lower over 0..26, Mixed over 0..26 without 25
// and Punctuation over 0..28. `text` is false for bytes text compaction cannot carry.
struct TextValue {
    bool text = false;
    uint8_t submode = 0;
    uint8_t value = 0;
};
const std::array<TextValue, 256>& TextValues();

}  // namespace pdf417
