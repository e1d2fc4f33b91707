#pragma once
// One row of bars for the linear encoders: packed most significant bit first, a
// set bit for a bar, in floor(width / 8) + 1 bytes, as the writer takes it.
#include <cstddef>
#include <cstdint>
#include <vector>

class BCBarRow {
public:
    // Rows wider than any image the writer makes are refused before allocating.
    static constexpr int64_t kMaxWidth = INT32_MAX / 2;

    // Clears the row to `width` white pixels; false when the width is out of range.
    bool Reset(int64_t width);
    void Space(int pixels) { m_x += pixels; }
    // Never writes past the row's width.
    void Bar(int pixels);
    // Elements alternating bar and space from a bar: '1' is `narrow` pixels,
    // any other digit `wide`.
    void Elements(const char* pattern, int narrow, int wide);

    const uint8_t* Data() const { return m_bytes.data(); }
    int Width() const { return m_width; }
    int Position() const { return static_cast<int>(m_x); }
    bool IsBar(int x) const { return (m_bytes[static_cast<size_t>(x >> 3)] & (0x80 >> (x & 7))) != 0; }

private:
    std::vector<uint8_t> m_bytes;
    int m_width = 0;
    int64_t m_x = 0;
};

// The value of a decimal digit character, or -1.
inline int DigitValue(uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : -1; }
