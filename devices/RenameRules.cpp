#include "devices/RenameRules.h"

#include "connection/NetDiscovery.h"
#include "devices/MessageFields.h"

namespace {

void TakeDeviceAlias(const DeviceRecord& networked, RenamePlan& plan) {
    plan.deviceStoresAlias = networked.netInfo.hasAlias != 0;
    if (!plan.deviceStoresAlias) return;
    plan.macAddress = wxString(networked.netInfo.macAddress);
    plan.address = networked.netInfo.ipv4;
}

}  // namespace

RenamePlan PlanRename(const DeviceRecord& record, CQXDataStreamMnt& manager,
                      const std::function<wxString(const wxString&)>& storedAlias) {
    RenamePlan plan;
    plan.serialNumber = record.serialNumber;
    plan.alias = storedAlias ? storedAlias(record.serialNumber) : wxString();
    if (record.connectionType == kConnectionNetwork) {
        TakeDeviceAlias(record, plan);
        if (plan.deviceStoresAlias) plan.alias = wxString(record.netInfo.alias);
    } else if (const DeviceRecordPtr twin = manager.FindNetworkDeviceBySerial(record.serialNumber)) {
        TakeDeviceAlias(*twin, plan);
    }
    return plan;
}

AliasCheck CheckAlias(const wxString& alias, const RenamePlan& plan,
                      const std::function<bool(const wxString&, const wxString&)>& isUsed) {
    if (alias.find_first_of(wxT(";=")) != wxString::npos) return AliasCheck::BadCharacter;
    if (plan.deviceStoresAlias || alias.empty()) return AliasCheck::Ok;
    return isUsed && isUsed(plan.serialNumber, alias) ? AliasCheck::InUse : AliasCheck::Ok;
}

std::optional<wxString> BuildAliasMessage(const RenamePlan& plan, const wxString& alias, int answerPort) {
    if (!FitsMessageFields({plan.serialNumber, plan.macAddress, alias})) return std::nullopt;
    return wxString::Format(wxT("Serial Number=%s;MAC Address=%s;P Alias=%s;Answer Port=%d;"), plan.serialNumber,
                            plan.macAddress, alias, answerPort);
}

wxString AliasResultText(int result, const TranslateFn& translate) {
    if (result == 1) return wxString();
    if (result == kDiscoveryCommandTimedOut)
        return translate(wxT("ID_IMAGE_FAIL_CONF_TCP_IS_CONNECTED"), wxString(L"其他设备正在操作这台设备."));
    return translate(wxT("ID_SAVE_ERROR"), wxString(L"保存失败!"));
}
