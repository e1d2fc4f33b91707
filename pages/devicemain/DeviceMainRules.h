#pragma once
// The configuration window's decisions that need no display: which question a
// save to the device asks first and what OK then requests, the device tile's
// text, where a pop-up goes near the cursor and where the strip buttons stand.
#include <wx/string.h>

#include <vector>

// What the command object and the page report before a save to the device.
struct SaveCheckInput {
    bool interfaceChanged = false;  // the interface setting was changed
    bool serialChanged = false;     // a serial parameter was changed on a serial link
    bool hasInterfItem = false;     // the page has an INTERF item
    wxString interfValue;           // its current value
    bool kbwporChanged = false;     // the KBWPOR item exists and was changed
    bool network = false;
    bool bocusbChanged = false;     // the BOCUSB item exists and was changed
};

// The question (none when `key` is empty: the save is requested at once) and
// what an OK answer sets besides the save request.
struct SavePrompt {
    wxString key, text;
    bool interfaceChanged = false;
    bool returnHome = false;
    bool Asks() const { return !key.empty(); }
};
SavePrompt SavePromptFor(const SaveCheckInput& in);

enum class TileKind { Network, Serial, Usb, Offline };
// The device tile's text; the labels are the translated "Serial Number" and port texts.
wxString DeviceTileText(TileKind kind, const wxString& name, const wxString& serialLabel, const wxString& serial,
                        const wxString& portLabel, int port, const wxString& ip);

// The top-left corner of a pop-up of `size` put at `cursor` inside a client area
// of `client`: pulled left (up) so that its right (bottom) edge lies 20 pixels
// inside when it would pass the client's width (height).
struct PopupPlace {
    int x = 0, y = 0;
};
PopupPlace PlaceNearCursorAt(int cursorX, int cursorY, int width, int height, int clientWidth, int clientHeight);

struct StripButtonPlace {
    int x = 0, width = 0;
    bool operator==(const StripButtonPlace&) const = default;
};
// The first strip: each button as wide as its text or `minWidth`, whichever is
// larger, plus `gap`; the first at x = 24, each next one a separator after the
// previous one; the button at `saveIndex` (-1: none) two separators after.
std::vector<StripButtonPlace> FirstStripPlaces(const std::vector<int>& textWidths, int minWidth, int gap, int separator,
                                               int saveIndex);
// The second strip: the print button from 0 to its text + 2 gaps + 24, each next
// one a gap after the previous and as wide as its text + 2 gaps. `stripWidth` is
// the last right edge + one gap (0 without buttons).
std::vector<StripButtonPlace> SecondStripPlaces(const std::vector<int>& textWidths, int gap, int& stripWidth);
