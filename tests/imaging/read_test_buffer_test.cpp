// The read tests' receive buffer without a device: its growth, result packets
// and command replies cut out of it, broken packets skipped, and noise that
// never grows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/ReadTestBuffer.h"
#include "imaging/ReadTestResult.h"

namespace {

// Builds a packet: six letters of magic, the kind and type bytes, a four-byte length with the
// highest byte first, then the JSON, which makes 12 bytes of header. A negative length means the
// true size; any other value is written as given, so a test can announce a wrong one: 60001 goes
// out as 00 00 EA 61.
std::string Packet(const std::string& json, uint8_t kind = 0xFF, uint8_t type = 0x01, int64_t length = -1) {
    const uint32_t n = length < 0 ? static_cast<uint32_t>(json.size()) : static_cast<uint32_t>(length);
    std::string p = "KORVEX";
    p += static_cast<char>(kind);
    p += static_cast<char>(type);
    for (int shift = 24; shift >= 0; shift -= 8) p += static_cast<char>((n >> shift) & 0xFF);
    return p + json;
}

std::string Reply(const std::string& name, const std::string& value, char status = 0x06) {
    // The literal is split because a hex escape takes in as many hex digits as follow, so the
    // zeros would otherwise become part of \x01. The prefix is 7 bytes; the status byte, ';' and
    // ETX close the reply.
    return std::string("\x02\x01" "0000@", 7) + name + value + status + ";\x03";
}

std::string Read(int result, double timeMs, int endFlag = 0) {
    char json[160];
    // The code field is text in hex: 31323334 stands for "1234", whose length is the 4 in len. %g
    // keeps even 1e300 short enough for the array.
    std::snprintf(json, sizeof json,
                  R"({"result":%d,"endFlag":%d,"list":[{"len":4,"c_q":90,"d_t":%g,"c_id":8,"code":"31323334"}]})",
                  result, endFlag, timeMs);
    return json;
}

// Handed to ParseTestBuffer by reference and kept between calls, so the fields are running totals
// over all pieces parsed so far.
struct Counts {
    int32_t count = 0, success = 0, time = 0, endFlag = 0;
};

struct Fixture {
    CReadTestBuffer buffer;
    std::vector<std::unique_ptr<ReadTestResult>> posted;
    Fixture() {
        // The sink takes ownership of each record and keeps it for the test to inspect. It
        // captures this, so a Fixture has to stay where it was built.
        buffer.SetResultSink([this](std::unique_ptr<ReadTestResult> r) { posted.push_back(std::move(r)); });
    }
    void Append(const std::string& bytes) {
        // A fatal assertion returns only from this function, not from the test that called it, and
        // it requires the function to return void.
        ASSERT_TRUE(buffer.AppendTestData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    // Parses until nothing more is taken; the number of pieces taken.
    int ParseAll(Counts& c) {
        // Each true result stands for one piece cut from the front, a packet or a reply, so both
        // kinds count here.
        int taken = 0;
        while (buffer.ParseTestBuffer(c.count, c.success, c.time, c.endFlag)) ++taken;
        return taken;
    }
    // Built with an explicit length, since the held bytes may contain zeros and have no
    // terminator.
    std::string Held() const { return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length()); }
};

TEST(ReadTestBuffer, GrowsGeometrically) {
    // The first block is 102400 bytes and filling it exactly doesn't grow it. When an append
    // doesn't fit, the new capacity is twice the sum of the old capacity and the appended size:
    // 60000 + 60000 exceeds 102400 and leads to 2 * (102400 + 60000) = 324800.
    struct Case {
        std::vector<size_t> appends;
        uint32_t capacity;
    } cases[] = {
        {{200000}, 2 * 102400 + 2 * 200000},
        {{1}, 102400},
        {{102400}, 102400},
        {{102400, 1}, 2 * 102400 + 2 * 1},
        {{60000, 60000}, 2 * 102400 + 2 * 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.appends));
        CReadTestBuffer b;
        size_t total = 0;
        for (size_t n : c.appends) {
            const std::string bytes(n, 'z');
            ASSERT_TRUE(b.AppendTestData(reinterpret_cast<const uint8_t*>(bytes.data()), n));
            total += n;
        }
        EXPECT_EQ(b.Capacity(), c.capacity);
        EXPECT_EQ(b.Length(), total);
        // Comparing the content as well shows that growing carries the earlier bytes over.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data()), b.Length()), std::string(total, 'z'));
    }
}

TEST(ReadTestBuffer, CutsPackets) {
    // taken counts pieces, while count, success and time are the totals afterwards and left is
    // what must stay in the buffer. Times are cut to whole numbers, so 10 and 20.5 add up to 30,
    // and a failed read adds none. A packet with the end flag is taken but not counted as a read.
    struct Case {
        const char* name;
        std::string bytes;
        int taken;
        int32_t count, success, time, endFlag;
        std::string left;
    } cases[] = {
        {"a read", Packet(Read(1, 12.7)), 1, 1, 1, 12, 0, ""},
        {"a failed read", Packet(Read(0, 5)), 1, 1, 0, 0, 0, ""},
        {"two reads", Packet(Read(1, 10)) + Packet(Read(1, 20.5)), 2, 2, 2, 30, 0, ""},
        {"lower-case magic", "korvex" + Packet(Read(1, 3)).substr(6), 1, 1, 1, 3, 0, ""},
        {"end flag only marks the end", Packet(Read(1, 9, 1)), 1, 0, 0, 0, 1, ""},
        {"noise before a packet", "xyz" + Packet(Read(1, 4)), 1, 1, 1, 4, 0, ""},
        {"length 5 is no packet", Packet("{\"a\":", 0xFF, 0x01), 0, 0, 0, 0, 0, ""},
        {"length 60001 is no packet", Packet("{}", 0xFF, 0x01, 60001), 0, 0, 0, 0, 0, ""},
        {"FE after the magic is no packet", Packet(Read(1, 4), 0xFE), 0, 0, 0, 0, 0, ""},
        {"a broken packet is skipped", Packet(Read(1, 4), 0xFE) + Packet(Read(1, 6)), 1, 1, 1, 6, 0, ""},
        {"an incomplete packet waits", Packet(Read(1, 4)).substr(0, 20), 0, 0, 0, 0, 0,
         Packet(Read(1, 4)).substr(0, 20)},
        {"an incomplete packet after noise waits alone", "noise" + Packet(Read(1, 4)).substr(0, 9), 0, 0, 0, 0, 0,
         Packet(Read(1, 4)).substr(0, 9)},
        {"text that is not JSON counts as a failed read", Packet("garbage!"), 1, 1, 0, 0, 0, ""},
        {"a huge time stays in range", Packet(Read(1, 1e300)), 1, 1, 1, 2147483647, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Append(c.bytes);
        Counts n;
        EXPECT_EQ(f.ParseAll(n), c.taken);
        EXPECT_EQ(n.count, c.count);
        EXPECT_EQ(n.success, c.success);
        EXPECT_EQ(n.time, c.time);
        EXPECT_EQ(n.endFlag, c.endFlag);
        // One record is posted for each counted read, so the packet that only marks the end posts
        // nothing.
        EXPECT_EQ(f.posted.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(f.Held(), c.left);
    }
}

TEST(ReadTestBuffer, PostedRecordsCarryTheRead) {
    Fixture f;
    // A success and then a failure, so the two records also show that posting keeps the order of
    // arrival.
    f.Append(Packet(Read(1, 7)) + Packet(Read(0, 2)));
    Counts n;
    ASSERT_EQ(f.ParseAll(n), 2);
    ASSERT_EQ(f.posted.size(), 2u);
    EXPECT_EQ(f.posted[0]->result, 1);
    ASSERT_EQ(f.posted[0]->codes.size(), 1u);
    EXPECT_EQ(f.posted[0]->codes[0]->codeText, wxT("1234"));
    EXPECT_EQ(f.posted[1]->result, 0);
}

TEST(ReadTestBuffer, NumbersBeyondTheIntRangeAreHeldAtItsEnds) {
    Fixture f;
    // Both numbers lie outside 32 bits, one on each side. Converting such a double to an int
    // directly is undefined in C++, so the values have to be clamped first.
    f.Append(Packet(R"({"result":1,"list":[{"len":4,"c_q":98888888880,"d_t":2,"c_id":-1e300,"code":"31323334"}]})"));
    Counts n;
    ASSERT_EQ(f.ParseAll(n), 1);
    ASSERT_EQ(f.posted.size(), 1u);
    ASSERT_EQ(f.posted[0]->codes.size(), 1u);
    EXPECT_EQ(f.posted[0]->codes[0]->qualityScore, INT32_MAX);
    EXPECT_EQ(f.posted[0]->codes[0]->symbologyId, INT32_MIN);
}

TEST(ReadTestBuffer, AnIncompletePacketCompletesLater) {
    Fixture f;
    const std::string p = Packet(Read(1, 8));
    Counts n;
    // Steps of 5 bytes put the cuts inside the magic, the header and the JSON. Each early parse
    // must take nothing and also keep what it holds; the last step is left out of that check
    // because the packet is then complete.
    for (size_t at = 0; at < p.size(); at += 5) {
        f.Append(p.substr(at, 5));
        if (at + 5 < p.size()) {
            EXPECT_FALSE(f.buffer.ParseTestBuffer(n.count, n.success, n.time, n.endFlag));
        }
    }
    EXPECT_EQ(f.ParseAll(n), 1);
    EXPECT_EQ(n.success, 1);
    EXPECT_EQ(f.buffer.Length(), 0u);
}

TEST(ReadTestBuffer, CutsReplies) {
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        wxString status;
        std::string left;
    } cases[] = {
        {"status poll", Reply("TESQST", "1"), true, wxT("1"), ""},
        {"the device is done", Reply("TESQST", "0"), true, wxT("0"), ""},
        {"bytes before the header go with the reply", "abc" + Reply("TESQST", "0") + "KOR", true, wxT("0"), "KOR"},
        {"another command leaves the status", Reply("SCNITG", "500"), true, wxT("start"), ""},
        {"without ';' ETX the reply waits", Reply("TESQST", "0").substr(0, 16), false, wxT("start"),
         Reply("TESQST", "0").substr(0, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // A value that none of the replies carries, so an untouched status can be told from one
        // that was set.
        f.buffer.SetTestStatusText(wxT("start"));
        f.Append(c.bytes);
        Counts n;
        // Called once rather than until nothing is left, since each case holds at most one reply.
        EXPECT_EQ(f.buffer.ParseTestBuffer(n.count, n.success, n.time, n.endFlag), c.taken);
        EXPECT_EQ(f.buffer.TestStatusText(), c.status);
        EXPECT_EQ(f.Held(), c.left);
        // Replies may change the status text but are not reads.
        EXPECT_EQ(n.count, 0);
    }
}

TEST(ReadTestBuffer, RepliesAndPacketsInterleave) {
    Fixture f;
    // Four pieces in arrival order: the times 2 and 3 make 5, and the last TESQST reply decides
    // the status.
    f.Append(Packet(Read(1, 2)) + Reply("TESQST", "1") + Packet(Read(1, 3)) + Reply("TESQST", "0"));
    Counts n;
    EXPECT_EQ(f.ParseAll(n), 4);
    EXPECT_EQ(n.count, 2);
    EXPECT_EQ(n.time, 5);
    EXPECT_EQ(f.buffer.TestStatusText(), wxT("0"));
}

// A device that sends nothing but noise: without dropping it the buffer would
// grow with every read.
TEST(ReadTestBuffer, NoiseStaysBounded) {
    Fixture f;
    // A fixed seed, and the standard defines this generator's sequence, so the noise is the same
    // in each run.
    std::mt19937 random(7);
    std::string chunk(1024, '\0');
    Counts n;
    for (int i = 0; i < 10 * 1024; ++i) {  // 10 MiB
        // Masked to 7 bits, so the 0xFF that Packet puts after the magic can't occur in the noise.
        for (char& c : chunk) c = static_cast<char>(random() & 0x7F);
        f.Append(chunk);
        f.ParseAll(n);
    }
    // 10 MiB went through without a single growth, so the noise has to be dropped between appends.
    EXPECT_EQ(f.buffer.Capacity(), CReadTestBuffer::kFirstCapacity);
    // 6 is the length of the magic, so only bytes that might begin one may remain.
    EXPECT_LE(f.buffer.Length(), 6u);
    // A partial marker at the end survives the noise and completes later.
    f.Append("\x7F\x7F" "KORV");
    f.ParseAll(n);
    // Only the last four bytes are compared, as other held bytes may come before them.
    EXPECT_EQ(f.Held().substr(f.Held().size() - 4), "KORV");
    // The first four letters are already in the buffer, so the packet is sent from "EX" on.
    f.Append(Packet(Read(1, 5)).substr(4));
    EXPECT_EQ(f.ParseAll(n), 1);
    EXPECT_EQ(n.count, 1);
    EXPECT_EQ(n.success, 1);
}

// The expected texts fit library + 1 split into a high and a low byte, followed by the count: 2
// gives 3, written 0A3B, and 255 gives 256, written 1A0B. The last case covers the lowest library
// number.
TEST(ReadTestBuffer, ExtendedTestValue) {
    struct Case {
        int library;
        int32_t count;
        const wchar_t* value;
    } cases[] = {
        {2, 50, L"0A3B50C"},
        {255, 1000, L"1A0B1000C"},
        {0, 1, L"0A1B1C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ExtendedTestValue(c.library, c.count), wxString(c.value));
    }
}

}  // namespace
