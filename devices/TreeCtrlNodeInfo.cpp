#include "devices/TreeCtrlNodeInfo.h"

#include "connection/DeviceMnt.h"
#include "connection/HomePageServices.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"

namespace {

wxString AliasOf(const DeviceRecord& record) {
    if (record.connectionType == kConnectionNetwork && record.netInfo.hasAlias) return wxString(record.netInfo.alias);
    return GetDeviceAlias(record.serialNumber);
}

bool Contains(const wxRect& r, const wxPoint& p) {
    return !r.IsEmpty() && p.x >= r.x && p.x < r.GetRight() + 1 && p.y >= r.y && p.y < r.GetBottom() + 1;
}

// The row rectangle with its left edge taken as 0.
bool InRow(const wxRect& r, const wxPoint& p) {
    return !r.IsEmpty() && p.x >= 0 && p.x <= r.GetRight() && p.y >= r.y && p.y <= r.GetBottom();
}

}  // namespace

void CTreeCtrlNodeInfo::SetUp(const Setup& s) {
    text = s.text;
    picturePath = s.picturePath;
    locatePicture = s.locatePicture;
    locateSelectedPicture = s.locateSelectedPicture;
    renamePicture = s.renamePicture;
    renameSelectedPicture = s.renameSelectedPicture;
    rowHeight = s.rowHeight;
    rootStatus = s.rootStatus;
    owner = s.owner;
    record = s.record;
    model = s.model;
    if (kind == kNodeNetwork && record) {
        const NetDeviceInfo& n = record->netInfo;
        master = n.groupSupport == 1 && n.groupEnabled != 0 && n.groupRole == 1;
    }
}

CTreeCtrlNodeInfo* CTreeCtrlNodeInfo::AddChild(const Setup& setup) {
    auto child = std::make_unique<CTreeCtrlNodeInfo>();
    child->kind = kind;
    child->SetUp(setup);
    children.push_back(std::move(child));
    return children.back().get();
}

wxString AttachedNodeText(const DeviceRecord& record, const wxString& modelName, const wxString& serialLabel) {
    const wxString alias = AliasOf(record);
    if (!alias.empty()) return wxString::Format(wxT("%s\r\n%s"), modelName, alias);
    return wxString::Format(wxT("%s\r\n%s:%s"), modelName, serialLabel, record.serialNumber);
}

wxString NetworkNodeText(const DeviceRecord& record, const wxString& modelName, const wxString& serialLabel) {
    const wxString alias = AliasOf(record);
    const wxString ip(record.netInfo.ipAddress);
    if (!alias.empty()) return wxString::Format(wxT("%s_%s\r\n%s"), modelName, ip, alias);
    return wxString::Format(wxT("%s_%s\r\n%s:%s"), modelName, ip, serialLabel, record.serialNumber);
}

CTreeCtrlNodeMntInfo::CTreeCtrlNodeMntInfo(CQXDataStreamMnt* manager, CDeviceMnt* catalogue)
    : m_manager(manager), m_catalogue(catalogue), m_rowHeight(ScaleToScreen(44)) {}

CTreeCtrlNodeMntInfo::~CTreeCtrlNodeMntInfo() {
    ClearNodes(m_online);
    ClearNodes(m_offline);
}

void CTreeCtrlNodeMntInfo::ClearNodes(TreeNodeList& list) {
    m_selected = nullptr;
    list.clear();
}

void CTreeCtrlNodeMntInfo::Tell(int message, CTreeCtrlNodeInfo* node, intptr_t lParam, bool sent) {
    if (m_notify) m_notify(message, node, lParam, sent);
}

void CTreeCtrlNodeMntInfo::BuildOnlineTree() {
    scrollOffset = 0;
    CQXDataStreamMnt* manager = m_manager ? m_manager : CQXDataStreamMnt::Instance();
    DeviceRecordList records;
    manager->FindDevicesMatching(records, m_filter);
    int withModel = 0;
    for (const DeviceRecordPtr& r : records)
        if (r->catalogueModel) ++withModel;

    CTreeCtrlNodeInfo::Setup s;
    s.rowHeight = m_rowHeight;
    auto root = std::make_unique<CTreeCtrlNodeInfo>();
    s.text = wxString::Format(wxT("%s(%d)"), TranslateText(wxT("ID_ALL_ONLINE_INFO"), wxString(L"所有在线设备")),
                              withModel);
    s.rootStatus = kRootOnline;
    root->SetUp(s);
    s.rootStatus = kRootNone;

    s.text = TranslateText(wxT("ID_STRING_ONLINE"), wxString(L"在线设备"));
    CTreeCtrlNodeInfo* attached = root->AddChild(s);
    attached->kind = kNodeAttached;
    s.text = TranslateText(wxT("ID_STRING_DEVICE_NET"), wxString(L"网络设备"));
    s.locatePicture = wxT("add.png");
    s.locateSelectedPicture = wxT("add1.png");
    CTreeCtrlNodeInfo* network = root->AddChild(s);
    network->kind = kNodeNetwork;

    const wxString serialLabel = TranslateText(wxT("Serial Number"), wxString(L"序列号"));
    CTreeCtrlNodeInfo* candidate = nullptr;
    CTreeCtrlNodeInfo* first = nullptr;
    for (const DeviceRecordPtr& r : records) {
        CDeviceInfo* model = r->catalogueModel;
        if (!model) continue;
        CTreeCtrlNodeInfo::Setup d;
        d.rowHeight = m_rowHeight;
        d.picturePath = model->m_picturePath;
        d.owner = r;
        d.record = r.get();
        d.renamePicture = wxT("rename.png");
        d.renameSelectedPicture = wxT("rename1.png");
        CTreeCtrlNodeInfo* made = nullptr;
        if (r->connectionType == kConnectionNetwork) {
            d.text = NetworkNodeText(*r, model->m_name, serialLabel);
            const bool blink = r->netInfo.blinkNotifySupport == 1;
            if (blink) {
                d.locatePicture = wxT("sound.png");
                d.locateSelectedPicture = wxT("sound1.png");
            }
            made = network->AddChild(d);
            DeviceRecord* sub = r->linkedRecord;
            if (sub && sub->catalogueModel) {
                CTreeCtrlNodeInfo::Setup c = d;
                c.text = NetworkNodeText(*sub, sub->catalogueModel->m_name, serialLabel);
                c.picturePath = sub->catalogueModel->m_picturePath;
                c.record = sub;
                c.renamePicture.clear();
                c.renameSelectedPicture.clear();
                CTreeCtrlNodeInfo* parent = made;
                made = parent->AddChild(c);
                parent->expanded = true;
            }
        } else {
            d.text = AttachedNodeText(*r, model->m_name, serialLabel);
            if (model->m_fixed) {
                d.locatePicture = wxT("sound.png");
                d.locateSelectedPicture = wxT("sound1.png");
            }
            made = attached->AddChild(d);
        }
        if (!first) first = made;
        if (made->text == m_rememberedText) candidate = made;
    }
    if (!candidate) candidate = first;
    root->expanded = !root->children.empty();
    attached->expanded = !attached->children.empty();
    network->expanded = !network->children.empty();
    m_online.push_back(std::move(root));

    m_selected = candidate;
    if (candidate) {
        m_rememberedText = candidate->text;
        Tell(WM_TREE_NODE_SELECTED, candidate, 0, false);
    } else {
        Tell(WM_TREE_NODE_SELECTED, nullptr, 0, false);
    }
}

void CTreeCtrlNodeMntInfo::BuildOfflineTree() {
    CDeviceMnt* catalogue = m_catalogue ? m_catalogue : CDeviceMnt::Instance();
    if (!m_offline.empty() || catalogue->Categories().empty()) return;
    CTreeCtrlNodeInfo::Setup s;
    s.rowHeight = m_rowHeight;
    s.text = TranslateText(wxT("ID_STRING_OFFLINE"), wxString(L"离线设备"));
    s.rootStatus = kRootOffline;
    auto root = std::make_unique<CTreeCtrlNodeInfo>();
    root->SetUp(s);
    s.rootStatus = kRootNone;
    for (const auto& category : catalogue->Categories()) {
        s.text = category->m_name;
        s.picturePath = category->m_picturePath;
        CTreeCtrlNodeInfo* node = root->AddChild(s);
        for (const auto& [key, model] : category->m_devices) {
            if (model->m_hide) continue;
            node->kind = kNodeOffline;
            CTreeCtrlNodeInfo::Setup m;
            m.rowHeight = m_rowHeight;
            m.text = model->m_name;
            m.picturePath = model->m_picturePath;
            m.model = model.get();
            node->AddChild(m);
        }
    }
    m_offline.push_back(std::move(root));
}

CTreeCtrlNodeInfo* CTreeCtrlNodeMntInfo::FindNode(const DeviceRecord* record) {
    std::function<CTreeCtrlNodeInfo*(TreeNodeList&)> walk = [&](TreeNodeList& list) -> CTreeCtrlNodeInfo* {
        for (auto& node : list) {
            if (node->record == record) return node.get();
            if (CTreeCtrlNodeInfo* found = walk(node->children)) return found;
        }
        return nullptr;
    };
    return record ? walk(m_online) : nullptr;
}

bool CTreeCtrlNodeMntInfo::SetNodeText(const DeviceRecord* record, const wxString& text) {
    CTreeCtrlNodeInfo* node = FindNode(record);
    if (!node) return false;
    node->text = text;
    if (node == m_selected) m_rememberedText = text;
    return true;
}

bool CTreeCtrlNodeMntInfo::RetagNode(const DeviceRecord* record, const DeviceRecordPtr& next) {
    CTreeCtrlNodeInfo* node = FindNode(record);
    if (!node || !next) return false;
    const DeviceRecord* linked = node->record->linkedRecord;
    node->owner = next;
    node->record = next.get();
    for (auto& child : node->children) {
        if (!linked || child->record != linked) continue;
        child->owner = next;
        child->record = next->linkedRecord;
    }
    return true;
}

CTreeCtrlNodeInfo* CTreeCtrlNodeMntInfo::HitNode(CTreeCtrlNodeInfo& node, const wxPoint& p, int action, bool* locate,
                                                 bool* rename) {
    if (action == 1) {
        if (InRow(node.rowRect, p)) {
            if (!node.children.empty()) node.expanded = !node.expanded;
            return &node;
        }
    } else {
        if (Contains(node.expanderRect, p)) {
            if (!node.children.empty()) node.expanded = !node.expanded;
            return &node;
        }
        if (InRow(node.rowRect, p)) {
            *locate = Contains(node.locateRect, p);
            *rename = Contains(node.renameRect, p);
            return &node;
        }
    }
    if (node.expanded)
        for (auto& child : node.children)
            if (CTreeCtrlNodeInfo* hit = HitNode(*child, p, action, locate, rename)) return hit;
    return nullptr;
}

bool CTreeCtrlNodeMntInfo::HitTest(TreeNodeList& list, const wxPoint& point, int action) {
    for (auto& top : list) {
        bool locate = false, rename = false;
        CTreeCtrlNodeInfo* hit = HitNode(*top, point, action, &locate, &rename);
        if (!hit) continue;
        m_selected = hit;
        m_rememberedText = hit->text;
        if (action == 1)
            Tell(WM_TREE_NODE_DOUBLE_CLICK, hit, 0, true);
        else if (action == 2)
            Tell(WM_TREE_NODE_RIGHT_CLICK, hit, 0, true);
        else if (rename)
            Tell(WM_TREE_NODE_RENAME, hit, 0, false);
        else
            Tell(WM_TREE_NODE_SELECTED, hit, locate ? 1 : 0, false);
        return true;
    }
    m_selected = nullptr;
    m_rememberedText.clear();
    return false;
}
