#pragma once
// Texts of byte strings kept as hexadecimal: the characters of an EDITTOHEX value,
// a keyboard key appended to the hex-input dialog's text, and the text the dialog
// hands back.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>

// The characters of a hexadecimal value whose parts are joined by "|": each pair of
// digits (0-9, then letters as 10-35, anything else and a missing digit as 0) gives
// the character of code (first x 16 + second) mod 256; the parts stay joined by "|"
// (an empty first part leaves no separator).
wxString HexTextToCharacters(const wxString& value);

// The text after a key: its two upper-case digits appended, cut to 2 x maxBytes
// digits when a maximum is set (maxBytes > 0).
wxString AppendKeyToHexText(const wxString& text, std::uint8_t code, int maxBytes);

// What the dialog returns: upper case; with a byte range (minimum and maximum
// differ) every pair outside it becomes the minimum and a final single digit is
// completed or replaced as the hex edit does; without one a final single digit
// gets a leading 0; then cut to 2 x maxBytes digits when a maximum is set.
wxString HexInputResult(const wxString& text, const wxString& minimum, const wxString& maximum, int maxBytes);

// Where the hex-input dialog's windows stand in its client area, in pixels.
struct HexInputPlaces {
    wxSize client;
    wxRect edit, view, keyboard, ok, cancel;
};

// The places laid out for the dialog, fitted into `room`, the largest client area
// the screen leaves a window (a side of 0 sets no limit): what the screen lacks
// across comes off the edits' and the keyboard's width, what it lacks down off the
// keyboard's height (its keys shrink with it), and the buttons keep their place at
// the bottom right, so that a small screen still shows the whole dialog with its
// buttons.
HexInputPlaces FitHexInput(const HexInputPlaces& designed, const wxSize& room);
