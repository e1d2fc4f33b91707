/*
 * Runs an in-place edit that decides itself which keys and characters reach the toolkit. A key
 * press goes to EndKey first; what that does not take is skipped on, so that the character event
 * can follow and reach TypeChar. Each ending passes through End, which records the key and hands
 * the focus to the parent.
 */
#include "shell/widgets/CnLimitEditName.h"

#include "shell/widgets/EditRules.h"
#include "shell/widgets/SkinEnv.h"

CCnLimitEditName::CCnLimitEditName(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                                   const wxSize& size)
    : wxTextCtrl(parent, id, text, pos, size, wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxWANTS_CHARS) {
    SetFont(skin::DefaultFont());
    m_restore = text;
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.AltDown()) return;  // system characters are swallowed
        if (e.ControlDown() && e.GetKeyCode() == 'V') return;  // pasting is disabled
        if (!EndKey(e.GetKeyCode(), e.ControlDown())) e.Skip();
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        int code = e.GetUnicodeKey();
        // Control codes such as Backspace (8) stay with the toolkit's own editing, which can only
        // shorten the text or move in it.
        if (code == WXK_NONE || code < 32) {
            e.Skip();
            return;
        }
        TypeChar(static_cast<wxChar>(code));
    });
    // Not skipping the event consumes it, so a paste that comes by another way than Ctrl+V inserts
    // nothing either.
    Bind(wxEVT_TEXT_PASTE, [](wxClipboardTextEvent&) {});
    Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
}

void CCnLimitEditName::End(int key) {
    m_endKey = key;
    if (GetParent()) GetParent()->SetFocus();
}

bool CCnLimitEditName::EndKey(int k, bool ctrl) {
    if (k == WXK_ESCAPE) {
        ChangeValue(m_restore);
        End(k);
        return true;
    }
    if (k == WXK_TAB || k == WXK_RETURN || k == WXK_NUMPAD_ENTER) {
        End(k);
        return true;
    }
    bool paging = k == WXK_PAGEUP || k == WXK_PAGEDOWN || k == WXK_LEFT || k == WXK_RIGHT || k == WXK_UP ||
                  k == WXK_DOWN;
    if (paging && ctrl) {
        End(k);
        return true;
    }
    return false;
}

bool CCnLimitEditName::TypeChar(wxChar c) {
    wxString before = GetValue();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // The result is built before it is shown, so that the limit is tested on the whole text:
    // "abcd" with "bc" selected and an "x" typed gives "axd".
    wxString after = before.Left(from) + wxString(c) + before.Mid(to);
    if (!FitsByteLimit(after, m_limit)) {
        ChangeValue(before);
        End(0);
        return false;
    }
    ChangeValue(after);
    SetInsertionPoint(from + 1);
    return true;
}
