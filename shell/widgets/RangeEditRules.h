#pragma once
// The rules of the range edit, kept apart from the window so that they can be
// driven without a display: a text with its caret, the range, the stored value and
// the optional setting item with its LinkMax/LinkMin partner.
#include "shell/widgets/SettingLink.h"

#include <wx/string.h>

#include <functional>

// The number a text shows: leading decimal digits, 0 when there are none; very
// long texts saturate instead of overflowing.
long long RangeTextNumber(const wxString& text);

class CRangeEditModel {
public:
    // What the window shows after an operation.
    wxString text;
    long caret = 0;              // insertion point (selection start)
    long selectionEnd = 0;       // selection end (== caret when nothing is selected)

    int maximum = 65535;
    int minimum = 0;
    int stored = 0;
    bool busy = false;

    ISettingLink* item = nullptr;

    // Outside effects, set by the window (tests record them).
    std::function<void(const wxString&)> showMessage;   // message box
    std::function<void(long long)> sliderFollows;       // linked slider takes this number
    std::function<void()> takeFocus;                    // the edit takes the focus

    void SetRange(int min, int max);
    int GetValue() const;

    // The value check; with `withMessage` it tells the user why a value is refused.
    bool Check(const wxString& candidate, bool withMessage);

    // A typed character (digits, backspace; '.' and everything else refused).
    void TypeChar(wxChar c);
    // The text changed (leading zeros, texts without a significant digit).
    void TextUpdated();
    // Focus lost or Enter.
    void Commit();
    bool StepValue(int delta);

    // The partner item named by LinkMax/LinkMin, looked up once.
    ISettingLink* Partner();

private:
    void ShowStored(bool selectAll);
    void Reject();
    bool m_partnerLooked = false;
    ISettingLink* m_partner = nullptr;
};
