#pragma once
// The batch device progress list without its window: the rows and the batch
// items they own, the status line that every repaint derives from an item's
// state, the scroll bar's layout and its clicks, and the row under a click.
//
// Threads: rows are added by a batch page's enumeration job on a pool worker and
// drawn on the user-interface thread, so the row list is kept under the model's
// lock (ForEachRow holds it while the window draws). An item's texts are read and
// written under the item's own lock and its flags are atomics; the status line,
// colour and activity counter are worked out on the user-interface thread only.
#include "connection/BatchDeviceItem.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class wxImage;

enum : int { kListTextUpgrade = 0, kListTextSave = 1 };

// Status line colours (0x00BBGGRR).
enum : uint32_t { kStatusGreen = 0x00FF00, kStatusRed = 0x0000FF, kActivityBlock = 0xAFBE5D };

// The error text of a batch result code 101 to 109 (104 followed by the detail);
// empty for any other code.
wxString BatchErrorText(int code, const wxString& detail);

// One repaint's update of the item's status text, colour, running flag and
// activity counter by the text mode.
void UpdateItemStatus(BatchDeviceItem& item, int textMode);

// One row: the item it owns, its picture and where it was last drawn.
class CNetUpgradeInfo {
public:
    CNetUpgradeInfo(std::unique_ptr<BatchDeviceItem> item, int textMode, const wxString& picturePath);
    virtual ~CNetUpgradeInfo() = default;

    BatchDeviceItem& Item() const { return *m_item; }
    int TextMode() const { return m_textMode; }
    const wxString& PicturePath() const { return m_picturePath; }
    const wxImage* picture = nullptr;  // from the image cache; set by the window
    wxRect lastDrawn;                  // empty until first drawn

private:
    std::unique_ptr<BatchDeviceItem> m_item;
    int m_textMode;
    wxString m_picturePath;
};

// Where the scroll bar's parts lie after one layout.
struct UpgradeListLayout {
    bool needsScroll = false;
    wxRect up, down, track, thumb;
    int rowsTop = 0;    // y of the first row
    int rowsRight = 0;  // right edge of the rows
};

// The rows' layout in `view`: without a scroll bar while all rows fit.
UpgradeListLayout LayOutUpgradeList(const wxRect& view, int rowHeight, size_t rows, int offset, const wxSize& upSize,
                                    const wxSize& downSize);

class CNetUpgradeList : public IBatchItemList {
public:
    // The row height: 60 pixels, scaled on screens wider than 1920 pixels.
    explicit CNetUpgradeList(int rowHeight);
    ~CNetUpgradeList() override;
    CNetUpgradeList(const CNetUpgradeList&) = delete;
    CNetUpgradeList& operator=(const CNetUpgradeList&) = delete;

    // 0 when a row already shows the same device (the item stays the caller's);
    // else the row takes the item, at the front or at the end, and 1.
    int AddDevice(std::unique_ptr<BatchDeviceItem>& item, const wxString& picturePath, bool atFront) override;
    // Destroys every row with its item and clears the selection.
    void Clear();
    // The item of the row showing the same device, or null. Items live until Clear.
    BatchDeviceItem* FindSameDevice(const DeviceRecord& record) const override;
    size_t Count() const;
    // Under the lock: every row in list order (the window draws in here).
    void ForEachRow(const std::function<void(CNetUpgradeInfo& row)>& visit);

    int textMode = kListTextUpgrade;
    int RowHeight() const { return m_rowHeight; }

    // Scrolling and clicks, user-interface thread only. Layout() is what the
    // window calls at each paint.
    const UpgradeListLayout& Layout(const wxRect& view, const wxSize& upSize, const wxSize& downSize);
    const UpgradeListLayout& LastLayout() const { return m_layout; }
    int Offset() const { return m_offset; }
    int MaxOffset() const;
    // Left button down: true when the window must be repainted. `clicked` gets
    // the row that a click selected.
    bool ButtonDown(const wxPoint& point, CNetUpgradeInfo** clicked);
    // While dragging the thumb: true when the offset moved.
    bool MouseMove(const wxPoint& point);
    void ButtonUp() { m_dragging = false; }
    bool Dragging() const { return m_dragging; }
    // True when it scrolled.
    bool Wheel(int delta);
    CNetUpgradeInfo* Selected() const { return m_selected; }

private:
    bool ScrollButtons(const wxPoint& point);
    CNetUpgradeInfo* HitRow(const wxPoint& point);
    void SetOffset(int offset);

    const int m_rowHeight;
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<CNetUpgradeInfo>> m_rows;
    CNetUpgradeInfo* m_selected = nullptr;
    UpgradeListLayout m_layout;
    int m_offset = 0;
    bool m_dragging = false;
    wxPoint m_lastPoint;
};
