#pragma once
// The device's configuration library: every configuration set the device keeps,
// each with its name, enable flag, retry count, image group and task and its own
// values of a number of settings. The values live in setting items, so that the
// pages can show and edit one configuration instead of the device's current
// settings. Every change of a configuration is previewed on the device at once as
// a temporary "MPCADD" record; the permanent write happens with the save.
#include "connection/ConfigurationLibrary.h"
#include "description/CmdNameXmlInfo.h"
#include "pages/library/ConfigRecord.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class ICommandObject;
class CUndoMntCmd;

// The configuration the pages show: a number of the library, 255 for the device's
// current settings.
extern int g_currentConfigIndex;
constexpr int kCurrentSettingsIndex = 255;

class CMultipleConfiguration {
public:
    CMultipleConfiguration(ICommandObject* cmd, int number);
    ~CMultipleConfiguration();
    CMultipleConfiguration(const CMultipleConfiguration&) = delete;
    CMultipleConfiguration& operator=(const CMultipleConfiguration&) = delete;

    // The record from the current (or device) values; empty when it cannot be
    // made (`error` names why: the command whose value cannot be written, ...).
    wxString Encode(bool useCurrent, wxString* error = nullptr) const;
    // Full mode sets current and device values and adds missing settings; apply
    // mode sets current values of the settings it holds. True when a command was found.
    bool Decode(const wxString& record, bool applyOnly);
    bool QueryFromDevice();

    CCmdNameXmlInfo* FindItem(const wxString& name) const;
    CCmdNameXmlInfo* AddItem(const wxString& name, const wxString& value);
    const std::vector<std::unique_ptr<CCmdNameXmlInfo>>& Items() const { return m_items; }

    bool IsChanged() const;
    void CommitValues();
    void RevertValues();

    void ClassifyItems(ICommandObject* cmd, const std::vector<wxString>& names1D, const std::vector<wxString>& names2D);
    void SetNumberLists(int count);
    void SetTaskList(int count);
    wxString GetEnabled1DText() const;
    wxString GetEnabled2DText() const;

    void CopyToPageItems();
    void CopyFromPageItems();

    int Number() const { return m_number; }
    bool HasGroup() const { return m_hasGroup; }
    bool HasTask() const { return m_hasTask; }
    const wxString& LastSent() const { return m_lastSent; }
    void SetLastSent(const wxString& record) { m_lastSent = record; }

    // The sorted lists (after ClassifyItems); items no page describes are in none.
    const std::vector<CCmdNameXmlInfo*>& List1D() const { return m_list1D; }
    const std::vector<CCmdNameXmlInfo*>& List2D() const { return m_list2D; }
    const std::vector<CCmdNameXmlInfo*>& OtherList() const { return m_other; }

    CCmdNameXmlInfo m_name, m_enable, m_page1D, m_page2D, m_retry, m_imageGroup, m_imageTask;

private:
    configrecord::RecordValues Values(bool useCurrent) const;
    void SetField(CCmdNameXmlInfo& item, const wxString& value, bool applyOnly);
    CCmdNameXmlInfo* PageItem(const wxString& name) const;
    std::vector<CCmdNameXmlInfo*> ValuedFixedItems();
    std::vector<const CCmdNameXmlInfo*> ValuedFixedItems() const;
    static wxString CaptionsOf(const std::vector<CCmdNameXmlInfo*>& list);

    ICommandObject* m_cmd;
    int m_number;
    std::vector<std::unique_ptr<CCmdNameXmlInfo>> m_items;
    std::vector<CCmdNameXmlInfo*> m_list1D, m_list2D, m_other;
    bool m_hasGroup = false, m_hasTask = false;
    wxString m_lastSent;
};

class CMultipleConfigurationMnt : public IConfigurationLibrary {
public:
    CMultipleConfigurationMnt() = default;
    ~CMultipleConfigurationMnt() override;

    // The device's command object and the undo list that previews temporary values.
    void SetCommandObject(ICommandObject* cmd, CUndoMntCmd* undo) {
        m_cmd = cmd;
        m_undo = undo;
    }
    ICommandObject* CommandObject() const { return m_cmd; }
    // Told after the library values changed from outside (message 1322 to the view).
    void SetViewNotifier(std::function<void()> notify) { m_viewNotifier = std::move(notify); }
    bool HasView() const { return bool(m_viewNotifier); }
    void NotifyView() const;
    // Refreshes the main window's library button (installed by the program).
    static void SetLibraryButtonRefresher(std::function<void()> refresh);
    static void RefreshLibraryButton();

    void LoadConfigurations(const wxString& libraryText);
    bool RegisterPageItem(CCmdNameXmlInfo* item);
    void LoadSymbologyNames(const std::vector<wxString>& names1D, const std::vector<wxString>& names2D);
    void ClassifyAllItems();
    bool IsClassified() const { return m_classified; }
    void ShowConfiguration(int number);

    CMultipleConfiguration* GetConfiguration(int number) const;
    wxString GetConfigName(int number) const;
    int Count() const { return int(m_configs.size()); }

    using ItemArray = std::vector<CCmdNameXmlInfo*>;
    void CollectNameItems(ItemArray& out) const;
    void CollectEnableItems(ItemArray& out) const;
    void Collect1DPageItems(ItemArray& out) const;
    void Collect2DPageItems(ItemArray& out) const;
    void CollectRetryItems(ItemArray& out) const;
    void CollectImageGroupItems(ItemArray& out) const;
    void CollectImageTaskItems(ItemArray& out) const;

    bool AnyEnabled() const;
    bool AnyChanged() const;

    void SetItemValue(int number, const wxString& name, const wxString& value);
    void SendIfChanged(int number);
    void ShareWithImageGroup(int number, const CCmdNameXmlInfo& changed, bool send);
    void CopyConfiguration(int source, int target);
    void CopyImagingSettings(int source, int target);
    void UpdateTaskNumbers();
    bool IsNameTaken(int except, const wxString& name) const;

    // Whether the device's current settings are offered beside the sets (MPCQL0).
    void SetCurrentSettingsFlag(bool on) { m_currentSettings = on; }
    bool CurrentSettingsFlag() const { return m_currentSettings; }

    // IConfigurationLibrary
    bool IsEnabled() const override { return m_currentSettings; }
    int GetCount() const override { return Count(); }
    bool IsChanged(int index) const override;
    wxString EncodeCurrent(int index) const override;
    wxString EncodeOriginal(int index) const override;
    wxString EncodeFailure(int index, bool useCurrent) const override;
    wxString EncodeAll() const override;
    bool ParseLibraryReply(const wxString& text) override;
    void CommitValues(int index) override;
    bool IsLibraryManaged(const wxString& name) const override;
    void ApplyLibraryChange(CCmdNameXmlInfo& item) override;

    // Sends one record as the temporary MPCADD command (never an empty one).
    static constexpr const wxChar* kCommand = wxT("MPCADD");

private:
    void Collect(ItemArray& out, CCmdNameXmlInfo CMultipleConfiguration::*member) const;
    CCmdNameXmlInfo* FindPageItem(const wxString& name) const;

    ICommandObject* m_cmd = nullptr;
    CUndoMntCmd* m_undo = nullptr;
    std::vector<std::unique_ptr<CMultipleConfiguration>> m_configs;
    // Command names the sets hold (from the first set) and those a page item registered.
    mutable std::set<wxString> m_nameSet;
    mutable std::set<wxString> m_pageNames;
    std::vector<wxString> m_names1D, m_names2D;
    bool m_classified = false;
    bool m_currentSettings = true;
    std::function<void()> m_viewNotifier;
};
