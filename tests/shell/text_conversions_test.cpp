#include "platform/TextConversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace platform;

// The default code page is 936 (GBK) for both ANSI and OEM text.
namespace {
const char kGbkZhong[] = "\xD6\xD0";  // 中
}

TEST(TextConversions, AnsiToWideCountsTheTerminator) {
    std::string ansi = std::string("A") + kGbkZhong + "B";
    wchar_t out[8];
    std::wmemset(out, L'#', 8);
    int count = 4;  // "A中B" + terminator fits exactly
    ASSERT_EQ(AnsiToWide(ansi.c_str(), out, count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::wstring(out), L"A\u4E2DB");

    std::wmemset(out, L'#', 8);
    count = 3;  // one short
    EXPECT_EQ(AnsiToWide(ansi.c_str(), out, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(out[0], L'#');  // nothing written on failure
}

TEST(TextConversions, CountedFormsAddNoTerminator) {
    struct Case {
        const char* name;
        int (*convert)(const char*, int, wchar_t*, int&);
        std::string bytes;
        std::wstring expected;
    } cases[] = {
        {"ansi", AnsiToWideN, std::string(kGbkZhong) + "x", L"\u4E2Dx"},
        {"utf8", Utf8ToWideN, "\xE4\xB8\xAD" "x", L"\u4E2Dx"},
        {"utf8 empty", Utf8ToWideN, "", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wchar_t out[4];
        std::wmemset(out, L'#', 4);
        int count = 4;
        ASSERT_EQ(c.convert(c.bytes.data(), int(c.bytes.size()), out, count), 1);
        EXPECT_EQ(std::wstring(out, size_t(count)), c.expected);
        if (count < 4) {
            EXPECT_EQ(out[count], L'#');
        }

        count = int(c.expected.size()) - 1;
        if (count >= 0) {
            EXPECT_EQ(c.convert(c.bytes.data(), int(c.bytes.size()), out, count), 0);
        }
    }
}

TEST(TextConversions, WideToOemNeedsRoomForTheWholeTextAndTerminator) {
    char out[8];
    std::memset(out, '#', sizeof(out));
    int size = 5;  // "中ab" is 4 bytes + terminator
    ASSERT_EQ(WideToOem(L"\u4E2Dab", out, size), 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::string(out), std::string(kGbkZhong) + "ab");
    EXPECT_EQ(out[5], '#');  // past the room given: untouched

    std::memset(out, '#', sizeof(out));
    size = 4;
    EXPECT_EQ(WideToOem(L"\u4E2Dab", out, size), 0);
    EXPECT_EQ(std::string(out, 4), std::string(4, '\0'));  // zero-filled within the room only
    EXPECT_EQ(out[4], '#');
}

TEST(TextConversions, WideToOemNFailsWhenTheWholeTextWouldNotFit) {
    char out[8];
    int size = 3;
    // The first character alone (2 bytes) would fit, but the whole text does not.
    EXPECT_EQ(WideToOemN(L"\u4E2Dab", 1, out, size), 0);

    size = 8;
    ASSERT_EQ(WideToOemN(L"\u4E2Dab", 1, out, size), 1);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(std::string(out), kGbkZhong);

    size = 8;
    ASSERT_EQ(WideToOemN(L"ab", 10, out, size), 1);  // a count past the end stops at the text's end
    EXPECT_EQ(size, 2);
}

TEST(TextConversions, Utf8AllocationAndOemLength) {
    int count = -1;
    auto utf8 = WideToUtf8Alloc(L"\u4E2Dx", count);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(utf8.get()), "\xE4\xB8\xAD" "x");
    EXPECT_EQ(utf8[4], '\0');

    EXPECT_EQ(WideToOemLength(L"\u4E2Dx"), 3);
    EXPECT_EQ(WideToOemLength(L""), 0);
    // A character the page lacks becomes '?', one byte.
    EXPECT_EQ(WideToOemLength(L"\u0E01"), 1);
}
