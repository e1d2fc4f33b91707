#include "pages/ui/ItemLink.h"

#include "pages/CmdNameXmlInfo.h"
#include "pages/PageMntXmlInfo.h"
#include "shell/widgets/SettingItemLink.h"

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
    return std::make_unique<CSettingItemLink<CCmdNameXmlInfo>>(item, std::move(hooks));
}
