/*
 * Shows the tags an inventory finds in a list with running totals beneath, and starts timed
 * inventories from two buttons. A button clears the previous results, prepares the run and gives a
 * task to a modal wait dialog. Results come back through PostRows and PostTotals, which post
 * messages to this window so that the widgets are touched on the user-interface side. Row batches
 * wait in m_batches under m_rowsLock, while the run durations live in the tool settings and are
 * saved when their edits lose focus.
 */
#include "rfid/ui/TagOutPutDlg.h"

#include "connection/SaveCfg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "pages/ui/TotalInfoStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ToolSettings.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/WidgetSupport.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace {

const struct {
    const wchar_t* key;
    const wchar_t* text;
    int width;
} kColumns[kTagColumnCount] = {
    {L"ID_TAG_RESULT1", L"EPC", 200},        {L"ID_TAG_RESULT8", L"读次数", 100},
    {L"ID_TAG_RESULT3", L"信号强度(dbm)", 100}, {L"ID_TAG_RESULT4", L"天线号", 80},
    {L"ID_TAG_RESULT5", L"频率(KHZ)", 100},  {L"ID_TAG_RESULT6", L"时间戳(ms)", 100},
    {L"ID_TAG_RESULT7", L"相位", 100},       {L"ID_TAG_RESULT2", L"TID", 200},
    {L"ID_TAG_RESULT9", L"附加数据", 100},
};

const wxColour kBackground = skin::FromColorRef(0xECECEC);

// The totals' names: running time, tags, reads.
const struct {
    const wchar_t* key;
    const wchar_t* text;
} kTotalNames[] = {{L"ID_TAG_OUTPUT_1", L"计时"}, {L"ID_TAG_OUTPUT_2", L"标签数"}, {L"ID_TAG_OUTPUT_3", L"总次数"}};

// The tasks receive its address as an integer, so it must outlive the run; RunInventory keeps it
// on its stack across ShowModal.
struct RunArgument {
    CTagInventory* inventory;
    int durationMs;
};

// Takes no notice of the cancel flag, which fits the hidden stop button of a synchronous run: it
// lasts for the duration it was given.
int32_t SyncTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    auto* a = reinterpret_cast<RunArgument*>(argument);
    return a->inventory->RunInventorySync(a->durationMs) ? 1 : 0;
}

// Hands the wait dialog's cancel flag on to the inventory, so that a stop can reach the run before
// its duration is over.
int32_t AsyncTask(intptr_t argument, WaitCancelFlag* cancel, WaitProgress*) {
    auto* a = reinterpret_cast<RunArgument*>(argument);
    return a->inventory->RunInventoryAsync(a->durationMs, cancel) ? 1 : 0;
}

}  // namespace

// Returns the active language object's settings by reference, so a change made here is seen by its
// other users. Without an active object a private copy is loaded once, on first use, and kept for
// the rest of the program.
ToolSettings& CTagOutPutDlg::Settings() {
    if (CLanguageXmlInfo* active = CLanguageXmlInfo::Active()) return active->m_toolSettings;
    static ToolSettings own = [] {
        ToolSettings s;
        LoadToolSettings(s);
        return s;
    }();
    return own;
}

CTagOutPutDlg::CTagOutPutDlg(wxWindow* parent, CSaveCfg* cfg, wxWindow* deviceWindow)
    : CHalvorBasePage(parent, kTemplate), m_cfg(cfg), m_reader(cfg), m_inventory(m_reader, m_clock, *this) {
    SetBackgroundColour(kBackground);
    m_title = new CLabel(this, kTitleId, TranslateText(wxT("ID_TAG_RESULT"), L"标签结果"));
    m_list = new CListCtrlEx(this, kListId);
    m_list->EnableProgressCells(false);
    m_list->SetShowSelectionAlways(true);
    for (int c = 0; c < kTagColumnCount; ++c) {
        const wxString caption = TranslateText(kColumns[c].key, kColumns[c].text);
        m_list->InsertColumn(c, caption, ColumnWidthForCaption(m_list, caption, ScaleToScreen(kColumns[c].width)));
    }
    m_clear = new CPngFileButton(this, kClearId);
    m_clear->SetImages(wxT("clear0.png"), wxT("clear0.png"));
    m_clear->SetToolTip(TranslateText(wxT("ID_RFID_CLEAR"), L"清空"));
    m_totals = new CTotalInfoStatic(this, kTotalsId);
    m_asyncLabel = new CLabel(this, kAsyncLabelId, TranslateLabel(wxT("ID_INVENTORY_SETTINGS_PARA2"), L"异步时长(ms)"));
    m_syncLabel = new CLabel(this, kSyncLabelId, TranslateLabel(wxT("ID_INVENTORY_SETTINGS_PARA1"), L"同步时长(ms)"));
    m_asyncEdit = new CRangeEdit(this, kAsyncEditId);
    m_syncEdit = new CRangeEdit(this, kSyncEditId);
    m_asyncButton = new CPngMenuButton(this, kAsyncButtonId, TranslateText(wxT("ID_TAG_ASYN_START"), L"异步盘存"));
    m_syncButton = new CPngMenuButton(this, kSyncButtonId, TranslateText(wxT("ID_TAG_SYN_START"), L"同步盘存"));
    for (CPngMenuButton* b : {m_asyncButton, m_syncButton}) b->SetFaceColour(kBackground);
    ApplyDefaultFont();

    m_inventory.ResetTotals();
    const ToolSettings& settings = Settings();
    m_asyncEdit->SetRange(0, 60000);
    m_asyncEdit->ShowNumber(settings.asyncTimeOffset);
    m_syncEdit->SetRange(100, 60000);
    m_syncEdit->ShowNumber(settings.syncTimeOffset);

    // Measured after ApplyDefaultFont, since the widths depend on the font. RecalcLayout works
    // from these members and does not measure again, and the wider of the two captions sets the
    // column so that both rows line up.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    m_labelWidth = std::max(dc.GetTextExtent(m_asyncLabel->GetLabel()).x, dc.GetTextExtent(m_syncLabel->GetLabel()).x) + 24;
    m_buttonWidth =
        std::max(dc.GetTextExtent(m_asyncButton->GetLabel()).x, dc.GetTextExtent(m_syncButton->GetLabel()).x) + 24;
    m_rowHeight = dc.GetTextExtent(m_syncButton->GetLabel()).y + 4;
    {
        // The totals' names as the panel shows them, and the widest value it meets:
        // a running time, or a count of seven digits.
        wxClientDC totalsDc(m_totals);
        totalsDc.SetFont(m_totals->GetFont());
        int names = 0;
        for (const auto& name : kTotalNames)
            names = std::max(names, totalsDc.GetTextExtent(TranslateText(name.key, name.text)).x);
        const int values =
            std::max(totalsDc.GetTextExtent(wxT("00:00:00")).x, totalsDc.GetTextExtent(wxT("0000000")).x);
        m_totalsLeastWidth = InfoGridLeastWidth(names, values);
    }

    Bind(wxEVT_PRIVATE_MESSAGE, &CTagOutPutDlg::OnPrivateMessage, this);
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
    m_asyncButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAsyncButton(); });
    m_syncButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSyncButton(); });
    m_asyncEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // Skip lets the edit's own focus handling go on, and CallAfter reads the number after this
        // event has been dealt with.
        e.Skip();
        CallAfter([this] { OnAsyncDurationLeave(); });
    });
    m_syncEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnSyncDurationLeave(); });
    });

    // A reader whose tag output is switched off keeps the panel disabled.
    CCmdNameXmlInfo* off = m_cfg && m_cfg->GetPageDescription() ? m_cfg->GetPageDescription()->FindCommand(wxT("URFDCH"))
                                                                 : nullptr;
    // The message carries 1 for a current value other than "1" and 0 for "1". A page without the
    // command posts nothing.
    if (off && deviceWindow)
        PostPrivateMessage(deviceWindow, WM_TAG_ENABLE_PANEL, 0, off->m_currentValue != wxT("1") ? 1 : 0);
    if (m_cfg) m_cfg->SetTagList(this);
}

CTagOutPutDlg::~CTagOutPutDlg() {
    // Another panel may have registered with the command object since, and its registration must
    // not be removed.
    if (m_cfg && m_cfg->GetTagList() == this) m_cfg->SetTagList(nullptr);
}

// The inventory serves as the queue for changed settings just when realtimeTransfer is 1; for
// other values the caller gets null and has to handle it.
ICommandQueue* CTagOutPutDlg::ChangedSettingsQueue() {
    return Settings().realtimeTransfer == 1 ? &m_inventory : nullptr;
}

// The list reports -1 when no row is selected, which becomes an empty string here.
wxString CTagOutPutDlg::GetSelectedEpc() const {
    const long selected = m_list->GetFirstSelected();
    return selected < 0 ? wxString() : m_list->GetItemText(selected, kTagColumnEpc);
}

// ---- worker side

void CTagOutPutDlg::PostTotals(int seconds) { PostPrivateMessage(this, WM_TAG_SHOW_TOTALS, 0, seconds); }

// The message carries no data: the batch is queued before the post, so the handler finds it there.
// One message may take several batches, and the later messages then find the queue empty, which
// ApplyRows accepts.
void CTagOutPutDlg::PostRows(TagListBatch batch) {
    {
        std::lock_guard<std::mutex> lock(m_rowsLock);
        m_batches.push_back(std::move(batch));
    }
    PostPrivateMessage(this, WM_TAG_ROWS, 0, 0);
}

// ---- user-interface side

void CTagOutPutDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_TAG_SHOW_TOTALS:
        ShowTotals(static_cast<int>(e.GetLParam()));
        break;
    case WM_TAG_ROWS:
        ApplyRows();
        break;
    default:
        e.Skip();
        break;
    }
}

// Just the seconds travel in the message; the tag and read counts are taken from the inventory's
// table at drawing time. For 3725 seconds the parts are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60
// = 5, shown as 01:02:05.
void CTagOutPutDlg::ShowTotals(int seconds) {
    wxString text;
    text += wxString::Format(wxT("%s:%s\r\n"), TranslateText(kTotalNames[0].key, kTotalNames[0].text),
                             wxString::Format(wxT("%02d:%02d:%02d"), seconds / 3600, seconds / 60 % 60, seconds % 60));
    text += wxString::Format(wxT("%s:%d\r\n"), TranslateText(kTotalNames[1].key, kTotalNames[1].text),
                             m_inventory.Table().TagCount());
    text += wxString::Format(wxT("%s:%d\r\n"), TranslateText(kTotalNames[2].key, kTotalNames[2].text),
                             m_inventory.Table().TotalReads());
    m_totalsText = text;
    m_totals->SetInfoText(text);
}

bool CTagOutPutDlg::ApplyRows() {
    std::deque<TagListBatch> batches;
    {
        std::lock_guard<std::mutex> lock(m_rowsLock);
        // Swapping the whole queue out keeps the lock short, so the thread posting rows does not
        // wait while the list is filled.
        batches.swap(m_batches);
    }
    if (batches.empty()) return false;
    m_list->Freeze();
    for (const TagListBatch& batch : batches) {
        // Batches are applied in the order they were posted, so a clearing batch removes the rows
        // of those before it and keeps its own.
        if (batch.clearRows) m_list->DeleteAllItems();
        for (const TagRowUpdate& row : batch.rows) {
            long index = row.rowIndex;
            // An update whose row does not exist is added at the end instead of being lost: index
            // 5 in a list of 3 rows is inserted as row 3. The new row is also selected, which
            // makes its EPC available to GetSelectedEpc.
            if (row.appended || index >= m_list->GetItemCount()) {
                index = m_list->InsertItem(m_list->GetItemCount(), row.columns[kTagColumnEpc]);
                m_list->Select(index);
            }
            for (int c = 0; c < kTagColumnCount; ++c) m_list->SetItemText(index, c, row.columns[c]);
        }
    }
    m_list->Thaw();
    return true;
}

void CTagOutPutDlg::OnClear() { m_inventory.RequestClear(); }

// The old results are cleared and the run prepared before the task can start. The duration comes
// from the settings, not from the edits, so a typed number counts once its leave handler has
// stored it.
void CTagOutPutDlg::RunInventory(bool async) {
    m_inventory.RequestClear();
    m_inventory.PrepareRun();
    const ToolSettings& settings = Settings();
    RunArgument argument{&m_inventory, async ? settings.asyncTimeOffset : settings.syncTimeOffset};
    CWaitDlg wait(this);
    wait.SetTask(async ? &AsyncTask : &SyncTask, reinterpret_cast<intptr_t>(&argument));
    wait.SetShowStopButton(async);
    // With a command object, the task is run through it rather than by the wait dialog's own
    // means.
    if (m_cfg) wait.SetRunner(m_cfg);
    wait.ShowModal();
    // Shows the batches still queued when the dialog closes, so the list is up to date before the
    // message box below. Their pending messages then find nothing to do.
    ApplyRows();
    if (async && m_inventory.HighTemperatureStop())
        ShowMessageBox(TranslateText(wxT("ID_TAGOUTPUT_STOP_ERROR1"), L"高温停止!"));
}

void CTagOutPutDlg::OnSyncButton() { RunInventory(false); }
void CTagOutPutDlg::OnAsyncButton() { RunInventory(true); }

// Zero is allowed here, and a negative number is stored as zero.
void CTagOutPutDlg::OnAsyncDurationLeave() {
    ToolSettings& settings = Settings();
    settings.asyncTimeOffset = std::max(0, m_asyncEdit->GetValueNumber());
    SaveToolSettings(settings);
}

void CTagOutPutDlg::OnSyncDurationLeave() {
    ToolSettings& settings = Settings();
    // A number below the minimum is raised to it, then shown again so that the edit agrees with
    // what is saved.
    settings.syncTimeOffset = std::max(inventory::kMinSyncDurationMs, m_syncEdit->GetValueNumber());
    m_syncEdit->ShowNumber(settings.syncTimeOffset);
    SaveToolSettings(settings);
}

void CTagOutPutDlg::RecalcLayout() {
    if (!m_list) return;
    const wxSize client = GetClientSize();
    m_title->SetSize(0, 0, std::max(0, client.x - 38), 36);
    m_clear->SetSize(client.x - 38, 0, 38, 36);
    const int editWidth = 100, rowH = m_rowHeight + 4;
    const int rowsWidth = m_labelWidth + 10 + editWidth + 10 + m_buttonWidth;
    const int totalsHeight = 6 * m_rowHeight + 12;
    // The totals take 260 pixels where the panel is wide enough, and give up what
    // the duration rows beside them need to show whole, down to their own least
    // width; narrower still, the rows go below the totals and the list gives up
    // their height.
    const int wanted = std::max(ScaleToScreen(260), m_totalsLeastWidth);
    // The width left after the margins, the gap and a duration row. With rowsWidth 400 and wanted
    // 260, a client width of 700 leaves 272, so the totals get their full 260; a width of 600
    // leaves 172, and the rows stay beside the totals if m_totalsLeastWidth is no more than that.
    const int besideWidth = std::min(wanted, client.x - 6 - 16 - rowsWidth - 6);
    const bool beside = besideWidth >= m_totalsLeastWidth;
    // With m_rowHeight 20 the totals are 6 * 20 + 12 = 132 high and rowH is 24, so rows placed
    // below add 2 * 34 and make the band 200.
    const int band = beside ? totalsHeight : totalsHeight + 2 * (rowH + 10);
    // The band never rises into the 36-pixel title strip; in a low window the list shrinks to
    // height zero instead of a negative one.
    const int bandTop = std::max(36, client.y - band);
    m_list->SetSize(6, 36, std::max(0, client.x - 12), std::max(0, bandTop - 36));
    const int totalsWidth = beside ? besideWidth : std::max(0, std::min(wanted, client.x - 12));
    m_totals->SetSize(6, bandTop, totalsWidth, totalsHeight);
    const int x = beside ? 6 + totalsWidth + 16 : 6;
    struct {
        CLabel* label;
        CRangeEdit* edit;
        CPngMenuButton* button;
    } rows[] = {{m_asyncLabel, m_asyncEdit, m_asyncButton}, {m_syncLabel, m_syncEdit, m_syncButton}};
    // Beside the totals the rows start level with them, otherwise 10 pixels under them, which is
    // the same gap the loop leaves after each row.
    int y = beside ? bandTop : bandTop + totalsHeight + 10;
    for (auto& r : rows) {
        r.label->SetSize(x, y, m_labelWidth, rowH);
        r.edit->SetSize(x + m_labelWidth + 10, y, editWidth, rowH);
        r.button->SetSize(x + m_labelWidth + 10 + editWidth + 10, y, m_buttonWidth, rowH);
        y += rowH + 10;
    }
}
