#include "Md5.h"

#include "platform/CodePage.h"
#include "platform/Md5.h"

#include <string>

wxString Md5HexOfText(const wxString& text) {
    std::string oem = platform::WideToCodePage(text.ToStdWstring(), platform::OemCodePage());
    oem.resize(oem.find('\0') == std::string::npos ? oem.size() : oem.find('\0'));
    return wxString::FromAscii(platform::Md5Hex(oem).c_str());
}
