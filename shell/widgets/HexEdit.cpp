#include "shell/widgets/HexEdit.h"

#include "shell/UiServices.h"
#include "shell/widgets/SkinEnv.h"

#include "shell/widgets/WidgetSupport.h"

CHexEdit::CHexEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, id, wxString(), pos, size, wxTE_PROCESS_ENTER) {
    SetFont(skin::DefaultFont());
    SetBackgroundColour(wxColour(219, 247, 220));
    // No context menu: a right click does nothing.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_RIGHT_UP, [](wxMouseEvent&) {});
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        RefreshBuddy(true);
        e.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        if (!IsBeingDeleted() && m_item) m_item->SetHot();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        if (IsBeingDeleted()) return e.Skip();
        Commit();
        e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!OnKeyDown(e)) e.Skip();
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        int code = e.GetUnicodeKey();
        if (code == WXK_NONE || code == WXK_TAB || code == WXK_RETURN || code == WXK_ESCAPE || code == WXK_DELETE ||
            (e.ControlDown() && code < 32 && code != WXK_BACK)) {
            e.Skip();
            return;
        }
        long from = 0, to = 0;
        GetSelection(&from, &to);
        HexTypeResult r = HexTypeChar(GetValue(), from, to, static_cast<wxChar>(code), skin::HexInputMode(), m_range);
        if (r.action == HexTypeResult::PassThrough) e.Skip();
        else if (r.action == HexTypeResult::Insert) Replace(from, to, wxString(r.insert));
        else if (r.action == HexTypeResult::Replace) SetHexText(r.text);
    });
}

void CHexEdit::SetHexText(const wxString& text) {
    ChangeValue(text.Upper());
    SetInsertionPointEnd();
    RefreshBuddy(false);
}

bool CHexEdit::SetCompareValues(const wxString& minimum, const wxString& maximum) {
    return m_range.SetCompareValues(minimum, maximum);
}

void CHexEdit::RefreshBuddy(bool onUpdate) {
    if (!m_buddy) return;
    bool pad = !onUpdate || m_range.byteLimit > 0;
    const wxString text = HexBuddyText(GetValue(), pad);
    // A text window shows its value, not its label.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(m_buddy)) edit->ChangeValue(text);
    else m_buddy->SetLabel(text);
}

void CHexEdit::TypeChar(wxChar c) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    HexTypeResult r = HexTypeChar(GetValue(), from, to, c, skin::HexInputMode(), m_range);
    if (r.action == HexTypeResult::Insert) Replace(from, to, wxString(r.insert));
    else if (r.action == HexTypeResult::Replace) SetHexText(r.text);
    else if (r.action == HexTypeResult::PassThrough && c == '\b') {
        if (from == to && from > 0) --from;
        Remove(from, to);
    }
}

bool CHexEdit::PasteText(const wxString& clipboard) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    wxString p = HexPasteText(clipboard);
    if (HexPasteAccepted(GetValue(), from, to, p)) {
        SetValue(p);
        SetInsertionPointEnd();
        return true;
    }
    skin::ShowMessage(skin::Text(wxT("ID_ERROR_NOALL_HEX"), wxT("粘贴内容不全为十六进制")), MB_OK, this);
    return false;
}

bool CHexEdit::OnKeyDown(wxKeyEvent& e) {
    int k = e.GetKeyCode();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    if ((k == WXK_BACK || k == WXK_DELETE) && m_item &&
        HexDeleteSwallowed(m_item->GetCommandName(), GetValue(), from, to))
        return true;
    if (k == WXK_RETURN || k == WXK_NUMPAD_ENTER) {
        Commit();
        return true;
    }
    if (e.ControlDown() && k == 'V') {
        wxString text;
        if (ReadClipboardText(text)) PasteText(text);
        else skin::ShowMessage(skin::Text(wxT("ID_ERROR_NOALL_HEX"), wxT("粘贴内容不全为十六进制")), MB_OK, this);
        return true;
    }
    if (e.ControlDown() && k == 'X' && HexCutSwallowed(GetValue(), from, to)) return true;
    return false;
}

void CHexEdit::Commit() {
    Refresh();
    wxString text = HexCommitText(GetValue(), m_range);
    wxString command = m_item ? m_item->GetCommandName() : wxString();
    if (!HexHeaderAllowed(command, text)) {
        skin::ShowMessage(wxString::Format(wxT("%s %s %s"), m_item->GetCaption(),
                                           skin::Text(wxT("ID_ERROR_SAME_HEADER"), wxT("开头不能包含")), wxT("3F")),
                          MB_OK, this);
        ChangeValue(wxString());
        m_item->SetValue(wxString());
        m_item->SetHot();
        return;
    }
    if (text != GetValue()) ChangeValue(text);
    if (m_item) {
        m_item->ClearHot();
        m_item->SetValue(text, &text);
    }
}
