#pragma once
// ANSI and OEM code pages as the Windows system would apply them, over iconv.
//
// The system's code page is the environment variable VENDRIX_CODEPAGE (e.g. 936,
// 1252); without it both pages are 936. The OEM page follows the ANSI page as on
// Windows: 1252 pairs with 437, the East Asian pages with themselves.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr int kCodePageUtf8 = 65001;

int AnsiCodePage();
int OemCodePage();

// Decodes bytes of the given code page. Bytes the page cannot decode become
// U+FFFD, as Windows turns invalid sequences into its default character.
std::wstring CodePageToWide(std::string_view bytes, int codePage);

// Strict encoding: nullopt when a character has no form in the page.
std::optional<std::string> WideToCodePageStrict(std::wstring_view text, int codePage);

// Windows-style encoding: characters without a form in the page become '?', and
// *lossy (when given) tells whether that happened.
std::string WideToCodePage(std::wstring_view text, int codePage, bool* lossy = nullptr);

// UTF-8 helpers: invalid input sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view bytes);
std::string WideToUtf8(std::wstring_view text);
bool IsValidUtf8(std::string_view bytes);

// UTF-16, the text of the libraries' fixed records and paths. Code points that
// UTF-16 cannot carry, and unpaired surrogates, become U+FFFD.
std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace platform
