#pragma once
// Readers of reply texts that the reader's codecs share.
#include "shell/Parse.h"

#include <wx/string.h>

namespace rfidcodec {

// The value after `tag` in a parsed reply; empty when the reply has none.
inline wxString Value(const CParse& parse, const wxString& tag) {
    wxString value;
    return parse.GetString(value, tag);
}

// The decimal number of a whole text; false when it is not one.
inline bool WholeNumber(const wxString& text, long* number) { return !text.empty() && text.ToLong(number, 10); }

}  // namespace rfidcodec
