#pragma once
// Small pieces the RFID rows and dialogs share: the command object of an online
// item, placing windows, edits and lists filled from codec values, hex input.
#include "pages/ui/ControlBase.h"
#include "rfid/RfidCodecs.h"

#include <wx/string.h>

#include <vector>

class CCmdNameXmlInfo;
class CHexEdit;
class CRangeEdit;
class CSaveCfg;
class ComboBoxUnSupportedWheel;
class wxTextCtrl;
class wxWindow;

namespace rfidui {

// The item's command object while it is online, else null.
CSaveCfg* OnlineCommandObjectOf(const CCmdNameXmlInfo* item);
void Place(wxWindow* window, int x, int y, int width, int height);
// A range "min-max" on an edit; an edit showing 0 takes the minimum. Any other
// form keeps the edit's own range.
void ApplyRange(CRangeEdit* edit, const rfidcodec::NumberRange& range);
void ShowEditText(CRangeEdit* edit, const wxString& text);
// The entry whose value is `value`, else the first.
int IndexOfValue(const std::vector<int>& values, long value);
int SelectedValue(const ComboBoxUnSupportedWheel* combo, const std::vector<int>& values);
long Decimal(const wxString& text);
// The banks of the match (tag operations) and of the read parameters.
extern const std::vector<int> kMatchBanks;
extern const std::vector<int> kReadBanks;
wxString BankText(int bank);
// The hex-input dialog for a hexadecimal edit; true on OK.
bool AskHex(wxWindow* parent, const wxString& title, CHexEdit* edit, int maxBytes, wxString* result);
void SetupHexEdit(CHexEdit* edit, wxTextCtrl* view, int maxBytes);
// Shows `text` in a hexadecimal edit that takes `ownBytes` bytes when typed into.
// A longer value widens the edit's limits to fit it (the toolkit would show a
// value beyond the limit as an empty field, and the next write back would replace
// it); a value within them puts the edit's own limits back.
void ShowHexFitting(CHexEdit* edit, int ownBytes, const wxString& text);
// The button in the value column, the control height high.
void LayoutValueButton(CControlBase& row, wxWindow* button, const RowRect& rect);

}  // namespace rfidui
