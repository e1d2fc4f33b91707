/*
 * Filters text on each way into the edit and commits it when the focus leaves. Typed characters go
 * on to the toolkit only if the filter passes them; pasted and dropped text is filtered first and
 * then replaces the selection. Gaining the focus marks the bound item hot, and losing it clears
 * the mark before the item gets the text.
 */
#include "shell/widgets/FocusEditCtrl.h"

#include "shell/widgets/SkinEnv.h"

#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace {
class CPathDrop : public wxFileDropTarget {
public:
    explicit CPathDrop(CFocusEditCtrl* edit) : m_edit(edit) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        if (files.empty()) return false;
        // Only the first file counts, and its path is cut to 260 characters before filtering.
        m_edit->InsertFiltered(files[0].Left(260));
        return true;
    }

private:
    CFocusEditCtrl* m_edit;
};
}  // namespace

CFocusEditCtrl::CFocusEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxString(), pos, size, style) {
    SetFont(skin::DefaultFont());
    // The window owns its drop target and deletes it, so the target's plain pointer back to the
    // edit needs no clearing.
    SetDropTarget(new CPathDrop(this));
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        bool paste = (e.ShiftDown() && e.GetKeyCode() == WXK_INSERT) || (e.ControlDown() && e.GetKeyCode() == 'V');
        // Not skipped, or the toolkit's own paste would run as well and bring the text in
        // unfiltered.
        if (paste) PasteFromClipboard();
        else e.Skip();
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        int code = e.GetUnicodeKey();
        if (code == WXK_NONE || code < 32) {
            e.Skip();
            return;
        }
        if (PassesTyped(static_cast<wxChar>(code))) e.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        if (IsBeingDeleted()) return e.Skip();
        if (m_item) m_item->SetHot();
        ApplyLook(true);
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // Focus can still move while the window is being destroyed; the item is then left alone
        // and nothing is committed.
        if (IsBeingDeleted()) return e.Skip();
        CommitOnFocusLoss();
        e.Skip();
    });
}

void CFocusEditCtrl::ApplyLook(bool focused) {
    // A disabled or read-only edit keeps its normal colours even with the focus.
    m_focusLook = focused && IsEnabled() && IsEditable();
    if (m_focusLook) {
        SetBackgroundColour(wxColour(255, 255, 0));
        SetForegroundColour(*wxBLACK);
    } else {
        SetBackgroundColour(wxNullColour);
        SetForegroundColour(wxNullColour);
    }
    Refresh();
}

void CFocusEditCtrl::InsertFiltered(const wxString& text) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    Replace(from, to, m_filter.Filter(text));
}

void CFocusEditCtrl::PasteFromClipboard() {
    if (!wxTheClipboard->Open()) {
        wxBell();
        return;
    }
    wxTextDataObject data;
    bool ok = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    // Closed on success and failure alike, since an open clipboard is held back from other users.
    wxTheClipboard->Close();
    if (ok) InsertFiltered(data.GetText());
}

void CFocusEditCtrl::CommitOnFocusLoss() {
    ApplyLook(false);
    if (!m_item) return;
    m_item->ClearHot();
    wxString text = GetValue();
    if (m_hexBytes) {
        // The edit itself then shows the digits too: "A|1" becomes "41|31". ChangeValue sends no
        // text event, so handlers of typed changes do not run.
        text = OemHexOfText(text);
        ChangeValue(text);
    }
    m_item->SetValue(text, &text);
}
