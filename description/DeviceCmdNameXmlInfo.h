#pragma once
// What a device says about one of its commands: current value ("@*"), default
// ("@&") and permitted range ("@^"), or the same from an offline description.
#include <wx/string.h>

class CDeviceCmdNameXmlInfo {
public:
    virtual ~CDeviceCmdNameXmlInfo() = default;

    wxString m_commandName;
    wxString m_controlType;      // set by the setting item that claims the record
    wxString m_friendlyText;
    wxString m_langId;
    wxString m_range;            // as the setting items use it
    wxString m_rawRange;         // the "@^" text as received (its list part after "_")
    wxString m_settingsListKey;
    wxString m_defaultValue;
    wxString m_currentValue;
    wxString m_lengthQuery;
    wxString m_maximum;
    wxString m_minimum;
    bool m_listRange = false;    // the range had a list part after "_"
    bool m_notClaimed = true;    // no setting item has claimed the record yet
};
