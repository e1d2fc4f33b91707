#pragma once
// The library's wide text (wchar_t) and the 16-bit texts of the server records.
#include <cstddef>
#include <string>
#include <string_view>

namespace serverdata {

std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);

// A text argument; a null pointer reads as empty.
std::wstring ArgText(const wchar_t* text);

// The text of a record field: up to its terminator, never past its capacity.
std::wstring FieldText(const char16_t* field, size_t capacity);
// A record's text of any length (des); `length` counts the terminator when > 0.
std::wstring PointerText(const char16_t* text, int length);

// Copies into a field of `capacity` characters, cut to capacity - 1 and
// terminated. A character made of two 16-bit units is never cut in half.
void CopyToField(char16_t* field, size_t capacity, std::wstring_view text);
void CopyToBuffer(wchar_t* buffer, size_t capacity, std::wstring_view text);

// A new zero-terminated 16-bit copy made with new[]; *length gets its size with
// the terminator.
char16_t* NewUtf16Text(std::wstring_view text, int* length);

}  // namespace serverdata
