#pragma once
// What the home page does with the node chosen in one of its trees, without
// windows: the action buttons and information it shows, the locate message of a
// networked reader, which configuration view opening a node asks for, and which
// items the device tree's context menu keeps.
#include "connection/QXDataStreamMnt.h"
#include "devices/HomeRules.h"

#include <cstdint>
#include <optional>
#include <vector>

class CDeviceInfo;
class CGroupCtrlNodeInfo;
class CTreeCtrlNodeInfo;

// Page commands of the main window that the home page passes on.
enum : int {
    kOpenOffline = 1026,     // a catalogue model, without a device
    kOpenQuick = 3021,       // the quick-configuration view
    kOpenParameters = 3022,  // the parameter-configuration view
};

// Commands of the device tree's context menu (menu 458).
enum : int {
    ID_HOME_MENU = 458,
    ID_MENU_PARAMETERS = 32881,
    ID_MENU_UPGRADE = 32882,
    ID_MENU_NETWORK = 32883,
    ID_MENU_QUICK = 32887,
    ID_MENU_RENAME = 32895,
};

// The five action buttons: mode 0 hides them all, 5 shows upgrade (and, with the
// network flag, network settings and group editing).
struct ActionButtons {
    int mode = 0;
    bool parameters = false;
    bool network = false;
    int quick = 0;  // 5 shown, 0 hidden
    bool operator==(const ActionButtons&) const = default;
};

// What choosing a node shows, and the action its icon asks for.
struct NodeSelection {
    ActionButtons buttons;
    bool clearInfo = true;  // no device: the information list shows nothing of one
    wxString infoText;
    wxString picture;       // file name under the Images folder; empty: none
    bool locate = false;    // the locate icon of a device was hit
    bool addDevice = false; // the add icon of the networked devices' node was hit
};

// The device tree (lParam 1: the node's icon was hit).
NodeSelection SelectDeviceNode(const CTreeCtrlNodeInfo* node, intptr_t lParam, const TranslateFn& translate);
// The group tree: online device nodes like devices; offline members get a text.
NodeSelection SelectGroupNode(const CGroupCtrlNodeInfo* node, const TranslateFn& translate);

// How a device is made to show itself: a message to a networked reader that
// answers for itself, or the identify commands over its own connection.
enum class LocateWay { Message, LocalIdentify };
LocateWay LocateWayFor(const DeviceRecord& record);

struct DiscoveryMessageText {
    uint8_t kind = 0, type = 0;
    wxString text;
};
// The locate message: JSON form (kind 0x20, type 0x30) or text form (kind 0x10,
// type 0x50, naming the port the answer would come back to). Nothing (nullopt)
// when the text form's fields hold ';' or '=', which would make the reader read
// other keys than those meant.
std::optional<DiscoveryMessageText> BuildLocateMessage(const DeviceRecord& record, bool json, int answerPort);
// Opens a local device (or a scanner behind a base) without polling, runs its
// identify commands, and closes it again. 0 when it could not be opened.
int IdentifyLocalDevice(DeviceRecord* record);

// What opening asks of the main window.
struct OpenRequest {
    DeviceRecord* record = nullptr;  // a device, or null for a model
    CDeviceInfo* model = nullptr;    // a catalogue model opened offline
    bool device = true;
    int command = kOpenQuick;
    // Keeps the record alive (it is the holder's own or its linked record): the
    // manager replaces records while a window works with one.
    DeviceRecordPtr holder;
    bool operator==(const OpenRequest&) const = default;
};
// Double click: RFID readers open on the parameter view, other devices on the
// quick view, a model offline; nothing for other nodes.
std::optional<OpenRequest> OpenFromDeviceNode(const CTreeCtrlNodeInfo* node);
std::optional<OpenRequest> OpenFromGroupNode(const CGroupCtrlNodeInfo* node);
// The parameter and quick-configuration actions on the chosen device or model.
std::optional<OpenRequest> ParameterRequest(DeviceRecord* record, CDeviceInfo* model, DeviceRecordPtr holder = {});
std::optional<OpenRequest> QuickRequest(DeviceRecord* record, DeviceRecordPtr holder = {});

// The items the device tree's context menu removes for the node; nullopt when the
// node gets no menu.
std::optional<std::vector<int>> ContextMenuRemovals(const CTreeCtrlNodeInfo* node);
// The menu's commands with their text keys and default texts, in menu order.
struct HomeMenuItem {
    int id;
    const wchar_t* key;
    const wchar_t* text;
};
const std::vector<HomeMenuItem>& HomeMenuItems();

// The chosen device for the upgrade: the model key its firmware files must carry
// (the catalogue model's comparison key, else the product name).
wxString UpgradeCompareKey(const DeviceRecord& record);
