#pragma once
// The content of the home page's device tree: nodes with their texts, pictures
// and icons, and the holder of the online list (built from the device manager's
// records) and the offline list (built once from the model catalogue). Plain
// classes: the tree window draws them and fills in the rectangles they hit-test.
#include "connection/QXDataStreamMnt.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDeviceInfo;
class CDeviceMnt;

// Tree messages to the host.
enum : int {
    WM_TREE_NODE_RENAME = 10917,        // posted: rename icon clicked
    WM_TREE_NODE_RIGHT_CLICK = 10918,   // sent
    WM_TREE_NODE_SELECTED = 10919,      // posted; lParam 1 on the locate icon
    WM_TREE_NODE_DOUBLE_CLICK = 10920,  // sent
};

enum NodeKind : int { kNodeAttached = 0, kNodeNetwork = 1, kNodeOffline = 2, kNodeRoot = 3 };
enum RootStatus : int { kRootNone = 0, kRootOnline = 1, kRootOffline = 2 };

class CTreeCtrlNodeInfo {
public:
    virtual ~CTreeCtrlNodeInfo() = default;

    struct Setup {
        wxString text;
        wxString picturePath;
        wxString locatePicture, locateSelectedPicture;
        wxString renamePicture, renameSelectedPicture;
        int rowHeight = 44;
        int rootStatus = kRootNone;
        DeviceRecordPtr owner;           // keeps the record alive
        DeviceRecord* record = nullptr;  // the device (the owner, or its linked record)
        CDeviceInfo* model = nullptr;    // an offline model
    };
    // Stores the setup; the master marker of a network device in a group.
    void SetUp(const Setup& setup);
    // A child of this node's kind, appended to the children.
    CTreeCtrlNodeInfo* AddChild(const Setup& setup);

    bool HasTag() const { return record != nullptr || model != nullptr; }
    bool HasLocateIcon() const { return !locatePicture.empty() && !locateSelectedPicture.empty(); }
    bool HasRenameIcon() const { return !renamePicture.empty() && !renameSelectedPicture.empty(); }

    wxString text;
    wxString picturePath;
    wxString locatePicture, locateSelectedPicture, renamePicture, renameSelectedPicture;
    DeviceRecordPtr owner;
    DeviceRecord* record = nullptr;
    CDeviceInfo* model = nullptr;
    int rowHeight = 44;
    int kind = kNodeRoot;
    int rootStatus = kRootNone;
    bool expanded = false;
    bool master = false;
    std::vector<std::unique_ptr<CTreeCtrlNodeInfo>> children;
    // As last drawn.
    wxRect rowRect, locateRect, expanderRect, renameRect;
};

using TreeNodeList = std::vector<std::unique_ptr<CTreeCtrlNodeInfo>>;

// The texts of device nodes.
wxString AttachedNodeText(const DeviceRecord& record, const wxString& modelName, const wxString& serialLabel);
wxString NetworkNodeText(const DeviceRecord& record, const wxString& modelName, const wxString& serialLabel);

class CTreeCtrlNodeMntInfo {
public:
    // message, node, lParam, sent (true) or posted.
    using Notify = std::function<void(int message, CTreeCtrlNodeInfo* node, intptr_t lParam, bool sent)>;

    explicit CTreeCtrlNodeMntInfo(CQXDataStreamMnt* manager = nullptr, CDeviceMnt* catalogue = nullptr);
    virtual ~CTreeCtrlNodeMntInfo();

    void ClearNodes(TreeNodeList& list);
    void BuildOnlineTree();
    void BuildOfflineTree();
    // The node of that record (online list, depth first) takes the text; when it is
    // the chosen node, the next build chooses it by that text.
    bool SetNodeText(const DeviceRecord* record, const wxString& text);
    // The node of that record shows `next`, a newer version of the same device,
    // from now on (and its linked record's node the newer linked record).
    bool RetagNode(const DeviceRecord* record, const DeviceRecordPtr& next);

    // Hit test for left click (0), double click (1) or right click (2) over one
    // list; selects, remembers and notifies. False when nothing was hit (the
    // selection is cleared).
    bool HitTest(TreeNodeList& list, const wxPoint& point, int action);

    TreeNodeList& Online() { return m_online; }
    TreeNodeList& Offline() { return m_offline; }
    CTreeCtrlNodeInfo* Selected() const { return m_selected; }
    const wxString& RememberedText() const { return m_rememberedText; }
    void SetNotify(Notify notify) { m_notify = std::move(notify); }
    void SetFilterText(const wxString& text) { m_filter = text; }
    const wxString& FilterText() const { return m_filter; }
    void SetManager(CQXDataStreamMnt* manager) { m_manager = manager; }
    int RowHeight() const { return m_rowHeight; }

    // Scroll state the tree window keeps here.
    bool needsScroll = false;
    int scrollOffset = 0;
    wxRect upRect, downRect, trackRect, thumbRect;
    int totalHeight = 0;

private:
    void Tell(int message, CTreeCtrlNodeInfo* node, intptr_t lParam, bool sent);
    CTreeCtrlNodeInfo* FindNode(const DeviceRecord* record);
    CTreeCtrlNodeInfo* HitNode(CTreeCtrlNodeInfo& node, const wxPoint& point, int action, bool* locate, bool* rename);

    CQXDataStreamMnt* m_manager;
    CDeviceMnt* m_catalogue;
    TreeNodeList m_online, m_offline;
    CTreeCtrlNodeInfo* m_selected = nullptr;
    wxString m_rememberedText;
    wxString m_filter;
    Notify m_notify;
    int m_rowHeight;
};
