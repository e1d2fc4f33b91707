#include "pages/ui/ItemLink.h"

#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "shell/widgets/SettingItemLink.h"

namespace {
ItemDeviceTasks& DeviceTasks() {
    static ItemDeviceTasks tasks;
    return tasks;
}
}  // namespace

void InstallItemDeviceTasks(ItemDeviceTasks tasks) { DeviceTasks() = std::move(tasks); }

std::unique_ptr<ISettingLink> MakeItemLink(CCmdNameXmlInfo* item) {
    if (!item) return nullptr;
    CSettingItemLink<CCmdNameXmlInfo>::Hooks hooks;
    hooks.findCommand = [](CCmdNameXmlInfo* from, const wxString& name) -> CCmdNameXmlInfo* {
        if (!from->m_cmdObject) return nullptr;
        CPageMntXmlInfo* description = from->m_cmdObject->GetPageDescription();
        return description ? description->FindCommand(name) : nullptr;
    };
    hooks.setHot = [](CCmdNameXmlInfo* it) {
        if (it->m_control) it->m_control->SetHot();
    };
    hooks.clearHot = [](CCmdNameXmlInfo* it) {
        if (it->m_control) it->m_control->ClearHot();
    };
    hooks.isOnline = [](CCmdNameXmlInfo* it) { return it->m_cmdObject && it->m_cmdObject->IsOnline(); };
    hooks.deviceTypeName = [](CCmdNameXmlInfo* it) {
        return it->m_cmdObject ? it->m_cmdObject->GetDeviceTypeName() : wxString();
    };
    hooks.trackCropSetting = [](CCmdNameXmlInfo* it) {
        if (it->m_cmdObject) it->m_cmdObject->TrackCropSetting(it->m_commandName, it->m_currentValue);
    };
    hooks.imageResolutionTask = [](CCmdNameXmlInfo* it, int value) {
        return DeviceTasks().imageResolution && DeviceTasks().imageResolution(it, value);
    };
    hooks.cropModeTask = [](CCmdNameXmlInfo* it, int value) {
        return DeviceTasks().cropMode && DeviceTasks().cropMode(it, value);
    };
    return std::make_unique<CSettingItemLink<CCmdNameXmlInfo>>(item, std::move(hooks));
}
