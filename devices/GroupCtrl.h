#pragma once
// The owner-drawn window of a group tree: rows with pictures and numbers, the
// action buttons of the selected node, its own scroll bars, and clicks reported
// to the owner window (10921 click or action, 10922 double click). It also holds
// the editing operations on groups (add a device, delete, set the master) and the
// set of devices that leave their group when the groups are saved.
#include "devices/GroupTreeModel.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include <functional>
#include <set>

class CGroupCtrl : public wxWindow {
public:
    enum { WM_GROUP_NODE_CLICK = 10921, WM_GROUP_NODE_DCLICK = 10922 };
    enum Action { kDelete = 1, kMoveUp, kMoveDown, kMoveInto, kSetMaster, kRename, kAttributes, kAddDevices };

    // `manager`: the owner of the records the tree shows; the control's writes of
    // group marks run under its lock. Null for records of the caller's own.
    CGroupCtrl(wxWindow* parent, wxWindowID id, CQXDataStreamMnt* manager = nullptr);

    CGroupCtrlNodeMntInfo& Holder() { return m_holder; }
    const std::set<DeviceRecordPtr>& PendingLeave() const { return m_pendingLeave; }
    void ClearPendingLeave() { m_pendingLeave.clear(); }
    bool m_separator = false;

    // A node for `description` under the target's group; null when there is no
    // group or the group already holds the device.
    CGroupCtrlNodeInfo* AddDeviceToGroup(const CDeviceGroupNodeXmlInfo& description, CGroupCtrlNodeInfo* target);
    void DeleteNode(CGroupCtrlNodeInfo* node);
    void SetMaster(CGroupCtrlNodeInfo* node);
    // Runs `work` (which writes group marks into records) under the manager's lock.
    void RunLocked(const std::function<void()>& work);

    // Paints into a bitmap of the client size (what a paint shows).
    void RenderTo(wxDC& dc, const wxSize& size);
    // Mouse actions, also driven by tests.
    void LeftDown(const wxPoint& p);
    void LeftDoubleClick(const wxPoint& p);
    void Wheel(int rotation);
    int Repaints() const { return m_repaints; }
    bool VerticalBarShown() const { return m_v.shown; }

private:
    struct Bar {
        bool shown = false;
        int offset = 0;
        wxRect first, second, track, thumb;
    };
    void Repaint();
    void Notify(int message, CGroupCtrlNodeInfo* node, intptr_t action);
    int DrawNode(wxDC& dc, CGroupCtrlNodeInfo& node, int left, int top, bool duplicate);
    void DrawRow(wxDC& dc, CGroupCtrlNodeInfo& node, int left, int top, bool duplicate);
    void DrawBar(wxDC& dc, const Bar& bar, bool vertical);
    int NodeWidth(wxDC& dc, const CGroupCtrlNodeInfo& node) const;
    CGroupCtrlNodeInfo* HitNode(CGroupCtrlNodeInfo& node, const wxPoint& p);
    CGroupCtrlNodeInfo* Hit(const wxPoint& p);
    static int MaxOffset(const Bar& bar, bool vertical);
    void MoveBar(Bar& bar, bool vertical, int by);

    CGroupCtrlNodeMntInfo m_holder;
    std::set<DeviceRecordPtr> m_pendingLeave;
    CQXDataStreamMnt* m_manager;
    wxBitmap m_back;
    Bar m_v, m_h;
    int m_dragging = 0;  // 1 vertical thumb, 2 horizontal thumb
    wxPoint m_last;
    int m_repaints = 0;
    wxFont m_font, m_groupFont;
};

// Fills the control's tree from the records and repaints it.
void BuildGroupTree(const DeviceRecordList& records, CGroupCtrl& control, bool addUngrouped);
