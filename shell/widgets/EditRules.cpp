/*
 * Works out what text an edit may take and what it becomes, on strings alone: callers pass in the
 * text and selection and apply the result to their window. Filters compare whole characters, while
 * the byte limit and the hex digits both rest on the conversion to the OEM code page.
 */
#include "shell/widgets/EditRules.h"

#include "platform/CodePage.h"

bool CharFilter::PassesTyped(wxChar c) const {
    // A set that is on but empty counts as off; otherwise an empty allowed set would block each
    // key. Once the allowed set decides, the forbidden one is not consulted.
    if (allowedOn && !allowed.empty()) return c == '\b' || allowed.Find(c) != wxNOT_FOUND;
    if (forbiddenOn && !forbidden.empty()) return forbidden.Find(c) == wxNOT_FOUND;
    return true;
}

wxString CharFilter::Filter(const wxString& text) const {
    wxString out;
    for (wxChar c : text) {
        // Same precedence as PassesTyped, but without the exception for backspace, which is an
        // editing key and not part of a text.
        if (allowedOn && !allowed.empty()) {
            if (allowed.Find(c) != wxNOT_FOUND) out += c;
        } else if (forbiddenOn && !forbidden.empty()) {
            if (forbidden.Find(c) == wxNOT_FOUND) out += c;
        } else {
            out += c;
        }
    }
    return out;
}

size_t OemByteLength(const wxString& text) {
    return platform::WideToCodePage(text.ToStdWstring(), platform::OemCodePage()).size();
}

wxString CHistoryList::Add(const wxString& textIn) {
    wxString text = textIn;
    text.Trim(true).Trim(false);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text) {
            // Removing the older entry before the insertion keeps a full list from losing its last
            // entry when a known text is entered again.
            entries.RemoveAt(i);
            break;
        }
    entries.Insert(text, 0);
    while (entries.size() > limit) entries.RemoveAt(entries.size() - 1);
    return text;
}

int CHistoryList::FindPrefix(const wxString& typed) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].StartsWith(typed)) return static_cast<int>(i);
    return -1;
}

Completion CompleteFromHistory(const CHistoryList& history, const wxString& typed, long selFrom, long selTo) {
    Completion c;
    c.text = typed;
    c.selFrom = selFrom;
    c.selTo = selTo;
    // Each entry begins with the empty text, so without this an emptied edit would be filled with
    // the newest entry.
    if (typed.empty()) return c;
    int i = history.FindPrefix(typed);
    if (i < 0) return c;
    c.matched = true;
    c.text = history.entries[i];
    bool caretAtEnd = selTo == static_cast<long>(typed.length());
    // Selects the part that was added, so that the next typed character replaces it: "ab"
    // completed to "abcd" selects 2 to 4. With the caret elsewhere the caller's selection stays.
    if (caretAtEnd) {
        c.selFrom = static_cast<long>(typed.length());
        c.selTo = static_cast<long>(c.text.length());
    }
    return c;
}

bool HexOnlyPasteAccepted(const wxString& clipboard) {
    for (wxChar c : clipboard) {
        bool ok = c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!ok) return false;
    }
    return true;
}

wxChar HexOnlyFilterChar(wxChar c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '\b' || c == ' ') return c;
    if (c >= 'a' && c <= 'f') return static_cast<wxChar>(c - 'a' + 'A');
    return 0;
}

wxString OemHexOfText(const wxString& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string bytes = platform::WideToCodePage(text.ToStdWstring(), platform::OemCodePage());
    wxString out;
    // The bytes must be unsigned: a negative one would index outside the digits. "A" is 0x41 and
    // gives "41".
    for (unsigned char b : bytes) {
        if (b == '|') {
            out += '|';
            continue;
        }
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}
