#pragma once
// What the description model needs of the layers around it. The model holds no
// window and does not know the command object's class: the command object, the
// setting controls and the windows implement these interfaces and hand them in.
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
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
    kMsgPageRelaidOut = 1483,  // a page laid itself out again (to its tab container)
    kMsgItemChanged = 1977,    // a setting item's value changed
    kMsgRfidSwitch = 10445,    // the URFDCH setting changed
};

// A rectangle of a settings page in pixels (left/top inclusive, right/bottom
// exclusive), as rows and groups are placed. Empty when it has no area.
struct RowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const RowRect&) const = default;
};

// The size of a text drawn on one line in the rows' font. The windows measure
// with their device context; tests hand in fixed sizes.
struct TextExtent {
    int width = 0, height = 0;
};
using TextMeasurer = std::function<TextExtent(const wxString& text)>;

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
    virtual bool ReloadOptions() = 0;
    // A row whose events hid it stays hidden when asked to show (answer true).
    virtual bool Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetShownByEvents(bool shown) = 0;
    virtual void SetLabelText(const wxString& text) = 0;
    // Asks the page that holds the row to lay itself out again (message 1482);
    // false when the control has no parent window.
    virtual bool RelayoutParent() = 0;
    // The hot row: one row at a time shows its label highlighted.
    virtual void SetHot() {}
    virtual void ClearHot() {}

    // What a group needs to stack its rows (a control without windows answers
    // with its defaults).
    virtual bool Enable(bool /*enabled*/) { return true; }
    virtual int GetRowHeight() const { return 0; }
    virtual int GetValueWidth() const { return 0; }
    // The width of the label column this row needs (0 without a label); may
    // raise the row height for a label that wraps.
    virtual int MeasureLabel(const TextMeasurer& /*measure*/) { return 0; }
    virtual void SetLabelWidth(int /*width*/) {}
    virtual void SetRowWidth(int /*width*/) {}
    // Vertical place of the row on the page (already less the scroll
    // position), the left edge and the width the host lays it out with.
    virtual void SetGeometry(int /*rowPosition*/, int /*xOrigin*/, int /*layoutWidth*/) {}
    // Places the windows in the area (an all-zero area: the host's left edge
    // over the layout width).
    virtual void LayoutAt(const RowRect& /*area*/) {}
    // The client area of the page that hosts the row; false without one.
    virtual bool GetPageClientRect(RowRect& /*rect*/) const { return false; }
    // The row's look follows the model again (a group caption's expand mark).
    virtual void SyncState() {}
};

// The window of a tab group (tabs, or a navigation-file tab strip) as the group
// lays it out. Made and given to the group by the window layer; the group
// destroys it through DestroyContainer.
class IGroupTabContainer {
public:
    virtual ~IGroupTabContainer() = default;
    virtual void DestroyContainer() = 0;
    // Moves the container into the rectangle and lays out its page.
    virtual void Place(int x, int y, int width, int height) = 0;
    virtual int GetPreferredHeight() = 0;
    virtual int GetHeight() const = 0;
    virtual int GetLabelWidth(const TextMeasurer& measure) = 0;
    // Label plus value width of the inner page (the least width of an on/off
    // panel), 0 without one.
    virtual int GetInnerPageWidth() = 0;
    virtual void Show(bool show) = 0;
    virtual void Enable(bool enabled) = 0;
    virtual bool OnPageEnter() = 0;
    virtual bool OnPageLeave() = 0;
    // Shows the tab (or panel item) of the tab page of that name; true when the
    // container took the request.
    virtual bool SelectTabByPageName(const wxString& /*name*/) { return false; }
    // The setting items of the pages the container opens.
    virtual CCmdNameXmlInfo* FindCommand(const wxString& /*name*/) { return nullptr; }
    virtual void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& /*map*/) {}
    virtual void RestoreDefaults() {}
};

// A window owned by a model object (a navigation node's page window): the
// model deletes it, which destroys the window.
class IOwnedWindow {
public:
    virtual ~IOwnedWindow() = default;
};

// An on/off lamp of a panel that mirrors an item's value (off for "0").
class ISettingLamp {
public:
    virtual ~ISettingLamp() = default;
    virtual void SetLampOn(bool on) = 0;
    // The item is being destroyed: the lamp must not reach it any more.
    virtual void ItemGone(CCmdNameXmlInfo* /*item*/) {}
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
    // The image size and the aiming position, once the device's values were
    // read; false before (and for a command object without images).
    virtual bool GetAimingGeometry(int& imageWidth, int& imageHeight, int& aimX, int& aimY) const;
};

// The device's illumination type: 1 until the device answers the illumination
// type query, then its answer. Set by the device read (a worker thread), read by
// the LED rows.
extern std::atomic<int32_t> g_illuminationType;
