#pragma once
// The digest of a password text as zeph.ini keeps it.
#include <wx/string.h>

// Lower-case hexadecimal MD5 (RFC 1321) of the text's bytes in the OEM code page,
// up to the first zero byte. Texts of any length are digested whole, so that no
// long password shares its digest with the empty one.
wxString Md5HexOfText(const wxString& text);
