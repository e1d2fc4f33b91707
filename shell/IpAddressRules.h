#pragma once
// The rules of the dotted IPv4 field (widgets/IPAddressCtrlEx.h), without a window:
// which keys a number field takes, what a field shows of what was typed, and how
// the device's text of an address maps onto the four fields and back.
#include <wx/string.h>

#include <array>
#include <optional>

// Whether a number field takes a typed key: digits, and the keys that edit or
// move without adding a character (the dot is the field's own, see the widget).
bool AddressFieldTakesKey(int unicodeKey);

// The value a field shows for what was typed when the address is a number: its
// leading digits, at most 255; empty stays empty.
wxString ClampAddressField(const wxString& typed);

// A field's text and caret after a digit is typed into it, the selection being
// `from` to `to` (equal when nothing is selected). The digit replaces the
// selection; a field that shows only "0" has that 0 replaced wherever the caret
// stands, so that 127 typed into a field showing 0 gives 127, not 120. Nothing
// when the field has its three digits and nothing selected to replace.
struct AddressFieldTyping {
    wxString text;
    long caret = 0;
};
std::optional<AddressFieldTyping> TypeIntoAddressField(const wxString& text, long from, long to, wxUniChar digit);

// What the fields show of a device's text and what they write back. A part that
// is a number of at most 255 shows as that number; any other part (too large,
// not a number) shows as an empty field and, while the user leaves that field
// alone, is written back as the device holds it, so that editing one part never
// changes another. A missing part is written as 0 once another is edited.
class CIpv4Fields {
public:
    void Show(const wxString& value);
    const std::array<wxString, 4>& Shown() const { return m_shown; }
    bool IsRepresentable(int i) const { return m_representable[i]; }
    bool IsAddress() const;
    // The value to write for the fields as the user left them; nothing when
    // they are as shown.
    std::optional<wxString> Compose(const std::array<wxString, 4>& fields) const;

private:
    std::array<wxString, 4> m_shown;
    std::array<wxString, 4> m_original;
    std::array<bool, 4> m_representable{};
};
