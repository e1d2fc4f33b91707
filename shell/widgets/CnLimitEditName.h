#pragma once
// In-place name editor: ends on Enter, Tab, Esc (which restores the text) or Ctrl
// with a paging or arrow key, and keeps its text within a byte limit.
#include <wx/textctrl.h>

class CCnLimitEditName : public wxTextCtrl {
public:
    CCnLimitEditName(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    void SetRestoreText(const wxString& text) { m_restore = text; }
    void SetByteLimit(size_t bytes) { m_limit = bytes; }
    // The key that ended the edit (0 while editing).
    int GetEndKey() const { return m_endKey; }

    // A key that may end the edit: true when it did.
    bool EndKey(int keyCode, bool ctrl);
    // A typed character: false when it would pass the byte limit (the edit ends).
    bool TypeChar(wxChar c);

private:
    void End(int key);
    wxString m_restore;
    int m_endKey = 0;
    size_t m_limit = 32;
};
