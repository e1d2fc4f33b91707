#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

int ParseCodePageEnv() {
    const char* env = std::getenv("VENDRIX_CODEPAGE");
    if (env && *env) {
        int cp = std::atoi(env);
        if (cp > 0) return cp;
    }
    return 936;
}

const char* IconvName(int codePage) {
    switch (codePage) {
    case 936: return "CP936";
    case 932: return "CP932";
    case 949: return "CP949";
    case 950: return "CP950";
    case 437: return "CP437";
    case 850: return "CP850";
    case 866: return "CP866";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 874: return "CP874";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    case kCodePageUtf8: return "UTF-8";
    default: return "CP1252";
    }
}

// iconv descriptors are not thread-safe; each conversion opens its own. The cost
// is small next to the device and file work around every call.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

}  // namespace

int AnsiCodePage() {
    static const int cp = ParseCodePageEnv();
    return cp;
}

int OemCodePage() {
    switch (AnsiCodePage()) {
    case 1252: case 1250: case 1254: case 1257: case 1258: case 28591: return 437;
    case 1251: return 866;
    default: return AnsiCodePage();
    }
}

std::wstring CodePageToWide(std::string_view bytes, int codePage) {
    std::wstring out;
    if (bytes.empty()) return out;
    Iconv cv("WCHAR_T", IconvName(codePage));
    if (!cv.ok()) return out;
    out.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    wchar_t buf[256];
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof(buf);
        size_t r = iconv(cv.get(), &in, &inLeft, &outp, &outLeft);
        out.append(buf, (sizeof(buf) - outLeft) / sizeof(wchar_t));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // Invalid or truncated sequence: one replacement character, skip one byte.
            out.push_back(L'\xFFFD');
            ++in;
            --inLeft;
            iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

namespace {

// Shared by the strict and the lossy form: returns false at the first character
// without a form when `substitute` is false.
bool Encode(std::wstring_view text, int codePage, bool substitute, std::string& out, bool& lossy) {
    out.clear();
    lossy = false;
    if (text.empty()) return true;
    Iconv cv(IconvName(codePage), "WCHAR_T");
    if (!cv.ok()) return false;
    out.reserve(text.size() * 2);
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data()));
    size_t inLeft = text.size() * sizeof(wchar_t);
    char buf[512];
    while (inLeft > 0) {
        char* outp = buf;
        size_t outLeft = sizeof(buf);
        size_t r = iconv(cv.get(), &in, &inLeft, &outp, &outLeft);
        out.append(buf, sizeof(buf) - outLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            lossy = true;
            if (!substitute) return false;
            out.push_back('?');
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
            iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Flush any shift state.
    char* outp = buf;
    size_t outLeft = sizeof(buf);
    iconv(cv.get(), nullptr, nullptr, &outp, &outLeft);
    out.append(buf, sizeof(buf) - outLeft);
    return true;
}

}  // namespace

std::optional<std::string> WideToCodePageStrict(std::wstring_view text, int codePage) {
    std::string out;
    bool lossy = false;
    if (!Encode(text, codePage, false, out, lossy)) return std::nullopt;
    return out;
}

std::string WideToCodePage(std::wstring_view text, int codePage, bool* lossy) {
    std::string out;
    bool l = false;
    Encode(text, codePage, true, out, l);
    if (lossy) *lossy = l;
    return out;
}

std::wstring Utf8ToWide(std::string_view bytes) { return CodePageToWide(bytes, kCodePageUtf8); }

std::string WideToUtf8(std::wstring_view text) { return WideToCodePage(text, kCodePageUtf8); }

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len;
        unsigned cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view bytes) { return WideToUtf16(Utf8ToWide(bytes)); }

std::string Utf16ToUtf8(std::u16string_view text) { return WideToUtf8(Utf16ToWide(text)); }

}  // namespace platform
