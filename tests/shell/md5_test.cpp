#include "shell/Md5.h"

#include "common/TestEnvironment.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ASCII texts keep their bytes in the OEM code page.
std::string Md5Of(const std::string& ascii) {
    return std::string(Md5HexOfText(wxString::FromAscii(ascii.c_str())).c_str());
}

// The digest that the md5sum program gives for the bytes.
std::string Md5sumOf(const std::string& bytes) {
    std::string dir = testenv::MakeTempDir("md5");
    std::string input = dir + "/input", output = dir + "/output";
    EXPECT_TRUE(platform::WriteFileAtomically(input, bytes));
    platform::SpawnOptions options;
    options.stdoutPath = output;
    auto rc = platform::RunProcess("md5sum", {input}, 10000, options);
    EXPECT_EQ(rc, std::optional<int>(0));
    std::string text;
    platform::ReadWholeFile(output, text);
    return text.substr(0, 32);
}

}  // namespace

TEST(Md5Text, AgreesWithMd5sumAcrossBlockBoundaries) {
    // Lengths around the 56-byte padding limit and the 64-byte block.
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i) bytes[i] = char(' ' + (i * 31 + 7) % 95);
        SCOPED_TRACE(length);
        EXPECT_EQ(Md5Of(bytes), Md5sumOf(bytes));
    }
}

TEST(Md5Text, TextDigestUsesTheOemBytes) {
    // Default code page 936: the Chinese password is digested as its GBK bytes.
    wxString password = wxString::FromUTF8("密码abc");
    std::string oem = platform::WideToCodePage(password.ToStdWstring(), platform::OemCodePage());
    EXPECT_EQ(Md5HexOfText(password), wxString::FromAscii(Md5sumOf(oem).c_str()));
    EXPECT_EQ(Md5HexOfText(wxT("vumoki")), wxString::FromAscii(Md5sumOf("vumoki").c_str()));
    EXPECT_EQ(Md5HexOfText(wxString()), wxT("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(Md5Text, LongTextsAreDigestedWhole) {
    // Not cut at some buffer size: a long password never digests like the empty one.
    for (size_t length : {1023u, 1024u, 5000u}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Md5Of(std::string(length, 'x')), Md5sumOf(std::string(length, 'x')));
    }
}
