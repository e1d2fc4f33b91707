#pragma once
// The catalogue of device models (Config/devicesinfo.xml): categories in file
// order, each with its models by key. Every device the program talks to gets a
// copy of its model by product name.
#include "connection/DeviceInfo.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct DeviceRecord;

class CDeviceCategory {
public:
    virtual ~CDeviceCategory() = default;

    // Among the models that match the product name one way, the one with the
    // longest key (the first in key order on equal length); null when none does.
    CDeviceInfo* FindDevice(const wxString& productName);
    // The first model in key order, null when the category holds none.
    CDeviceInfo* FirstDevice();

    wxString m_name;  // shown: the translation of m_langId, the file's name by default
    wxString m_langId;
    wxString m_picturePath;
    wxString m_key;
    const wxImage* m_picture = nullptr;
    std::map<wxString, std::unique_ptr<CDeviceInfo>> m_devices;
};

class CDeviceMnt {
public:
    // The program's catalogue, created on first use.
    static CDeviceMnt* Instance();

    virtual ~CDeviceMnt() = default;

    // Reads the file (UTF-8); a missing or broken file, or a root other than
    // "Devices" without children, leaves the catalogue as it was and gives false.
    // Models whose "lang" names another language than `language` are skipped.
    bool Load(const wxString& path, const wxString& language);
    void Clear();
    // The compare key of the first category's matching model; false when none matches.
    bool GetCompareKey(const wxString& productName, wxString& compareKey);
    // Gives the record a new copy of its model (named after its product name),
    // or of the first model with the fallback picture when none matches; null
    // when the catalogue is empty. The record owns the copy.
    CDeviceInfo* AttachDeviceInfo(DeviceRecord* record);

    // Read after loading only; a later Load replaces the categories.
    const std::vector<std::unique_ptr<CDeviceCategory>>& Categories() const { return m_categories; }

private:
    // Discovery's queue thread attaches models while the user-interface thread
    // does the same for local devices (matching writes a model's type name).
    std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<CDeviceCategory>> m_categories;
};
