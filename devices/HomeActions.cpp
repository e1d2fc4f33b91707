#include "devices/HomeActions.h"

#include "connection/DeviceInfo.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/RpcBaseSocket.h"
#include "devices/GroupTreeModel.h"
#include "devices/MessageFields.h"
#include "devices/TreeCtrlNodeInfo.h"

#include <memory>

namespace {

bool IsDeviceNode(const CTreeCtrlNodeInfo* node) {
    return node && node->record && (node->kind == kNodeAttached || node->kind == kNodeNetwork);
}

bool IsModelNode(const CTreeCtrlNodeInfo* node) { return node && node->model && node->kind == kNodeOffline; }

bool IsOnlineGroupDevice(const CGroupCtrlNodeInfo* node) { return node && node->data.device && node->online; }

int ViewFor(const DeviceRecord& record) { return record.IsNotRfidReader() ? kOpenQuick : kOpenParameters; }

// A scanner behind a base with its own network module has no network settings or
// alias of its own: its base has them.
bool BehindBase(const DeviceRecord& record) { return record.homePageKind == 1; }

NodeSelection DeviceSelection(const DeviceRecord& record, bool network) {
    NodeSelection s;
    s.buttons = {5, true, network, record.IsNotRfidReader() ? 5 : 0};
    s.clearInfo = false;
    s.infoText = record.systemInfo + wxT("\r\n") + record.baseSystemInfo;
    if (record.catalogueModel) s.picture = record.catalogueModel->m_picturePath;
    return s;
}

wxString JsonText(const wxString& text) {
    wxString out;
    for (wxUniChar c : text) {
        if (c == wxT('"') || c == wxT('\\')) out << wxT('\\') << c;
        else if (c.GetValue() < 0x20) out << wxString::Format(wxT("\\u%04x"), int(c.GetValue()));
        else out << c;
    }
    return out;
}

}  // namespace

NodeSelection SelectDeviceNode(const CTreeCtrlNodeInfo* node, intptr_t lParam, const TranslateFn& translate) {
    if (IsDeviceNode(node)) {
        const DeviceRecord& r = *node->record;
        NodeSelection s = DeviceSelection(r, r.connectionType == kConnectionNetwork && !BehindBase(r));
        s.locate = lParam != 0;
        return s;
    }
    if (IsModelNode(node)) {
        NodeSelection s;
        s.buttons = {0, true, false, 0};
        s.clearInfo = false;
        s.infoText = wxString::Format(wxT("%s:%s\r\n%s:%s"), translate(wxT("Product Name"), wxT("Product Name")),
                                      node->model->m_name, translate(wxT("ID_VERSION_CFG"), wxT("VERSION")),
                                      node->model->m_offlineVersion);
        s.picture = node->model->m_picturePath;
        return s;
    }
    NodeSelection s;
    s.addDevice = node && node->kind == kNodeNetwork && !node->record && !node->model && lParam != 0;
    return s;
}

NodeSelection SelectGroupNode(const CGroupCtrlNodeInfo* node, const TranslateFn& translate) {
    if (IsOnlineGroupDevice(node)) return DeviceSelection(*node->data.device, !BehindBase(*node->data.device));
    NodeSelection s;
    if (node && !node->IsGroup()) {
        // A member that is not on the network now: what the group file knows of it.
        s.clearInfo = false;
        s.infoText = wxString::Format(
            wxT("%s:%s\r\n%s:%s\r\n%s:%s\r\nIP:%s\r\nMAC:%s\r\n"),
            translate(wxT("ID_DEVICE_BATCHUPGRADE_STATUS"), wxString(L"状态")),
            translate(wxT("ID_STRING_OFF"), wxString(L"离线")), translate(wxT("Product Name"), wxString(L"产品名称")),
            node->data.name, translate(wxT("Serial Number"), wxString(L"序列号")), node->data.serial, node->data.ip,
            node->data.mac);
    }
    return s;
}

LocateWay LocateWayFor(const DeviceRecord& record) {
    return record.connectionType == kConnectionNetwork && !BehindBase(record) ? LocateWay::Message
                                                                              : LocateWay::LocalIdentify;
}

std::optional<DiscoveryMessageText> BuildLocateMessage(const DeviceRecord& record, bool json, int answerPort) {
    const wxString serial = record.serialNumber;
    const wxString mac(record.netInfo.macAddress);
    if (json) {
        return DiscoveryMessageText{0x20, 0x30,
                                    wxString::Format(wxT("{\"ver\":\"%s\",\"sn\":\"%s\",\"mac\":\"%s\",\"blink\":1}"),
                                                     JsonText(wxString(record.netInfo.protocolVersion)),
                                                     JsonText(serial), JsonText(mac))};
    }
    if (!FitsMessageFields({serial, mac})) return std::nullopt;
    return DiscoveryMessageText{
        0x10, 0x50,
        wxString::Format(wxT("Serial Number=%s;MAC Address=%s;Blink Status=1;Answer Port=%d;"), serial, mac, answerPort)};
}

int IdentifyLocalDevice(DeviceRecord* record) {
    if (!record) return 0;
    auto stream = std::make_unique<CQXDeviceDataStream>();
    const int opened = stream->Open(record, 0);
    if (opened) stream->IdentifyDevice();
    stream->SetAbort(true);
    if (stream->Transport()) stream->Transport()->Close();
    return opened ? 1 : 0;
}

std::optional<OpenRequest> OpenFromDeviceNode(const CTreeCtrlNodeInfo* node) {
    if (IsDeviceNode(node)) return OpenRequest{node->record, nullptr, true, ViewFor(*node->record), node->owner};
    if (IsModelNode(node)) return OpenRequest{nullptr, node->model, false, kOpenOffline, nullptr};
    return std::nullopt;
}

std::optional<OpenRequest> OpenFromGroupNode(const CGroupCtrlNodeInfo* node) {
    if (!IsOnlineGroupDevice(node)) return std::nullopt;
    DeviceRecord* record = node->data.device.get();
    return OpenRequest{record, nullptr, true, ViewFor(*record), node->data.device};
}

std::optional<OpenRequest> ParameterRequest(DeviceRecord* record, CDeviceInfo* model, DeviceRecordPtr holder) {
    if (record) return OpenRequest{record, nullptr, true, kOpenParameters, std::move(holder)};
    if (model) return OpenRequest{nullptr, model, false, kOpenOffline, nullptr};
    return std::nullopt;
}

std::optional<OpenRequest> QuickRequest(DeviceRecord* record, DeviceRecordPtr holder) {
    if (!record) return std::nullopt;
    return OpenRequest{record, nullptr, true, kOpenQuick, std::move(holder)};
}

std::optional<std::vector<int>> ContextMenuRemovals(const CTreeCtrlNodeInfo* node) {
    if (IsDeviceNode(node)) {
        const DeviceRecord& r = *node->record;
        std::vector<int> removed;
        if (BehindBase(r)) removed = {ID_MENU_RENAME, ID_MENU_NETWORK};
        else if (r.connectionType != kConnectionNetwork) removed = {ID_MENU_NETWORK};
        if (!r.IsNotRfidReader()) removed.push_back(ID_MENU_QUICK);
        return removed;
    }
    if (IsModelNode(node)) return std::vector<int>{ID_MENU_UPGRADE, ID_MENU_NETWORK, ID_MENU_QUICK, ID_MENU_RENAME};
    return std::nullopt;
}

const std::vector<HomeMenuItem>& HomeMenuItems() {
    static const std::vector<HomeMenuItem> items = {
        {ID_MENU_PARAMETERS, L"ID_PARA_CFG", L"参数配置"},
        {ID_MENU_QUICK, L"ID_DEVICE_QUICK", L"快速设置"},
        {ID_MENU_UPGRADE, L"ID_DEVICE_DLG_ON_UPGRADE", L"固件升级"},
        {ID_MENU_NETWORK, L"ID_FRDTEXT_NET_CFG_1", L"网络设置"},
        {ID_MENU_RENAME, L"ID_MENU_RENAME", L"别名"},
    };
    return items;
}

wxString UpgradeCompareKey(const DeviceRecord& record) {
    return record.catalogueModel ? record.catalogueModel->m_compareKey : record.productName;
}
