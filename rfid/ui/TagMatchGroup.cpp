/*
 * Builds the nine windows of a tag match and moves a TagMatchFields value into and out of them.
 * Create has to run first because the other methods dereference its windows, and Setup has to
 * precede Show because it fills the bank list and fixes the byte limit of the match data. Text
 * goes into the two hexadecimal edits through ShowHexFitting, whether it comes from a setting or
 * from the hex-input dialog.
 */
#include "rfid/ui/TagMatchGroup.h"

#include "rfid/ui/RfidUiHelpers.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/textctrl.h>

namespace tagmatch {
constexpr int kPasswordBytes = 4;
constexpr int kDialogDataBytes = 32;
}  // namespace tagmatch

void CTagMatchGroup::Create(wxWindow* parent) {
    m_password = new CHexEdit(parent, kPasswordId);
    m_passwordButton = new CCancelButton(parent, kPasswordButtonId, wxT("..."));
    m_passwordView =
        new wxTextCtrl(parent, kPasswordViewId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_bank = new ComboBoxUnSupportedWheel(parent, kBankId);
    m_start = new CRangeEdit(parent, kStartId);
    m_length = new CRangeEdit(parent, kLengthId);
    m_data = new CHexEdit(parent, kDataId);
    m_dataButton = new CCancelButton(parent, kDataButtonId, wxT("..."));
    m_dataView = new wxTextCtrl(parent, kDataViewId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
}

void CTagMatchGroup::Setup(int dataBytes) {
    // Kept because ShowData passes it on each call as the edit's own limit, to which the edit
    // returns after a longer value.
    m_dataBytes = dataBytes;
    rfidui::SetupHexEdit(m_password, m_passwordView, tagmatch::kPasswordBytes);
    rfidui::SetupHexEdit(m_data, m_dataView, dataBytes);
    // The list order must stay that of kMatchBanks, since Show and Read convert between entry and
    // bank number by position. A second Setup would append the banks again.
    for (int bank : rfidui::kMatchBanks) m_bank->Append(rfidui::BankText(bank));
    m_bank->SetSelection(0);
}

void CTagMatchGroup::ApplyRanges(const rfidcodec::TagOperationRanges& ranges) {
    rfidui::ApplyRange(m_start, ranges.start);
    rfidui::ApplyRange(m_length, ranges.length);
}

void CTagMatchGroup::Show(const TagMatchFields& fields) {
    rfidui::ShowHexFitting(m_password, tagmatch::kPasswordBytes, fields.password);
    m_bank->SetSelection(rfidui::IndexOfValue(rfidui::kMatchBanks, fields.bank));
    rfidui::ShowEditText(m_start, fields.start);
    rfidui::ShowEditText(m_length, fields.length);
    ShowData(fields.data);
}

void CTagMatchGroup::ShowData(const wxString& text) { rfidui::ShowHexFitting(m_data, m_dataBytes, text); }

TagMatchFields CTagMatchGroup::Read() const {
    TagMatchFields fields;
    fields.password = m_password->GetValue();
    fields.bank = rfidui::SelectedValue(m_bank, rfidui::kMatchBanks);
    fields.start = m_start->GetValue();
    fields.length = m_length->GetValue();
    fields.data = m_data->GetValue();
    return fields;
}

void CTagMatchGroup::NormalisePassword() {
    const wxString text = m_password->GetValue();
    // Eight digits are the four password bytes, so such a text leaves the edit untouched.
    if (text.length() != 8)
        rfidui::ShowHexFitting(m_password, tagmatch::kPasswordBytes, rfidcodec::NormalisePassword(text));
}

bool CTagMatchGroup::AskPassword(wxWindow* parent, const wxString& title) {
    wxString result;
    if (!rfidui::AskHex(parent, title, m_password, tagmatch::kPasswordBytes, &result)) return false;
    rfidui::ShowHexFitting(m_password, tagmatch::kPasswordBytes, rfidcodec::NormalisePassword(result));
    return true;
}

bool CTagMatchGroup::AskData(wxWindow* parent, const wxString& title) {
    wxString result;
    // The dialog's limit is independent of m_dataBytes: after Setup(16), a result of 20 bytes is
    // accepted and ShowData widens the edit. Cancelling returns before the edit changes.
    if (!rfidui::AskHex(parent, title, m_data, tagmatch::kDialogDataBytes, &result)) return false;
    // The dialog may give more bytes than the edit takes by itself.
    ShowData(result);
    return true;
}
