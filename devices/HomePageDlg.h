#pragma once
// The home page: the devices attached to this computer and those announcing
// themselves on the network in a tree, the chosen device's picture and
// information, the refresh, and the intake of discovery announcements.
#include "connection/NetDiscovery.h"
#include "connection/QXDataStreamMnt.h"
#include "devices/AnnouncementIntake.h"
#include "devices/HomeActions.h"
#include "devices/HomeRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CBmpButton;
class CGroupCtrlNodeInfo;
class CMenuEx;
class CMenuExPopup;
class COnLineDeviceInfoStatic;
class CPngFixHeightButton;
class CPrivateMessageEvent;
class CTreeCtrlEx;
class CGroupCtrl;
class CWaitNonModalDlg;
class wxTextCtrl;
class wxMemoryDC;

// The home page's messages.
enum : int {
    WM_HOME_REFRESH_LIST = 2021,   // wParam: 0 (button, start) or a delay (device change)
    WM_HOME_REBUILD_NOW = 2022,
    WM_HOME_REBUILD_GROUPS = 2023,
    WM_HOME_LIST_CHANGED = 2024,
    WM_HOME_DEVICE_CHANGED = 2025,
};

class CHomePageDlg : public CHalvorBasePage {
public:
    static constexpr int kRebuildTimerId = 1245;
    enum ControlId : int {
        IDC_DEVICE_TREE = 1585, IDC_GROUP_TREE = 1588, IDC_INFO = 1508, IDC_TAB_DEVICES = 1604,
        IDC_TAB_GROUPS = 1603, IDC_EDIT_GROUPS_ICON = 1132, IDC_REFRESH = 1131, IDC_FILLER = 1606,
        IDC_SEARCH = 1917, IDC_QUICK = 1356, IDC_PARAMETERS = 1355, IDC_EDIT_GROUPS = 1605,
        IDC_NETWORK = 1409, IDC_UPGRADE = 1353,
    };

    // `manager` null: the program's device manager. `clock` empty: the tick count.
    explicit CHomePageDlg(wxWindow* parent, CQXDataStreamMnt* manager = nullptr,
                          std::function<uint32_t()> clock = {});
    ~CHomePageDlg() override;

    // Controls, texts, widths, layout; starts discovery.
    bool OnInitDialog();
    void RecalcLayout() override;

    // The alias store.
    void LoadAliases();
    void SaveAliases();
    // Safe from any thread (the device layer asks from its workers).
    wxString GetAlias(const wxString& serial) const;
    bool IsAliasUsed(const wxString& serial, const wxString& alias) const;

    // The actions on networked devices and aliases. Each runs its dialog modally and
    // returns how it ended (IDOK, IDCANCEL; 0 when it did not open).
    // Network settings of a networked device: on OK the adapters are read again
    // and the lists refreshed.
    int OpenNetworkSettings(const DeviceRecordPtr& record);
    // Adds a reader by address; on OK the lists are rebuilt at once.
    int OpenAddDevice();
    // The rename icon of the device tree: the alias of the chosen device.
    int RenameSelectedDevice();

    // Where discovery asks and listens (tests point it at the loopback simulator).
    static void SetDiscoveryOptions(const DiscoveryOptions& options);

    // What the page's actions ask of the main window and of the tools that live in
    // higher subsystems. A missing hook leaves its action without effect.
    struct Hooks {
        // Opens the configuration window; the main window reports its failures.
        std::function<void(const OpenRequest& request)> openDeviceWindow;
        // Runs the firmware upgrade dialog modally for the device; returns its
        // device-opened flag (the list is refreshed then).
        std::function<int(wxWindow* parent, DeviceRecord* record, const wxString& informationText,
                          const wxString& compareKey)>
            runUpgrade;
        // Makes the group editor page and has the main window show it.
        std::function<void()> editDeviceGroups;
    };
    // The hooks of pages made from now on (the program installs them at start).
    static void SetDefaultHooks(Hooks hooks);
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The actions (buttons, context menu, double clicks), also driven by tests.
    void SetActionButtons(int mode, bool parameters, bool network, int quick);
    void HideActionButtons() { SetActionButtons(0, false, false, 0); }
    // Information text and picture (file under Images); an empty text shows no picture.
    void SetInfo(const wxString& text, const wxString& picture);
    void OnDeviceSelected(intptr_t node, intptr_t lParam = 0);
    void OnGroupSelected(intptr_t node);
    void OnDeviceOpen(intptr_t node);
    void OnGroupOpen(intptr_t node);
    // The device tree's context menu at a screen position; false when the node gets none.
    bool ShowContextMenu(intptr_t node, const wxPoint& screenPos);
    void OpenParameters();
    void OpenQuick();
    // 0 when nothing ran; the dialog's device-opened flag otherwise.
    int UpgradeSelectedDevice();
    int OpenSelectedNetworkSettings() { return OpenNetworkSettings(SelectedNetworkDevice()); }
    void EditDeviceGroups();
    // Dispatches the context menu's commands; false for other commands.
    bool OnCommand(int command);

    std::atomic<int32_t> m_intake{1};
    bool m_autoRefresh = true;

    // For the window tests.
    CTreeCtrlEx* Tree() const { return m_tree; }
    COnLineDeviceInfoStatic* Info() const { return m_info; }
    wxTextCtrl* SearchEdit() const { return m_search; }
    bool RefreshRunning() const { return m_refreshDlg != nullptr; }
    int RebuildCount() const { return m_rebuilds; }
    int RefreshesDone() const { return m_refreshesDone; }
    // A rebuild of the trees waits for its throttle's timer.
    bool RebuildPending() const { return m_rebuildTimer.IsRunning(); }
    bool PictureShown() const { return m_pictureShown; }
    bool GroupsTabActive() const { return m_groupsTab; }
    void ShowDevicesTab();
    void ShowGroupsTab();
    CGroupCtrl* GroupTree() const { return m_groupTree; }
    CPngFixHeightButton* ActionButton(int id) const;
    int ActionMode() const { return m_actionMode; }
    // The action buttons' common width, from the widest of their captions.
    int ActionWidth() const { return m_actionWidth; }
    wxString PictureFile() const { return m_pictureFile; }
    CMenuEx* ContextMenu() const { return m_menus.empty() ? nullptr : m_menus.back().menu.get(); }
    CMenuExPopup* ContextMenuPopup() const;
    // Locate messages queued and local identifies run, for the window tests.
    int LocatesSent() const { return m_locatesSent; }
    int IdentifiesRun() const { return m_identifiesRun; }
    // The device manager's wait for the readers of its local list
    // (CQXDataStreamMnt::WaitForLocalDevices): returns once no refresh runs.
    // Windows keep being painted meanwhile; the user's input waits with it.
    void WaitForRefreshEnd();
    // The groups tab from the manager's networked records that support groups.
    void RebuildGroupTree();

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void RefreshDeviceList(intptr_t delay);
    void EndRefresh();
    void OnListChanged();
    void RebuildNow();
    // The node a posted message names, when the tree still has it chosen.
    CTreeCtrlNodeInfo* CurrentDeviceNode(intptr_t node) const;
    CGroupCtrlNodeInfo* CurrentGroupNode(intptr_t node) const;
    void ApplySelection(const NodeSelection& selection);
    void Locate(DeviceRecord* record);
    void Open(const std::optional<OpenRequest>& request);
    // The chosen device of the visible tree (with what keeps it alive), or the
    // chosen catalogue model of the device tree.
    DeviceRecordPtr SelectedDevice(DeviceRecord** record, CDeviceInfo** model = nullptr) const;
    // The networked device chosen in the device tree whose network settings can be
    // changed; null for anything else.
    DeviceRecordPtr SelectedNetworkDevice() const;
    // The new alias into the map, the records of the device and their captions.
    void ApplyAlias(const wxString& serial, const wxString& alias);
    void LayoutRightPane();
    void PlaceRefreshStrip();
    void ShowTab(bool groups);
    void OnPaint(wxPaintEvent&);
    void Render(wxDC& dc, const wxSize& size);
    static int32_t RefreshTask(wxWindow* owner, intptr_t argument, std::atomic<int32_t>* cancel);

    CQXDataStreamMnt* m_manager;
    // Discovery's handler; stops taking announcements while m_intake is 0.
    CAnnouncementIntake m_announcements;
    CTreeCtrlEx* m_tree = nullptr;
    CGroupCtrl* m_groupTree = nullptr;
    COnLineDeviceInfoStatic* m_info = nullptr;
    CBmpButton* m_tabDevices = nullptr;
    CBmpButton* m_tabGroups = nullptr;
    CBmpButton* m_editGroupsIcon = nullptr;
    CBmpButton* m_refresh = nullptr;
    CBmpButton* m_filler = nullptr;
    wxTextCtrl* m_search = nullptr;
    CPngFixHeightButton* m_actions[5] = {};
    int m_actionIconWidth[5] = {};
    CWaitNonModalDlg* m_refreshDlg = nullptr;
    CRefreshGate m_gate;
    CRebuildThrottle m_throttle;
    wxTimer m_rebuildTimer;
    CAliasMap m_aliases;
    mutable std::mutex m_aliasLock;
    int m_actionMode = 0;
    int m_devicesTabWidth;
    int m_groupsTabWidth;
    int m_actionWidth;
    bool m_groupsTab = false;
    bool m_pictureShown = false;
    const wxImage* m_picture = nullptr;
    wxRect m_pictureRect;
    wxString m_refusedInfo;  // information text of the local devices the last refresh could not open
    wxBitmap m_back;
    int m_rebuilds = 0;
    int m_refreshesDone = 0;
    bool m_discoveryStarted = false;
    std::unique_ptr<wxMemoryDC> m_treeDc;
    Hooks m_hooks;
    // Context menus, each kept while its pop-up window exists.
    struct ShownMenu {
        std::unique_ptr<CMenuEx> menu;
        wxWeakRef<wxWindow> window;
        CMenuExPopup* popup = nullptr;
    };
    std::vector<ShownMenu> m_menus;
    wxString m_pictureFile;
    int m_locatesSent = 0;
    int m_identifiesRun = 0;
};

// The one home page (aliases are looked up through it).
extern CHomePageDlg* g_homePage;

// The same alias is held under another serial number (false without a home page).
bool IsAliasUsed(const wxString& serial, const wxString& alias);
