/*
 * Rebuilds the groups tree from what the known devices report about themselves. A first pass sorts
 * the records into masters, members and ungrouped devices and picks one representative record for
 * each master MAC address. A second pass makes a group for each representative, fills it from that
 * record's slave list, and then places the members that no list has claimed. A member leaves the
 * members list once it is placed, so it appears only once in the tree.
 */
#include "devices/GroupTreeBuilder.h"

#include "connection/DeviceInfo.h"
#include "devices/GroupTreeModel.h"
#include "shell/LanguageXmlInfo.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

enum class GroupRole { Master, Member, Ungrouped };

// Role 1 makes a master, and any other role of an enabled device makes a member. A device that has
// groups switched off counts as ungrouped, like one that cannot have them.
GroupRole RoleOf(const DeviceRecord& r) {
    const NetDeviceInfo& n = r.netInfo;
    if (n.groupSupport == 1 && n.groupEnabled != 0) return n.groupRole == 1 ? GroupRole::Master : GroupRole::Member;
    return GroupRole::Ungrouped;
}

// The record's group name; an empty one becomes the default text, also in the record.
wxString GroupNameOf(DeviceRecord& r) {
    if (r.netInfo.groupName[0] == 0) {
        const wxString fallback = TranslateText(wxT("ID_TEXT_GROUP_DEFAULT"), wxString(L"分组"));
        // Building the tree can therefore write to a record, although the list of records is
        // passed as const.
        SetNetText(r.netInfo.groupName, fallback.ToStdWstring());
    }
    return wxString(r.netInfo.groupName);
}

CGroupCtrlNodeInfo* AddDevice(CGroupCtrlNodeMntInfo& tree, CGroupCtrlNodeInfo* parent, const DeviceRecordPtr& r) {
    CGroupCtrlNodeInfo* node = tree.AddNode(GroupDeviceDescription(r, RoleOf(*r) == GroupRole::Master), parent);
    node->online = 1;
    return node;
}

}  // namespace

// The record must not be null. Without a catalogue model the name and picture are left unset,
// while the addresses and serial number are still filled in.
CDeviceGroupNodeXmlInfo GroupDeviceDescription(const DeviceRecordPtr& r, bool master) {
    CDeviceGroupNodeXmlInfo d;
    d.kind = CDeviceGroupNodeXmlInfo::kDevice;
    d.masterMark = master ? 1 : 0;
    if (r->catalogueModel) {
        d.name = r->catalogueModel->m_name;
        d.picture = r->catalogueModel->m_picturePath;
    }
    d.mac = r->netInfo.macAddress;
    d.ip = r->netInfo.ipAddress;
    d.serial = r->serialNumber;
    d.productName = r->productName;
    d.device = r;
    return d;
}

// For example, master A lists B and C, and the records are A, B and D, where B and D name A as
// master. A's group gets A, B and an offline C; D gets a group of its own.
void BuildGroupTree(const DeviceRecordList& records, CGroupCtrlNodeMntInfo& tree, bool addUngrouped) {
    tree.Clear();
    // The map sorts by MAC address, so the order of the groups does not depend on the order of the
    // records.
    std::map<std::wstring, DeviceRecordPtr> groups;   // master MAC -> representative
    std::map<std::wstring, DeviceRecordPtr> pending;  // master MAC -> first member naming it
    DeviceRecordList members, ungrouped;
    for (const DeviceRecordPtr& r : records) {
        if (!r || r->netInfo.macAddress[0] == 0) continue;
        switch (RoleOf(*r)) {
        case GroupRole::Master:
            groups.emplace(r->netInfo.macAddress, r);
            pending.erase(r->netInfo.macAddress);
            break;
        case GroupRole::Member:
            // Only the first member naming a master is kept; it stands in if that master has no
            // record.
            pending.emplace(r->netInfo.groupMasterMac, r);
            members.push_back(r);
            break;
        case GroupRole::Ungrouped: ungrouped.push_back(r); break;
        }
    }
    // A key that is already there is not replaced, so a master stays the representative even when
    // its members came later in the list.
    for (const auto& [mac, r] : pending) groups.emplace(mac, r);

    for (const auto& [groupMac, rep] : groups) {
        CGroupCtrlNodeInfo* group = tree.AddGroup(GroupNameOf(*rep));
        const bool masterPresent = RoleOf(*rep) == GroupRole::Master;
        if (masterPresent) AddDevice(tree, group, rep);
        // Limits a reported count to the range 0 to 32: -1 gives 0 and 40 gives 32, so i never
        // goes past 31.
        const int count = std::clamp(rep->netInfo.slaveCount, 0, 32);
        for (int i = 0; i < count; ++i) {
            const NetSlaveEntry& entry = rep->netInfo.slaves[i];
            const wxString entryMac(entry.mac);
            // A member's own announcement may write its MAC address in other letters
            // than its master's list: the same device all the same.
            auto found = std::find_if(members.begin(), members.end(), [&](const DeviceRecordPtr& m) {
                return entryMac.IsSameAs(wxString(m->netInfo.macAddress), false);
            });
            if (found != members.end()) {
                AddDevice(tree, group, *found);
                // Erased only after the node was added, because erasing makes the iterator
                // invalid.
                members.erase(found);
                continue;
            }
            // A listed device without a matching member record is still shown, marked offline,
            // with its IP address as the name and the representative's picture. It carries no
            // device record, so CollectMembers passes over it and it gets no message.
            CDeviceGroupNodeXmlInfo offline;
            offline.kind = CDeviceGroupNodeXmlInfo::kDevice;
            offline.masterMark = 0;  // the announced entries carry no master mark
            offline.name = entry.ip;
            offline.mac = entryMac;
            offline.ip = entry.ip;
            offline.serial = entry.serial;
            if (rep->catalogueModel) offline.picture = rep->catalogueModel->m_picturePath;
            tree.AddNode(offline, group)->online = 0;
        }
        group->expanded = true;
        // Each member's master MAC is a key of groups, so this loop places whatever the slave
        // lists left over, including a member that is itself the representative.
        for (auto it = members.begin(); it != members.end();) {
            if (std::wstring((*it)->netInfo.groupMasterMac) != groupMac) {
                ++it;
                continue;
            }
            // A master that is present but does not list the member is taken at its word, and the
            // member gets a separate group. With the master absent, the members naming it share
            // one group.
            if (masterPresent) {
                CGroupCtrlNodeInfo* own = tree.AddGroup(GroupNameOf(**it));
                AddDevice(tree, own, *it);
                own->expanded = true;
            } else {
                AddDevice(tree, group, *it);
            }
            it = members.erase(it);
        }
    }

    if (addUngrouped) {
        // Added after the groups, and also when there are no ungrouped devices.
        CGroupCtrlNodeInfo* node =
            tree.AddGroup(TranslateText(wxT("ID_STRING_Ungrouped_device"), wxString(L"未分组设备")));
        for (const DeviceRecordPtr& r : ungrouped) AddDevice(tree, node, r);
        node->expanded = true;
    }
}
