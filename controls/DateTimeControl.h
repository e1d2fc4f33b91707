#pragma once
// The "DATATIME" row: a date picker; every date picked is written at once as
// "YYYY-MM-DD". Showing a value puts the picker back to the day the row was made.
#include "pages/ui/ControlBase.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/datetime.h>

class ISettingLink;

class CDateTimeCtrlEx : public wxDatePickerCtrl {
public:
    CDateTimeCtrlEx(wxWindow* parent, wxWindowID id, const wxDateTime& date);
    void BindItem(ISettingLink* item) { m_item = item; }
    // A date chosen as the picker's notification reports it (tests call it too).
    void PickDate(const wxDateTime& date);

private:
    void DateChanged();
    ISettingLink* m_item = nullptr;
};

class CDateTimeControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    bool Create() override;
    void ShowValue(int kind) override;
    CDateTimeCtrlEx* GetPicker() const;
    const wxDateTime& GetCreationDate() const { return m_created; }

private:
    wxDateTime m_created;
};
