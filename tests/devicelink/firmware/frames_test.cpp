// CRC-32 and the loader frames, byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "devicelink/firmware/Crc32.h"
#include "devicelink/firmware/LoaderFrames.h"
#include "platform/Process.h"
#include "FirmwareFixture.h"

using namespace qxfw;

namespace {

uint32_t Crc(const std::string& s, uint32_t previous = 0) {
    return Crc32(s.data(), static_cast<uint32_t>(s.size()), previous);
}

// zlib.crc32 of the pattern bytes of each length, computed by Python in one run.
std::vector<uint32_t> PythonCrcs(int seed, const std::vector<size_t>& lengths) {
    const std::string out = testing::TempDir() + "/crc.txt";
    std::vector<std::string> args = {"-c", "import zlib,sys; s=int(sys.argv[1]); "
                                           "print(' '.join(str(zlib.crc32(bytes(((i*7+s*13)&0xFF) for i in range(int(n))))) "
                                           "for n in sys.argv[2:]))",
                                     std::to_string(seed)};
    for (size_t n : lengths) args.push_back(std::to_string(n));
    platform::SpawnOptions o;
    o.stdoutPath = out;
    const auto code = platform::RunProcess("python3", args, 30000, o);
    EXPECT_TRUE(code && *code == 0);
    std::istringstream in(fwtest::ReadFile(out));
    std::vector<uint32_t> sums;
    for (unsigned long v; in >> v;) sums.push_back(static_cast<uint32_t>(v));
    return sums;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : bytes) {
        if (!s.empty()) s.push_back(' ');
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}

}  // namespace

TEST(Crc32, MatchesCheckValueAndZlib) {
    EXPECT_EQ(Crc("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc(""), 0u);
    EXPECT_EQ(Crc32(nullptr, 0, 0x1234u), 0x1234u);  // length 0 keeps the previous value
    const std::vector<size_t> lengths = {1, 255, 4096, 10001};
    const std::vector<uint32_t> expected = PythonCrcs(3, lengths);
    ASSERT_EQ(expected.size(), lengths.size());
    for (size_t k = 0; k < lengths.size(); ++k) {
        const size_t length = lengths[k];
        SCOPED_TRACE(length);
        const std::string data = fwtest::Pattern(3, length);
        EXPECT_EQ(Crc(data), expected[k]);
        // Continued in two parts it gives the same sum.
        const size_t half = length / 2;
        EXPECT_EQ(Crc(data.substr(half), Crc(data.substr(0, half))), Crc(data));
    }
}

TEST(LoaderFrames, QueryFramesAreExact) {
    struct Case { const char* command; uint8_t parameter; bool permanent; std::string bytes; } cases[] = {
        {"PRNQRY", 0, false, std::string("\x7E\x01" "0000#PRNQRY;\x03", 15)},
        {"INTERF*", 0, false, std::string("\x7E\x01" "0000#INTERF*;\x03", 16)},
        {"CPNQRY", '5', true, std::string("\x7E\x01" "0000@CPNQRY5;\x03", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Hex(BuildQueryFrame(c.command, c.parameter, c.permanent)), Hex(c.bytes));
    }
}

TEST(LoaderFrames, QueryRepliesAreJudged) {
    const Bytes request = BuildQueryFrame("PRNQRY", 0, false);
    const Bytes request7 = BuildQueryFrame("INTERF*", 0, false);
    const std::string good = std::string("\x02\x01" "0000#PRNQRY") + "VX-100" + "\x06;\x03";
    struct Case { std::string reply; const Bytes* request; std::optional<std::string> payload; } cases[] = {
        {good, &request, "VX-100"},
        {std::string("\x02\x01" "0000#INTERF") + "*OK" + "\x06;\x03", &request7, "*OK"},
        {std::string("\x02\x01" "0000#INTERF") + "XOK" + "\x06;\x03", &request7, "XOK"},  // 7th letter not compared
        {std::string("\x02\x01" "0000#CPNQRY") + "VX-100" + "\x06;\x03", &request, std::nullopt},
        {std::string("\x02\x01" "0000#PRNQRY") + "VX" + "\x15;\x03", &request, std::nullopt},  // no ACK
        {std::string("\x02\x01" "0000#PRNQRY\x06;\x03"), &request, std::nullopt},  // 16 bytes: too short
        {std::string("\x7E\x01" "0000#PRNQRY") + "VX-100" + "\x06;\x03", &request, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.reply));
        EXPECT_EQ(ParseQueryReply(c.reply, *c.request), c.payload);
    }
}

TEST(LoaderFrames, ModeSwitchFramesCarryTheirLrc) {
    EXPECT_EQ(Hex(std::string(UpGradeFrame())), "7E 00 00 09 7E 75 70 47 72 61 64 65 7E A6");
    EXPECT_EQ(Hex(std::string(UpDateFrame())), "7E 00 00 08 7E 75 70 44 61 74 65 7E C6");
    EXPECT_EQ(Hex(std::string(UpBlockFrame())), "7E 00 00 09 7E 75 70 42 6C 6F 63 6B 7E BA");
    EXPECT_EQ(BuildModeSwitchFrame("~upGrade~"), UpGradeFrame());
    EXPECT_EQ(BuildModeSwitchFrame("~upDate~"), UpDateFrame());
    EXPECT_EQ(BuildModeSwitchFrame("~upBlock~"), UpBlockFrame());
}

TEST(LoaderFrames, CommandFramesAndReplies) {
    const auto start = BuildCommandFrame(">Start");
    ASSERT_TRUE(start);
    const uint32_t crc = Crc(std::string("\x02\x05\x00\x06>Start", 10));
    std::string expected("\x02\x05\x00\x06>Start", 10);
    for (int i = 3; i >= 0; --i) expected.push_back(static_cast<char>(crc >> (8 * i)));
    EXPECT_EQ(Hex(*start), Hex(expected));

    EXPECT_TRUE(BuildCommandFrame(std::string(252, 'a')));
    EXPECT_FALSE(BuildCommandFrame(std::string(253, 'a')));
    EXPECT_FALSE(BuildCommandFrame(""));

    // A reply uses the same layout; its status is the first character.
    EXPECT_EQ(CommandReplyStatus(*BuildCommandFrame("4")), '4');
    std::string broken = *BuildCommandFrame("0");
    broken.back() ^= 1;
    EXPECT_FALSE(CommandReplyStatus(broken));
    EXPECT_EQ(CommandReplyTextLength(std::string("\x02\x05\x00\xF9", 4)), 249u);
    EXPECT_FALSE(CommandReplyTextLength(std::string("\x02\x05\x00\xFA", 4)));
    EXPECT_FALSE(CommandReplyTextLength(std::string("\x02\x06\x00\x01", 4)));
}

TEST(LoaderFrames, LastDataFrameIsFilledWithZeros) {
    const std::string image = fwtest::Pattern(9, 10);
    const Bytes frame = BuildDataFrame(reinterpret_cast<const uint8_t*>(image.data()), 10, 512);
    ASSERT_EQ(frame.size(), 517u);
    EXPECT_EQ(frame[0], '\x02');
    EXPECT_EQ(frame.substr(1, 10), image);
    EXPECT_EQ(frame.substr(11, 502), std::string(502, '\0'));
    const uint32_t crc = Crc(frame.substr(0, 513));
    std::string tail;
    for (int i = 3; i >= 0; --i) tail.push_back(static_cast<char>(crc >> (8 * i)));
    EXPECT_EQ(frame.substr(513), tail);
}
