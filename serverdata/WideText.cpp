#include "WideText.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace serverdata {

std::u16string ToUtf16(std::wstring_view text) { return platform::WideToUtf16(text); }

std::wstring FromUtf16(std::u16string_view text) { return platform::Utf16ToWide(text); }

std::wstring ArgText(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

std::wstring FieldText(const char16_t* field, size_t capacity) {
    if (!field) return {};
    size_t n = 0;
    while (n < capacity && field[n] != 0) ++n;
    return FromUtf16(std::u16string_view(field, n));
}

std::wstring PointerText(const char16_t* text, int length) {
    if (!text) return {};
    size_t n = 0;
    while ((length <= 0 || n < size_t(length)) && text[n] != 0) ++n;
    return FromUtf16(std::u16string_view(text, n));
}

void CopyToField(char16_t* field, size_t capacity, std::wstring_view text) {
    if (!field || capacity == 0) return;
    std::u16string units = ToUtf16(text);
    size_t n = std::min(units.size(), capacity - 1);
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    std::memcpy(field, units.data(), n * sizeof(char16_t));
    field[n] = 0;
}

void CopyToBuffer(wchar_t* buffer, size_t capacity, std::wstring_view text) {
    if (!buffer || capacity == 0) return;
    size_t n = std::min(text.size(), capacity - 1);
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

char16_t* NewUtf16Text(std::wstring_view text, int* length) {
    std::u16string units = ToUtf16(text);
    auto* out = new char16_t[units.size() + 1];
    std::memcpy(out, units.data(), units.size() * sizeof(char16_t));
    out[units.size()] = 0;
    if (length) *length = int(units.size() + 1);
    return out;
}

}  // namespace serverdata
