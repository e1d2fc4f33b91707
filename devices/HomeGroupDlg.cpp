#include "devices/HomeGroupDlg.h"

#include "connection/DeviceInfo.h"
#include "connection/NetDiscovery.h"
#include "devices/DrawSupport.h"
#include "devices/GroupAttributeDlg.h"
#include "devices/GroupCtrl.h"
#include "devices/GroupDialogs.h"
#include "devices/GroupTreeBuilder.h"
#include "devices/MessageFields.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcclient.h>

namespace {

bool SaysMaster(const DeviceRecord& r) {
    const NetDeviceInfo& n = r.netInfo;
    return n.groupSupport == 1 && n.groupEnabled == 1 && n.groupRole == 1;
}

int TextWidthIn(wxWindow* window, const wxString& text) {
    wxClientDC dc(window);
    dc.SetFont(window->GetFont());
    return dc.GetTextExtent(text).x;
}

}  // namespace

int CHomeGroupDlg::DefaultLeftWidth() {
    if (g_screenWidth > 0 && g_screenWidth <= 800) return 280;
    return ScaleToScreen(390);
}

CHomeGroupDlg::CHomeGroupDlg(wxWindow* parent, int leftWidth, CQXDataStreamMnt* manager)
    : CHalvorBasePage(parent, kTemplate),
      m_manager(manager ? manager : CQXDataStreamMnt::Instance()),
      m_leftWidth(leftWidth) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxString title = TranslateText(wxT("ID_TEXT_GROUP_EDIT_GROUP"), wxString(L"编辑分组"));
    m_title = new CBmpButton(this, IDC_TITLE, title);
    m_title->LoadBitmaps(4409, 4410, 4410, 4409);
    m_title->SetNoFocusLook(true);
    m_title->SetToolTip(TranslateText(wxT("ID_TEXT_GROUP_EDIT_GROUP"), wxString(L"编辑设备分组")));
    m_title->Disable();
    m_return = new CPngFileButton(this, IDC_RETURN);
    m_return->SetImages(wxT("return0.png"), wxT("return0.png"));
    m_return->SetToolTip(TranslateText(wxT("ID_FRDTEXT_RETURN"), wxString(L"返回")));
    m_newGroup = new CPngFixHeightButton(this, IDC_NEW_GROUP,
                                         TranslateText(wxT("ID_TEXT_GROUP_NEW_GROUP"), wxString(L"新建分组")));
    m_newGroup->SetIcons(wxT("newgroup0.png"), wxT("newgroup1.png"));
    m_save = new CPngFixHeightButton(this, IDC_SAVE,
                                     TranslateText(wxT("ID_CFGMAINDLG_SAVEDEVICE"), wxString(L"保存到设备")));
    m_save->SetIcons(wxT("savedevice0.png"), wxT("savedevice1.png"));

    m_ungrouped = new CGroupCtrl(this, IDC_UNGROUPED, m_manager);
    CGroupCtrlNodeMntInfo& left = m_ungrouped->Holder();
    left.owner = this;
    left.options.showMoveArrow = true;
    left.options.markDuplicateMasters = false;
    left.options.showButtons = false;
    left.showNumbers = false;
    m_groups = new CGroupCtrl(this, IDC_GROUPS, m_manager);
    left.options.otherTree = m_groups;
    CGroupCtrlNodeMntInfo& right = m_groups->Holder();
    right.owner = this;
    right.options.showButtons = true;
    right.showNumbers = true;
    right.style.deviceText = right.style.groupText = 0x000000;
    right.style.deviceTextSelected = right.style.groupTextSelected = 0xFFFFFF;
    right.style.collapsed = wxT("groupup.png");
    right.style.expanded = wxT("groupdown.png");
    right.style.collapsedSelected = wxT("groupup1.png");
    right.style.expandedSelected = wxT("groupdown1.png");

    ApplyDefaultFont();
    m_buttonWidth = std::max(TextWidthIn(this, m_newGroup->GetLabel()), TextWidthIn(this, m_save->GetLabel())) + 84;

    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        PaintBuffered(this, m_back, [this](wxDC& dc, const wxSize& size) { Render(dc, size); });
    });
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        Refresh(false);
        e.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReturn(); }, IDC_RETURN);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewGroup(); }, IDC_NEW_GROUP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveGroupToDevices(); }, IDC_SAVE);
    Bind(wxEVT_PRIVATE_MESSAGE, &CHomeGroupDlg::OnPrivateMessage, this);

    FillTrees();
    RecalcLayout();
}

CHomeGroupDlg::~CHomeGroupDlg() = default;

void CHomeGroupDlg::RunLocked(const std::function<void()>& work) { m_groups->RunLocked(work); }

void CHomeGroupDlg::FillTrees() {
    DeviceRecordList records;
    m_manager->GetGroupEnabledDevices(records);
    BuildGroupTree(records, *m_groups, false);
    FillUngroupedTree(records);
    // Members in the order of the IDs the readers report, those without one last.
    RunLocked([&] {
        for (const auto& top : m_groups->Holder().roots) top->SortMembersById();
    });
    m_groups->Refresh(false);
}

void CHomeGroupDlg::FillUngroupedTree(const DeviceRecordList& records) {
    CGroupCtrlNodeMntInfo& holder = m_ungrouped->Holder();
    RunLocked([&] {
        holder.Clear();
        m_ungroupedRoot = holder.AddGroup(TranslateText(wxT("ID_STRING_Ungrouped_device"), wxString(L"未分组设备")));
        m_ungroupedRoot->expanded = true;
        for (const DeviceRecordPtr& r : records) {
            if (!r || r->connectionType != kConnectionNetwork || !r->catalogueModel || r->netInfo.groupEnabled != 0)
                continue;
            holder.AddNode(GroupDeviceDescription(r, false), m_ungroupedRoot)->online = 1;
        }
    });
    holder.selected = m_ungroupedRoot;
    m_ungrouped->Refresh(false);
}

void CHomeGroupDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() == CGroupCtrl::WM_GROUP_NODE_CLICK)
        OnNodeAction(reinterpret_cast<CGroupCtrlNodeInfo*>(e.GetWParam()), static_cast<int>(e.GetLParam()));
    else
        e.Skip();
}

void CHomeGroupDlg::OnNodeAction(CGroupCtrlNodeInfo* node, int action) {
    if (!node) return;
    switch (action) {
    case CGroupCtrl::kDelete: RemoveFromGroup(); break;
    case CGroupCtrl::kMoveUp:
    case CGroupCtrl::kMoveDown:
        if (CGroupCtrlNodeInfo* selected = m_groups->Holder().selected; selected && selected->parent) {
            if (action == CGroupCtrl::kMoveUp)
                selected->parent->MoveUp(selected);
            else
                selected->parent->MoveDown(selected);
            m_groups->Refresh(false);
        }
        break;
    case CGroupCtrl::kMoveInto: MoveIntoGroup(); break;
    case CGroupCtrl::kSetMaster:
        m_groups->SetMaster(m_groups->Holder().selected);
        Refresh(false);
        break;
    case CGroupCtrl::kRename: OnRenameGroup(); break;
    case CGroupCtrl::kAttributes: OnEditAttributes(); break;
    case CGroupCtrl::kAddDevices: OnAddDevices(); break;
    default: break;
    }
}

CGroupCtrlNodeInfo* CHomeGroupDlg::AddUngroupedNode(const DeviceRecordPtr& record, bool master) {
    CGroupCtrlNodeMntInfo& holder = m_ungrouped->Holder();
    CGroupCtrlNodeInfo* node = nullptr;
    RunLocked([&] { node = holder.AddNode(GroupDeviceDescription(record, master), m_ungroupedRoot); });
    node->online = 1;
    holder.selected = node;
    return node;
}

void CHomeGroupDlg::RemoveFromGroup() {
    CGroupCtrlNodeInfo* node = m_groups->Holder().selected;
    if (!node) return;
    std::vector<DeviceRecordPtr> devices;
    if (node->data.device)
        devices.push_back(node->data.device);
    else
        node->CollectMembers(devices);
    m_groups->DeleteNode(node);
    if (devices.empty() || !m_ungroupedRoot) return;
    m_ungroupedRoot->expanded = true;
    for (const DeviceRecordPtr& r : devices) {
        if (!r->catalogueModel) continue;
        // A master keeps its mark (and its record enable 1, role 1) until the save
        // tells it otherwise.
        bool master = false;
        RunLocked([&] { master = SaysMaster(*r); });
        AddUngroupedNode(r, master);
    }
    m_ungrouped->Refresh(false);
    Refresh(false);
}

void CHomeGroupDlg::MoveIntoGroup() {
    const CGroupCtrlNodeInfo* node = m_ungrouped->Holder().selected;
    if (!node) return;
    const CDeviceGroupNodeXmlInfo description = node->data;
    AddToSelectedGroup(description);
}

bool CHomeGroupDlg::AddToSelectedGroup(const CDeviceGroupNodeXmlInfo& description) {
    if (description.kind == CDeviceGroupNodeXmlInfo::kGroup) return false;
    CGroupCtrlNodeInfo* target = m_groups->Holder().selected;
    if (!target) return false;
    if (!m_groups->AddDeviceToGroup(description, target)) return false;
    m_ungrouped->Holder().RemoveDevice(description.device.get());
    m_ungrouped->Refresh(false);
    Refresh(false);
    return true;
}

CGroupCtrlNodeInfo* CHomeGroupDlg::FindUngrouped(const DeviceRecord* record) {
    for (const auto& top : m_ungrouped->Holder().roots)
        if (top->data.device.get() == record) return top.get();
    for (const auto& top : m_ungrouped->Holder().roots)
        if (CGroupCtrlNodeInfo* found = top->FindByDevice(record)) return found;
    return nullptr;
}

void CHomeGroupDlg::OnNewGroup() {
    DeviceRecordList candidates;
    m_ungrouped->Holder().CollectDevices(candidates);
    if (candidates.empty()) return;
    CGroupNewDlg dlg(this, candidates, m_manager);
    if (dlg.ShowModal() != wxID_OK || !dlg.Master()) return;
    CGroupCtrlNodeMntInfo& groups = m_groups->Holder();
    CGroupCtrlNodeInfo* group = groups.AddGroup(dlg.Name());
    group->expanded = true;
    groups.selected = group;
    m_groups->Refresh(false);
    for (const DeviceRecordPtr& r : dlg.Devices()) {
        const CGroupCtrlNodeInfo* node = FindUngrouped(r.get());
        if (!node || node->IsGroup()) continue;
        const CDeviceGroupNodeXmlInfo description = node->data;
        // Each added node becomes the selection: the next one joins the same group.
        if (m_groups->AddDeviceToGroup(description, groups.selected))
            m_ungrouped->Holder().RemoveDevice(description.device.get());
    }
    m_ungrouped->Refresh(false);
    m_groups->Refresh(false);
}

void CHomeGroupDlg::OnAddDevices() {
    const CGroupCtrlNodeInfo* selected = m_groups->Holder().selected;
    if (!selected || !selected->IsGroup()) return;
    DeviceRecordList candidates;
    m_ungrouped->Holder().CollectDevices(candidates);
    if (candidates.empty()) return;
    CGroupDeviceAddDlg dlg(this, candidates);
    if (dlg.ShowModal() != wxID_OK) return;
    for (const DeviceRecordPtr& r : dlg.Devices()) {
        const CGroupCtrlNodeInfo* node = FindUngrouped(r.get());
        if (!node || node->IsGroup()) continue;
        const CDeviceGroupNodeXmlInfo description = node->data;
        AddToSelectedGroup(description);
    }
    m_groups->Refresh(false);
}

void CHomeGroupDlg::OnEditAttributes() {
    const CGroupCtrlNodeInfo* selected = m_groups->Holder().selected;
    if (!selected || !selected->data.device) return;
    CGroupDeviceAttributeDlg dlg(this, selected->data.device, m_manager);
    dlg.ShowModal();
}

void CHomeGroupDlg::OnRenameGroup() {
    CGroupCtrlNodeInfo* selected = m_groups->Holder().selected;
    if (!selected || !selected->IsGroup()) return;
    CGroupEditDlg dlg(this, selected->data.name);
    if (dlg.ShowModal() != wxID_OK) return;
    selected->data.name = dlg.Name();
    selected->label = dlg.Name();
    m_groups->Refresh(false);
}

void CHomeGroupDlg::SaveGroupToDevices() {
    GroupSavePlan plan;
    RunLocked([&] { plan = PlanGroupSave(m_groups->Holder(), m_groups->PendingLeave(), DiscoveryListeningPort()); });
    switch (plan.outcome) {
    case GroupSavePlan::Outcome::NothingSelected:
        ShowMessageBox(TranslateText(wxT("ID_TEXT_GROUP_DEVICE_GROUP_SELECT"), wxString()));
        return;
    case GroupSavePlan::Outcome::TooLarge:
        // Nothing is sent: a save that could not reach every reader would leave
        // the group half changed.
        ShowMessageBox(TranslateText(wxT("ID_TEXT_GROUP_TOO_LARGE"), wxString(L"分组设备太多, 无法保存到设备!")));
        return;
    case GroupSavePlan::Outcome::BadDeviceText:
        ShowMessageBox(BadDeviceTextMessage());
        return;
    case GroupSavePlan::Outcome::Send: break;
    }
    // Discovery may have put newer versions of these records in the manager's
    // list since the page read them: they take the same changes, so that the
    // member IDs hold when the page is opened again.
    GroupSavePlan current;
    for (const DeviceRecordPtr& r : plan.leaving)
        if (DeviceRecordPtr c = CurrentVersion(r); c && c != r) current.leaving.push_back(c);
    for (const auto& [r, id] : plan.memberIds)
        if (DeviceRecordPtr c = CurrentVersion(r); c && c != r) current.memberIds.emplace_back(c, id);
    RunLocked([&] {
        ApplyGroupSavePlan(plan);
        ApplyGroupSavePlan(current);
    });
    m_job.entries = std::move(plan.entries);
    m_job.sender = m_sender;
    m_job.attempts = 0;
    CWaitDlg wait(this);
    wait.SetTask(&SendGroupMessagesTask, reinterpret_cast<intptr_t>(&m_job));
    if (wait.ShowModal() == kWaitResultOk) {
        m_groups->ClearPendingLeave();
        Refresh(false);
        m_groups->Refresh(false);
        ShowMessageBox(TranslateText(wxT("ID_SAVE_OK"), wxString(L"保存成功!")));
    } else {
        ShowMessageBox(TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败!")));
    }
}

DeviceRecordPtr CHomeGroupDlg::CurrentVersion(const DeviceRecordPtr& record) {
    DeviceRecordList found;
    m_manager->FindDevicesBySerial(record->serialNumber, found);
    for (const DeviceRecordPtr& c : found)
        if (c->connectionType == kConnectionNetwork && SameNetText(c->netInfo.macAddress, record->netInfo.macAddress))
            return c;
    return nullptr;
}

void CHomeGroupDlg::OnReturn() {
    if (wxWindow* main = GetParent()) PostPrivateMessage(main, WM_SKIN_BUTTON_CLICK, kReturnHome, 0);
}

void CHomeGroupDlg::RecalcLayout() {
    const wxRect c(wxPoint(0, 0), GetClientSize());
    const int h = ScaleToScreen(32), b = ScaleToScreen(40), w = m_leftWidth;
    const int L = c.GetLeft(), T = c.GetTop(), R = c.GetRight() + 1, B = c.GetBottom() + 1;
    m_return->SetSize(L + w - b, T + 2, b, h);
    m_title->SetSize(L, T + 2, std::max(0, w - b), h);
    m_ungrouped->SetSize(L, T + 2 + h, w, std::max(0, B - 2 - (T + 2 + h)));
    const int buttonTop = T + ScaleToScreen(30);
    m_newGroup->SetSize(L + w + 28, buttonTop, m_buttonWidth, h);
    m_save->SetSize(L + w + 28 + m_buttonWidth + 16, buttonTop, m_buttonWidth, h);
    const int treeTop = buttonTop + h + 4;
    m_groups->SetSize(L + w + 20, treeTop, std::max(0, R - 20 - (L + w + 20)), std::max(0, B - 24 - treeTop));
}

void CHomeGroupDlg::Render(wxDC& dc, const wxSize& size) {
    const int w = m_leftWidth;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(skin::FromColorRef(0xCCCCCC)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    wxRect panel(wxPoint(w + 2, 2), wxPoint(size.x - 3, size.y - 3));
    dc.SetBrush(wxBrush(skin::FromColorRef(0xD9D9D9)));
    dc.DrawRectangle(panel);
    wxRect inner = panel;
    inner.Deflate(16);
    dc.SetPen(wxPen(skin::FromColorRef(0xF0F0F0), 1));
    dc.SetBrush(wxBrush(skin::FromColorRef(0xF0F0F0)));
    dc.DrawRoundedRectangle(inner, 5);
}
