#pragma once
// MD5 message digest (RFC 1321). Passwords travel and are kept as the digest of
// their bytes, written as 32 lower-case hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class MD5_CTX {
public:
    MD5_CTX();
    void Update(const void* data, size_t count);  // may be called repeatedly
    // Finishes once (padding and bit length); later calls return the same digest.
    const uint8_t* Final();
    std::string HexDigest();                       // 32 lower-case digits

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_bitCount = 0;
    uint8_t m_buffer[64] = {};
    uint8_t m_digest[16] = {};
    bool m_finished = false;
};

// The lower-case hexadecimal digest of the bytes.
std::string Md5Hex(std::string_view bytes);

}  // namespace platform
