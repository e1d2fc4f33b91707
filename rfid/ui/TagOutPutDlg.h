#pragma once
// The tag inventory panel of an RFID reader's configuration window: the tag
// list, the totals, the clear button and the synchronous and asynchronous
// inventory buttons with their durations. The inventory itself (table, runs,
// polling, queued temporary commands) is CTagInventory; the panel is its view.
// The worker never touches a window: it hands the totals and the list's row
// batches over with private messages, and the rows are rewritten here.
#include "connection/CommandObjectPeers.h"
#include "rfid/TagPanel.h"
#include "rfid/DeviceTagReader.h"
#include "rfid/TagInventory.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <deque>
#include <mutex>

class CListCtrlEx;
class CLabel;
class CPngFileButton;
class CPngMenuButton;
class CPrivateMessageEvent;
class CRangeEdit;
class CSaveCfg;
class CTotalInfoStatic;
struct ToolSettings;

enum : int {
    WM_TAG_SHOW_TOTALS = 1218,     // lParam the elapsed seconds
    WM_TAG_ENABLE_PANEL = 10445,   // to the device window: lParam 1 enables the panel, 0 disables it
    WM_TAG_ROWS = 1219,            // row batches are waiting
};

class CTagOutPutDlg : public CHalvorBasePage, public ITagList, public ITagPanel, private IInventoryView {
public:
    enum : int {
        kTemplate = 501, kTitleId = 1000, kListId = 1001, kClearId = 1002, kTotalsId = 1003, kAsyncLabelId = 1004,
        kAsyncEditId = 1005, kAsyncButtonId = 1006, kSyncLabelId = 1007, kSyncEditId = 1008, kSyncButtonId = 1009,
    };

    // `cfg` is the window's command object (not owned). `deviceWindow` gets the
    // enable message of the "URFDCH" setting.
    CTagOutPutDlg(wxWindow* parent, CSaveCfg* cfg, wxWindow* deviceWindow);
    ~CTagOutPutDlg() override;

    // ITagPanel. The worker's step is CTagInventory::PollDevice; changed settings
    // go into the inventory's queue while "REALTIMETRANS" is 1.
    wxWindow* PanelWindow() override { return this; }
    bool PollDevice() override { return m_inventory.PollDevice(); }
    ICommandQueue* ChangedSettingsQueue() override;

    // ITagList (user-interface thread).
    wxString GetSelectedEpc() const override;
    CTagInventory* GetInventory() override { return &m_inventory; }
    CTagInventory& Inventory() { return m_inventory; }

    // The buttons and edits (also called by tests).
    void OnClear();
    void OnSyncButton();
    void OnAsyncButton();
    void OnSyncDurationLeave();
    void OnAsyncDurationLeave();
    // Rewrites the list from the waiting batches; true when there were any.
    bool ApplyRows();

    void RecalcLayout() override;

    CListCtrlEx* List() const { return m_list; }
    CTotalInfoStatic* Totals() const { return m_totals; }
    CRangeEdit* SyncEdit() const { return m_syncEdit; }
    CRangeEdit* AsyncEdit() const { return m_asyncEdit; }
    // The text the totals panel was last given.
    const wxString& TotalsText() const { return m_totalsText; }

    // The duration settings: the active text table's, else the file's.
    static ToolSettings& Settings();

private:
    // IInventoryView (worker thread)
    void PostTotals(int seconds) override;
    void PostRows(TagListBatch batch) override;

    void OnPrivateMessage(CPrivateMessageEvent& e);
    void ShowTotals(int seconds);
    void RunInventory(bool async);

    CSaveCfg* m_cfg;
    CDeviceTagReader m_reader;
    CSystemInventoryClock m_clock;
    CTagInventory m_inventory;

    std::mutex m_rowsLock;
    std::deque<TagListBatch> m_batches;

    CLabel* m_title = nullptr;
    CListCtrlEx* m_list = nullptr;
    CPngFileButton* m_clear = nullptr;
    CTotalInfoStatic* m_totals = nullptr;
    CLabel* m_asyncLabel = nullptr;
    CLabel* m_syncLabel = nullptr;
    CRangeEdit* m_asyncEdit = nullptr;
    CRangeEdit* m_syncEdit = nullptr;
    CPngMenuButton* m_asyncButton = nullptr;
    CPngMenuButton* m_syncButton = nullptr;
    wxString m_totalsText;
    int m_labelWidth = 0;
    int m_buttonWidth = 0;
    int m_rowHeight = 0;
    int m_totalsLeastWidth = 0;  // the totals' widest name and value whole
};
