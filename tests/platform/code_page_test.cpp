#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Converts with the iconv program, an implementation independent of ours.
std::string IconvTool(const std::string& input, const std::string& from, const std::string& to) {
    std::string dir = testenv::MakeTempDir("iconv");
    platform::WriteFileAtomically(dir + "/in", input);
    platform::SpawnOptions opt;
    opt.stdoutPath = dir + "/out";
    auto rc = platform::RunProcess("iconv", {"-f", from, "-t", to, dir + "/in"}, 10000, opt);
    EXPECT_TRUE(rc.has_value());
    std::string out;
    platform::ReadWholeFile(dir + "/out", out);
    return out;
}

}  // namespace

TEST(CodePage, GbkRoundTripsAgreeWithIconv) {
    const std::wstring texts[] = {L"扫描器设置", L"条码 Code128 读取成功！", L"ASCII only ;,@#", L"€",
                                  L"中文、标点。“引号”"};
    for (const auto& t : texts) {
        SCOPED_TRACE(platform::WideToUtf8(t));
        auto gbk = platform::WideToCodePageStrict(t, 936);
        ASSERT_TRUE(gbk.has_value());
        EXPECT_EQ(*gbk, IconvTool(platform::WideToUtf8(t), "UTF-8", "CP936"));
        EXPECT_EQ(platform::CodePageToWide(*gbk, 936), t);
    }
}

TEST(CodePage, CharactersOutsideThePageAreReported) {
    struct Case { std::wstring text; int page; std::string lossyForm; } cases[] = {
        {L"Ω😀", 936, "??"},          // emoji has no GBK form; Omega has one
        {L"日本語", 1252, "???"},
        {L"a€b", 437, "a?b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.text));
        EXPECT_FALSE(platform::WideToCodePageStrict(c.text, c.page).has_value());
        bool lossy = false;
        std::string out = platform::WideToCodePage(c.text, c.page, &lossy);
        EXPECT_TRUE(lossy);
        if (c.page != 936) {
            EXPECT_EQ(out, c.lossyForm);
        } else {
            EXPECT_EQ(out.back(), '?');
        }
    }
    bool lossy = true;
    platform::WideToCodePage(L"plain", 936, &lossy);
    EXPECT_FALSE(lossy);
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
    // 0x81 alone is an incomplete GBK lead byte; 0xFF is no UTF-8 byte.
    EXPECT_EQ(platform::CodePageToWide(std::string("A\x81", 2), 936), L"A\xFFFD");
    EXPECT_EQ(platform::Utf8ToWide(std::string("x\xFFy", 3)), L"x\xFFFDy");
}

TEST(CodePage, Utf8Validity) {
    struct Case { std::string bytes; bool valid; } cases[] = {
        {"", true}, {"abc", true}, {"\xE4\xB8\xAD", true}, {"\xE4\xB8", false},
        {"\xC0\x80", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xD5\xFB", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(CodePage, DefaultSystemPagesAre936) {
    // The test run leaves VENDRIX_CODEPAGE unset unless a developer sets it.
    if (std::getenv("VENDRIX_CODEPAGE")) GTEST_SKIP();
    EXPECT_EQ(platform::AnsiCodePage(), 936);
    EXPECT_EQ(platform::OemCodePage(), 936);
}
