#pragma once
// The rules of the two on-screen keyboards, without windows: the 256 entries of
// the character keyboard with their names and labels, its key sizes and hit test,
// and the keypad of US and European key positions read from its XML files, with
// the modifier keys and the hit test in window coordinates.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <map>

// Message numbers the keyboards send to their parent (first parameter 0).
enum : int {
    WM_ASCII_KEY = 1325,   // second parameter: the clicked key's AsciiKeyEntry
    WM_KEYPAD_KEY = 1326,  // second parameter: the clicked KeypadKey, or 0
};

// ---- character keyboard

struct AsciiKeyEntry {
    std::uint8_t code = 0;
    wxString name;   // short name of a control character, empty for a printable one
    wxString label;  // how the key stands in entered text
};

constexpr int kKeyTabStrip = 40;   // height of the tab strip above the keys
constexpr int kAsciiPageKeys = 128;

// The entry of code 0 to 255 (one table, built once and shared).
const AsciiKeyEntry& AsciiKeyOf(int code);
// Its label: "[ CR]", "A", "[ DEL]", "[0xc1]".
wxString AsciiKeyLabel(int code);
// label -> code for all 256 keys (the map is emptied first).
void FillAsciiLabelMap(std::map<wxString, int>& map);

// 16 columns and 8 rows with 2-pixel gaps below the tab strip.
wxSize AsciiKeySize(const wxSize& client);
// The key rectangle of index 0..127.
wxRect AsciiKeyRect(int index, const wxSize& keySize);
// The index of the key under a point below the tab strip (it may lie outside 0..127).
int AsciiKeyIndexAt(const wxPoint& at, const wxSize& keySize);
// The two page tabs of the character keyboard and of the keypad.
wxRect AsciiTabRect(int page);
wxRect KeypadTabRect(int page);

// ---- keypad

struct KeypadKey {
    int left = 0, top = 0, right = 0, bottom = 0;  // layout units, top and bottom below the tab strip
    int keyValue = 0;
    wxString keyText;     // "%02X" of the value's low byte
    wxString bottomText;  // free text of the file
    wxString codeText;    // what the parent reads: the modifier byte and the key text after a click
};

constexpr int kUsKeyCount = 104;
constexpr int kEuropeanKeyCount = 105;

// The modifier bit of a key's code text (left and right Shift, Alt and Ctrl), 0 for other keys.
int KeypadModifierBit(const wxString& codeText);

class CKeypadModel {
public:
    // Reads one file into `keys`; `count` is the most keys to read on entry and the
    // keys read on return. True when the root element is KeyPadData.
    bool LoadKeypad(const wxString& path, KeypadKey* keys, int& count);
    // Both pages from the keypad folder (keypad_us.xml, keypad_European.xml).
    void LoadKeypads(const wxString& folder);

    // The key's rectangle in a window of the given client size (the layout stretched over it).
    wxRect ScreenRect(const KeypadKey& key, const wxSize& client) const;
    // The first key of the current page under the point, applying the modifiers:
    // a modifier sets its bit (returned on the US page only); another key takes
    // the pending modifier byte into its code text, which clears it.
    KeypadKey* HitTestKey(const wxPoint& at, const wxSize& client);

    // What a button press does: changes page on the other page's tab, or hits a key.
    struct Press {
        bool pageChanged = false;
        bool send = false;              // a message to the parent
        KeypadKey* key = nullptr;       // pressed key (also the message's key unless zeroed)
        KeypadKey* sent = nullptr;      // what the message carries (null: 0)
    };
    Press PressAt(const wxPoint& at, const wxSize& client);

    // code text -> key value for every key of both pages (the map is emptied first).
    void FillLabelMap(std::map<wxString, int>& map) const;

    int Page() const { return m_page; }
    void SetPage(int page) { m_page = page == 1 ? 1 : 0; }
    int KeyCount(int page) const { return m_count[page == 1 ? 1 : 0]; }
    KeypadKey* Keys(int page) { return page == 1 ? m_european : m_us; }
    const KeypadKey* Keys(int page) const { return page == 1 ? m_european : m_us; }
    int LayoutWidth() const { return m_layoutWidth; }
    int LayoutHeight() const { return m_layoutHeight; }
    std::uint8_t PendingModifiers() const { return m_modifiers; }

private:
    int m_layoutWidth = 0, m_layoutHeight = 0;
    int m_page = 0;
    KeypadKey m_us[kUsKeyCount];
    KeypadKey m_european[kEuropeanKeyCount];
    int m_count[2] = {0, 0};
    std::uint8_t m_modifiers = 0;
};
