#pragma once
// Text edit that turns yellow while it has the focus, filters typed, pasted and
// dropped characters, takes a dropped file's path, and writes its text to its
// setting item when it loses the focus.
#include "shell/widgets/EditRules.h"
#include "shell/widgets/SettingLink.h"

#include <wx/textctrl.h>

class CFocusEditCtrl : public wxTextCtrl {
public:
    CFocusEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);

    void SetAllowedChars(const wxString& chars, bool on = true) { m_filter.allowed = chars; m_filter.allowedOn = on; }
    void SetForbiddenChars(const wxString& chars, bool on = true) {
        m_filter.forbidden = chars;
        m_filter.forbiddenOn = on;
    }
    void SetHexBytes(bool on) { m_hexBytes = on; }
    void BindItem(ISettingLink* item) { m_item = item; }
    bool ShowsFocusLook() const { return m_focusLook; }

    // Inserts text at the caret over the selection after filtering (paste, drop).
    void InsertFiltered(const wxString& text);
    // Typed character: false when the filter keeps it out.
    bool PassesTyped(wxChar c) const { return m_filter.PassesTyped(c); }
    void PasteFromClipboard();
    void CommitOnFocusLoss();

private:
    void ApplyLook(bool focused);
    CharFilter m_filter;
    ISettingLink* m_item = nullptr;
    bool m_hexBytes = false;
    bool m_focusLook = false;
};
