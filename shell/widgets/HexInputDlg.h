#pragma once
// The modal hex-input dialog: a hex edit, the bytes shown as characters and the
// on-screen character keyboard. A caller sets the title, the initial text and
// optionally the byte range and the maximum byte count, runs it modally and on
// OK reads the result text.
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/HexInputRules.h"

#include <wx/string.h>

class CAsciiKeyBoardCtrl;
class CHexEdit;
class COKButton;
class CCancelButton;
class wxTextCtrl;
struct AsciiKeyEntry;

class CHexInputDlg : public CHalvorBaseDlg {
public:
    enum : int { kHexEditId = 1677, kCharViewId = 1678, kKeyboardId = 1086 };

    explicit CHexInputDlg(wxWindow* parent);

    void SetTitleText(const wxString& title) { m_title = title; }
    void SetInitialText(const wxString& text) { m_text = text; }
    void SetByteRange(const wxString& smallest, const wxString& largest) {
        m_smallest = smallest;
        m_largest = largest;
    }
    // 0: no maximum.
    void SetMaxBytes(int bytes) { m_maxBytes = bytes; }
    // After OK: the text, kept inside the byte range and the maximum, in whole bytes.
    const wxString& GetResultText() const { return m_text; }

    // The dialog's initialisation (run when it opens).
    void Prepare();
    // A key of the keyboard (its message); null is ignored.
    void OnKeyboardKey(const AsciiKeyEntry* key);
    void OnOK();
    void OnCancelButton();

    CHexEdit* GetHexEdit() const { return m_edit; }
    wxTextCtrl* GetCharView() const { return m_view; }
    CAsciiKeyBoardCtrl* GetKeyboard() const { return m_keyboard; }

private:
    void Finish(int result);
    // Places the windows as laid out, fitted into the screen the dialog shows on.
    void FitToScreen();
    HexInputPlaces m_designed;
    wxSize m_placed;
    wxString m_title, m_text, m_smallest, m_largest;
    int m_maxBytes = 0;
    CHexEdit* m_edit = nullptr;
    wxTextCtrl* m_view = nullptr;
    CAsciiKeyBoardCtrl* m_keyboard = nullptr;
    COKButton* m_ok = nullptr;
    CCancelButton* m_cancel = nullptr;
};
