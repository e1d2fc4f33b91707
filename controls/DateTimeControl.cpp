#include "controls/DateTimeControl.h"

#include "controls/model/PlainValueRules.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/widgets/SettingLink.h"

#include <new>

CDateTimeCtrlEx::CDateTimeCtrlEx(wxWindow* parent, wxWindowID id, const wxDateTime& date)
    : wxDatePickerCtrl(parent, id, date, wxDefaultPosition, wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY) {
    Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& e) {
        DateChanged();
        e.Skip();
    });
}

void CDateTimeCtrlEx::PickDate(const wxDateTime& date) {
    SetValue(date);
    DateChanged();
}

void CDateTimeCtrlEx::DateChanged() {
    if (!m_item) return;
    wxDateTime date = GetValue();
    if (!date.IsValid()) return;
    wxString value = FormatDateValue(date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay());
    m_item->SetValue(value, &value);
}

CControlBase* CDateTimeControl::CreateInstance() { return new (std::nothrow) CDateTimeControl; }

CDateTimeCtrlEx* CDateTimeControl::GetPicker() const { return dynamic_cast<CDateTimeCtrlEx*>(ValueWindow()); }

bool CDateTimeControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    m_created = wxDateTime::Now();
    auto* picker = new CDateTimeCtrlEx(GetPage(), AllocateWindowId(), m_created);
    picker->SetFont(RowFont());
    picker->BindItem(GetLink());
    SetValueWindow(picker);
    return true;
}

void CDateTimeControl::ShowValue(int) {
    if (CDateTimeCtrlEx* picker = GetPicker()) picker->SetValue(m_created);
    SetChangedMark(false);
}
