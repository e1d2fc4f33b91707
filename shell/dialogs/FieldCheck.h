#pragma once
// The outcome of checking a dialog's fields: on failure the message to show (text
// key and default text) and the edit that gets the focus.
#include <wx/string.h>

struct FieldCheck {
    wxString messageKey;
    wxString messageDefault;
    int focusId = 0;

    void SetFailure(const wxChar* key, const wxChar* text, int focus) {
        messageKey = key;
        messageDefault = text;
        focusId = focus;
    }
};
