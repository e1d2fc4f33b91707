#pragma once
// A keyboard layout whose digits and dot need Shift, as on some European layouts:
// while the object lives, the keys of 0 to 9 and of '.' give another character
// unshifted and the digit or the dot with Shift, on the test's X display. Input
// sent through the X server afterwards (wxUIActionSimulator made after this
// object) is typed as on such a keyboard.
#include <cstdint>
#include <vector>

class CShiftedDigitsLayout {
public:
    CShiftedDigitsLayout();
    ~CShiftedDigitsLayout();
    CShiftedDigitsLayout(const CShiftedDigitsLayout&) = delete;
    CShiftedDigitsLayout& operator=(const CShiftedDigitsLayout&) = delete;
    bool Ok() const { return m_ok; }

private:
    struct SavedKey {
        int keycode = 0;
        int perKeycode = 0;
        std::vector<unsigned long> keysyms;
    };
    void* m_display = nullptr;
    std::vector<SavedKey> m_saved;
    bool m_ok = false;
};
