#pragma once
// What the description model needs of the layers around it. The model holds no
// window and does not know the command object's class: the command object, the
// setting controls and the windows implement these interfaces and hand them in.
#include <wx/string.h>

#include <vector>

class CCmdNameXmlInfo;
class CDeviceCmdNameMntXmlInfo;
class CDeviceCmdNameXmlInfo;
class CEventAllCommandMnt;
class CEventCommandMnt;
class CPageMntXmlInfo;
class CCmdGetRangeLenMnt;

// Window messages the model raises; the window layer maps them to its events.
enum : int {
    kMsgPageRelayout = 1482,   // a page lays itself out again after events
    kMsgItemChanged = 1977,    // a setting item's value changed
    kMsgRfidSwitch = 10445,    // the URFDCH setting changed
};

// The control bound to one setting item. Items own their control (a copy does
// not). Every call may come while the control has no window yet.
class ISettingControl {
public:
    virtual ~ISettingControl() = default;
    // kind 0 the device value, 1 the default, any other the current value.
    virtual void ShowValue(int kind) = 0;
    virtual void ShowCurrentValue() = 0;
    virtual void SetChangedMark(bool changed) = 0;
    // The options of a list changed (another command's value moved).
    virtual void ReloadOptions() = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetShownByEvents(bool shown) = 0;
    virtual void SetLabelText(const wxString& text) = 0;
    // Asks the page that holds the row to lay itself out again (message 1482);
    // false when the control has no parent window.
    virtual bool RelayoutParent() = 0;
    // The hot row: one row at a time shows its label highlighted.
    virtual void SetHot() {}
    virtual void ClearHot() {}
};

// An on/off lamp of a panel that mirrors an item's value (off for "0").
class ISettingLamp {
public:
    virtual ~ISettingLamp() = default;
    virtual void SetLampOn(bool on) = 0;
};

// A window told of every change of an item (message 1977). `valueText` is null
// for a change through SetValue, else the current value of SetValueAndShow.
class IItemNotifyWindow {
public:
    virtual ~IItemNotifyWindow() = default;
    virtual void OnItemChanged(CCmdNameXmlInfo* item, const wxString* valueText) = 0;
};

// The undo list of the command object.
class IChangeRecorder {
public:
    virtual ~IChangeRecorder() = default;
    virtual void RecordChange(CCmdNameXmlInfo* item, bool send) = 0;
    virtual void RemoveChange(CCmdNameXmlInfo* item, bool resend, bool skipWhenUnchanged) = 0;
    // The item is being destroyed: drop it without sending anything.
    virtual void Forget(CCmdNameXmlInfo* item) = 0;
};

// One item of a device reply: name, status (6 ACK, 0x15 NAK, 5 ENQ) and value.
struct CommandReplyItem {
    wxString name;
    unsigned char status = 0;
    wxString value;
};
constexpr unsigned char kReplyAck = 6;

// The per-device command object as the model sees it. The command object owns
// the page description, the device records, the event table and the length
// table, and outlives every setting item it hands out: it destroys the page
// description first, while the event table and the undo list still exist (the
// items leave the undo list and the events drop their links to them).
class ICommandObject {
public:
    virtual ~ICommandObject() = default;

    // A device connection is in use (clear for a window opened for a model only).
    virtual bool IsOnline() const = 0;
    virtual wxString GetDeviceTypeName() const = 0;
    virtual bool IsRfidDevice() const = 0;

    virtual CPageMntXmlInfo* GetPageDescription() = 0;
    virtual CDeviceCmdNameMntXmlInfo* GetDeviceCommands() = 0;
    virtual CEventAllCommandMnt* GetEventTable() = 0;
    virtual CCmdGetRangeLenMnt* GetLengthTable() = 0;
    virtual IChangeRecorder* GetUndoList() = 0;
    // Names of RANGEEDIT commands whose value stayed non-numeric.
    virtual std::vector<wxString>& GetUnreadableCommands() = 0;

    // The device record of a command, marked as claimed by a page item.
    virtual CDeviceCmdNameXmlInfo* FindDeviceCommand(const wxString& name);
    virtual CEventCommandMnt* FindEventCommand(const wxString& name);

    // Sends prefix + command + suffix and gives the value of the first
    // acknowledged reply item whose name occurs in the command.
    virtual bool QueryValue(const wxString& command, const wxString& suffix, wxString& value,
                            const wxString& prefix) = 0;
    // Sends text + suffix as one request and gives every reply item; false when
    // no reply came (or, with `check`, when an item was not acknowledged).
    virtual bool SendCommand(const wxString& text, const wxString& suffix,
                             std::vector<CommandReplyItem>& items, bool check) = 0;

    // The map of device values that no page shows.
    virtual void ClearValueMap() = 0;
    virtual void SetValue(const wxString& name, const wxString& value) = 0;

    // Crop-area tracking of the image view; nothing by default.
    virtual void TrackCropSetting(const wxString& name, const wxString& value);
    // The configuration library: whether it keeps a value of the command per
    // configuration, and how a change of a library-bound item is applied.
    virtual bool IsLibraryManaged(const wxString& name);
    virtual void ApplyLibraryChange(CCmdNameXmlInfo& item);
    // A message to the configuration window (10445); nothing without one.
    virtual void NotifyOwner(int message, long wParam, long lParam);
};
