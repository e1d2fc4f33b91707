#pragma once
// Whole-number edit with a range, optionally bound to a setting item and linked to
// a picture slider. The rules live in CRangeEditModel; the window forwards input.
#include "shell/widgets/RangeEditRules.h"

#include <wx/textctrl.h>

class CBitmapSlider;

class CRangeEdit : public wxTextCtrl {
public:
    CRangeEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

    void SetRange(int minimum, int maximum) { m_model.SetRange(minimum, maximum); }
    int GetValueNumber() const;
    bool StepValue(int delta);
    void BindItem(ISettingLink* item) { m_model.item = item; }
    void LinkSlider(CBitmapSlider* slider) { m_slider = slider; }
    // The value check used by a linked slider (with message).
    bool CheckValue(const wxString& text, bool withMessage);
    // Shows a value as the edit's text (no check).
    void ShowNumber(int value);

    CRangeEditModel& Model() { return m_model; }

    // Input as the window receives it (also driven by tests).
    void TypeChar(wxChar c);
    void CommitNow();

private:
    void Pull();
    void Push();
    CRangeEditModel m_model;
    CBitmapSlider* m_slider = nullptr;
    bool m_pushing = false;
    // The text and selection as they were when the key went down: the toolkit
    // takes a typed character's selection out of the text before the character
    // reaches the edit, and a character the edit ignores must leave both as they were.
    struct BeforeKey {
        wxString text;
        long from = 0, to = 0;
    };
    bool m_keyHeld = false;
    BeforeKey m_beforeKey;
    // The edit's answer to a key, shown again once the toolkit is done with the key.
    bool m_answerPending = false;
};
