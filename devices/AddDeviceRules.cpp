#include "devices/AddDeviceRules.h"

#include "connection/SaveCfg.h"
#include "shell/Utilities.h"

DeviceRecordPtr MakeAddedRecord(uint32_t address, int port) {
    auto record = std::make_shared<DeviceRecord>();
    record->connectionType = kConnectionNetwork;
    NetDeviceInfo& info = record->netInfo;
    SetNetText(info.ipAddress, IntToDottedVersion(address).ToStdWstring());
    info.ipv4 = address;
    info.controlPort = port;
    info.logPort = 0;
    SetNetworkEntry(*record, port);
    return record;
}

AddDeviceStep ConnectAndIdentify(DeviceRecord& record) {
    CSaveCfg cfg(&record);
    if (!cfg.OpenDevice(&record, 0)) return AddDeviceStep::ConnectFailed;
    const bool identified = cfg.QueryDeviceInfo(&record) != 0;
    // The connection ends here, before the record can reach the manager: an added
    // device is known but not connected.
    cfg.CloseDevice(0);
    if (!identified) return AddDeviceStep::IdentityFailed;
    SetNetText(record.netInfo.productName, record.productName.ToStdWstring());
    SetNetText(record.netInfo.serialNumber, record.serialNumber.ToStdWstring());
    return AddDeviceStep::Identified;
}

AddDeviceStep HandOverAddedDevice(CQXDataStreamMnt& manager, const DeviceRecordPtr& record) {
    int changed = 0;
    return manager.AddOrUpdateDevice(record, &changed) ? AddDeviceStep::Added : AddDeviceStep::AlreadyKnown;
}

wxString AddDeviceFailureText(AddDeviceStep step, const TranslateFn& translate) {
    switch (step) {
        case AddDeviceStep::ConnectFailed:
            return translate(wxT("ID_TEXT_DLG_DEVICE_ADD_ERROR1"),
                             wxString(L"连接设备失败,请确定设备IP端口是否正确!"));
        case AddDeviceStep::IdentityFailed:
            return translate(wxT("ID_ERROR_GET_DEVICE_INFO"), wxString(L"获取设备信息失败!"));
        case AddDeviceStep::AlreadyKnown:
            return translate(wxT("ID_TEXT_DLG_DEVICE_alreadyExists"), wxString(L"设备已经存在"));
        case AddDeviceStep::Identified:
        case AddDeviceStep::Added: break;
    }
    return wxString();
}
