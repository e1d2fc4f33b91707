#pragma once
// The rules of the program's own message box: button labels by style, the
// countdown on one button, the result of Enter, and the sizes. No window here.
#include <wx/gdicmn.h>
#include <wx/string.h>

class CMsgBoxModel {
public:
    // Button styles (the system message box's values).
    enum : int { kStyleOk = 0, kStyleOkCancel = 1, kStyleYesNo = 4 };

    int style = kStyleOk;
    int countingButton = 1;  // 1 first button, 2 second
    int countdown = 0;       // seconds; 0 none
    wxString text;
    wxString caption;

    // Labels by style (looked up in the text table). False for a style outside 0,
    // 1 and 4: the box then ends at once with Cancel.
    bool Prepare();
    int ButtonCount() const { return m_buttons; }
    const wxString& FirstLabel() const { return m_first; }
    const wxString& SecondLabel() const { return m_second; }
    bool HasCountdown() const { return countdown != 0; }

    // One second of the countdown: true when the box ends now (with OK); else the
    // count goes down and the counting button's label changes.
    bool Tick();
    // Enter: Cancel while the second button has the focus, else OK.
    static int ResultOfEnter(bool focusOnSecond);

private:
    wxString m_first;
    wxString m_second{wxT("取消")};  // the template's label until a style sets one
    int m_buttons = 1;
};

// Pixel sizes of the box from the measured text and labels.
struct MsgBoxGeometry {
    wxSize dialog;
    wxRect text;
    wxRect first;
    wxRect second;
};
// `leastWidth`: the width the box's title needs to show whole.
MsgBoxGeometry LayoutMsgBox(const wxSize& textExtent, const wxSize& firstLabel, const wxSize& secondLabel,
                            int buttonCount, int borderHeight, int captionHeight, int leastWidth = 0);
