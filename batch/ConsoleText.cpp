#include "batch/ConsoleText.h"

#include "shell/Utilities.h"

namespace {

const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

}  // namespace

wxString ControlCharName(wxUniChar c) {
    const uint32_t code = c.GetValue();
    if (code < 32) return wxString::Format(wxT("<%s>"), kControlNames[code]);
    if (code == 127) return wxT("<DEL>");
    return wxString(c);
}

wxString ExpandControlChars(const wxString& text) {
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) out += ControlCharName(c);
    return out;
}

wxString HexBytesText(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    wxString out;
    if (!bytes) return out;
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        if (i) out += wxT(' ');
        out += wxUniChar(digits[bytes[i] >> 4]);
        out += wxUniChar(digits[bytes[i] & 0x0F]);
    }
    return out;
}

wxString TextToHexDigits(const wxString& text) {
    wxString out;
    for (wxUniChar c : text) {
        if (!out.empty()) out += wxT(' ');
        out += wxString::Format(wxT("%02X"), static_cast<unsigned>(c.GetValue()));
    }
    return out;
}

wxString HexDigitsToText(const wxString& hex) {
    wxString out;
    const size_t n = hex.length();
    for (size_t i = 0; i < n;) {
        const wxUniChar c = hex[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (i + 1 < n && hex[i + 1] == ' ') {
            out += wxUniChar(HexPairToByte(L'0', static_cast<wchar_t>(c.GetValue())));
            i += 2;
            continue;
        }
        const wchar_t low = i + 1 < n ? static_cast<wchar_t>(hex[i + 1].GetValue()) : L'0';
        out += wxUniChar(HexPairToByte(static_cast<wchar_t>(c.GetValue()), low));
        i += 2;
    }
    return out;
}

wxString HexCommandToText(const wxString& hex) {
    std::wstring digits;
    for (wxUniChar c : hex) {
        if (c == ' ') continue;
        const bool isHex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        digits += isHex ? static_cast<wchar_t>(c.GetValue()) : L'0';
    }
    wxString out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out += wxUniChar(HexPairToByte(digits[i], digits[i + 1]));
    return out;
}

bool IsNoReplyCommand(const wxString& typed, const wxString* scntctValue, const wxString* scntcpValue) {
    if (!scntctValue || !scntcpValue) return false;
    wxString digits = typed;
    digits.Replace(wxT(" "), wxEmptyString);
    return digits.CmpNoCase(*scntctValue) == 0 || digits.CmpNoCase(*scntcpValue) == 0;
}

bool StripReplyFrame(wxString& text, std::string& bytes) {
    if (text.length() <= 8 || text[0] != wxUniChar(0x02) || text[1] != wxUniChar(0x01) ||
        text.Last() != wxUniChar(0x03))
        return false;
    text = text.Mid(7, text.length() - 8);
    if (bytes.size() > 8) bytes = bytes.substr(7, bytes.size() - 8);
    return true;
}

wxString DevicePacketText(const std::wstring& characters) {
    wxString out;
    out.reserve(characters.size());
    for (wchar_t c : characters) out += c == 0 ? wxUniChar(' ') : wxUniChar(c);
    return out;
}
