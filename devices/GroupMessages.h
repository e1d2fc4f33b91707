#pragma once
// The group settings messages that tell networked readers which group they
// belong to, composed from the groups tree, and the save that sends them one
// after the other. Readers keep their groups themselves: a save sends every
// reader taken out of a group its leave message and every reader of the saved
// group its member message, and succeeds only when each of them confirmed.
//
// Composing and checking happen before anything is sent, so a save that cannot
// go out whole (a message longer than a discovery datagram takes) changes no
// reader at all.
#include "connection/QXDataStreamMnt.h"
#include "devices/GroupTreeModel.h"
#include "shell/dialogs/WaitTask.h"

#include <set>
#include <string>
#include <vector>

// Device nodes of the subtree whose device supports groups, depth first in tree
// order (nodes without a device record are left out).
void CollectMembers(const CGroupCtrlNodeInfo& node, std::vector<const CGroupCtrlNodeInfo*>& out);
// The first node of the subtree, depth first, that is a group-capable device node
// counting as master; null when there is none.
const CGroupCtrlNodeInfo* FindMaster(const CGroupCtrlNodeInfo& node);
// "Gr Mst MAC=..;Gr Mst SN=..;Gr Mst IP=..;Gr Name=..;Gr mode=..;" and the sync
// pairs whose range texts the master reported.
wxString BuildMasterText(const CGroupCtrlNodeInfo& master);
// "<IP,MAC,serial>"; empty when the node has no group-capable device.
wxString BuildSlaveEntryText(const CGroupCtrlNodeInfo& node);
// "Gr ID=..;Serial Number=..;MAC Address=..;Gr En=1;Gr Role=..;" then the group
// part; empty when the node has no group-capable device.
wxString BuildMemberText(const CGroupCtrlNodeInfo& node, const wxString& groupPart);
// The master part of a group without master: the empty master fields and, when
// `group` is given, the group's name.
wxString BuildMasterlessText(const CGroupCtrlNodeInfo* group);
// "Gr slave=" with the entries of every member but the master, then ";".
wxString BuildSlaveListText(const std::vector<const CGroupCtrlNodeInfo*>& members, const CGroupCtrlNodeInfo* master);
// The leave message of a reader taken out of its group.
wxString BuildLeaveText(const DeviceRecord& record, int answerPort);

// The longest message text, in OEM bytes, that a discovery datagram carries (its
// room is 1024 bytes with the terminating zero).
constexpr int kGroupMessageMaxBytes = 1023;

struct GroupSendEntry {
    std::wstring text;
    wxString serial;
    wxString mac;
};

// What a save would do, composed without touching records or readers.
struct GroupSavePlan {
    // BadDeviceText: a reader's serial number, MAC or IP address holds ';' or '=',
    // or one that the master's member list names holds ',', '<' or '>'.
    enum class Outcome { Send, NothingSelected, TooLarge, BadDeviceText };
    Outcome outcome = Outcome::Send;
    std::vector<GroupSendEntry> entries;
    // Leaving readers (enable 0, role 2) and members with the number they get.
    std::vector<DeviceRecordPtr> leaving;
    std::vector<std::pair<DeviceRecordPtr, int>> memberIds;
    // With TooLarge: the first message over the limit and its length in OEM bytes.
    size_t tooLargeIndex = 0;
    int tooLargeBytes = 0;
};

// Leave messages for `pendingLeave`, then the member messages of the whole group
// of the groups tree's selected node. Numbers the selected group's nodes as the
// tree shows them.
GroupSavePlan PlanGroupSave(CGroupCtrlNodeMntInfo& groups, const std::set<DeviceRecordPtr>& pendingLeave,
                            int answerPort);
// Writes the plan's record changes (call under the device manager's lock).
void ApplyGroupSavePlan(const GroupSavePlan& plan);

// Sends one text to the reader with that MAC address and returns its result
// (1 accepted, 2 no answer).
class IGroupMessageSender {
public:
    virtual ~IGroupMessageSender() = default;
    virtual int Send(const wxString& mac, const std::wstring& text) = 0;
};
// Through discovery (SendDiscoveryTextToDevice).
class CDiscoveryGroupSender final : public IGroupMessageSender {
public:
    int Send(const wxString& mac, const std::wstring& text) override;
};

// The argument of the send task: the entries and who sends them.
struct GroupSendJob {
    std::vector<GroupSendEntry> entries;
    IGroupMessageSender* sender = nullptr;
    // Entries sent so far (each attempt), for whoever wants to know.
    int attempts = 0;
};
// Sends the entries in order, each at most twice; stops at the first reader that
// failed twice. Non-zero when every reader confirmed (also with no entries).
int32_t SendGroupMessagesTask(intptr_t job, WaitCancelFlag* cancel, WaitProgress* progress);
