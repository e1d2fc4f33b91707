#include "shell/widgets/HistoryCombo.h"

#include "shell/widgets/SkinEnv.h"

#include "shell/widgets/WidgetSupport.h"
#include <wx/datstrm.h>

CHistoryCombo::CHistoryCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxComboBox(parent, id, wxString(), pos, size, 0, nullptr, style & ~wxCB_SORT) {
    SetFont(skin::DefaultFont());
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        m_lastKey = e.GetKeyCode();
        if (m_autoComplete && m_hexOnly && e.ControlDown() && e.GetKeyCode() == 'V') {
            wxString text;
            m_pasteAccepted = ReadClipboardText(text) && HexOnlyPasteAccepted(text);
        }
        e.Skip();
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        int code = e.GetUnicodeKey();
        if (code == WXK_NONE || !(m_autoComplete && m_hexOnly)) {
            e.Skip();
            return;
        }
        wxChar c = FilterChar(static_cast<wxChar>(code));
        if (c == 0) return;
        if (c != code) WriteText(wxString(c));
        else e.Skip();
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        if (!m_updating) OnEditUpdate();
        e.Skip();
    });
}

wxChar CHistoryCombo::FilterChar(wxChar c) {
    if (m_pasteAccepted) {
        m_pasteAccepted = false;
        return c;  // the paste's own control character
    }
    return HexOnlyFilterChar(c);
}

void CHistoryCombo::Rebuild() {
    m_updating = true;
    Clear();
    for (const wxString& s : m_history.entries) Append(s);
    m_updating = false;
}

wxString CHistoryCombo::AddString(const wxString& text) {
    wxString added = m_history.Add(text);
    Rebuild();
    m_updating = true;
    SetSelection(0);
    m_updating = false;
    return added;
}

void CHistoryCombo::Store(wxOutputStream& out) const {
    wxDataOutputStream data(out);
    data.Write32(static_cast<wxUint32>(m_history.entries.size()));
    for (const wxString& s : m_history.entries) data.WriteString(s);
    data.WriteString(m_saveCurrent ? GetValue() : wxString());
}

bool CHistoryCombo::Load(wxInputStream& in) {
    wxDataInputStream data(in);
    wxUint32 count = data.Read32();
    if (!in.IsOk() || count > 100000) return false;
    CHistoryList loaded;
    loaded.limit = m_history.limit;
    for (wxUint32 i = 0; i < count && in.IsOk(); ++i) loaded.entries.Add(data.ReadString());
    wxString current = data.ReadString();
    if (!in.IsOk() && !in.Eof()) return false;
    m_history.entries = loaded.entries;
    Rebuild();
    m_updating = true;
    if (m_saveCurrent) {
        if (HasFlag(wxCB_READONLY)) SetStringSelection(current);
        else SetValue(current);
    }
    m_updating = false;
    return true;
}

void CHistoryCombo::OnEditUpdate() {
    // The typed text is only compared with the history, never logged.
    if (!m_autoComplete || !m_completeNow || m_lastKey == WXK_BACK || m_lastKey == WXK_DELETE) return;
    wxString typed = GetValue();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    Completion c = CompleteFromHistory(m_history, typed, from, to);
    if (!c.matched) return;
    m_updating = true;
    ChangeValue(c.text);
    SetSelection(c.selFrom, c.selTo);
    m_updating = false;
}
