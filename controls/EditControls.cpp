#include "controls/EditControls.h"

#include "description/CmdNameXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/FocusEditCtrl.h"

#include <new>

namespace {
// Network names and passwords of these commands take at most 64 characters.
bool IsNetworkText(const wxString& command) {
    return command == wxT("WIFSID") || command == wxT("WIFPWD") || command == wxT("MNSAPN");
}
}  // namespace

void LayoutLabelAndTextValue(CControlBase& row, wxWindow* value, const RowRect& rect, int valueHeight) {
    if (!row.GetPage()) return;
    CControlBase::RowFrame f = row.TakeRowFrame(rect);
    CControlBase::PlaceWindow(row.GetLabel(), {f.labelX, f.top, row.GetLabelWidth(), row.GetRowHeight()});
    CControlBase::PlaceWindow(value, {f.valueX, f.top, row.GetValueWidth(), valueHeight});
}

CControlBase* CEditControl::CreateInstance() { return new (std::nothrow) CEditControl; }

bool CEditControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    if (IsNetworkText(item->m_commandName)) {
        item->m_minimum = 0;
        item->m_maximum = 64;
    }
    const long style = item->m_commandName == wxT("WIFPWD") ? wxTE_PASSWORD : 0;
    auto* edit = new CFocusEditCtrl(GetPage(), AllocateWindowId(), wxDefaultPosition, wxDefaultSize,
                                    style);
    edit->SetFont(RowFont());
    edit->ChangeValue(item->m_currentValue);
    if (item->m_minimum < item->m_maximum && item->m_maximum > 0) edit->SetMaxLength(item->m_maximum);
    edit->SetHexBytes(false);
    edit->BindItem(GetLink());
    SetValueWindow(edit);
    return true;
}

CFocusEditCtrl* CEditControl::GetEdit() const { return dynamic_cast<CFocusEditCtrl*>(ValueWindow()); }

void CEditControl::Layout(const RowRect& rect) { LayoutLabelAndTextValue(*this, ValueWindow(), rect, g_controlHeight); }

CControlBase* CEditReadOnlyControl::CreateInstance() { return new (std::nothrow) CEditReadOnlyControl; }

bool CEditReadOnlyControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* edit = new wxTextCtrl(GetPage(), AllocateWindowId(), item->m_currentValue, wxDefaultPosition,
                                wxDefaultSize, wxTE_READONLY);
    edit->SetFont(RowFont());
    SetValueWindow(edit);
    return true;
}
