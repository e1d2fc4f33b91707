/*
 * Checks the identifier that CodeMid_GetAppendID computes over a byte string, first with fixed
 * cases and then against a slow reference. Types 1 and 4 XOR the data into one byte, and type 2
 * makes a two-byte CRC. The bytes go to the caller's buffer, and the return value holds the same
 * identifier with the first byte times 256.
 */
#include "codeimage/include/ZephCodeMid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// For "\x12\x34" the parity is 0x12 ^ 0x34 = 0x26, returned as 0x26 * 256 = 9728. An output too
// short for its type, or type 3, returns 0 and writes nothing; empty parity data also returns 0
// but does write its byte.
TEST(AppendId, ParityAndCrcIdentifiers) {
    struct Case {
        int type;
        std::string data;
        int outputLength;
        int result;
        std::vector<int> written;  // bytes written, -1 for untouched
    } cases[] = {
        {2, "123456789", 2, 65256, {254, 232}},  // CRC 0xFEE8, 255 adjusted to 254
        {2, "", 2, 257, {1, 1}},
        {2, "\x01", 2, 0x8005, {0x80, 0x05}},           // the table entry of byte 1
        {1, "\x12\x34", 1, 9728, {0x26, -1}},
        {4, "\x12\x34", 2, 9728, {0x26, -1}},
        {1, "\xFF", 1, 0xFF00, {0xFF, -1}},           // parity bytes are not adjusted
        {1, "", 1, 0, {0, -1}},
        {1, "\x12", 0, 0, {-1, -1}},
        {4, "\x12", 0, 0, {-1, -1}},
        {2, "123456789", 1, 0, {-1, -1}},
        {3, "123456789", 2, 0, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " data " << testing::PrintToString(c.data));
        // 0xAA is not among the expected bytes, so an untouched byte can be told from a written
        // one.
        uint8_t out[2] = {0xAA, 0xAA};
        EXPECT_EQ(CodeMid_GetAppendID(c.type, reinterpret_cast<const uint8_t*>(c.data.data()),
                                      static_cast<int32_t>(c.data.size()), out, c.outputLength),
                  c.result);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(out[i], c.written[i] < 0 ? 0xAA : c.written[i]) << i;
    }
}

TEST(AppendId, TableCrcEqualsTheBitwiseDefinition) {
    // Every two-byte message, against a bit-at-a-time CRC-16 (polynomial 0x8005,
    // initial 0, no reflection); CRC bytes 0 and 255 occur and are mapped to 1 and 254.
    auto bitwise = [](const uint8_t* d, int n) {
        uint16_t crc = 0;
        for (int i = 0; i < n; ++i) {
            crc ^= static_cast<uint16_t>(d[i] << 8);
            for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
        }
        return crc;
    };
    auto adjust = [](int b) { return b == 0 ? 1 : b == 255 ? 254 : b; };
    int mapped = 0;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            uint8_t data[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
            uint16_t crc = bitwise(data, 2);
            uint8_t out[2];
            int32_t id = CodeMid_GetAppendID(2, data, 2, out, 2);
            ASSERT_EQ(out[0], adjust(crc >> 8)) << a << "," << b;
            ASSERT_EQ(out[1], adjust(crc & 0xFF)) << a << "," << b;
            ASSERT_EQ(id, out[0] * 256 + out[1]);
            if ((crc & 0xFF) == 0 || (crc & 0xFF) == 255) ++mapped;
        }
    // Makes sure the loop really met low CRC bytes that need the mapping.
    EXPECT_GT(mapped, 0);
}
