#include "symbols/BitBuffer.h"

#include <cstdlib>
#include <cstring>

bool BCBitBuffer::Reset(int capacity) {
    std::free(m_data);
    m_data = nullptr;
    if (capacity < 1 || !(m_data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), 1)))) {
        m_capacity = 0;
        return false;
    }
    m_capacity = capacity;
    m_growth = capacity;
    return true;
}

bool BCBitBuffer::AppendBits(uint8_t source, int count) {
    if (count < 1 || count > 8) return false;
    int lastBit = m_bitCount + count - 1;
    if (!m_data || lastBit / 8 >= m_capacity) {
        int step = m_growth > 0 ? m_growth : 1;
        int capacity = m_capacity + step;
        while (lastBit / 8 >= capacity) capacity += step;
        auto* grown = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), 1));
        if (!grown) return false;
        if (m_data) std::memcpy(grown, m_data, static_cast<size_t>(m_byteCount));
        std::free(m_data);
        m_data = grown;
        m_capacity = capacity;
    }
    // The top `count` bits, placed from bit m_bitCount on; the storage past the
    // last bit is zero, so OR places them, spilling into the next byte at most.
    const unsigned bits = source & (0xFF00u >> count);
    const int at = m_bitCount / 8, shift = m_bitCount % 8;
    m_data[at] |= static_cast<uint8_t>(bits >> shift);
    if (shift + count > 8) m_data[at + 1] |= static_cast<uint8_t>(bits << (8 - shift));
    m_bitCount += count;
    m_byteCount = (m_bitCount + 7) / 8;
    return true;
}

bool BCBitBuffer::AppendBytes(const uint8_t* source, int count) {
    if (count < 1) return false;
    for (int i = 0; i < count; ++i)
        if (!AppendBits(source[i], 8)) return false;
    return true;
}

void BCBitBuffer::Clear() {
    std::free(m_data);
    m_data = nullptr;
    m_bitCount = 0;
    m_capacity = 0;
    m_byteCount = 0;
}

void BCBitBuffer::Release() {
    std::free(m_data);
    m_data = nullptr;
}
