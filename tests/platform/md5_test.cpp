/*
 * Compares Md5Hex with known digests, then feeds MD5_CTX the same bytes in two pieces and expects
 * what Md5Hex gives for the whole.
 */
#include "platform/Md5.h"

#include <gtest/gtest.h>

#include <string>

// The test suite of RFC 1321, plus inputs that end right at and around the padding limits.
TEST(Md5, MatchesReferenceDigests) {
    // 55 bytes is the longest input that fits one 64-byte block with its padding (55 + 1 + 8 =
    // 64); 56 spills into a second block.
    struct Case { std::string input; const char* hex; } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"p", "83878c91171338902e0fe0fb97a8c47a"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(platform::Md5Hex(c.input), c.hex);
    }
}

TEST(Md5, PiecewiseUpdateEqualsWhole) {
    std::string text(200, '\0');
    // The cast keeps the low byte: i = 7 gives 259, stored as 3. Text starting with a zero byte
    // shows that the length counts, not a terminator.
    for (size_t i = 0; i < text.size(); ++i) text[i] = char(i * 37);
    for (size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 199u}) {
        platform::MD5_CTX ctx;
        ctx.Update(text.data(), split);
        ctx.Update(text.data() + split, text.size() - split);
        EXPECT_EQ(ctx.HexDigest(), platform::Md5Hex(text)) << split;
        // HexDigest must leave the context as it was; padding the live state would change this
        // second result.
        EXPECT_EQ(ctx.HexDigest(), platform::Md5Hex(text)) << "second call returns the same digest";
    }
}
