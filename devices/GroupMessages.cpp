/*
 * Turns the groups tree into message texts, one for each reader concerned, and sends them.
 * PlanGroupSave gathers leave messages and then member messages, using the Build functions for the
 * parts, and ends with an outcome that tells whether the plan may go out. It changes no device
 * record; ApplyGroupSavePlan does that as a separate step. SendGroupMessagesTask works on a job
 * with its own list of entries and reaches the readers only through the sender interface. The tree
 * nodes are borrowed by pointer, so the tree must not change while a plan is being made.
 */
#include "devices/GroupMessages.h"

#include "connection/NetDiscovery.h"
#include "devices/MessageFields.h"
#include "platform/TextConversions.h"

namespace {

// Only the value 1 counts as group support. A node without a record gives null, as do offline
// entries of the tree.
const DeviceRecord* CapableDevice(const CGroupCtrlNodeInfo& node) {
    const DeviceRecord* r = node.data.device.get();
    return r && r->netInfo.groupSupport == 1 ? r : nullptr;
}

bool IsCapableDeviceNode(const CGroupCtrlNodeInfo& node) {
    return node.data.kind == CDeviceGroupNodeXmlInfo::kDevice && CapableDevice(node) != nullptr;
}

wxString Mac(const DeviceRecord& r) { return wxString(r.netInfo.macAddress); }
wxString Ip(const DeviceRecord& r) { return wxString(r.netInfo.ipAddress); }

// The texts of a reader that its messages carry: a leaving reader's serial number
// and MAC address, a member's also its IP address (slave entries, master part).
bool FitsMessages(const DeviceRecord& r, bool withIp) {
    return FitsMessageFields({r.serialNumber, Mac(r)}) && (!withIp || FitsMessageFields({Ip(r)}));
}

// A slave entry "<IP,MAC,serial>" of the master's member list: a ',', '<' or '>'
// in one of its texts would make the master read other members than those meant.
bool FitsSlaveEntry(const DeviceRecord& r) {
    for (const wxString& t : {Ip(r), Mac(r), r.serialNumber})
        if (t.find_first_of(wxT(",<>")) != wxString::npos) return false;
    return true;
}

}  // namespace

// Appends to the list without clearing it, and a node comes before its children. The pointers lead
// into the tree and are valid only as long as its nodes are.
void CollectMembers(const CGroupCtrlNodeInfo& node, std::vector<const CGroupCtrlNodeInfo*>& out) {
    if (IsCapableDeviceNode(node)) out.push_back(&node);
    for (const auto& c : node.children) CollectMembers(*c, out);
}

// Walks in the same order and with the same device test as CollectMembers, so of several checked
// nodes the first in tree order is the master.
const CGroupCtrlNodeInfo* FindMaster(const CGroupCtrlNodeInfo& node) {
    if (IsCapableDeviceNode(node) && node.data.IsChecked()) return &node;
    for (const auto& c : node.children)
        if (const CGroupCtrlNodeInfo* found = FindMaster(*c)) return found;
    return nullptr;
}

wxString BuildMasterText(const CGroupCtrlNodeInfo& master) {
    const DeviceRecord* r = master.data.device.get();
    if (!r) return wxString();
    const NetDeviceInfo& n = r->netInfo;
    // The parent node's name is preferred to the one in the record, so a name changed in the tree
    // is what gets sent. The record's name serves only a node without a parent.
    const wxString name = master.parent ? master.parent->data.name : wxString(n.groupName);
    wxString text = wxString::Format(wxT("Gr Mst MAC=%s;Gr Mst SN=%s;Gr Mst IP=%s;Gr Name=%s;Gr mode=%d;"), Mac(*r),
                                     r->serialNumber, Ip(*r), name, n.groupMode);
    // The reported text decides whether a pair is sent, not the number, so a value of 0 still goes
    // out when its text is filled.
    if (n.syncModeText[0] != 0) text += wxString::Format(wxT("Gr sync mode=%d;"), n.syncMode);
    if (n.syncMinimumText[0] != 0) text += wxString::Format(wxT("Gr sync min=%d;"), n.syncMinimum);
    if (n.syncMaximumText[0] != 0) text += wxString::Format(wxT("Gr sync max=%d;"), n.syncMaximum);
    return text;
}

wxString BuildSlaveEntryText(const CGroupCtrlNodeInfo& node) {
    const DeviceRecord* r = CapableDevice(node);
    if (!r) return wxString();
    return wxString::Format(wxT("<%s,%s,%s>"), Ip(*r), Mac(*r), r->serialNumber);
}

wxString BuildMemberText(const CGroupCtrlNodeInfo& node, const wxString& groupPart) {
    const DeviceRecord* r = CapableDevice(node);
    if (!r) return wxString();
    const bool master = node.data.IsChecked();
    // A checked node gets ID 1 and role 1 whatever its number is; an unchecked node numbered 3
    // gets "Gr ID=3;" and "Gr Role=2;".
    return wxString::Format(wxT("Gr ID=%d;Serial Number=%s;MAC Address=%s;Gr En=1;Gr Role=%d;"),
                            master ? 1 : node.number, r->serialNumber, Mac(*r), master ? 1 : 2) +
           groupPart;
}

wxString BuildMasterlessText(const CGroupCtrlNodeInfo* group) {
    wxString text = wxT("Gr Mst MAC=;Gr Mst SN=;Gr Mst IP=0.0.0.0;");
    if (group) text += wxString::Format(wxT("Gr Name=%s;"), group->data.name);
    return text;
}

wxString BuildSlaveListText(const std::vector<const CGroupCtrlNodeInfo*>& members, const CGroupCtrlNodeInfo* master) {
    wxString text = wxT("Gr slave=");
    bool first = true;
    for (const CGroupCtrlNodeInfo* m : members) {
        // The master is recognised by its node's address, so the pointer has to come from the same
        // tree as the members.
        if (m == master) continue;
        if (!first) text += wxT(",");
        text += BuildSlaveEntryText(*m);
        // Cleared only after an entry was written, so a master at the front leaves no leading
        // comma. Master A with B and C gives "Gr slave=<B's entry>,<C's entry>;", and a master
        // alone gives "Gr slave=;".
        first = false;
    }
    return text + wxT(";");
}

// Enable 0 and role 2 are the values that ApplyGroupSavePlan writes to the record of a leaving
// reader. The answer port is already included, while member messages get theirs in PlanGroupSave.
wxString BuildLeaveText(const DeviceRecord& record, int answerPort) {
    return wxString::Format(wxT("Gr ID=0;Serial Number=%s;MAC Address=%s;Gr En=0;Gr Role=2;Gr Mst MAC=;Gr Mst SN=;")
                                wxT("Gr Mst IP=0.0.0.0;Answer Port=%d;"),
                            record.serialNumber, Mac(record), answerPort);
}

GroupSavePlan PlanGroupSave(CGroupCtrlNodeMntInfo& groups, const std::set<DeviceRecordPtr>& pendingLeave,
                            int answerPort) {
    GroupSavePlan plan;
    for (const DeviceRecordPtr& r : pendingLeave) {
        if (!r) continue;
        // A bad text only marks the plan and composing goes on. The outcome stays BadDeviceText,
        // because the size check at the end runs only for a plan that is still at Send.
        if (!FitsMessages(*r, false)) plan.outcome = GroupSavePlan::Outcome::BadDeviceText;
        plan.entries.push_back({BuildLeaveText(*r, answerPort).ToStdWstring(), r->serialNumber, Mac(*r)});
        plan.leaving.push_back(r);
    }
    CGroupCtrlNodeInfo* selected = groups.selected;
    // With leave messages waiting, a missing selection is no obstacle: the plan then holds just
    // those.
    if (!selected && plan.entries.empty()) {
        plan.outcome = GroupSavePlan::Outcome::NothingSelected;
        return plan;
    }
    if (selected) {
        // Climbs to the topmost node, so selecting a device or a subgroup still saves the whole
        // group.
        CGroupCtrlNodeInfo* top = selected;
        while (top->parent) top = top->parent;
        // The numbers the tree shows, even when it has not been painted since the
        // last change.
        CGroupCtrlNodeMntInfo::NumberTree(*top, groups.showNumbers);
        // Collected once the numbers are set, since both the message text and memberIds read them
        // from the nodes.
        std::vector<const CGroupCtrlNodeInfo*> members;
        for (const auto& c : top->children) CollectMembers(*c, members);
        for (const CGroupCtrlNodeInfo* m : members)
            if (!FitsMessages(*m->data.device, true)) plan.outcome = GroupSavePlan::Outcome::BadDeviceText;
        const CGroupCtrlNodeInfo* master = FindMaster(*top);
        if (master)
            for (const CGroupCtrlNodeInfo* m : members)
                if (m != master && !FitsSlaveEntry(*m->data.device))
                    plan.outcome = GroupSavePlan::Outcome::BadDeviceText;

        wxString masterPart, slaveList;
        if (master) {
            masterPart = BuildMasterText(*master);
            slaveList = BuildSlaveListText(members, master);
        } else {
            // Without a master the name comes from the group nearest to the selection, which need
            // not be the topmost one. A selected device without a parent gives null, and the name
            // is left out.
            const CGroupCtrlNodeInfo* group = selected->IsGroup() ? selected : selected->parent;
            masterPart = BuildMasterlessText(group);
        }
        const wxString portPair = wxString::Format(wxT("Answer Port=%d;"), answerPort);
        for (const CGroupCtrlNodeInfo* m : members) {
            const bool countsAsMaster = m->data.IsChecked();
            // Only a checked member gets the slave list; the others get the master part alone. A
            // checked member implies that FindMaster found a master, as it tests the same nodes.
            const wxString part = countsAsMaster ? masterPart + slaveList : masterPart;
            const DeviceRecord& r = *m->data.device;
            plan.entries.push_back({(BuildMemberText(*m, part) + portPair).ToStdWstring(), r.serialNumber, Mac(r)});
            plan.memberIds.emplace_back(m->data.device, m->number);
        }
    }
    if (plan.outcome != GroupSavePlan::Outcome::Send) return plan;
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        // The limit counts OEM bytes, so the number of wide characters would be too low for
        // Chinese names. A length of 1023 passes, 1024 does not.
        const int bytes = platform::WideToOemLength(plan.entries[i].text.c_str());
        if (bytes > kGroupMessageMaxBytes) {
            plan.outcome = GroupSavePlan::Outcome::TooLarge;
            plan.tooLargeIndex = i;
            plan.tooLargeBytes = bytes;
            // One message over the limit is enough to hold back the whole plan, so the rest is not
            // measured.
            break;
        }
    }
    return plan;
}

// Does not look at the outcome, so the caller must pass only a plan that is meant to take effect.
// Members get just their number; their other group fields are not written here.
void ApplyGroupSavePlan(const GroupSavePlan& plan) {
    for (const DeviceRecordPtr& r : plan.leaving) {
        r->netInfo.groupEnabled = 0;
        r->netInfo.groupRole = 2;
    }
    // The field holds eight bits, so only numbers up to 255 are kept unchanged.
    for (const auto& [r, id] : plan.memberIds) r->netInfo.groupId = static_cast<uint8_t>(id);
}

int CDiscoveryGroupSender::Send(const wxString& mac, const std::wstring& text) {
    // The local keeps the converted text alive during the call. The length passed below counts
    // wide characters, not bytes.
    const std::wstring m = mac.ToStdWstring();
    return SendDiscoveryTextToDevice(m.c_str(), text.c_str(), static_cast<int>(text.size()));
}

int32_t SendGroupMessagesTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    auto* job = reinterpret_cast<GroupSendJob*>(argument);
    if (!job || !job->sender) return 0;
    // The cancel flag is not consulted: readers told so far would disagree with
    // the ones left untold whichever way it stopped.
    for (const GroupSendEntry& e : job->entries) {
        bool confirmed = false;
        // A second attempt follows only when the first did not return 1. With three entries of
        // which the second needs both attempts, attempts ends at 4 and the result is 1.
        for (int attempt = 0; attempt < 2 && !confirmed; ++attempt) {
            ++job->attempts;
            confirmed = job->sender->Send(e.mac, e.text) == 1;
        }
        // Entries after the failed one are not sent, while readers that confirmed before it keep
        // their new settings.
        if (!confirmed) return 0;
    }
    return 1;
}
