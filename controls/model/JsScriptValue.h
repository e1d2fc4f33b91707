#pragma once
// The device script value and what the script editor does with text and files,
// without windows. The value is "0M" + the number of hex digits + "L" + the
// script's UTF-8 bytes as upper-case hex.
#include <wx/string.h>

#include <string>
#include <vector>

// The hex script part of a value: what follows the first "L", and only when the
// value has a non-empty text before an "M"; else empty.
wxString ExtractScriptHex(const wxString& value);
// "0M" + the text's length + "L" + the text.
wxString ComposeScriptValue(const wxString& hex);

// The script of a hex part: pairs of digits as UTF-8 bytes (an odd last digit is
// dropped). False when it holds no byte.
bool ScriptTextFromHex(const wxString& hex, wxString& text);

// The check of an editor text. An empty text is the empty script without a check.
enum class ScriptCheck { Accepted, Rejected };
ScriptCheck CheckScriptText(const wxString& text, wxString& value);

// Registers the device's script functions with the checker (the old ones are
// forgotten first); names longer than 127 bytes in the OEM code page are left out.
void RegisterScriptFunctions(const std::vector<std::wstring>& names);

// The text of an imported script file: UTF-16 with a byte-order mark (FF FE
// little-endian, FE FF big-endian), UTF-8 when the bytes are valid UTF-8 and not
// plain ASCII, else the ANSI code page. Line ends become "\n"; a UTF-16 file's
// last line gets one when it has none.
wxString DecodeScriptFile(const std::string& bytes, int ansiCodePage);
// The bytes of an exported script: non-breaking spaces as spaces, in the OEM
// code page. `lossy` tells whether a character had no form in it.
std::string EncodeScriptForExport(const wxString& text, int oemCodePage, bool& lossy);
