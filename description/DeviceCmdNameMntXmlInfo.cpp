/*
 * Keeps one record per command name and fills it either from the replies of a device, through
 * Store, or from an offline description, through LoadFile. Whichever reply comes first creates the
 * record, and later ones complete it. Range replies also go through ApplyRange, which separates
 * limits from value lists. The map owns the records, so pointers from Find or CollectUnclaimed
 * become invalid when Clear or a successful LoadFile empties it.
 */
#include "DeviceCmdNameMntXmlInfo.h"

#include "DescriptionText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/Parse.h"

#include <wx/xml/xml.h>

namespace {

// The order of the tests decides how the text is read. An underscore comes first: "1_2|3" takes
// its limits from "1" and its list from "2|3". Without underscore and bar the text is limits
// alone; with a bar only, it is a value list that supplies the limits itself.
void ApplyRange(CDeviceCmdNameXmlInfo& record, const wxString& text) {
    record.m_rawRange = text;
    const wxString& name = record.m_commandName;
    // These commands carry structured ranges that are used whole.
    if (name == wxT("IPPSET") || name == wxT("INCOCH") || name == wxT("INCORU") || name == wxT("ACDSET")) {
        // The limits are not touched on this path.
        record.m_range = text;
        return;
    }
    int bar = text.Find(wxT('_'));
    if (bar != wxNOT_FOUND) {
        SplitRangeText(text.Left(bar), record.m_minimum, record.m_maximum);
        record.m_range = text.Mid(bar + 1);
        // The raw text is cut to the list part as well, so a setting item that restores m_range
        // from it does not bring the limits back into the list.
        record.m_rawRange = record.m_range;
        record.m_listRange = true;
        return;
    }
    if (text.Find(wxT('|')) == wxNOT_FOUND) {
        SplitRangeText(text, record.m_minimum, record.m_maximum);
        record.m_range = text;
        return;
    }
    wxString display;
    if (TranslateValueList(text, record.m_minimum, record.m_maximum, display))
        record.m_range = display;
    else
        record.m_range = text;
}

}  // namespace

void CDeviceCmdNameMntXmlInfo::Clear() { m_records.clear(); }

// Returns true even when the text is ignored. A known record has just the given field updated; an
// unknown name gets a new record with the other fields empty.
bool CDeviceCmdNameMntXmlInfo::Store(const wxString& name, Field field, const wxString& text) {
    // The device reports a focus position that no page shows and no save writes.
    if (name == wxT("FOCPOT")) return true;
    auto it = m_records.find(name);
    if (it != m_records.end()) {
        CDeviceCmdNameXmlInfo& record = *it->second;
        if (name == wxT("INTERF")) {
            // A device may answer INTERF once per interface; the first answer of
            // a read is the one in force.
            const wxString& held = field == Field::Current   ? record.m_currentValue
                                   : field == Field::Default ? record.m_defaultValue
                                                             : record.m_rawRange;
            // The test covers just the field about to be written: after current "1", a second
            // current "2" is dropped, but a first default is still stored. An empty earlier answer
            // does not block a later one.
            if (!held.empty()) return true;
        }
        switch (field) {
        case Field::Current: record.m_currentValue = text; break;
        case Field::Default: record.m_defaultValue = text; break;
        case Field::Range: ApplyRange(record, text); break;
        }
        return true;
    }
    auto record = std::make_unique<CDeviceCmdNameXmlInfo>();
    record->m_commandName = name;
    switch (field) {
    case Field::Current: record->m_currentValue = text; break;
    case Field::Default: record->m_defaultValue = text; break;
    case Field::Range: ApplyRange(*record, text); break;
    }
    m_records.emplace(name, std::move(record));
    return true;
}

bool CDeviceCmdNameMntXmlInfo::SetCurrentValue(const wxString& name, const wxString& value) {
    return Store(name, Field::Current, value);
}
bool CDeviceCmdNameMntXmlInfo::SetDefaultValue(const wxString& name, const wxString& value) {
    return Store(name, Field::Default, value);
}
bool CDeviceCmdNameMntXmlInfo::SetRangeValue(const wxString& name, const wxString& range) {
    return Store(name, Field::Range, range);
}

// An unknown command and an empty value both give an empty string; Find tells them apart.
wxString CDeviceCmdNameMntXmlInfo::GetCurrentValue(const wxString& name) const {
    const CDeviceCmdNameXmlInfo* record = Find(name);
    return record ? record->m_currentValue : wxString();
}

CDeviceCmdNameXmlInfo* CDeviceCmdNameMntXmlInfo::Find(const wxString& name) const {
    auto it = m_records.find(name);
    return it == m_records.end() ? nullptr : it->second.get();
}

bool CDeviceCmdNameMntXmlInfo::LoadFile(const wxString& fileName) {
    auto doc = pages::LoadDescription(fileName, wxT("DeviceConfiguration"));
    if (!doc) return false;
    // Must stay behind the load check, or a failed load would lose the existing records.
    Clear();
    for (const wxXmlNode* node = doc->GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("Command")) continue;
        auto record = std::make_unique<CDeviceCmdNameXmlInfo>();
        for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) {
            if (c->GetType() != wxXML_ELEMENT_NODE) continue;
            const wxString& n = c->GetName();
            wxString text = GetXmlNodeText(c);
            if (n == wxT("CommandName")) record->m_commandName = text;
            else if (n == wxT("FriendlyText")) record->m_friendlyText = text;
            else if (n == wxT("ControlType")) record->m_controlType = text;
            else if (n == wxT("SettingsList")) {
                // The list goes straight to m_range without ApplyRange, so m_rawRange stays empty
                // and the limits come from the Minimum and Maximum elements.
                record->m_range = text;
                record->m_settingsListKey = pages::NodeAttribute(c, wxT("langID"));
            } else if (n == wxT("langID")) record->m_langId = text;
            else if (n == wxT("Minimum")) record->m_minimum = text;
            else if (n == wxT("Maximum")) record->m_maximum = text;
            else if (n == wxT("Default")) record->m_defaultValue = text;
            else if (n == wxT("CmdGetLen")) record->m_lengthQuery = text;
        }
        // The description supplies no current value, so the default stands in. This waits for the
        // end of the loop because Default may appear anywhere among the children.
        record->m_currentValue = record->m_defaultValue;
        if (!record->m_settingsListKey.empty()) {
            wxString translated = TranslateText(record->m_settingsListKey, record->m_range);
            if (!translated.empty()) record->m_range = translated;
        }
        auto it = m_records.find(record->m_commandName);
        if (it != m_records.end()) {
            // The first record of a repeated name is kept and the new one dropped. The kept record
            // is also marked as claimed, which excludes it from CollectUnclaimed.
            it->second->m_notClaimed = false;
            continue;
        }
        wxString key = record->m_commandName;
        m_records.emplace(key, std::move(record));
    }
    return true;
}

// False means that nothing was left over, not that something failed. The map receives borrowed
// pointers, and its old content is discarded even then.
bool CDeviceCmdNameMntXmlInfo::CollectUnclaimed(ValueMap& out) const {
    out.clear();
    for (const auto& [name, record] : m_records) {
        if (!record->m_notClaimed || record->m_commandName.empty()) continue;
        // One non-empty value is enough: a record with only a default is still collected, while
        // one that has just a range is not.
        if (record->m_currentValue.empty() && record->m_defaultValue.empty()) continue;
        out.emplace(name, record.get());
    }
    return !out.empty();
}
