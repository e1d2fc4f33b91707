#pragma once
// Entry of a value as hexadecimal digits, two per byte, with an optional byte range,
// byte limit and a buddy window that shows the bytes as characters.
#include "shell/widgets/HexEditRules.h"
#include "shell/widgets/SettingLink.h"

#include <wx/textctrl.h>

class CHexEdit : public wxTextCtrl {
public:
    CHexEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);

    void SetHexText(const wxString& text);
    bool SetCompareValues(const wxString& minimum, const wxString& maximum);
    void SetByteLimit(int bytes) { m_range.byteLimit = bytes; }
    // Checks typed input against the byte limit even without a byte range.
    void EnableRangeCheck() { m_range.active = true; }
    void BindItem(ISettingLink* item) { m_item = item; }
    void SetBuddy(wxWindow* buddy) { m_buddy = buddy; }
    const HexRange& Range() const { return m_range; }

    // Input as the window receives it (also driven by tests).
    void TypeChar(wxChar c);
    // Ctrl+V with a clipboard text; false when refused (a message was shown).
    bool PasteText(const wxString& clipboard);
    void Commit();

private:
    void RefreshBuddy(bool onUpdate);
    bool OnKeyDown(wxKeyEvent& e);
    HexRange m_range;
    ISettingLink* m_item = nullptr;
    wxWindow* m_buddy = nullptr;
};
