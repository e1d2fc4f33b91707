#pragma once
// Conversions between wide text and the ANSI, UTF-8 and OEM code pages into
// buffers that the caller owns. Each conversion returns 1 on success and 0 when
// the result does not fit; the in/out count is the room on entry and the result
// length on success. Nothing is ever written past the room the caller gives.
#include <memory>

namespace platform {

// Zero-terminated ANSI bytes to wide text; `count` (characters) includes the
// terminating zero on entry and on return.
int AnsiToWide(const char* text, wchar_t* out, int& count);
// `byteCount` ANSI bytes to wide characters; no terminator beyond what the input holds.
int AnsiToWideN(const char* bytes, int byteCount, wchar_t* out, int& count);
// `byteCount` UTF-8 bytes to wide characters; no terminator beyond what the input holds.
int Utf8ToWideN(const char* bytes, int byteCount, wchar_t* out, int& count);
// UTF-8 form of the text in a new zero-filled array one byte longer than needed;
// `byteCount` excludes the terminating zero. Null when it cannot be allocated.
std::unique_ptr<char[]> WideToUtf8Alloc(const wchar_t* text, int& byteCount);
// The whole text with its terminator in the OEM page; the buffer is zero-filled
// first and `size` (bytes) includes the terminator on return.
int WideToOem(const wchar_t* text, char* out, int& size);
// Fails unless the whole text with its terminator would fit, then converts the
// first `charCount` characters; `size` covers those characters only.
int WideToOemN(const wchar_t* text, int charCount, char* out, int& size);
// Byte length of the text in the OEM page, without a terminator.
int WideToOemLength(const wchar_t* text);

}  // namespace platform
