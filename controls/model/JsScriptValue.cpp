#include "controls/model/JsScriptValue.h"

#include "platform/CodePage.h"
#include "platform/QxJS.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"

wxString ExtractScriptHex(const wxString& value) {
    CParse parse(value, 1);
    wxString before;
    if (parse.GetString(before, wxT("M")).empty()) return wxString();
    const int l = value.Find(wxT('L'));
    return l == wxNOT_FOUND ? wxString() : value.Mid(static_cast<size_t>(l) + 1);
}

wxString ComposeScriptValue(const wxString& hex) {
    return wxString::Format(wxT("0M%dL"), static_cast<int>(hex.length())) + hex;
}

bool ScriptTextFromHex(const wxString& hex, wxString& text) {
    const size_t n = hex.length() / 2;
    if (n == 0) return false;
    std::string bytes;
    bytes.reserve(n);
    for (size_t i = 0; i < n; ++i)
        bytes.push_back(static_cast<char>(HexPairToByte(static_cast<wchar_t>(hex[2 * i].GetValue()),
                                                        static_cast<wchar_t>(hex[2 * i + 1].GetValue()))));
    text = wxString(platform::Utf8ToWide(bytes));
    return true;
}

ScriptCheck CheckScriptText(const wxString& text, wxString& value) {
    if (text.empty()) {
        value = ComposeScriptValue(wxString());
        return ScriptCheck::Accepted;
    }
    const std::string bytes = platform::WideToUtf8(text.ToStdWstring());
    if (Qx_JSOK(bytes.data(), static_cast<int>(bytes.size())) != 1) return ScriptCheck::Rejected;
    value = ComposeScriptValue(
        BytesToHexText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false));
    return ScriptCheck::Accepted;
}

void RegisterScriptFunctions(const std::vector<std::wstring>& names) {
    Qx_JSUnRegistrationAll();
    for (const std::wstring& name : names) {
        const std::string oem = platform::WideToCodePage(name, platform::OemCodePage());
        if (oem.size() + 1 > 128) continue;
        char buffer[128] = {};
        oem.copy(buffer, oem.size());
        Qx_JSRegistrationFunction(buffer);
    }
}

namespace {

wxString UnifyLineEnds(wxString text) {
    text.Replace(wxT("\r\n"), wxT("\n"));
    return text;
}

}  // namespace

wxString DecodeScriptFile(const std::string& bytes, int ansiCodePage) {
    const bool le = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                    static_cast<unsigned char>(bytes[1]) == 0xFE;
    const bool be = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
                    static_cast<unsigned char>(bytes[1]) == 0xFF;
    if (le || be) {
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b)));
        }
        wxString text = UnifyLineEnds(wxString(platform::Utf16ToWide(units)));
        if (!text.empty() && !text.EndsWith(wxT("\n"))) text += wxT("\n");
        return text;
    }
    bool high = false;
    for (char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
    if (high && platform::IsValidUtf8(bytes)) return UnifyLineEnds(wxString(platform::Utf8ToWide(bytes)));
    return UnifyLineEnds(wxString(platform::CodePageToWide(bytes, ansiCodePage)));
}

std::string EncodeScriptForExport(const wxString& text, int oemCodePage, bool& lossy) {
    std::wstring plain = text.ToStdWstring();
    for (wchar_t& c : plain)
        if (c == 0x00A0) c = L' ';
    lossy = false;
    return platform::WideToCodePage(plain, oemCodePage, &lossy);
}
