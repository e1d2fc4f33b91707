#pragma once
// Windows the command object talks to without knowing their classes: the image
// view (crop and region messages) and the RFID tag list.
#include <wx/string.h>

// Messages to the image view.
enum : int {
    kMsgCropChanged = 10585,  // wParam the crop mode, lParam 0
    kMsgRoiChanged = 10586,   // both 0
};

class IImageViewWindow {
public:
    virtual ~IImageViewWindow() = default;
    // Handles the message at once and returns its result. The command object calls
    // it from whichever thread uses it (a device worker too): a window posts the
    // message to itself when called off the user-interface thread.
    virtual long SendViewMessage(int message, long wParam, long lParam) = 0;
};

class CTagInventory;

class ITagList {
public:
    virtual ~ITagList() = default;
    // First column of the selected row, empty when none is selected.
    virtual wxString GetSelectedEpc() const = 0;
    // The inventory whose table the list shows (inventories started from the
    // settings page report into it); null without one.
    virtual CTagInventory* GetInventory() { return nullptr; }
};
