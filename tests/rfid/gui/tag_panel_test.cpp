// The tag inventory panel against the simulated RFID reader over TCP: a worker
// serves the command object and polls the panel, as the configuration window's
// worker does; the inventories run from the panel's buttons.
#include "PageWindowTestSupport.h"

#include "common/RecordingUiServices.h"
#include "pages/ui/TotalInfoStatic.h"
#include "rfid/ui/TagOutPutDlg.h"
#include "shell/ToolSettings.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/RangeEdit.h"
#include "sim/RfidReaderSim.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include <functional>
#include <map>

namespace {

template <class W>
void WhenPanelOpen(std::function<void(W*)> act) {
    wxTheApp->CallAfter([act] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* found = dynamic_cast<W*>(w); found && found->IsShown()) {
                act(found);
                return;
            }
        WhenPanelOpen<W>(act);
    });
}

const std::string kEpcA("\xE2\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 12);
const std::string kEpcB("\x30\x00\xAB\xCD", 4);

class TagPanel : public pagetest::DevicePages {
protected:
    void SetUp() override {
        sim::CommandTable table;
        std::string error;
        ASSERT_TRUE(sim::RfidReaderSim::LoadTable(table, &error)) << error;
        sim_.Engine().ReplaceTable(std::move(table));
        reader_ = std::make_unique<sim::RfidReaderSim>(sim_);
        // The same tag twice: its reads are summed and its latest values shown.
        reader_->SetTags({{kEpcA, "", -52, 1, 915250, 2},
                          {kEpcB, std::string("\xE2\x80\x11\x05", 4), -45, 2, 902750, 0},
                          {kEpcA, "", -40, 3, 920750, 3}});
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        saved_ = CTagOutPutDlg::Settings();
        frame_->SetSize(wxSize(1000, 600));
        ASSERT_NO_FATAL_FAILURE(ReadDevice("pageinfo_rfid.xml"));
        panel_ = new CTagOutPutDlg(frame_, cfg_.get(), frame_);
        panel_->SetSize(frame_->GetClientSize());
        panel_->RecalcLayout();
        StartWorker([this] { return panel_->PollDevice(); });
        widgettest::Pump(20);
        sim_.ClearReceived();
    }
    void TearDown() override {
        StopWorker();
        if (panel_) panel_->Destroy();
        CTagOutPutDlg::Settings() = saved_;
        reader_.reset();
        pagetest::DevicePages::TearDown();
    }
    // The list as EPC -> the row's columns.
    std::map<wxString, std::vector<wxString>> Rows() const {
        std::map<wxString, std::vector<wxString>> rows;
        CListCtrlEx* list = panel_->List();
        for (int r = 0; r < list->GetItemCount(); ++r)
            for (int c = 0; c < kTagColumnCount; ++c) rows[list->GetItemText(r, 0)].push_back(list->GetItemText(r, c));
        return rows;
    }
    std::string Frame(const uint8_t* bytes) const { return std::string(reinterpret_cast<const char*>(bytes), 16); }

    CRecordingUiServices ui_;
    std::unique_ptr<sim::RfidReaderSim> reader_;
    ToolSettings saved_;
    CTagOutPutDlg* panel_ = nullptr;
};

TEST_F(TagPanel, SyncRunListsTheReadersTagsWithSummedReadsAndLatestValues) {
    CTagOutPutDlg::Settings().syncTimeOffset = 500;
    panel_->OnSyncButton();
    EXPECT_EQ(Sent(), std::vector<std::string>{"@URFISY500;"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    const auto& a = rows.at(wxT("E20000010203040506070809"));
    EXPECT_EQ(a[kTagColumnReads], wxT("5"));
    EXPECT_EQ(a[kTagColumnRssi], wxT("-40"));
    EXPECT_EQ(a[kTagColumnAntenna], wxT("3"));
    EXPECT_EQ(a[kTagColumnFrequency], wxT("920750"));
    const auto& b = rows.at(wxT("3000ABCD"));
    EXPECT_EQ(b[kTagColumnReads], wxT("1"));  // no read count: one read
    EXPECT_EQ(b[kTagColumnTid], wxT("E2801105"));
    // The last row appended is the selected one, which the tag operations take.
    EXPECT_EQ(cfg_->GetSelectedTag(), panel_->List()->GetItemText(panel_->List()->GetItemCount() - 1, 0));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return panel_->TotalsText().Contains(wxString(L"总次数:6")); }));
    EXPECT_TRUE(panel_->TotalsText().Contains(wxString(L"标签数:2\r\n")));
    EXPECT_TRUE(pagetest::SaveScreenshot(frame_, wxT("rfid_tag_panel.png")).IsOk());
}

TEST_F(TagPanel, AsyncRunSendsTheRawFramesStopsOnTheButtonAndReportsHighTemperature) {
    sim::RfidReaderSim::Knobs knobs;
    knobs.stopCode = 1;
    reader_->SetKnobs(knobs);
    CTagOutPutDlg::Settings().asyncTimeOffset = 0;
    WhenPanelOpen<CWaitDlg>([&](CWaitDlg* wait) {
        // Pressed once the reader is streaming.
        ASSERT_TRUE(widgettest::WaitUntil([&] { return panel_->Inventory().Table().TotalReads() >= 6; }));
        wait->OnStop();
    });
    panel_->OnAsyncButton();
    ASSERT_TRUE(sim_.WaitForFrames(2, 10000));
    const auto frames = sim_.ReceivedFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Frame(inventory::kStartFrame));
    EXPECT_EQ(frames[1], Frame(inventory::kStopFrame));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, wxString(L"高温停止!"));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(TagPanel, ChangedSettingsGoThroughThePanelWhileRealtimeTransferIsOn) {
    CTagOutPutDlg::Settings().realtimeTransfer = 0;
    EXPECT_EQ(panel_->ChangedSettingsQueue(), nullptr);
    CTagOutPutDlg::Settings().realtimeTransfer = 1;
    ASSERT_NE(panel_->ChangedSettingsQueue(), nullptr);
    cfg_->UndoList().SetImagePanel(panel_->ChangedSettingsQueue());
    Item(wxT("URFANU"))->SetValue(wxT("1A1B1C1D"));
    ASSERT_TRUE(sim_.WaitForFrames(1, 10000));
    EXPECT_EQ(Bodies(), std::vector<std::string>{"#URFANU1A1B1C1D;"});
    cfg_->UndoList().SetImagePanel(nullptr);
}

TEST_F(TagPanel, SyncDurationBelowTheMinimumIsStoredAsTheMinimum) {
    panel_->SyncEdit()->ChangeValue(wxT("50"));
    panel_->SyncEdit()->Model().text = wxT("50");
    panel_->OnSyncDurationLeave();
    EXPECT_EQ(CTagOutPutDlg::Settings().syncTimeOffset, 100);
}

TEST_F(TagPanel, TotalsAndDurationRowsStandApartAndWholeAtEveryWidth) {
    // Wide: the rows beside the totals; narrow: below them, the list shorter.
    for (int width : {1000, 620, 480, 360}) {
        SCOPED_TRACE(width);
        panel_->SetSize(width, 600);
        panel_->RecalcLayout();
        const wxRect totals = panel_->Totals()->GetRect();
        // The running time shows whole after the widest of the totals' names.
        wxClientDC dc(panel_->Totals());
        dc.SetFont(panel_->Totals()->GetFont());
        int names = 0;
        for (const wchar_t* name : {L"计时", L"标签数", L"总次数"}) names = std::max(names, dc.GetTextExtent(name).x);
        EXPECT_GE(totals.width, names + 20 + 14 + dc.GetTextExtent(wxT("00:00:00")).x);
        EXPECT_LE(totals.GetRight(), width);
        EXPECT_GE(totals.y, panel_->List()->GetRect().GetBottom());
        for (wxWindow* w : {static_cast<wxWindow*>(panel_->SyncEdit()), static_cast<wxWindow*>(panel_->AsyncEdit())}) {
            const wxRect r = w->GetRect();
            EXPECT_FALSE(r.Intersects(totals));
            EXPECT_FALSE(r.Intersects(panel_->List()->GetRect()));
            EXPECT_LE(r.GetBottom(), 600);
        }
        if (width == 1000) EXPECT_EQ(panel_->SyncEdit()->GetRect().y, totals.y + panel_->AsyncEdit()->GetSize().y + 10);
        if (width == 360) EXPECT_GT(panel_->SyncEdit()->GetRect().y, totals.GetBottom());
    }
}

}  // namespace
