#pragma once
// The rules of the hexadecimal edit: byte checks of typed digits, the paste check,
// the commit that completes and bounds the pairs, and the header rule of the
// scan-content commands. Plain functions over the text and its selection.
#include <wx/string.h>

struct HexRange {
    wxString minimum;         // two hex digits, upper case
    wxString maximum;
    bool active = false;      // set once minimum and maximum differ
    int byteLimit = 0;        // 0: no limit

    // Stores both bounds upper-cased and trimmed; returns whether they are equal.
    bool SetCompareValues(const wxString& min, const wxString& max);
    // Whether a candidate text passes the byte checks.
    bool Accepts(const wxString& candidate) const;
    // The check of one character inserted over the selection [from, to).
    bool AcceptsInsert(const wxString& text, long from, long to, wxChar c) const;
};

// "%X%X" of the low byte of a character: 'A' gives "41".
wxString HexDigitsOfChar(wxChar c);

struct HexTypeResult {
    enum Action { Swallow, PassThrough, Insert, Replace } action = Swallow;
    wxChar insert = 0;      // Insert: this character goes to the edit (upper-cased)
    wxString text;          // Replace: the whole new text
    long caret = 0;         // Replace: caret after it
};

// A character typed into the edit (text, selection [from, to)).
HexTypeResult HexTypeChar(const wxString& text, long from, long to, wxChar c, bool hexInputMode,
                          const HexRange& range);

// Whether the pasted text `p` (spaces already removed) may replace the edit's text.
bool HexPasteAccepted(const wxString& current, long from, long to, const wxString& p);
// The clipboard text with every space removed.
wxString HexPasteText(const wxString& clipboard);

// Backspace or Delete swallowed for the commands whose value starts with spaces.
bool HexDeleteSwallowed(const wxString& command, const wxString& text, long from, long to);
// Backspace right after the 0 of a "0x" prefix.
bool HexBackspaceSwallowed(const wxString& text, long to);
// Ctrl+X of the '0' of a "0x" prefix.
bool HexCutSwallowed(const wxString& text, long from, long to);

// The committed text: pairs bounded, a final single digit completed.
wxString HexCommitText(const wxString& text, const HexRange& range);
// The header rule of SCNTCT/SCNTCP: false when the value may not be written.
bool HexHeaderAllowed(const wxString& command, const wxString& value);

// The characters whose codes the pairs of hex digits give (the buddy window's text).
wxString HexBuddyText(const wxString& text, bool padOdd);
