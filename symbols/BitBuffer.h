#pragma once
// A growable bit buffer written most significant bit first: bit b lands in byte
// b / 8 with the value 128 >> (b % 8).
#include <cstdint>

class BCBitBuffer {
public:
    BCBitBuffer() = default;
    BCBitBuffer(const BCBitBuffer&) = delete;
    BCBitBuffer& operator=(const BCBitBuffer&) = delete;
    ~BCBitBuffer() { Release(); }

    // Fresh zeroed storage of `capacity` bytes, which is also the growth step.
    // The bit count stays; callers Clear a buffer before they Reset it.
    bool Reset(int capacity);
    // Appends the top `count` (1..8) bits of `source`.
    bool AppendBits(uint8_t source, int count);
    bool AppendBytes(const uint8_t* source, int count);
    void Clear();
    void Release();

    uint8_t* Data() const { return m_data; }
    int BitCount() const { return m_bitCount; }
    int ByteCount() const { return m_byteCount; }
    int Capacity() const { return m_capacity; }
    int FreeBitsInLastByte() const { return 8 - m_bitCount % 8; }
    int UsedBitsInLastByte() const { return m_bitCount % 8; }

private:
    uint8_t* m_data = nullptr;
    int m_bitCount = 0;
    int m_capacity = 0;
    int m_byteCount = 0;
    int m_growth = 0;
};
