// Reading a setting item from its Command element and binding it to the device.
#include "CmdGetRangeLenMnt.h"
#include "CmdNameXmlInfo.h"
#include "DescriptionText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/Parse.h"
#include "DeviceCmdNameMntXmlInfo.h"
#include "EventAllCommandMnt.h"
#include "GroupNameXmlInfo.h"
#include "TransCmdInfo.h"

#include <wx/datetime.h>
#include <wx/xml/xml.h>

// The back pointer is cleared only while it still names this item, because another item bound to
// the same entry later would have overwritten it and must keep its binding.
void CCmdNameXmlInfo::DetachEvents() {
    if (m_eventEntry && m_eventEntry->m_item == this) m_eventEntry->m_item = nullptr;
}

// Failure exit for Read once the event entry may have been bound: it undoes the binding, so the
// entry keeps no pointer to an item that Read has rejected.
bool CCmdNameXmlInfo::Discard() {
    DetachEvents();
    return false;
}

// False means that the item does not apply to this device; fields read up to that point stay
// filled. A repeated element overwrites the earlier one. The order of the branches counts: the
// OffLine attribute is tested only for elements whose names are not matched above it, so moving a
// branch across that test changes which elements can reject an item without a device.
bool CCmdNameXmlInfo::ReadChildren(wxXmlNode* firstChild, int tag) {
    const bool online = m_cmdObject->IsOnline();
    for (wxXmlNode* c = firstChild; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& n = c->GetName();
        wxString text = GetXmlNodeText(c);
        if (n == wxT("CommandName")) m_commandName = text;
        else if (n == wxT("rfid")) {
            // The flag has to agree with the device: 1 rejects the item on a device without RFID,
            // 0 rejects it on one with RFID, and other texts accept both.
            if (text == wxT("1") && !m_cmdObject->IsRfidDevice()) return false;
            if (text == wxT("0") && m_cmdObject->IsRfidDevice()) return false;
        } else if (n == wxT("FriendlyText")) m_friendlyText = text;
        else if (n == wxT("ControlType")) m_controlType = text;
        else if (n == wxT("SettingsList")) {
            m_settingsList = text;
            m_settingsListKey = pages::NodeAttribute(c, wxT("langID"));
        } else if (n == wxT("langID")) m_langId = text;
        else if (n == wxT("langIDRfid")) {
            // This shares m_langId with langID and the element read last wins, so the RFID caption
            // takes effect only when it follows langID.
            if (m_cmdObject->IsRfidDevice() && !text.empty()) m_langId = text;
        } else if (n == wxT("CmdGetLen")) m_lengthQuery = text;
        else if (n == wxT("UnSupportSettingsList")) m_unsupportedList = text;
        else if (n == wxT("LinkMin")) m_linkMin = text;
        else if (n == wxT("LinkMax")) m_linkMax = text;
        else if (n == wxT("Reboot")) {
            if (text == wxT("1")) m_noPreview = true;
        } else if (pages::NodeAttribute(c, wxT("OffLine"), wxT("0")).CmpNoCase(wxT("1")) == 0) {
            // Elements only an attached device can serve.
            if (!online) return false;
        } else if (n == wxT("CmdLists")) m_cmdLists = text;
        else if (n == wxT("NoticeList")) m_noticeList = text;
        else if (n == wxT("Differ")) m_differList = text;
        else if (n == wxT("GroupName")) {
            // The links to device, owner and description are set before Read runs on the group. A
            // group that reads replaces and frees an earlier one; a group that fails is deleted
            // and leaves the earlier one in place.
            auto* group = new CGroupNameXmlInfo;
            group->m_cmdObject = m_cmdObject;
            group->m_nested = true;
            group->m_ownerItem = this;
            group->m_description = m_group ? m_group->m_description : nullptr;
            if (group->Read(c->GetChildren(), tag)) {
                delete m_nestedGroup;
                m_nestedGroup = group;
            } else {
                delete group;
            }
        }
    }
    return true;
}

// Binding goes from the children, which give command name and control type, to the event entry and
// then to the device record. The record's limits, range and values are adjusted in place before
// the item copies them, so whoever looks up the same record sees the changes too.
bool CCmdNameXmlInfo::Read(wxXmlNode* firstChild, int tag) {
    if (!m_cmdObject) return false;
    const bool online = m_cmdObject->IsOnline();
    // One unreadable range item already fails the device read; the rest is moot.
    if (online && !m_cmdObject->GetUnreadableCommands().empty()) return false;
    if (!ReadChildren(firstChild, tag)) return false;
    // A nested item ends here with its texts alone: it gets no event entry, device record or
    // limits.
    if (m_nested) return true;
    if (m_controlType.CmpNoCase(wxT("DEFCMD")) == 0) return false;

    wxString typeName = m_cmdObject->GetDeviceTypeName().Lower();
    // The type changes before the record is bound, so the record receives RANGEEDIT and the
    // numeric re-read below applies. The type name was lower-cased, so the names compared here
    // must be lower case.
    if (m_commandName == wxT("FOCPOS") &&
        (typeName.Contains(wxT("bastel300")) || typeName.Contains(wxT("vz470"))))
        m_controlType = wxT("RANGEEDIT");

    if (!online && !IsValueBound()) return false;

    // This lookup uses the name from the description, before the mapping below can change
    // m_commandName.
    m_eventEntry = m_cmdObject->FindEventCommand(m_commandName);
    if (m_eventEntry) m_eventEntry->m_item = this;

    CDeviceCmdNameXmlInfo* record = m_cmdObject->FindDeviceCommand(m_commandName);
    if (!record) {
        // When the device has no record under the described name, the mapped name gets a second
        // try. The item keeps the mapped name, which later device queries then use.
        wxString renamed = CTransCmdInfo::Instance().Map(m_commandName);
        if (!renamed.empty()) {
            m_commandName = renamed;
            record = m_cmdObject->FindDeviceCommand(m_commandName);
        }
    }
    if (!record) {
        m_hasDeviceRecord = false;
        return Discard();
    }
    record->m_controlType = m_controlType;
    m_hasDeviceRecord = true;

    const wxString& type = m_controlType;
    if (IsValueListType(type) || type == wxT("COMBOBOXCUSTOM")) {
        wxString first, last, display;
        // COMBOBOXCUSTOM takes only the display text from its list and keeps the limits the record
        // already had.
        if (TranslateValueList(record->m_range, first, last, display)) {
            if (type != wxT("COMBOBOXCUSTOM")) {
                record->m_minimum = first;
                record->m_maximum = last;
            }
            record->m_range = display;
        }
        // A list's first and last values bound it: without them every value
        // would clamp to 0.
        m_minimum = static_cast<int>(LeadingDecimal(record->m_minimum));
        m_maximum = static_cast<int>(LeadingDecimal(record->m_maximum));
    } else if (type == wxT("HEXEDIT")) {
        // Pads to whole bytes by putting a 0 before the last digit: "1F3" becomes "1F03" and "A"
        // becomes "0A", while even lengths and empty text pass unchanged. Trailing blanks go
        // first, since they would falsify the length.
        auto evenHex = [](wxString text) {
            text.Trim(true);
            if (text.length() % 2 == 1) text.insert(text.length() - 1, wxT("0"));
            return text;
        };
        record->m_maximum = evenHex(record->m_maximum);
        record->m_minimum = evenHex(record->m_minimum);
        m_hexMaximum = record->m_maximum;
        m_hexMinimum = record->m_minimum;
    } else {
        m_minimum = static_cast<int>(LeadingDecimal(record->m_minimum));
        m_maximum = static_cast<int>(LeadingDecimal(record->m_maximum));
    }

    m_listRange = record->m_listRange;
    if (!online) m_lengthQuery = record->m_lengthQuery;
    // Items that do not use the split range go back to the raw text, which replaces display text
    // stored above. LoadFile leaves m_rawRange empty, and the check then keeps m_range.
    if (!UsesSplitRange() && !record->m_rawRange.empty()) record->m_range = record->m_rawRange;
    m_range = record->m_range;

    if (!online && type == wxT("LICENSECODE")) record->m_defaultValue = record->m_currentValue = wxString();
    if (type == wxT("DATATIME")) {
        wxDateTime now = wxDateTime::Now();
        // wxDateTime months count from 0, so January needs the added 1 to print as 01.
        record->m_defaultValue = record->m_currentValue =
            wxString::Format(wxT("%04d-%02d-%02d"), now.GetYear(), static_cast<int>(now.GetMonth()) + 1, now.GetDay());
    }
    if (!online && type == wxT("DATAFORMAT")) record->m_defaultValue = record->m_currentValue = wxString();

    m_defaultValue = record->m_defaultValue;
    m_currentValue = m_deviceValue = m_savedValue = record->m_currentValue;

    if (online) {
        if (!m_lengthQuery.empty()) {
            if (CCmdGetRangeLenMnt* lengths = m_cmdObject->GetLengthTable()) lengths->AddCommand(m_lengthQuery);
        }
        if (type == wxT("RANGEEDIT")) {
            // An integer such as "12" is accepted without a query; anything else is asked for
            // again, "*" for the current value and "&" for the default. The value changes only if
            // the answer is an integer.
            auto reread = [&](const wxChar* suffix, wxString& value) {
                if (pages::IsNumberText(value)) return true;
                wxString answer;
                if (!m_cmdObject->QueryValue(m_commandName, suffix, answer, wxT("@")) || !pages::IsNumberText(answer))
                    return false;
                value = answer;
                return true;
            };
            // Working on copies keeps both values of the record unchanged when either re-read
            // fails.
            wxString current = record->m_currentValue, def = record->m_defaultValue;
            if (!reread(wxT("*"), current) || !reread(wxT("&"), def)) {
                // Once this list holds a name, the check at the top of Read rejects further items
                // while the device is online.
                m_cmdObject->GetUnreadableCommands().push_back(record->m_commandName);
                return Discard();
            }
            record->m_currentValue = current;
            m_currentValue = m_deviceValue = m_savedValue = current;
            record->m_defaultValue = def;
            m_defaultValue = def;
        }
    }

    if (!m_settingsListKey.empty()) {
        wxString translated = TranslateText(m_settingsListKey, m_settingsList);
        if (!translated.empty()) m_settingsList = translated;
    }
    // Taken last, when the default value and the settings list have their final form.
    m_defaultDisplayText = GetValueText(m_defaultValue);
    m_libraryManaged = m_cmdObject->IsLibraryManaged(m_commandName);
    return true;
}
