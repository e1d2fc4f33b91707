// Reading every setting of a device, and moving values between the command
// object's value maps and the setting items.
#include "connection/SaveCfg.h"

#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "shell/Parse.h"

namespace {


}  // namespace

// Four exchanges run in a fixed order: current values, defaults, ranges, then the buffer size. A
// missing reply to one of the first three returns 0 at once, and what the earlier ones stored
// stays in place. The data-format queries come last, since they depend on what the first reply
// listed.
int CSaveCfg::ReadDeviceSettings() {
    m_deviceCommands->Clear();
    int n = 0;
    bool got = false;

    const ReplyItem* items = SendCommand(L"@*", L"", &n, &got, true);
    if (!items) return 0;
    ResetCropCounters();
    bool dataFormat = false;
    for (int i = 0; i < n; ++i) {
        const wxString name(items[i].name);
        const wxString value(items[i].ValueText());
        // Either name is enough to note that the device has data-format rules. Which of the two
        // commands to use is settled only after the lists are read.
        if (!dataFormat && (name == wxT("DFMSET") || name == wxT("DFMADD"))) {
            dataFormat = true;
        } else if (name == wxT("SETUPE") || name == wxT("SETUPN")) {
            m_setupCommand = name;
        } else if (name == wxT("IMGROI")) {
            m_roiSupport = 1;
            ParseImageRoi(name, value);
        }
        // The library value is kept whole on its own item and bypasses the crop tracking. Device,
        // current and saved copies start out equal, so the item does not look edited.
        if (name == wxT("MPCADD")) {
            m_libraryItem.m_deviceValue = m_libraryItem.m_currentValue = m_libraryItem.m_savedValue = value;
        } else {
            if (name == wxT("CADMRI"))
                m_multiRegionItem.m_deviceValue = m_multiRegionItem.m_currentValue = m_multiRegionItem.m_savedValue =
                    value;
            TrackCropSetting(name, value);
        }
        m_deviceCommands->SetCurrentValue(name, value);
    }

    items = SendCommand(L"@&", L"", &n, &got, true);
    if (!items) return 0;
    for (int i = 0; i < n; ++i) {
        const wxString name(items[i].name);
        const wxString value(items[i].ValueText());
        m_deviceCommands->SetDefaultValue(name, value);
        if (name == wxT("CADMRI")) {
            m_multiRegionItem.m_defaultValue = m_multiRegionItem.m_currentValue = m_multiRegionItem.m_deviceValue =
                value;
        } else if (name == wxT("MPCADD")) {
            m_libraryItem.m_defaultValue = m_libraryItem.m_deviceValue = m_libraryItem.m_currentValue = value;
        }
    }

    // The same n and items are reused for each query, so a loop must be finished with its reply
    // before the next command is sent.
    items = SendCommand(L"@^", L"", &n, &got, true);
    if (!items) return 0;
    for (int i = 0; i < n; ++i) m_deviceCommands->SetRangeValue(wxString(items[i].name), wxString(items[i].ValueText()));

    // A device that does not report its buffer keeps the default batch size.
    items = SendCommand(L"@BUFQRY", L"", &n, &got, true);
    for (int i = 0; items && i < n; ++i) {
        if (wxString(items[i].name) == wxT("BUFQRY")) {
            // SendBatches derives its batch limit from this number, so it has to be known before
            // the first write.
            m_deviceBufferSize = static_cast<int32_t>(LeadingDecimal(wxString(items[i].ValueText())));
            break;
        }
    }

    m_dataFormatSupport = dataFormat ? 1 : 0;
    if (dataFormat) {
        wxString value;
        // An answer to DFMSET* selects DFMSET, and no answer selects DFMADD. ApplyReread makes the
        // same choice from this member, so rules are filed under one name both here and after a
        // write.
        m_dataFormatCommand = QueryValue(wxT("DFMSET*"), wxEmptyString, value, &got, wxT("@"), true) ? 1 : 0;
        const wxString record = m_dataFormatCommand ? wxT("DFMSET") : wxT("DFMADD");
        // The rules come from their own two queries, one for the current and one for the default
        // text. If a query fails, the record keeps whatever the lists above gave it.
        if (QueryValue(wxT("DFMQCU"), wxEmptyString, value, &got, wxT("@"), false))
            m_deviceCommands->SetCurrentValue(record, value);
        if (QueryValue(wxT("DFMQFA"), wxEmptyString, value, &got, wxT("@"), false))
            m_deviceCommands->SetDefaultValue(record, value);
    }
    return 1;
}

// The map takes any name, while a command record is updated only if it already exists; none is
// created here.
void CSaveCfg::SetValue(const wxString& name, const wxString& value) {
    m_valueMap[name] = value;
    if (CDeviceCmdNameXmlInfo* record = m_deviceCommands->Find(name)) record->m_currentValue = value;
}

// Both maps start with the same content, and emplace keeps the first of two entries with the same
// name. ApplyToMappedItems later removes from m_valuesToApply what a page item takes, so what
// remains there is what TakeFileOnlyValues sends.
void CSaveCfg::SetPendingValues(const std::vector<std::pair<wxString, wxString>>& values) {
    m_valueMap.clear();
    m_valuesToApply.clear();
    for (const auto& [name, value] : values) {
        m_valueMap.emplace(name, value);
        m_valuesToApply.emplace(name, value);
    }
}

// False means that the pages have no commands at all. An entry that the caller already put in the
// map is kept, as emplace does not overwrite.
bool CSaveCfg::CollectItemValues(ValueMap& values) {
    const auto& items = m_pageDescription->GetAllCommands();
    if (items.empty()) return false;
    for (const auto& [name, item] : items)
        if (item->IsStoredSetting()) values.emplace(name, item->m_currentValue);
    return true;
}

// Returns 1 when there is nothing to apply, 0 when the pages have no items and 2 when the items
// were walked. Callers hand 0 and 1 straight on and continue with the regions and the library only
// on 2.
int32_t CSaveCfg::ApplyToMappedItems(const std::function<void(CCmdNameXmlInfo*, const wxString&)>& apply) {
    if (m_valueMap.empty()) return 1;
    const auto& items = m_pageDescription->GetAllCommands();
    if (items.empty()) return 0;
    for (const auto& [name, item] : items) {
        auto it = m_valueMap.find(name);
        if (it == m_valueMap.end()) continue;
        m_valuesToApply.erase(name);
        apply(item, it->second);
    }
    // The multi-region list and the configuration library take their values apart.
    m_valuesToApply.erase(wxT("MPCADD"));
    m_valuesToApply.erase(wxT("CADMRI"));
    return 2;
}

int32_t CSaveCfg::ApplyValueMapToItems(bool ownValues, int32_t* status) {
    if (status) *status = 0;
    const int32_t applied = ApplyToMappedItems([this, ownValues](CCmdNameXmlInfo* item, const wxString& value) {
        if (ShowsConfiguration(item) && ownValues) {
            // All four own copies get the same text, so none of them differs from another after
            // the load.
            item->m_ownDeviceValue = item->m_ownSavedValue = item->m_ownCurrentValue = item->m_ownDisplayText = value;
        } else {
            item->LoadDeviceValue(value);
        }
        item->ApplyEvents();
    });
    if (applied != 2) return applied;
    auto regions = m_valueMap.find(wxT("CADMRI"));
    // The program's region model shows the configuration window's device; another
    // command object's values (a batch job's, on its own thread) stay its own.
    if (regions != m_valueMap.end() && CCadmriMnt::IsBoundTo(this)) CCadmriMnt::Instance().SetValue(regions->second);
    auto library = m_valueMap.find(wxT("MPCADD"));
    if (m_library && m_library->GetCount() > 0 && library != m_valueMap.end())
        m_library->ParseLibraryReply(library->second);
    return 1;
}

// Unlike ApplyValueMapToItems, this sets current values as an edit would, so loaded values can
// differ from the device's and be written later.
int32_t CSaveCfg::ApplyLoadedValuesToItems() {
    CUndoMntCmd::PreviewHold held(m_undo);
    const int32_t applied = ApplyToMappedItems([this](CCmdNameXmlInfo* item, const wxString& mapped) {
        wxString value = mapped;
        const wxString& type = item->m_controlType;
        // An empty value of a list or range would show as a change to nothing.
        if (value.empty() && !item->m_deviceValue.empty() &&
            (type == wxT("RANGEEDIT") || type == wxT("COMBOBOX") || type == wxT("EDITCOMBOBOX") ||
             type == wxT("SLIDEREDIT")))
            value = item->m_deviceValue;
        // The range test follows the replacement of an empty value, so the device value put in its
        // place is tested as well.
        if (!item->IsInRange(value)) value = item->ClampToRange(value);
        if (type == wxT("DATAFORMAT")) {
            item->SetDataFormatValue(value, value, &value);
        } else if (ShowsConfiguration(item)) {
            item->m_ownCurrentValue = value;
            item->m_ownDisplayText = item->GetValueText(value);
        } else {
            item->SetValue(value, item->GetValueText(value));
        }
        if (item->m_control) item->m_control->ShowCurrentValue();
    });
    if (applied != 2) return applied;
    auto regions = m_valueMap.find(wxT("CADMRI"));
    // The item's current value is set even when the region model belongs to another command
    // object; only the shared model is guarded by the binding.
    if (regions != m_valueMap.end()) {
        if (CCadmriMnt::IsBoundTo(this)) CCadmriMnt::Instance().SetValue(regions->second);
        m_multiRegionItem.m_currentValue = regions->second;
    }
    auto library = m_valueMap.find(wxT("MPCADD"));
    if (library != m_valueMap.end()) {
        m_libraryItem.m_currentValue = library->second;
        if (m_library && m_library->GetCount() > 0) m_library->ParseLibraryReply(library->second);
    }
    return 1;
}
