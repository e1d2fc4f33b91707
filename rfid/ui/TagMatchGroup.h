#pragma once
// The match of a tag, which the tag operations' dialogs (kill, lock, read, write)
// and the tag filter editor ("URFIFP") both edit: the access password, the bank,
// the start and length in bits and the match data. Each hexadecimal edit has a
// "..." button that opens the hex-input dialog and a read-only view of its bytes;
// the nine windows carry the same ids wherever they are. The owner places them,
// gives them their captions and decides what a change does.
#include "rfid/RfidCodecs.h"

#include <wx/string.h>

class CCancelButton;
class CHexEdit;
class CRangeEdit;
class ComboBoxUnSupportedWheel;
class wxTextCtrl;
class wxWindow;

// What the match windows show.
struct TagMatchFields {
    wxString password;
    int bank = 1;  // 1 EPC, 2 TID, 3 User
    wxString start, length, data;
};

class CTagMatchGroup {
public:
    enum : int {
        kPasswordId = 1790, kPasswordButtonId = 1791, kPasswordViewId = 1792, kBankId = 1798, kStartId = 1801,
        kLengthId = 1804, kDataId = 1806, kDataButtonId = 1807, kDataViewId = 1808,
    };
    // Makes the nine windows on `parent`, in the order the keyboard goes through them.
    void Create(wxWindow* parent);
    // Once the parent has its font: the edits' byte limits and views (the match data
    // takes `dataBytes` bytes) and the bank list.
    void Setup(int dataBytes);
    // The start and length ranges of the item's range text.
    void ApplyRanges(const rfidcodec::TagOperationRanges& ranges);

    // A password or match data longer than its edit takes when typed is shown
    // whole, the edit's limits widened to it.
    void Show(const TagMatchFields& fields);
    TagMatchFields Read() const;
    // The match data edit shows `text` (widened as Show does).
    void ShowData(const wxString& text);

    // A password of another length than 8 digits becomes 8 digits (cut or padded).
    void NormalisePassword();
    // The hex-input dialog for the password (4 bytes, then 8 digits) or the match data
    // (32 bytes; the edit takes at least as many as the dialog gave): true on OK, with
    // the result in the edit.
    bool AskPassword(wxWindow* parent, const wxString& title);
    bool AskData(wxWindow* parent, const wxString& title);

    CHexEdit* Password() const { return m_password; }
    CCancelButton* PasswordButton() const { return m_passwordButton; }
    wxTextCtrl* PasswordView() const { return m_passwordView; }
    ComboBoxUnSupportedWheel* Bank() const { return m_bank; }
    CRangeEdit* Start() const { return m_start; }
    CRangeEdit* Length() const { return m_length; }
    CHexEdit* Data() const { return m_data; }
    CCancelButton* DataButton() const { return m_dataButton; }
    wxTextCtrl* DataView() const { return m_dataView; }

private:
    int m_dataBytes = 0;
    CHexEdit* m_password = nullptr;
    CCancelButton* m_passwordButton = nullptr;
    wxTextCtrl* m_passwordView = nullptr;
    ComboBoxUnSupportedWheel* m_bank = nullptr;
    CRangeEdit* m_start = nullptr;
    CRangeEdit* m_length = nullptr;
    CHexEdit* m_data = nullptr;
    CCancelButton* m_dataButton = nullptr;
    wxTextCtrl* m_dataView = nullptr;
};
