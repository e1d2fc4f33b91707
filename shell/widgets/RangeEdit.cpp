/*
 * Connects the text control to its rule model. Pull copies the text and selection into the model,
 * a model call applies the rules, and Push shows the outcome. A key press needs more care:
 * key-down saves the contents, the character handler answers from that copy, and the text event
 * that follows shows the answer once more. m_pushing keeps the edit's own changes from being taken
 * for the user's.
 */
#include "shell/widgets/RangeEdit.h"

#include "shell/UiServices.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/SkinEnv.h"

#include <algorithm>

CRangeEdit::CRangeEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, id, wxString(), pos, size, wxTE_PROCESS_ENTER) {
    SetFont(skin::DefaultFont());
    m_model.showMessage = [this](const wxString& text) { skin::ShowMessage(text, MB_OK, this); };
    m_model.takeFocus = [this] { SetFocus(); };
    m_model.sliderFollows = [this](long long n) {
        // The number may exceed both an int and the slider's range, so it is clamped before the
        // cast.
        if (m_slider)
            m_slider->SetPos(static_cast<int>(
                std::clamp<long long>(n, m_slider->GetRangeMin(), m_slider->GetRangeMax())));
    };
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        int code = e.GetUnicodeKey();
        // These keys keep the toolkit's handling. Backspace is not among them and reaches the
        // model as a character.
        if (code == WXK_NONE || code == WXK_TAB || code == WXK_RETURN || code == WXK_DELETE ||
            code == WXK_ESCAPE) {
            e.Skip();
            return;
        }
        if (m_keyHeld) {
            // What the key found, not what the toolkit left of it.
            m_model.text = m_beforeKey.text;
            m_model.caret = m_beforeKey.from;
            m_model.selectionEnd = m_beforeKey.to;
            m_model.TypeChar(static_cast<wxChar>(code));
            Push();
            // The toolkit then puts its caret where the character would have
            // gone and reports the change of text after that.
            m_answerPending = true;
            return;
        }
        TypeChar(static_cast<wxChar>(code));
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        // The first text change after an answered key is the toolkit's doing, so the model's
        // answer is shown again instead of being read back. Clearing the flag lets the next change
        // count as input.
        if (!m_pushing && m_answerPending) {
            m_answerPending = false;
            Push();
        } else if (!m_pushing) {
            Pull();
            wxString before = m_model.text;
            m_model.TextUpdated();
            // TextUpdated moves the model's caret to the end, so pushing unchanged text would pull
            // the user's caret away from the middle.
            if (m_model.text != before) Push();
        }
        e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // Enter commits before the copy is taken, so the copy holds the committed text.
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) CommitNow();
        m_beforeKey.text = GetValue();
        GetSelection(&m_beforeKey.from, &m_beforeKey.to);
        m_keyHeld = true;
        m_answerPending = false;
        e.Skip();
    });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
        m_keyHeld = m_answerPending = false;
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        m_keyHeld = m_answerPending = false;
        // A commit calls the setting item and the slider, which must not happen while the window
        // is being destroyed.
        if (IsBeingDeleted()) return e.Skip();
        CommitNow();
        e.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        if (IsBeingDeleted()) return e.Skip();
        if (m_model.item) m_model.item->SetHot();
        e.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (m_slider) m_slider->StepByWheel(e.GetWheelRotation());
        else e.Skip();
    });
}

void CRangeEdit::Pull() {
    m_model.text = GetValue();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    m_model.caret = from;
    m_model.selectionEnd = to;
}

void CRangeEdit::Push() {
    m_pushing = true;
    // ChangeValue, unlike SetValue, sends no text event.
    if (GetValue() != m_model.text) ChangeValue(m_model.text);
    SetSelection(m_model.caret, m_model.selectionEnd);
    m_pushing = false;
}

int CRangeEdit::GetValueNumber() const {
    wxString t = GetValue();
    return t.empty() ? 0 : static_cast<int>(std::clamp<long long>(RangeTextNumber(t), INT_MIN, INT_MAX));
}

void CRangeEdit::TypeChar(wxChar c) {
    Pull();
    m_model.TypeChar(c);
    Push();
}

void CRangeEdit::CommitNow() {
    Pull();
    m_model.Commit();
    Push();
}

bool CRangeEdit::StepValue(int delta) {
    Pull();
    bool ok = m_model.StepValue(delta);
    Push();
    return ok;
}

// Judges the given text, not the edit's own; after a refusal Push shows the stored number the
// model fell back to.
bool CRangeEdit::CheckValue(const wxString& text, bool withMessage) {
    Pull();
    bool ok = m_model.Check(text, withMessage);
    Push();
    return ok;
}

void CRangeEdit::ShowNumber(int value) {
    // The model's stored value stays as it was, so a later refusal returns to that one and not to
    // the number shown here.
    m_model.text = wxString::Format(wxT("%d"), value);
    m_model.caret = m_model.selectionEnd = static_cast<long>(m_model.text.length());
    Push();
}
