#pragma once
// Discovery text messages are key=value pairs, each ended by ';'. A text that a
// device announced (serial number, MAC or IP address) and that holds ';' or '='
// would make the reader read other keys than those meant: a message with such a
// text is not sent.
#include "shell/LanguageXmlInfo.h"

#include <wx/string.h>

#include <initializer_list>

inline bool FitsMessageFields(std::initializer_list<wxString> texts) {
    for (const wxString& t : texts)
        if (t.find_first_of(wxT(";=")) != wxString::npos) return false;
    return true;
}

// What the user is told when a message is not sent for such a text.
inline wxString BadDeviceTextMessage() {
    return TranslateText(wxT("ID_TEXT_DEVICE_TEXT_BAD"), wxString(L"设备的序列号、MAC地址或IP地址含有字符 ; = , < 或 >, 无法发送到设备!"));
}
