#include "TextConversions.h"

#include "CodePage.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace platform {
namespace {

std::wstring_view WideView(const wchar_t* text) {
    return text ? std::wstring_view(text, std::wcslen(text)) : std::wstring_view();
}

std::string_view ByteView(const char* bytes, int count) {
    if (!bytes || count <= 0) return {};
    return std::string_view(bytes, static_cast<size_t>(count));
}

// Copies `wide` into the caller's buffer when it fits in `count` characters.
int CopyOut(const std::wstring& wide, wchar_t* out, int& count) {
    if (count < 0 || wide.size() > static_cast<size_t>(count)) return 0;
    if (!wide.empty() && !out) return 0;
    if (!wide.empty()) std::wmemcpy(out, wide.data(), wide.size());
    count = static_cast<int>(wide.size());
    return 1;
}

}  // namespace

int AnsiToWide(const char* text, wchar_t* out, int& count) {
    std::wstring wide = CodePageToWide(text ? std::string_view(text) : std::string_view(), AnsiCodePage());
    wide.push_back(L'\0');
    return CopyOut(wide, out, count);
}

int AnsiToWideN(const char* bytes, int byteCount, wchar_t* out, int& count) {
    return CopyOut(CodePageToWide(ByteView(bytes, byteCount), AnsiCodePage()), out, count);
}

int Utf8ToWideN(const char* bytes, int byteCount, wchar_t* out, int& count) {
    return CopyOut(Utf8ToWide(ByteView(bytes, byteCount)), out, count);
}

std::unique_ptr<char[]> WideToUtf8Alloc(const wchar_t* text, int& byteCount) {
    std::string utf8 = WideToUtf8(WideView(text));
    std::unique_ptr<char[]> out(new (std::nothrow) char[utf8.size() + 1]());
    if (!out) return nullptr;
    std::memcpy(out.get(), utf8.data(), utf8.size());
    byteCount = static_cast<int>(utf8.size());
    return out;
}

int WideToOem(const wchar_t* text, char* out, int& size) {
    if (!out || size <= 0) return 0;
    std::memset(out, 0, static_cast<size_t>(size));
    std::string oem = WideToCodePage(WideView(text), OemCodePage());
    if (oem.size() + 1 > static_cast<size_t>(size)) return 0;
    std::memcpy(out, oem.data(), oem.size());
    size = static_cast<int>(oem.size() + 1);
    return 1;
}

int WideToOemN(const wchar_t* text, int charCount, char* out, int& size) {
    if (!out || size <= 0) return 0;
    std::memset(out, 0, static_cast<size_t>(size));
    std::wstring_view whole = WideView(text);
    if (WideToCodePage(whole, OemCodePage()).size() + 1 > static_cast<size_t>(size)) return 0;
    size_t chars = charCount < 0 ? whole.size() : std::min(whole.size(), static_cast<size_t>(charCount));
    std::string part = WideToCodePage(whole.substr(0, chars), OemCodePage());
    std::memcpy(out, part.data(), part.size());
    size = static_cast<int>(part.size());
    return 1;
}

int WideToOemLength(const wchar_t* text) {
    return static_cast<int>(WideToCodePage(WideView(text), OemCodePage()).size());
}

}  // namespace platform
