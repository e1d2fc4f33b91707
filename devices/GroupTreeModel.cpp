#include "devices/GroupTreeModel.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <algorithm>

int GroupRowHeight() { return ScaleToScreen(40); }
int DeviceRowHeight() { return g_deviceCardMetric > 0 ? g_deviceCardMetric : ScaleToScreen(44); }

void WriteGroupMark(DeviceRecord& record, bool master) {
    NetDeviceInfo& net = record.netInfo;
    if (master) {
        if (net.groupEnabled != 1) net.groupEnabled = 1;
        if (net.groupRole != 1) net.groupRole = 1;
    } else if (net.groupRole != 2) {
        net.groupRole = 2;
    }
}

// ---- description

wxString CDeviceGroupNodeXmlInfo::GetLabel() const {
    if (kind == kGroup) return name;
    wxString label = name + wxT("_") + ip + wxT("\r\n");
    if (device && device->netInfo.hasAlias && device->netInfo.alias[0] != 0)
        label += wxString(device->netInfo.alias);
    else
        label += TranslateText(wxT("Serial Number"), wxString(L"序列号")) + wxT(":") + serial;
    return label;
}

bool CDeviceGroupNodeXmlInfo::IsChecked() const {
    if (device) return device->netInfo.groupSupport == 1 && device->netInfo.groupRole == 1;
    return masterMark != 0;
}

void CDeviceGroupNodeXmlInfo::CopyFrom(const CDeviceGroupNodeXmlInfo& other) {
    kind = other.kind;
    name = other.name;
    mac = other.mac;
    ip = other.ip;
    serial = other.serial;
    productName = other.productName;
    picture = other.picture;
    device = other.device;
    masterMark = other.IsChecked() ? 1 : 0;
    if (device) WriteGroupMark(*device, masterMark != 0);
}

// ---- node

void CGroupCtrlNodeInfo::Init(const CDeviceGroupNodeXmlInfo& description) {
    data.CopyFrom(description);
    rowHeight = IsGroup() ? GroupRowHeight() : DeviceRowHeight();
    label = data.GetLabel();
}

CGroupCtrlNodeInfo* CGroupCtrlNodeInfo::AddChild(const CDeviceGroupNodeXmlInfo& description) {
    auto node = std::make_unique<CGroupCtrlNodeInfo>();
    node->style = style;
    node->Init(description);
    node->options = options;
    node->showNumber = showNumber;
    node->parent = this;
    children.push_back(std::move(node));
    return children.back().get();
}

int CGroupCtrlNodeInfo::CountMasters() const {
    int n = IsMaster() ? 1 : 0;
    for (const auto& c : children) n += c->CountMasters();
    return n;
}

bool CGroupCtrlNodeInfo::ContainsDevice(const DeviceRecord* record) const {
    if (data.device.get() == record && record) return true;
    for (const auto& c : children)
        if (c->ContainsDevice(record)) return true;
    return false;
}

CGroupCtrlNodeInfo* CGroupCtrlNodeInfo::FindByDevice(const DeviceRecord* record) {
    if (record && data.device.get() == record) return this;
    for (const auto& c : children)
        if (CGroupCtrlNodeInfo* found = c->FindByDevice(record)) return found;
    return nullptr;
}

bool CGroupCtrlNodeInfo::ContainsSameDevice(const CDeviceGroupNodeXmlInfo& description) const {
    if (data.kind == description.kind && data.mac.IsSameAs(description.mac, false)) return true;
    for (const auto& c : children)
        if (c->ContainsSameDevice(description)) return true;
    return false;
}

bool CGroupCtrlNodeInfo::RemoveDevice(const DeviceRecord* record) {
    if (record && data.device.get() == record) return true;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if ((*it)->ContainsDevice(record)) {
            if ((*it)->data.device.get() == record) {
                children.erase(it);
                return true;
            }
            return (*it)->RemoveDevice(record);
        }
    }
    return false;
}

CGroupCtrlNodeInfo* CGroupCtrlNodeInfo::RemoveNode(CGroupCtrlNodeInfo* node) {
    if (node == this) return parent;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() == node) {
            children.erase(it);
            return this;
        }
        if (CGroupCtrlNodeInfo* found = (*it)->RemoveNode(node)) return found;
    }
    return nullptr;
}

void CGroupCtrlNodeInfo::ClearMaster() {
    data.masterMark = 0;
    if (data.device) WriteGroupMark(*data.device, false);
    for (const auto& c : children) c->ClearMaster();
}

void CGroupCtrlNodeInfo::MoveUp(CGroupCtrlNodeInfo* child) {
    for (size_t i = 1; i < children.size(); ++i)
        if (children[i].get() == child) {
            std::swap(children[i], children[i - 1]);
            return;
        }
}

void CGroupCtrlNodeInfo::MoveDown(CGroupCtrlNodeInfo* child) {
    for (size_t i = 0; i + 1 < children.size(); ++i)
        if (children[i].get() == child) {
            std::swap(children[i], children[i + 1]);
            return;
        }
}

int CGroupCtrlNodeInfo::SubtreeHeight() const {
    int h = rowHeight;
    if (expanded)
        for (const auto& c : children) h += c->SubtreeHeight();
    return h;
}

void CGroupCtrlNodeInfo::SortMembersById() {
    auto key = [](const std::unique_ptr<CGroupCtrlNodeInfo>& c) -> int {
        if (c->data.kind == CDeviceGroupNodeXmlInfo::kDevice && c->data.device) return c->data.device->netInfo.groupId;
        return 0;
    };
    std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) {
        const int ka = key(a), kb = key(b);
        if (ka == 0 || kb == 0) return ka != 0 && kb == 0;
        return ka < kb;
    });
}

void CGroupCtrlNodeInfo::CollectMembers(std::vector<DeviceRecordPtr>& out) const {
    if (data.kind == CDeviceGroupNodeXmlInfo::kDevice && data.device && data.device->netInfo.groupSupport == 1)
        out.push_back(data.device);
    for (const auto& c : children) c->CollectMembers(out);
}

// ---- holder

void CGroupCtrlNodeMntInfo::Clear() {
    roots.clear();
    selected = nullptr;
}

std::unique_ptr<CGroupCtrlNodeInfo> CGroupCtrlNodeMntInfo::MakeTop(const CDeviceGroupNodeXmlInfo& description) {
    auto node = std::make_unique<CGroupCtrlNodeInfo>();
    node->style = style;
    node->Init(description);
    node->options = options;
    node->showNumber = showNumbers;
    return node;
}

CGroupCtrlNodeInfo* CGroupCtrlNodeMntInfo::AddGroup(const wxString& name) {
    CDeviceGroupNodeXmlInfo group;
    group.name = name;
    roots.push_back(MakeTop(group));
    return roots.back().get();
}

CGroupCtrlNodeInfo* CGroupCtrlNodeMntInfo::AddNode(const CDeviceGroupNodeXmlInfo& description,
                                                   CGroupCtrlNodeInfo* parent) {
    if (parent) return parent->AddChild(description);
    roots.push_back(MakeTop(description));
    return roots.back().get();
}

void CGroupCtrlNodeMntInfo::CollectDevices(std::vector<DeviceRecordPtr>& out) const {
    for (const auto& top : roots)
        for (const auto& c : top->children)
            if (c->data.device) out.push_back(c->data.device);
}

bool CGroupCtrlNodeMntInfo::ContainsDevice(const DeviceRecord* record) const {
    for (const auto& top : roots)
        if (top->ContainsDevice(record)) return true;
    return false;
}

void CGroupCtrlNodeMntInfo::RemoveDevice(const DeviceRecord* record) {
    selected = nullptr;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (record && (*it)->data.device.get() == record) {
            roots.erase(it);
            return;
        }
        if ((*it)->RemoveDevice(record)) {
            selected = it->get();
            return;
        }
    }
}

void CGroupCtrlNodeMntInfo::RemoveNode(CGroupCtrlNodeInfo* node) {
    selected = nullptr;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() == node) {
            roots.erase(it);
            return;
        }
        if ((*it)->RemoveNode(node)) {
            selected = it->get();
            return;
        }
    }
}

namespace {

void NumberChildren(CGroupCtrlNodeInfo& node, int& counter) {
    for (const auto& c : node.children) {
        if (c->IsGroup())
            c->number = 0;
        else if (c->IsMaster())
            c->number = 1;
        else
            c->number = counter++;
        c->showNumber = node.showNumber;
        NumberChildren(*c, counter);
    }
}

}  // namespace

bool CGroupCtrlNodeMntInfo::NumberTree(CGroupCtrlNodeInfo& top, bool showNumbers) {
    const int masters = top.CountMasters();
    int counter = masters + 1;
    if (top.IsGroup())
        top.number = 0;
    else if (top.IsMaster())
        top.number = 1;
    else
        top.number = counter++;
    top.showNumber = showNumbers;
    NumberChildren(top, counter);
    return masters > 1;
}
