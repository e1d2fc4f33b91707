#pragma once
// The device command records of one device, by command name.
#include "description/DeviceCmdNameXmlInfo.h"

#include <map>
#include <memory>

class CDeviceCmdNameMntXmlInfo {
public:
    using RecordMap = std::map<wxString, std::unique_ptr<CDeviceCmdNameXmlInfo>>;
    using ValueMap = std::map<wxString, CDeviceCmdNameXmlInfo*>;

    virtual ~CDeviceCmdNameMntXmlInfo() = default;

    void Clear();
    // One reply item of "@*", "@&" or "@^", in reply order.
    bool SetCurrentValue(const wxString& name, const wxString& value);
    bool SetDefaultValue(const wxString& name, const wxString& value);
    bool SetRangeValue(const wxString& name, const wxString& range);
    wxString GetCurrentValue(const wxString& name) const;

    // Reads an offline description (root DeviceConfiguration) from Config/.
    // False, with the records unchanged, when it cannot be read.
    bool LoadFile(const wxString& fileName);

    // Records no item claimed that have a name and a current or default value.
    bool CollectUnclaimed(ValueMap& out) const;

    // Lookup without claiming.
    CDeviceCmdNameXmlInfo* Find(const wxString& name) const;
    const RecordMap& Records() const { return m_records; }
    bool IsEmpty() const { return m_records.empty(); }

private:
    enum class Field { Current, Default, Range };
    bool Store(const wxString& name, Field field, const wxString& text);

    RecordMap m_records;
};
