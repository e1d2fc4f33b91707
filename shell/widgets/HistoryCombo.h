#pragma once
// Combo box that keeps a history of entered texts, completes typed text from it and
// offers a hex-only input mode.
#include "shell/widgets/EditRules.h"

#include <wx/combobox.h>
#include <wx/stream.h>

class CHistoryCombo : public wxComboBox {
public:
    CHistoryCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxCB_DROPDOWN);

    // Puts a text at the top of the history and selects it.
    wxString AddString(const wxString& text);
    // Adds the current text to the history.
    void SaveCurrentText() { AddString(GetValue()); }
    const wxArrayString& History() const { return m_history.entries; }
    void SetHistoryLimit(size_t limit) { m_history.limit = limit; }
    void SetAutoComplete(bool on) { m_autoComplete = on; }
    void SetHexOnly(bool on) { m_hexOnly = on; }
    void SetSaveRestoreCurrent(bool on) { m_saveCurrent = on; }

    // The history as the archive holds it: count, entries, current text.
    void Store(wxOutputStream& out) const;
    bool Load(wxInputStream& in);

    // The names under which owners keep the history.
    wxString historySection, historyKeyPrefix, historyValueName;

    // Input as the window receives it (also driven by tests).
    void OnEditUpdate();
    // Hex-only mode: Ctrl+V notes whether the clipboard text may be pasted.
    void NotePaste(const wxString& clipboard) { m_pasteAccepted = HexOnlyPasteAccepted(clipboard); }
    // The character that reaches the edit, 0 when swallowed.
    wxChar FilterChar(wxChar c);

private:
    void Rebuild();
    CHistoryList m_history;
    bool m_saveCurrent = true, m_autoComplete = true, m_completeNow = true, m_hexOnly = false;
    bool m_pasteAccepted = false;
    int m_lastKey = 0;
    bool m_updating = false;
};
