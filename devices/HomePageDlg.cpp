/*
 * Puts the known readers in a device tree or a group tree and shows the chosen one's information,
 * picture and action buttons beside it. Discovery's announcements, the timer and the refresh task
 * all end in a rebuild of the trees from the device manager's records. A refresh disables the
 * page, pauses the intake of announcements, empties the tree and lets a task thread reread the
 * manager; its end arrives as a message that undoes all this and asks for the rebuild. Nodes
 * carried by messages may be stale, so handlers go by the tree's present selection. Discovery
 * starts last in construction and stops before the page's members go.
 */
#include "devices/HomePageDlg.h"

#include "connection/DeviceMnt.h"
#include "devices/AddDeviceDlg.h"
#include "devices/DrawSupport.h"
#include "devices/GroupCtrl.h"
#include "devices/MessageFields.h"
#include "devices/NetCfgDlg.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "devices/RenameDlg.h"
#include "devices/TreeCtrlEx.h"
#include "platform/Tick.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/UiGlobals.h"
#include "shell/Utilities.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <mutex>

// Set by the constructor and cleared by the destructor, so code that reaches the page through it
// must expect null.
CHomePageDlg* g_homePage = nullptr;

namespace {

// The two pane widths are used as they stand, while the bar height goes through ScaleToScreen
// first.
constexpr int kLeftPaneWidth = 390, kLeftPaneNarrow = 280, kBarHeight = 46;
constexpr uint32_t kPageFill = 0xCCCCCC, kPaneFill = 0xD9D9D9, kPanelFill = 0xF0F0F0;

// Guards g_options: SetDiscoveryOptions writes it and OnInitDialog copies it out under this lock.
std::mutex g_optionsLock;
DiscoveryOptions g_options;
// Taken over in the page's constructor, so the hooks have to be set before the page is made.
CHomePageDlg::Hooks g_defaultHooks;

// A width of 800 is narrow and 801 is not. A width of 0 or less counts as not narrow, so the wide
// layout applies until a width is set.
bool NarrowScreen() { return g_screenWidth > 0 && g_screenWidth < 801; }

wxString SettingsFile(const wxString& name) {
    return WithTrailingSeparator(SettingsFolder()) + name;
}

// Discovery's intake stays paused while a modal action runs, whichever way it ends.
class CIntakePause {
public:
    // Pauses do not nest: the destructor sets the flag to 1 whatever it was before, so the first
    // pause to end resumes the intake for all.
    explicit CIntakePause(std::atomic<int32_t>& flag) : m_flag(flag) { m_flag = 0; }
    ~CIntakePause() { m_flag = 1; }
    CIntakePause(const CIntakePause&) = delete;
    CIntakePause& operator=(const CIntakePause&) = delete;

private:
    std::atomic<int32_t>& m_flag;
};

// Looks the page up at the time of the call instead of holding a pointer to it; with no page there
// is nothing to wait for.
void WaitForHomePageRefresh() {
    if (g_homePage) g_homePage->WaitForRefreshEnd();
}

// The window's own font counts only in the fallback: when the main DC exists, the text is measured
// in whatever font that DC has selected.
int TextWidth(const wxString& text, wxWindow* window) {
    if (g_mainDc) return g_mainDc->GetTextExtent(text).x;
    wxClientDC dc(window);
    dc.SetFont(window->GetFont());
    return dc.GetTextExtent(text).x;
}

}  // namespace

void CHomePageDlg::SetDefaultHooks(Hooks hooks) { g_defaultHooks = std::move(hooks); }

// A page copies the options once, just before it starts discovery, so a change made later reaches
// only a page created afterwards.
void CHomePageDlg::SetDiscoveryOptions(const DiscoveryOptions& options) {
    std::lock_guard<std::mutex> hold(g_optionsLock);
    g_options = options;
}

// A null manager or clock is replaced by the program's own. The calls that the announcement object
// hands over go through CallAfter, so they run from the page's event loop. The alias source and
// the event handlers are in place before OnInitDialog, because that ends by starting discovery.
CHomePageDlg::CHomePageDlg(wxWindow* parent, CQXDataStreamMnt* manager, std::function<uint32_t()> clock)
    : CHalvorBasePage(parent, 158),
      m_manager(manager ? manager : CQXDataStreamMnt::Instance()),
      m_announcements(
          *m_manager, m_intake, [this](std::function<void()> call) { CallAfter(std::move(call)); },
          [this](CAnnouncementIntake::Outcome outcome) {
              // Posted instead of handled on the spot, so the intake does not wait for a tree
              // rebuild.
              PostPrivateMessage(this,
                                 outcome == CAnnouncementIntake::kListChanged ? WM_HOME_LIST_CHANGED
                                                                              : WM_HOME_DEVICE_CHANGED,
                                 0, 0);
          }),
      m_throttle(clock ? std::move(clock) : std::function<uint32_t()>([] { return platform::GetTickMs(); })),
      m_rebuildTimer(this, kRebuildTimerId),
      m_devicesTabWidth(ScaleToScreen(60)),
      m_groupsTabWidth(ScaleToScreen(80)),
      m_actionWidth(ScaleToScreen(200)),
      m_hooks(g_defaultHooks) {
    g_homePage = this;
    // Readers of the device manager's local list wait for the home page's
    // refresh (the one page there is, whichever that is when they read).
    m_manager->SetRefreshWait(&WaitForHomePageRefresh);
    LoadAliases();
    // The lambda keeps this page's pointer, so the destructor has to take the source away again.
    // GetAlias locks m_aliasLock itself; code already holding that lock must not end up here, as
    // the mutex is not recursive.
    SetDeviceAliasSource([this](const wxString& serial) { return GetAlias(serial); });
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PRIVATE_MESSAGE, &CHomePageDlg::OnPrivateMessage, this);
    Bind(wxEVT_PAINT, &CHomePageDlg::OnPaint, this);
    // Render fills the whole client area itself, so erasing beforehand would only add flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_rebuildTimer.Stop();
        RebuildNow();
    }, kRebuildTimerId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        wxWindow::Refresh(false);
        // Passed on so that the default size handling still runs.
        e.Skip();
    });
    OnInitDialog();
}

CHomePageDlg::~CHomePageDlg() {
    // A pop-up still open must not outlive the menu it draws.
    for (ShownMenu& m : m_menus)
        if (m.window) m.window->Destroy();
    m_menus.clear();
    m_rebuildTimer.Stop();
    // Discovery was given the address of m_announcements and must have stopped before that member
    // is destroyed.
    if (m_discoveryStarted) StopNetworkDiscovery();
    if (m_refreshDlg) {
        // Its task thread ends before the window goes (the dialog joins it).
        m_refreshDlg->Destroy();
        m_refreshDlg = nullptr;
    }
    // The reference context is withdrawn only when it is this page's own; one registered by other
    // code stays.
    if (CImageLoadMnt::Instance()->m_referenceDc.load() == m_treeDc.get())
        CImageLoadMnt::Instance()->m_referenceDc = nullptr;
    SetDeviceAliasSource(nullptr);
    if (g_homePage == this) g_homePage = nullptr;
}

// Called by the constructor. The controls are made first, then the captions are measured, then the
// handlers are bound, and discovery starts at the very end, so that its messages find complete
// trees.
bool CHomePageDlg::OnInitDialog() {
    m_tree = new CTreeCtrlEx(this, IDC_DEVICE_TREE, m_manager);
    m_groupTree = new CGroupCtrl(this, IDC_GROUP_TREE, m_manager);
    m_groupTree->Holder().owner = this;
    m_info = new COnLineDeviceInfoStatic(this, IDC_INFO);
    m_info->SetToolTip(TranslateText(wxT("ID_FRDTEXT_RCOPY"), wxString(L"右键复制设备信息")));

    // The device tree's context draws the device-card pictures.
    m_treeDc = std::make_unique<wxMemoryDC>();
    if (!CImageLoadMnt::Instance()->m_referenceDc.load()) CImageLoadMnt::Instance()->m_referenceDc = m_treeDc.get();

    m_info->m_copyEnabled = true;
    m_info->m_rowHeight = ScaleToScreen(NarrowScreen() ? 30 : 36);
    m_info->m_border = false;
    m_info->m_grid = false;
    m_info->m_textFormat = 0;

    auto makeTab = [this](int id, const wxString& text) {
        auto* b = new CBmpButton(this, id, text);
        b->LoadBitmaps(4409, 4410, 4410, 4409);
        b->SetNoFocusLook(true);
        return b;
    };
    m_tabDevices = makeTab(IDC_TAB_DEVICES, TranslateText(wxT("ID_TEXT_GROUP_DEVICE"), wxString(L"设备")));
    m_tabGroups = makeTab(IDC_TAB_GROUPS, TranslateText(wxT("ID_TEXT_GROUP_DEVICE_GROUP"), wxString(L"分组")));
    // A disabled button without caption that continues the look of the tab bar over the space the
    // tabs leave; RecalcLayout puts it beneath the search box.
    m_filler = makeTab(IDC_FILLER, wxString());
    m_filler->Disable();
    auto makeIcon = [this](int id, const wxString& tip, const wxString& icon) {
        auto* b = new CBmpButton(this, id, wxString());
        b->LoadBitmaps(4409, 4409, 4409, 4409);
        if (const wxImage* picture = ProgramPicture(icon)) b->SetPictureBitmap(*picture);
        b->SetToolTip(tip);
        b->SetNoFocusLook(true);
        return b;
    };
    m_editGroupsIcon = makeIcon(IDC_EDIT_GROUPS_ICON, TranslateText(wxT("ID_TEXT_GROUP_EDIT_GROUP"), wxString(L"编辑设备分组")),
                                wxT("bitmap467.png"));
    m_refresh = makeIcon(IDC_REFRESH, TranslateText(wxT("IDREFRESH"), wxString(L"刷新")), wxT("bitmap411.png"));
    m_search = new wxTextCtrl(this, IDC_SEARCH);
    m_search->SetToolTip(TranslateText(wxT("ID_DEVICE_DLG_OUT_FIND"), wxString(L"查找设备")));
    m_tabDevices->SetSelected(true);

    // The order matters beyond the look: m_actions and m_actionIconWidth share this index, and
    // LayoutRightPane hides the entries from index 3 on, network and upgrade, unless the action
    // mode is 5. A new entry has to respect both.
    struct Action {
        int id;
        const wchar_t* key;
        const wchar_t* text;
        const wchar_t* icon;
    } actions[] = {
        {IDC_QUICK, L"ID_DEVICE_QUICK", L"快速配置", L"adv"},
        {IDC_PARAMETERS, L"ID_PARA_CFG", L"参数配置", L"cfg"},
        {IDC_EDIT_GROUPS, L"ID_TEXT_GROUP_EDIT_GROUP", L"编辑设备分组", L"editgroup"},
        {IDC_NETWORK, L"ID_FRDTEXT_NET_CFG_1", L"网络设置", L"net"},
        {IDC_UPGRADE, L"ID_DEVICE_DLG_ON_UPGRADE", L"固件升级", L"upgrade"},
    };
    // Has to come before the measuring below, since TextWidth falls back on the page's own font
    // when there is no main DC.
    ApplyDefaultFont();
    int widest = TextWidth(TranslateText(wxT("ID_TEXT_GROUP_EDIT_GROUP"), wxString(L"编辑设备分组")), this);
    for (size_t i = 0; i < std::size(actions); ++i) {
        const wxString text = TranslateText(actions[i].key, actions[i].text);
        m_actions[i] = new CPngFixHeightButton(this, actions[i].id, text);
        // Names in the `Images` folder, as every skinned button takes its pictures.
        m_actions[i]->SetIcons(wxString(actions[i].icon) + wxT("0.png"), wxString(actions[i].icon) + wxT("1.png"));
        const wxImage* icon = ProgramPicture(wxString(actions[i].icon) + wxT("0.png"));
        m_actionIconWidth[i] = icon ? icon->GetWidth() : 0;
        m_actions[i]->Hide();
        widest = std::max(widest, TextWidth(text, this));
    }
    // From here on the measured widths replace the scaled defaults the constructor gave; the extra
    // 40 is room around the caption.
    m_devicesTabWidth = TextWidth(m_tabDevices->GetLabel(), this) + 40;
    m_groupsTabWidth = TextWidth(m_tabGroups->GetLabel(), this) + 40;
    // All action buttons get their width from the widest caption: 120 pixels of text give 200, or
    // 240 on a narrow screen.
    m_actionWidth = widest + 80 + (NarrowScreen() ? 40 : 0);

    m_groupTree->Hide();
    m_editGroupsIcon->Hide();
    m_actionMode = 0;

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The computer's own addresses may have changed too.
        g_discoveryRefreshNow = 1;
        RefreshDeviceList(0);
    }, IDC_REFRESH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowDevicesTab(); }, IDC_TAB_DEVICES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowGroupsTab(); }, IDC_TAB_GROUPS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenSelectedNetworkSettings(); }, IDC_NETWORK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenParameters(); }, IDC_PARAMETERS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenQuick(); }, IDC_QUICK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpgradeSelectedDevice(); }, IDC_UPGRADE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditDeviceGroups(); }, IDC_EDIT_GROUPS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditDeviceGroups(); }, IDC_EDIT_GROUPS_ICON);
    // ShowContextMenu takes kMenuItemIdBase off the ids before they go into the menu, and it is
    // added again here to get the command OnCommand knows. Ids it does not know are skipped, so
    // other handlers still see them.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (!OnCommand(e.GetId() + kMenuItemIdBase)) e.Skip();
    });
    // The filter is stored at once, but the rebuild goes through the throttle in OnListChanged, so
    // fast typing does not have to rebuild the tree for each key.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_tree->Content().SetFilterText(m_search->GetValue().Upper());
        PostPrivateMessage(this, WM_HOME_LIST_CHANGED, 0, 0);
    }, IDC_SEARCH);
    RecalcLayout();

    // Copied under the lock and used after it, so the lock is not held while discovery starts.
    DiscoveryOptions options;
    {
        std::lock_guard<std::mutex> hold(g_optionsLock);
        options = g_options;
    }
    // Any result other than 1 leaves the flag false, and the destructor then stops nothing.
    m_discoveryStarted = StartNetworkDiscovery(&m_announcements, 0, options) == 1;
    return true;
}

void CHomePageDlg::LoadAliases() {
    std::lock_guard<std::mutex> hold(m_aliasLock);
    m_aliases.Load(SettingsFile(wxT("rename.ini")));
}

// Holds the lock while the file is written, so a caller must have released it first, as ApplyAlias
// does.
void CHomePageDlg::SaveAliases() {
    std::lock_guard<std::mutex> hold(m_aliasLock);
    m_aliases.Save(SettingsFile(wxT("rename.ini")));
}

wxString CHomePageDlg::GetAlias(const wxString& serial) const {
    std::lock_guard<std::mutex> hold(m_aliasLock);
    return m_aliases.Get(serial);
}

bool CHomePageDlg::IsAliasUsed(const wxString& serial, const wxString& alias) const {
    std::lock_guard<std::mutex> hold(m_aliasLock);
    return m_aliases.IsUsed(serial, alias);
}

// Without a page no alias counts as used.
bool IsAliasUsed(const wxString& serial, const wxString& alias) {
    return g_homePage && g_homePage->IsAliasUsed(serial, alias);
}

// Returns at once when no refresh is running or when called off the main thread, since this wait
// works by running the main event loop. Handlers run inside the loop may destroy the page, so each
// turn first compares g_homePage with this and only then looks at the members.
void CHomePageDlg::WaitForRefreshEnd() {
    if (g_homePage != this || !RefreshRunning() || !wxThread::IsMain()) return;
    wxBusyCursor busy;
    // The refresh's end reaches the page as a posted message, which a yield that
    // holds back the user's input leaves waiting: it is handed on here. Input is
    // held back so that nothing the user does starts anew while this waits.
    while (g_homePage == this && RefreshRunning()) {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        // Without an active loop, or inside another yield, the message that ends the refresh could
        // not be delivered and the wait would not end. The caller then gets control back with the
        // refresh still running.
        if (!loop || loop->IsYielding() || !wxTheApp) break;
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(10);
    }
}

void CHomePageDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_HOME_REFRESH_LIST: RefreshDeviceList(e.GetWParam()); break;
    case WM_WAIT_TASK_DONE: EndRefresh(); break;
    case WM_HOME_LIST_CHANGED: OnListChanged(); break;
    case WM_HOME_DEVICE_CHANGED:
        // The manager holds a new version of the device's record; the tree's nodes
        // hold the one they were built with.
        OnListChanged();
        break;
    case WM_HOME_REBUILD_NOW: RebuildNow(); break;
    case WM_HOME_REBUILD_GROUPS: RebuildGroupTree(); break;
    case WM_TREE_NODE_SELECTED: OnDeviceSelected(e.GetWParam(), e.GetLParam()); break;
    case WM_TREE_NODE_RENAME: RenameSelectedDevice(); break;
    case WM_TREE_NODE_DOUBLE_CLICK: OnDeviceOpen(e.GetWParam()); break;
    case WM_TREE_NODE_RIGHT_CLICK: ShowContextMenu(e.GetWParam(), wxGetMousePosition()); break;
    case CGroupCtrl::WM_GROUP_NODE_CLICK: OnGroupSelected(e.GetWParam()); break;
    case CGroupCtrl::WM_GROUP_NODE_DCLICK: OnGroupOpen(e.GetWParam()); break;
    default: e.Skip();
    }
}

// Runs on the wait dialog's task thread, so it touches the manager and the atomic flag but no
// window. The page outlives it because the destructor destroys the dialog, which joins the thread.
// Clearing comes before the local devices are read; the other way round, the fresh entries would
// be wiped.
int32_t CHomePageDlg::RefreshTask(wxWindow*, intptr_t argument, std::atomic<int32_t>*) {
    auto* page = reinterpret_cast<CHomePageDlg*>(argument);
    CQXDataStreamMnt* manager = page->m_manager;
    manager->ClearAll();
    manager->RefreshLocalDevices();
    // Announcements are taken again before the query is asked for: devices
    // answer it at once, and an answer heard while the intake is still paused
    // would be dropped until the next periodic query.
    page->m_intake = 1;
    g_discoverySendNow = 1;
    return 1;
}

// Returns while the refresh is still under way. What is switched off here, the intake and the
// page's input, is switched on again by EndRefresh. A request that comes during a refresh does not
// open a second dialog: the gate either ignores it or has the running one go round again.
void CHomePageDlg::RefreshDeviceList(intptr_t delay) {
    switch (m_gate.Request(delay)) {
    case CRefreshGate::Ignore: return;
    case CRefreshGate::RunAgain:
        if (m_refreshDlg) m_refreshDlg->RequestRunAgain();
        return;
    case CRefreshGate::Start: break;
    }
    // An announcement taken now would enter lists that the task is about to clear.
    m_intake = 0;
    m_rebuildTimer.Stop();
    m_info->ClearRows();
    m_info->Refresh(false);
    m_pictureShown = false;
    m_picture = nullptr;
    Disable();
    // Besides showing progress, a non-null m_refreshDlg is the sign by which RebuildNow keeps off
    // the manager's lists while the task rewrites them.
    m_refreshDlg = new CWaitNonModalDlg(this, this);
    m_refreshDlg->State().runAgain = 0;
    m_refreshDlg->SetTask(&CHomePageDlg::RefreshTask, reinterpret_cast<intptr_t>(this));
    // Emptied before the task starts, so the tree does not go on offering records that the other
    // thread is clearing.
    m_tree->Content().ClearNodes(m_tree->Content().Online());
    m_tree->Content().ClearNodes(m_tree->Content().Offline());
    m_tree->Refresh(false);
    PlaceRefreshStrip();
    m_refreshDlg->Show();
    // Comes last, when the task, the run-again flag and the strip's place are all set.
    m_refreshDlg->Start();
}

// Lays the strip over the last 10 pixels of the visible tree. GetBottom is the last row inside the
// rectangle, hence the added 1: a tree at y 50 with height 500 has its bottom at 549, and the
// strip covers 540 to 549.
void CHomePageDlg::PlaceRefreshStrip() {
    if (!m_refreshDlg) return;
    wxWindow* tree = m_groupsTab ? static_cast<wxWindow*>(m_groupTree) : m_tree;
    const wxRect r = tree->GetRect();
    m_refreshDlg->SetSize(r.x, r.GetBottom() + 1 - 10, r.width, 10);
}

// Runs on the main thread when the task has reported its end. The dialog pointer must be null
// before the list-changed message is handled, because RebuildNow does nothing while it is set.
void CHomePageDlg::EndRefresh() {
    m_intake = 1;
    Enable();
    if (m_refreshDlg) {
        m_refreshDlg->Hide();
        m_refreshDlg->Destroy();
        m_refreshDlg = nullptr;
    }
    // Told after the dialog is gone, since the next request that may start puts a new dialog into
    // m_refreshDlg.
    m_gate.Finished();
    ++m_refreshesDone;
    DeviceRecordList local;
    m_manager->AppendLocalDevices(local);
    // Kept as a member because ApplySelection shows it each time the selection asks for an empty
    // list, not just after a refresh.
    m_refusedInfo = BuildRefusedOpenInfoText(m_manager->RefusedOpens(), wxGetUserId(), DefaultTranslate());
    for (const DeviceRecordPtr& r : local) CDeviceMnt::Instance()->AttachDeviceInfo(r.get());
    m_manager->RemoveUnknownDevices();
    PostPrivateMessage(this, WM_HOME_LIST_CHANGED, 0, 0);
}

// The throttle decides between a rebuild now and one later. Each change put off restarts the
// single-shot timer, so the last change of a burst is still followed by a rebuild, one interval
// after it.
void CHomePageDlg::OnListChanged() {
    if (m_throttle.OnListChanged() == CRebuildThrottle::RebuildNow) {
        m_rebuildTimer.Stop();
        RebuildNow();
        return;
    }
    m_rebuildTimer.Stop();
    m_rebuildTimer.StartOnce(CRebuildThrottle::kIntervalMs);
}

void CHomePageDlg::RebuildNow() {
    // The refresh task rewrites the local list; its end asks for a rebuild.
    if (m_refreshDlg) return;
    ++m_rebuilds;
    CTreeCtrlNodeMntInfo& content = m_tree->Content();
    m_tree->SetNotifyWindow(this);
    content.ClearNodes(content.Online());
    content.BuildOnlineTree();
    content.BuildOfflineTree();
    m_tree->Refresh(false);
    if (m_groupsTab) {
        // The rebuilt tree has lost its selection: the information, picture and
        // buttons of the old one must go with it.
        SendPrivateMessage(this, WM_HOME_REBUILD_GROUPS, 0, 0);
        // The message above is sent, not posted, so the group tree is already rebuilt and the
        // selection read here is the new one.
        OnGroupSelected(reinterpret_cast<intptr_t>(m_groupTree->Holder().selected));
    }
}

void CHomePageDlg::RebuildGroupTree() {
    // The tree is rebuilt from the records the manager holds now, and its nodes
    // keep those records alive. A group block that arrives meanwhile gives the
    // manager a new version of the reader's record; when it changes the reader's
    // group flag the page hears of it and the next rebuild takes that version.
    DeviceRecordList list;
    m_manager->GetGroupEnabledDevices(list);
    BuildGroupTree(list, *m_groupTree, true);
}

CTreeCtrlNodeInfo* CHomePageDlg::CurrentDeviceNode(intptr_t node) const {
    // The node of a posted message may be gone after a rebuild: only the tree's
    // present selection counts.
    return node != 0 ? m_tree->Content().Selected() : nullptr;
}

// The same rule as for the device tree: the message's value is tested for 0 and not dereferenced.
CGroupCtrlNodeInfo* CHomePageDlg::CurrentGroupNode(intptr_t node) const {
    return node != 0 ? m_groupTree->Holder().selected : nullptr;
}

// Does nothing on the groups tab, where a late message from the hidden device tree would overwrite
// the group's information. The pane is updated first, because locating may block and adding a
// device opens a modal dialog.
void CHomePageDlg::OnDeviceSelected(intptr_t node, intptr_t lParam) {
    if (m_groupsTab) return;
    CTreeCtrlNodeInfo* selected = CurrentDeviceNode(node);
    const NodeSelection selection = SelectDeviceNode(selected, lParam, DefaultTranslate());
    ApplySelection(selection);
    // SelectDeviceNode must leave locate unset for a null node, as the node is used here without a
    // test.
    if (selection.locate) Locate(selected->record);
    if (selection.addDevice) OpenAddDevice();
}

void CHomePageDlg::OnGroupSelected(intptr_t node) {
    if (!m_groupsTab) return;
    ApplySelection(SelectGroupNode(CurrentGroupNode(node), DefaultTranslate()));
}

void CHomePageDlg::ApplySelection(const NodeSelection& selection) {
    const ActionButtons& b = selection.buttons;
    SetActionButtons(b.mode, b.parameters, b.network, b.quick);
    // With no device chosen the list tells which attached devices could not be
    // opened and what fixes it.
    SetInfo(selection.clearInfo ? m_refusedInfo : selection.infoText, selection.clearInfo ? wxString() : selection.picture);
}

// Parameters and quick depend on their own arguments; upgrade needs mode 5, and network and group
// editing need mode 5 with `network` set. So mode 5 with parameters true, network false and quick
// 0 leaves just parameters and upgrade visible. The mode is stored because LayoutRightPane tests
// it again.
void CHomePageDlg::SetActionButtons(int mode, bool parameters, bool network, int quick) {
    ActionButton(IDC_PARAMETERS)->Show(parameters);
    ActionButton(IDC_QUICK)->Show(quick == 5);
    m_actionMode = mode;
    ActionButton(IDC_UPGRADE)->Show(mode == 5);
    ActionButton(IDC_NETWORK)->Show(mode == 5 && network);
    ActionButton(IDC_EDIT_GROUPS)->Show(mode == 5 && network);
    LayoutRightPane();
}

// Empty text drops the picture too, whatever name is given, and a picture that is not found counts
// as not shown. The rows are set before the layout, which takes the list's height from their
// number. The image is borrowed from ProgramPicture and is not deleted here.
void CHomePageDlg::SetInfo(const wxString& text, const wxString& picture) {
    m_picture = text.empty() ? nullptr : ProgramPicture(picture);
    m_pictureShown = m_picture != nullptr;
    m_pictureFile = m_pictureShown ? picture : wxString();
    m_info->SetInfoText(text);
    LayoutRightPane();
    m_info->Refresh(false);
    wxWindow::Refresh(false);
}

// Gives null for an id outside the action table. SetActionButtons uses the result untested, so the
// ids it asks for must stay in that table.
CPngFixHeightButton* CHomePageDlg::ActionButton(int id) const {
    for (CPngFixHeightButton* b : m_actions)
        if (b && b->GetId() == id) return b;
    return nullptr;
}

void CHomePageDlg::Locate(DeviceRecord* record) {
    if (!record) return;
    if (LocateWayFor(*record) == LocateWay::Message) {
        // The device answers nothing: a lost datagram goes unnoticed.
        if (auto message = BuildLocateMessage(*record, false, DiscoveryListeningPort())) {
            // The local string keeps the characters alive while their pointer is passed to the
            // queue.
            const std::wstring text = message->text.ToStdWstring();
            QueueDiscoveryMessage(message->kind, message->type, text.c_str(), int(text.size()));
            ++m_locatesSent;
        } else {
            ShowMessageBox(BadDeviceTextMessage());
        }
        return;
    }
    // Blocks while the device shows itself; a device that cannot be opened shows nothing.
    IdentifyLocalDevice(record);
    ++m_identifiesRun;
}

// Takes an empty request or an unset hook as nothing to do, so callers pass on what the request
// builders return without testing it.
void CHomePageDlg::Open(const std::optional<OpenRequest>& request) {
    if (request && m_hooks.openDeviceWindow) m_hooks.openDeviceWindow(*request);
}

void CHomePageDlg::OnDeviceOpen(intptr_t node) { Open(OpenFromDeviceNode(CurrentDeviceNode(node))); }

void CHomePageDlg::OnGroupOpen(intptr_t node) { Open(OpenFromGroupNode(CurrentGroupNode(node))); }

// Sets *record to the chosen record and returns its owner. The two can differ, as a node's record
// need not be the owner itself, so the caller must hold the returned pointer for as long as it
// uses *record. An offline node has no record and yields its model instead, if asked for. `record`
// must not be null; `model` may be.
DeviceRecordPtr CHomePageDlg::SelectedDevice(DeviceRecord** record, CDeviceInfo** model) const {
    *record = nullptr;
    if (model) *model = nullptr;
    if (m_groupsTab) {
        const CGroupCtrlNodeInfo* node = m_groupTree->Holder().selected;
        if (!node || !node->data.device) return nullptr;
        *record = node->data.device.get();
        return node->data.device;
    }
    const CTreeCtrlNodeInfo* node = m_tree->Content().Selected();
    if (!node) return nullptr;
    if (node->kind == kNodeOffline) {
        if (model) *model = node->model;
        return nullptr;
    }
    if (!node->record || (node->kind != kNodeAttached && node->kind != kNodeNetwork)) return nullptr;
    *record = node->record;
    return node->owner;
}

void CHomePageDlg::OpenParameters() {
    DeviceRecord* record = nullptr;
    CDeviceInfo* model = nullptr;
    const DeviceRecordPtr holder = SelectedDevice(&record, &model);
    // An offline device arrives here with a null record and holder but with its model, so the
    // request can still be built from the model.
    Open(ParameterRequest(record, model, holder));
}

void CHomePageDlg::OpenQuick() {
    DeviceRecord* record = nullptr;
    const DeviceRecordPtr holder = SelectedDevice(&record);
    Open(QuickRequest(record, holder));
}

// Returns the hook's result, or 0 when no record is chosen, no hook is set or the device is in
// use. The holder keeps the record alive while the upgrade runs.
int CHomePageDlg::UpgradeSelectedDevice() {
    DeviceRecord* record = nullptr;
    const DeviceRecordPtr holder = SelectedDevice(&record);
    if (!record || !m_hooks.runUpgrade) return 0;
    if (record->linkHandle != 0) {
        ShowMessageBox(TranslateText(wxT("ID_STRING_DEVICE_IS_USE"), wxString(L"设备正在使用,请先关闭!")));
        return 0;
    }
    int opened = 0;
    {
        // The inner block ends the pause before the refresh below starts. If it lasted longer, its
        // destructor would switch the intake on in the middle of the refresh, which had just
        // switched it off.
        CIntakePause pause(m_intake);
        opened = m_hooks.runUpgrade(this, record, record->systemInfo, UpgradeCompareKey(*record));
    }
    if (opened) RefreshDeviceList(0);
    return opened;
}

void CHomePageDlg::EditDeviceGroups() {
    if (m_hooks.editDeviceGroups) m_hooks.editDeviceGroups();
}

// The pop-up is handed out only while its window is still set, because that is what tells an open
// pop-up from a closed one.
CMenuExPopup* CHomePageDlg::ContextMenuPopup() const {
    return !m_menus.empty() && m_menus.back().window ? m_menus.back().popup : nullptr;
}

bool CHomePageDlg::ShowContextMenu(intptr_t node, const wxPoint& screenPos) {
    CTreeCtrlNodeInfo* current = CurrentDeviceNode(node);
    const auto removals = ContextMenuRemovals(current);
    // No value means no menu for this node, whereas an empty list means a menu with all the items.
    if (!removals) return false;
    // Menus whose pop-up has closed are let go.
    std::erase_if(m_menus, [](const ShownMenu& m) { return !m.window; });
    auto* menu = new wxMenu;
    for (const HomeMenuItem& item : HomeMenuItems())
        if (std::find(removals->begin(), removals->end(), item.id) == removals->end()) menu->Append(item.id - kMenuItemIdBase, item.text);
    ShownMenu shown;
    shown.menu = std::make_unique<CMenuEx>(this);
    shown.menu->Attach(menu);
    shown.menu->MakeOwnerDraw(false);
    for (const HomeMenuItem& item : HomeMenuItems())
        shown.menu->SetItemText(item.id - kMenuItemIdBase, TranslateText(item.key, item.text));
    shown.popup = shown.menu->TrackPopupMenu(screenPos);
    shown.window = shown.popup ? MenuExPopupWindow(shown.popup) : nullptr;
    // The pop-up may still be open when this method returns, so the menu it draws is kept here
    // until a later call finds it closed or the page is destroyed.
    m_menus.push_back(std::move(shown));
    return true;
}

bool CHomePageDlg::OnCommand(int command) {
    switch (command) {
    case ID_MENU_PARAMETERS: OpenParameters(); return true;
    case ID_MENU_UPGRADE: UpgradeSelectedDevice(); return true;
    case ID_MENU_NETWORK: OpenSelectedNetworkSettings(); return true;
    case ID_MENU_QUICK: OpenQuick(); return true;
    case ID_MENU_RENAME: RenameSelectedDevice(); return true;
    default: return false;
    }
}

void CHomePageDlg::ShowDevicesTab() { ShowTab(false); }

void CHomePageDlg::ShowGroupsTab() { ShowTab(true); }

void CHomePageDlg::ShowTab(bool groups) {
    // Set before anything else: OnDeviceSelected and OnGroupSelected return at once when this flag
    // names the other tab.
    m_groupsTab = groups;
    m_search->Show(!groups);
    m_tabDevices->SetSelected(!groups);
    m_tabGroups->SetSelected(groups);
    m_tree->Show(!groups);
    m_groupTree->Show(groups);
    m_editGroupsIcon->Show(groups);
    // The newly visible tree's chosen node is shown again, never located.
    if (groups) {
        SendPrivateMessage(this, WM_HOME_REBUILD_GROUPS, 0, 0);
        OnGroupSelected(reinterpret_cast<intptr_t>(m_groupTree->Holder().selected));
    } else {
        OnDeviceSelected(reinterpret_cast<intptr_t>(m_tree->Content().Selected()));
    }
    // Comes after the icon is shown or hidden, since its 40 pixels move what stands to its right.
    RecalcLayout();
}

void CHomePageDlg::RecalcLayout() {
    // The device tree is the first control OnInitDialog makes; before that there is nothing to lay
    // out.
    if (!m_tree) return;
    const wxSize client = GetClientSize();
    const int W = NarrowScreen() ? kLeftPaneNarrow : kLeftPaneWidth;
    const int top = 2, H = ScaleToScreen(kBarHeight);
    m_refresh->SetSize(W - 40, top, 40, H);
    int x = 0;
    m_tabDevices->SetSize(x, top, m_devicesTabWidth, H);
    x += m_devicesTabWidth;
    m_tabGroups->SetSize(x, top, m_groupsTabWidth, H);
    x += m_groupsTabWidth;
    if (m_editGroupsIcon->IsShown()) {
        m_editGroupsIcon->SetSize(x, top, 40, H);
        x += 40;
    }
    const int editHeight = std::max(g_controlHeight, m_search->GetBestSize().y);
    // The search box takes what the tabs leave, less 40 for the refresh icon and a gap of 10. With
    // a pane of 390 and two tabs of 80 it starts at 160 and is 180 wide, while the filler behind
    // it is 190. The maximum with 0 keeps long captions from giving a negative width.
    m_search->SetSize(x, top + (H - editHeight) / 2, std::max(0, W - 40 - 10 - x), editHeight);
    m_filler->SetSize(x, top, std::max(0, W - 40 - x), H);
    // The filler covers the same stretch as the search box and would hide it if it lay on top.
    m_filler->Lower();
    const int treeTop = top + H + 2;
    // Both trees get the same rectangle, so switching tabs is just a matter of showing one and
    // hiding the other.
    m_tree->SetSize(0, treeTop, W, std::max(0, client.y - treeTop));
    m_groupTree->SetSize(0, treeTop, W, std::max(0, client.y - treeTop));
    LayoutRightPane();
    // Reads the tree's rectangle, so it must follow the sizing above.
    PlaceRefreshStrip();
}

// Collects the measurements, lets ComputeRightPane work out the places and applies them. It runs
// whenever the rows, the picture, the visible buttons or the window size change.
void CHomePageDlg::LayoutRightPane() {
    RightPaneInput in;
    in.client = GetClientSize();
    in.leftPaneWidth = NarrowScreen() ? kLeftPaneNarrow : kLeftPaneWidth;
    in.narrowScreen = NarrowScreen();
    // Five rows with a row height of 36 need 5 * 36 + 8 = 188 pixels.
    in.listHeight = int(m_info->Rows().Count()) * m_info->m_rowHeight + 8;
    in.listPreferredWidth = m_info->GetPreferredWidth();
    in.pictureShown = m_pictureShown;
    // The previous picture rectangle is an input as well, so the result can depend on the layout
    // before it.
    in.lastPicture = m_pictureRect;
    in.actionWidth = m_actionWidth;
    // Grows in step with in.actionLeast, and l.actions is read by the same index below: one
    // rectangle is needed for each visible button, in table order.
    std::vector<CPngFixHeightButton*> shown;
    for (size_t i = 0; i < std::size(m_actions); ++i) {
        if (i >= 3 && m_actionMode != 5) m_actions[i]->Hide();
        if (!m_actions[i]->IsShown()) continue;
        shown.push_back(m_actions[i]);
        // Measured in the font the button draws its caption with.
        in.actionLeast.push_back(
            ActionButtonLeastWidth(m_actions[i]->GetTextExtent(m_actions[i]->GetLabel()).x, m_actionIconWidth[i]));
    }
    const RightPaneLayout l = ComputeRightPane(in);
    m_pictureRect = l.picture;
    m_info->SetSize(l.list);
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->SetSize(l.actions[i]);
}

void CHomePageDlg::OnPaint(wxPaintEvent&) {
    PaintBuffered(this, m_back, [this](wxDC& dc, const wxSize& size) { Render(dc, size); });
}

// Paints from the outside in: page, pane, rounded panel, picture. At 1000 by 600 with a left side
// of 390, the pane starts at 392 and is 606 wide, leaving 2 pixels at the right; the panel inside
// it starts at 408 and is 574 wide. In a very small window the panel's size drops to 0 or below
// and it is left out.
void CHomePageDlg::Render(wxDC& dc, const wxSize& size) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FromColorRef(kPageFill)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int W = NarrowScreen() ? kLeftPaneNarrow : kLeftPaneWidth;
    const wxRect pane(W + 2, 2, size.x - W - 4, size.y - 4);
    dc.SetBrush(wxBrush(FromColorRef(kPaneFill)));
    dc.DrawRectangle(pane);
    dc.SetBrush(wxBrush(FromColorRef(kPanelFill)));
    dc.SetPen(wxPen(FromColorRef(kPanelFill), 1));
    const wxRect panel = wxRect(pane).Deflate(16);
    if (panel.width > 0 && panel.height > 0) dc.DrawRoundedRectangle(panel, 5);
    if (m_pictureShown && m_picture && m_pictureRect.width > 0 && m_pictureRect.height > 0) {
        // The picture is drawn as a square, centred in its rectangle: 300 by 200 gives a side of
        // 200, moved 50 pixels to the right.
        const int side = std::min(m_pictureRect.width, m_pictureRect.height);
        dc.DrawBitmap(wxBitmap(m_picture->Scale(side, side, wxIMAGE_QUALITY_HIGH)),
                      m_pictureRect.x + (m_pictureRect.width - side) / 2,
                      m_pictureRect.y + (m_pictureRect.height - side) / 2, true);
    }
}

// Stricter than SelectedDevice on the devices tab: a node whose record is not the owner itself
// gives null. On the groups tab the node's device is returned as it is; OpenNetworkSettings tests
// the connection type itself.
DeviceRecordPtr CHomePageDlg::SelectedNetworkDevice() const {
    if (m_groupsTab) {
        const CGroupCtrlNodeInfo* node = m_groupTree->Holder().selected;
        return node ? node->data.device : nullptr;
    }
    const CTreeCtrlNodeInfo* node = m_tree->Content().Selected();
    // A scanner behind a base with its own network module has no network settings
    // of its own: the base has them.
    if (!node || node->kind != kNodeNetwork || !node->record || node->record != node->owner.get() ||
        node->record->homePageKind == 1)
        return nullptr;
    return node->owner;
}

// Returns 0 without opening the dialog when there is no record or it is not a networked one,
// otherwise the dialog's result.
int CHomePageDlg::OpenNetworkSettings(const DeviceRecordPtr& record) {
    if (!record || record->connectionType != kConnectionNetwork) return 0;
    CNetCfgDlg dlg(this);
    dlg.SetRecord(record);
    const int result = dlg.ShowModal();
    if (result == IDOK) {
        // The device moves to its new address: the adapters are read again too.
        g_discoveryRefreshNow = 1;
        RefreshDeviceList(0);
    }
    return result;
}

int CHomePageDlg::OpenAddDevice() {
    CIntakePause pause(m_intake);
    CAddDeviceDlg dlg(this, m_manager);
    const int result = dlg.ShowModal();
    // Posted, so it is handled after the dialog and the pause have ended. This message goes
    // straight to RebuildNow and does not pass the throttle.
    if (result == IDOK) PostPrivateMessage(this, WM_HOME_REBUILD_NOW, 0, 0);
    return result;
}

// The plan holds the serial number and the alias as they were before the dialog opened. The new
// name is applied only after OK and only if it differs, so confirming an unchanged name writes
// nothing.
int CHomePageDlg::RenameSelectedDevice() {
    CTreeCtrlNodeInfo* node = m_tree->Content().Selected();
    if (!node || !node->record) return 0;
    // The node may be rebuilt while the dialog is open; the record is held here.
    const DeviceRecordPtr holder = node->owner;
    const DeviceRecord& record = *node->record;
    CIntakePause pause(m_intake);
    const RenamePlan plan = PlanRename(record, *m_manager, [this](const wxString& s) { return GetAlias(s); });
    CRenameDlg dlg(this);
    dlg.SetPlan(plan);
    const int result = dlg.ShowModal();
    if (result == IDOK && dlg.Alias() != plan.alias) ApplyAlias(plan.serialNumber, dlg.Alias());
    return result;
}

// Carries a new alias through in order: the alias table, the manager's records, the tree's
// captions, then the file. The file is saved even when the manager has no record with this serial
// number.
void CHomePageDlg::ApplyAlias(const wxString& serial, const wxString& alias) {
    {
        // Released at the end of this block, because SaveAliases below locks the same mutex and
        // would deadlock.
        std::lock_guard<std::mutex> hold(m_aliasLock);
        m_aliases.Set(serial, alias);
    }
    const wxString serialLabel = TranslateText(wxT("Serial Number"), wxString(L"序列号"));
    DeviceRecordList records;
    m_manager->FindDevicesBySerial(serial, records);
    CTreeCtrlNodeMntInfo& content = m_tree->Content();
    for (const DeviceRecordPtr& known : records) {
        // Stays the old version when the manager gives back no new one; the caption is then set
        // for that.
        DeviceRecordPtr shown = known;
        if (known->connectionType == kConnectionNetwork) {
            // Records the manager handed out are never changed: a new version with
            // the alias takes the place of this one, in the manager and in the tree.
            DeviceRecordPtr next = m_manager->ReviseNetworkDevice(
                known, [&](DeviceRecord& r) { SetNetText(r.netInfo.alias, alias.ToStdWstring()); });
            if (next) {
                // Has to precede SetNodeText, which looks the node up by the new record.
                content.RetagNode(known.get(), next);
                shown = next;
            }
        }
        // Without a catalogue model there is no model name to build the caption from, so the node
        // keeps its text.
        if (!shown->catalogueModel) continue;
        // The captions follow the tree's own rules, so the next rebuild keeps them.
        const wxString caption = shown->connectionType == kConnectionNetwork
                                     ? NetworkNodeText(*shown, shown->catalogueModel->m_name, serialLabel)
                                     : AttachedNodeText(*shown, shown->catalogueModel->m_name, serialLabel);
        content.SetNodeText(shown.get(), caption);
    }
    SaveAliases();
    m_tree->Refresh(false);
}
