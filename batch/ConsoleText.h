#pragma once
// The command console's text rules without a window: control characters shown by
// their ASCII names, bytes as hexadecimal text, the hex-send box's rewrites, the
// commands that the device answers with nothing, and the reply frame as shown.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// "<NUL>" … "<US>" for 0 to 31, "<DEL>" for 127, else the character itself.
wxString ControlCharName(wxUniChar c);
// The text with every control character replaced by its name.
wxString ExpandControlChars(const wxString& text);
// Two upper-case digits a byte, bytes separated by one space.
wxString HexBytesText(const uint8_t* bytes, size_t count);
inline wxString HexBytesText(const std::string& bytes) {
    return HexBytesText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Hex send switched on: each character as "%02X" of its code, single spaces between.
wxString TextToHexDigits(const wxString& text);
// Hex send switched off: spaces are skipped, a digit followed by a space is a
// one-digit value, otherwise two characters form one value (a lone last digit is
// the high digit); each value becomes one character.
wxString HexDigitsToText(const wxString& hex);
// A hexadecimal command as it is sent: spaces removed, each pair one character
// (a non-digit counts 0), a last single digit dropped.
wxString HexCommandToText(const wxString& hex);

// With hex send, the typed digits that equal the current value of SCNTCT or SCNTCP
// (spaces and letter case ignored) get no reply; both items must exist. A null
// pointer stands for a missing item.
bool IsNoReplyCommand(const wxString& typed, const wxString* scntctValue, const wxString* scntcpValue);

// A reply frame as shown without expansion: a text longer than 8 characters that
// begins with STX SOH and ends with ETX loses its first 7 characters and the ETX,
// and its bytes likewise. False when the reply is shown as it came.
bool StripReplyFrame(wxString& text, std::string& bytes);

// An unasked packet's characters as shown: NUL as a space, nothing else named.
wxString DevicePacketText(const std::wstring& characters);
