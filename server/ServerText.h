#pragma once
// Texts between the server records (UTF-16) and the windows (wxString).
#include <wx/string.h>

#include <string>

inline wxString WxText(const std::u16string& text) {
    std::wstring wide;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        wide += wchar_t(c);
    }
    return wxString(wide);
}

inline std::u16string U16Text(const wxString& text) {
    std::u16string out;
    for (wchar_t wc : text.ToStdWstring()) {
        auto c = char32_t(wc);
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}
