#pragma once
// The data of a device-group tree: group nodes at the top, a group's master and
// members under them (or, on the ungrouped side, one group-like node holding the
// devices in no group). Plain classes: the window that draws the tree and turns
// clicks into actions is CGroupCtrl.
//
// Nodes hold the device manager's shared records, so a record that a refresh
// drops stays valid under the node that shows it. Some operations write the
// group mark (enable flag, role) into those records; the caller runs them under
// the manager's lock (CQXDataStreamMnt::RunLocked), because discovery's thread
// copies the manager's records under that lock when a group block arrives.
#include "connection/QXDataStreamMnt.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class CGroupCtrl;
class wxImage;
class wxWindow;

// What a node stands for. Despite its name it reads no XML: code fills it.
class CDeviceGroupNodeXmlInfo {
public:
    enum : int32_t { kGroup = 1, kDevice = 2 };
    virtual ~CDeviceGroupNodeXmlInfo() = default;

    // A group: its name. A device: name "_" IP, a line break, then the alias when
    // the device has one, else the serial number caption ":" serial number.
    wxString GetLabel() const;
    // Copies kind, texts, picture and device; the master mark becomes the master
    // test of `other`, and is written into the device record: a master gets
    // enable 1 and role 1, any other device role 2.
    void CopyFrom(const CDeviceGroupNodeXmlInfo& other);
    // The description stands for a master: its record has group support 1 and
    // role 1, or, without a record, its master mark is set.
    bool IsChecked() const;

    uint8_t masterMark = 0;
    int32_t kind = kGroup;
    wxString name;
    wxString mac;
    wxString ip;
    wxString serial;
    wxString productName;
    wxString picture;
    DeviceRecordPtr device;
};

// Writes a device's group mark (only what differs): a master gets enable 1 and
// role 1, anything else role 2 with its enable flag unchanged.
void WriteGroupMark(DeviceRecord& record, bool master);

// Options a new node inherits from its parent or the holder.
struct GroupTreeOptions {
    bool showButtons = false;
    bool showMoveArrow = false;
    bool markDuplicateMasters = true;
    CGroupCtrl* otherTree = nullptr;
};

// Colours (0x00BBGGRR) and expander pictures a new node copies.
struct GroupNodeStyle {
    uint32_t rowBack = 0xF0F0F0;
    uint32_t selected = 0x84340C;
    uint32_t deviceText = 0x000000, deviceTextSelected = 0xFFFFFF;
    uint32_t groupText = 0x000000, groupTextSelected = 0xFFFFFF;
    uint32_t offlineText = 0xC0C0C0;
    uint32_t duplicateFill = 0x0000FF, duplicateFillSelected = 0x003CFF;
    uint32_t buttonFrame = 0xDDDDDD, buttonText = 0xFFFFFF;
    int buttonRadius = 4;
    wxString collapsed = wxT("right.png"), expanded = wxT("down.png");
    wxString collapsedSelected = wxT("right1.png"), expandedSelected = wxT("down1.png");
};

class CGroupCtrlNodeInfo {
public:
    static constexpr int kButtons = 9;  // action codes 1 to 8
    static constexpr int kIndent = 20;
    virtual ~CGroupCtrlNodeInfo() = default;

    // The node's own copy of the description, the row height of its kind, the label.
    void Init(const CDeviceGroupNodeXmlInfo& description);
    // A new last child with this node's style and options.
    CGroupCtrlNodeInfo* AddChild(const CDeviceGroupNodeXmlInfo& description);
    bool IsGroup() const { return data.kind == CDeviceGroupNodeXmlInfo::kGroup; }
    bool IsMaster() const { return data.IsChecked(); }
    // Masters among the node and all its descendants.
    int CountMasters() const;
    bool ContainsDevice(const DeviceRecord* record) const;
    CGroupCtrlNodeInfo* FindByDevice(const DeviceRecord* record);
    // The node or a descendant has the same kind and MAC address, letter case aside.
    bool ContainsSameDevice(const CDeviceGroupNodeXmlInfo& description) const;
    // True at once when this node stands for the record (nothing removed); else
    // removes the first child subtree (depth first) that stands for it.
    bool RemoveDevice(const DeviceRecord* record);
    // Removes `node` from the subtree; returns its former parent, this node's
    // parent when `node` is this node (nothing removed), null when not found.
    CGroupCtrlNodeInfo* RemoveNode(CGroupCtrlNodeInfo* node);
    // Clears the master mark of the node and its descendants; their devices get role 2.
    void ClearMaster();
    void MoveUp(CGroupCtrlNodeInfo* child);
    void MoveDown(CGroupCtrlNodeInfo* child);
    wxString GetName() const { return data.GetLabel(); }
    int SubtreeHeight() const;
    // Children whose device has a member ID first, ascending (stable), then the rest.
    void SortMembersById();
    // The node when it is a device node with a group-capable record, and its
    // descendants of that kind.
    void CollectMembers(std::vector<DeviceRecordPtr>& out) const;

    CGroupCtrlNodeInfo* parent = nullptr;
    int online = 0;
    int rowHeight = 0;
    CDeviceGroupNodeXmlInfo data;
    std::vector<std::unique_ptr<CGroupCtrlNodeInfo>> children;
    wxString label;
    bool expanded = false;
    int number = 0;
    bool showNumber = false;
    GroupTreeOptions options;
    GroupNodeStyle style;

    // Left by the last paint.
    wxRect rowRect, expanderRect;
    wxRect buttonRects[kButtons];
    bool buttonShown[kButtons] = {};
};

class CGroupCtrlNodeMntInfo {
public:
    virtual ~CGroupCtrlNodeMntInfo() = default;

    void Clear();
    CGroupCtrlNodeInfo* AddGroup(const wxString& name);
    // Under `parent`, or a new top-level node when there is none.
    CGroupCtrlNodeInfo* AddNode(const CDeviceGroupNodeXmlInfo& description, CGroupCtrlNodeInfo* parent);
    // For every top-level node, the records of its direct children.
    void CollectDevices(std::vector<DeviceRecordPtr>& out) const;
    bool ContainsDevice(const DeviceRecord* record) const;
    void RemoveDevice(const DeviceRecord* record);
    void RemoveNode(CGroupCtrlNodeInfo* node);

    // Numbers a top-level node and its subtree (also below collapsed nodes):
    // groups 0, masters 1, the others counting on from masters + 1. True when the
    // subtree holds more than one master.
    static bool NumberTree(CGroupCtrlNodeInfo& top, bool showNumbers);

    std::vector<std::unique_ptr<CGroupCtrlNodeInfo>> roots;
    CGroupCtrlNodeInfo* selected = nullptr;
    wxWindow* owner = nullptr;
    GroupTreeOptions options;
    bool showNumbers = false;
    GroupNodeStyle style;

private:
    std::unique_ptr<CGroupCtrlNodeInfo> MakeTop(const CDeviceGroupNodeXmlInfo& description);
};

// Row heights of the tree (scaled on wide screens).
int GroupRowHeight();
int DeviceRowHeight();
