#include "symbols/BarRow.h"

#include <algorithm>
#include <cstring>

bool BCBarRow::Reset(int64_t width) {
    if (width < 1 || width > kMaxWidth) return false;
    m_width = static_cast<int>(width);
    m_bytes.assign(static_cast<size_t>(m_width / 8 + 1), 0);
    m_x = 0;
    return true;
}

void BCBarRow::Bar(int pixels) {
    const int64_t from = std::max<int64_t>(m_x, 0), to = std::min<int64_t>(m_x + pixels, m_width);
    m_x += pixels;
    if (from >= to) return;
    const int64_t firstByte = from >> 3, lastByte = (to - 1) >> 3;
    const uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    uint8_t* row = m_bytes.data();
    if (firstByte == lastByte) {
        row[firstByte] |= head & tail;
        return;
    }
    row[firstByte] |= head;
    std::memset(row + firstByte + 1, 0xFF, static_cast<size_t>(lastByte - firstByte - 1));
    row[lastByte] |= tail;
}

void BCBarRow::Elements(const char* pattern, int narrow, int wide) {
    bool bar = true;
    for (const char* e = pattern; *e; ++e, bar = !bar) {
        int w = *e == '1' ? narrow : wide;
        if (bar) Bar(w);
        else Space(w);
    }
}
