#pragma once
// The home page: the devices attached to this computer and those announcing
// themselves on the network in a tree, the chosen device's picture and
// information, the refresh, and the intake of discovery announcements.
#include "connection/NetDiscovery.h"
#include "connection/QXDataStreamMnt.h"
#include "devices/AnnouncementIntake.h"
#include "devices/HomeRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/bitmap.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CBmpButton;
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

    std::atomic<int32_t> m_intake{1};
    bool m_autoRefresh = true;

    // For the window tests.
    CTreeCtrlEx* Tree() const { return m_tree; }
    COnLineDeviceInfoStatic* Info() const { return m_info; }
    wxTextCtrl* SearchEdit() const { return m_search; }
    bool RefreshRunning() const { return m_refreshDlg != nullptr; }
    int RebuildCount() const { return m_rebuilds; }
    int RefreshesDone() const { return m_refreshesDone; }
    bool PictureShown() const { return m_pictureShown; }
    bool GroupsTabActive() const { return m_groupsTab; }
    void ShowDevicesTab();
    void ShowGroupsTab();
    CGroupCtrl* GroupTree() const { return m_groupTree; }
    // The groups tab from the manager's networked records that support groups.
    void RebuildGroupTree();

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void RefreshDeviceList(intptr_t delay);
    void EndRefresh();
    void OnListChanged();
    void RebuildNow();
    void OnDeviceSelected(intptr_t node);
    // The add icon of the networked devices' category node, still chosen in the tree.
    bool IsAddIcon(intptr_t node) const;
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
};

// The one home page (aliases are looked up through it).
extern CHomePageDlg* g_homePage;

// The same alias is held under another serial number (false without a home page).
bool IsAliasUsed(const wxString& serial, const wxString& alias);
