#pragma once
// The page on which the user edits the groups of the networked readers: the
// group-capable readers in no group on the left, the groups as the readers report
// them on the right. Changes stay in the trees and the device manager's records
// until "保存到设备" sends one group's settings to its readers.
//
// The records are the manager's, shared with discovery's thread, which copies
// them when group reports arrive: the page reads and writes their group fields
// under the manager's lock.
#include "devices/GroupMessages.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/bitmap.h>

#include <memory>

class CBmpButton;
class CGroupCtrl;
class CPngFileButton;
class CPngFixHeightButton;
class CPrivateMessageEvent;

class CHomeGroupDlg : public CHalvorBasePage {
public:
    enum : int {
        kTemplate = 417,
        IDC_TITLE = 1605, IDC_RETURN = 1761, IDC_NEW_GROUP = 1607, IDC_SAVE = 1606,
        IDC_UNGROUPED = 1585, IDC_GROUPS = 1588,
    };
    // Main-window button ids the page sends with message 10025.
    enum : int { kShowGroupPage = 1033, kReturnHome = 3020 };

    // The left side's width: 390 (scaled on wide screens), 280 on small screens.
    static int DefaultLeftWidth();

    // `manager`: the owner of the records (the program's manager when null).
    CHomeGroupDlg(wxWindow* parent, int leftWidth, CQXDataStreamMnt* manager = nullptr);
    ~CHomeGroupDlg() override;

    // Who sends the group messages (discovery unless a test gives another); the
    // page does not own it.
    void SetSender(IGroupMessageSender* sender) { m_sender = sender; }

    // The trees from the manager's group-capable records.
    void FillTrees();
    void FillUngroupedTree(const DeviceRecordList& records);

    // Actions, also driven by tests.
    void OnNodeAction(CGroupCtrlNodeInfo* node, int action);
    void RemoveFromGroup();
    void MoveIntoGroup();
    bool AddToSelectedGroup(const CDeviceGroupNodeXmlInfo& description);
    void OnNewGroup();
    void OnAddDevices();
    void OnEditAttributes();
    void OnRenameGroup();
    void SaveGroupToDevices();
    void OnReturn();
    void RecalcLayout() override;

    CGroupCtrl* Ungrouped() const { return m_ungrouped; }
    CGroupCtrl* Groups() const { return m_groups; }
    CPngFixHeightButton* NewGroupButton() const { return m_newGroup; }
    CPngFixHeightButton* SaveButton() const { return m_save; }
    CPngFileButton* ReturnButton() const { return m_return; }
    CGroupCtrlNodeInfo* UngroupedRoot() const { return m_ungroupedRoot; }
    int ButtonWidth() const { return m_buttonWidth; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void Render(wxDC& dc, const wxSize& size);
    void RunLocked(const std::function<void()>& work);
    // The ungrouped node standing for the record (a top-level node or one below).
    CGroupCtrlNodeInfo* FindUngrouped(const DeviceRecord* record);
    // The manager's present version of a networked record (null when it holds none).
    DeviceRecordPtr CurrentVersion(const DeviceRecordPtr& record);
    CGroupCtrlNodeInfo* AddUngroupedNode(const DeviceRecordPtr& record, bool master);

    CQXDataStreamMnt* m_manager;
    int m_leftWidth;
    int m_buttonWidth = 0;
    CBmpButton* m_title = nullptr;
    CPngFileButton* m_return = nullptr;
    CPngFixHeightButton* m_newGroup = nullptr;
    CPngFixHeightButton* m_save = nullptr;
    CGroupCtrl* m_ungrouped = nullptr;
    CGroupCtrl* m_groups = nullptr;
    CGroupCtrlNodeInfo* m_ungroupedRoot = nullptr;
    CDiscoveryGroupSender m_discoverySender;
    IGroupMessageSender* m_sender = &m_discoverySender;
    GroupSendJob m_job;
    wxBitmap m_back;
};
