#include "Md5.h"

#include "platform/Md5.h"
#include "platform/TextConversions.h"

#include <cstring>
#include <string_view>

wxString Md5HexOfText(const wxString& text) {
    char buffer[kMd5TextLimit] = {};
    int size = static_cast<int>(sizeof(buffer));
    std::wstring wide = text.ToStdWstring();
    if (!platform::WideToOem(wide.c_str(), buffer, size)) std::memset(buffer, 0, sizeof(buffer));
    return wxString::FromAscii(platform::Md5Hex(std::string_view(buffer, strnlen(buffer, sizeof(buffer)))).c_str());
}
