#pragma once
// Rules of the focus edit, the name editor and the history combo box, kept apart
// from the windows.
#include <wx/arrstr.h>
#include <wx/string.h>

// Character filter of the focus edit: an active, non-empty allowed set lets only
// its characters (and backspace) through; otherwise an active, non-empty forbidden
// set keeps its characters out.
struct CharFilter {
    wxString allowed;
    wxString forbidden;
    bool allowedOn = false;
    bool forbiddenOn = false;

    bool PassesTyped(wxChar c) const;
    wxString Filter(const wxString& text) const;
};

// Byte length of a text in the OEM code page (the name editor's limit).
size_t OemByteLength(const wxString& text);
// Whether the name editor keeps a text within its byte limit.
inline bool FitsByteLimit(const wxString& text, size_t limit) { return OemByteLength(text) <= limit; }

// The history of entered texts, newest first.
class CHistoryList {
public:
    size_t limit = 10;
    wxArrayString entries;

    // Trims the text, puts it at the top, drops an older identical entry and the
    // entries beyond the limit; returns the trimmed text.
    wxString Add(const wxString& text);
    // Index of the first entry that begins with `typed`, or -1.
    int FindPrefix(const wxString& typed) const;
};

// Completion of a typed text from the history: the entry text and the selection to
// show. `caretAtEnd` is whether the caret stood at the end of the typed text.
struct Completion {
    bool matched = false;
    wxString text;
    long selFrom = 0, selTo = 0;
};
Completion CompleteFromHistory(const CHistoryList& history, const wxString& typed, long selFrom, long selTo);

// Hex-only mode of the history combo box.
bool HexOnlyPasteAccepted(const wxString& clipboard);
// The character that reaches the edit (0 when swallowed).
wxChar HexOnlyFilterChar(wxChar c);

// Upper-case hex digits of the text's bytes in the OEM code page; a '|' byte stays
// as it is (the focus edit's hex-bytes value).
wxString OemHexOfText(const wxString& text);
