#pragma once
// The digest of a password text as zeph.ini keeps it.
#include <wx/string.h>

#include <cstddef>

// Texts whose OEM form with its terminator needs more than this many bytes are
// not digested (their digest is that of the empty text); the password dialogs
// refuse such passwords before they get here.
constexpr size_t kMd5TextLimit = 1024;

// Lower-case hexadecimal MD5 (RFC 1321) of the text's bytes in the OEM code page,
// up to the first zero byte.
wxString Md5HexOfText(const wxString& text);
