// The library grid's LED and pre-processing cells under Xvfb, on the library of
// the scanner simulator: the cell opens its pop-up over the set's item, OK keeps
// the edit and sends the set as a temporary record that reaches the device,
// anything else puts the value back and sends nothing.
#include "controls/GridCtrlPopups.h"
#include "controls/LedPanels.h"
#include "controls/PreproImageControl.h"
#include "pages/library/MultipleConfiguration.h"
#include "pages/libraryui/MultipleConfigurationViewDlg.h"

#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "save_cfg_fixture.h"
#include "shell/widgets/ComboBoxes.h"
#include "sim/CommandEngine.h"

#define LIBRARY_TEST_SUPPORT_GRID
#include "library/LibraryTestSupport.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <functional>

namespace {

using namespace savecfg_test;
using configrecord::RecordValues;

// kPreEmpty and kPreGauss differ only in the first step of the first group. The second is what the
// editor must produce when the test adds one step to the first.
const char* const kPreRange = "1-2ZI1-3ZS1|2|13ZF0AB3|5|7|9AC0AN";
const char* const kPreEmpty = "1ZI3ZS0ZF0AA0ZF0AA0ZF0AA2ZI3ZS0ZF0AA0ZF0AA0ZF0AA";
const char* const kPreGauss = "1ZI3ZS2ZF3AC0ZF0AA0ZF0AA2ZI3ZS0ZF0AA0ZF0AA0ZF0AA";
// Grid rows count from 0, and the two items follow five rows of the set's own fields, row 4 being
// the retry count. Column 0 holds the captions and column k + 1 holds set k.
constexpr int kLedRow = 5, kPreRow = 6;

// Forwards the temporary records to the device, as the window's worker does.
class CForwardingQueue : public ICommandQueue {
public:
    // The command goes out within the call instead of through a worker thread, so a test can look
    // at the simulator right after an edit. Without a cfg the text is dropped.
    void QueueCommand(const wxString& text) override {
        int n = 0;
        bool got = false;
        if (cfg) cfg->SendCommand(text.wc_str(), L"", &n, &got, false);
    }
    CSaveCfg* cfg = nullptr;
};

std::string Record(int number, const wchar_t* name, const char* led) {
    RecordValues v;
    v.number = number;
    v.name = name;
    v.enabled = true;
    v.retry = 3;
    v.commands = {{wxT("LEDSTA"), led}, {wxT("IMGPRE"), kPreEmpty}};
    return configrecord::Encode(v).ToStdString();
}

// Several rounds are needed because handling one event may post another, such as a deferred call
// or a repaint.
void Drain() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// Runs `act` on the modal pop-up of type D once its loop runs.
template <class D>
void WhenModal(std::function<void(D*)> act) {
    wxTheApp->CallAfter([act] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<D*>(w); d && d->IsModal()) return act(d);
        WhenModal<D>(act);
    });
}

class LibraryPopupCells : public SimulatedDevice {
protected:
    void SetUp() override {
        SimulatedDevice::SetUp();
        // A fatal failure in the base only leaves the base's own SetUp, so it has to be asked for
        // here before cfg_ is used.
        if (HasFatalFailure()) return;
        g_currentConfigIndex = kCurrentSettingsIndex;
        InstallPreprocessTextHooks();
        InstallGridCellPopups();
        // The simulator gets its items and library before ReadDeviceSettings, which reads them
        // from there. The sets are then loaded before the page, whose items register with the
        // library, and the view comes last because it shows both.
        sim_.Engine().SetCommand(SimRow("LEDSTA", "2", "14", "0|1|2|6|14"));
        sim_.Engine().SetCommand(SimRow("IMGPRE", kPreEmpty, kPreEmpty, kPreRange));
        sim::SetLibrary(sim_.Engine(), {Record(0, L"Line", "2"), Record(1, L"Belt", "14")});
        library_.SetCommandObject(cfg_.get(), &cfg_->UndoList());
        cfg_->SetConfigurationLibrary(&library_);
        queue_.cfg = cfg_.get();
        cfg_->UndoList().SetDeviceWindow(&queue_);
        cfg_->UndoList().SetDeviceQueueEnabled(true);

        WritePage("library_cells.xml",
                  {Command("LEDSTA", "LED",
                           "<FriendlyText>Lighting LEDs</FriendlyText><SettingsList>0:Upper|1:Lower|2:Upper and "
                           "lower|6:Upper, lower and right|14:All</SettingsList>"),
                   Command("IMGPRE", "PREIMAGE", "<FriendlyText>Image pre-processing</FriendlyText>"),
                   Command("MPCADD", "MPCADD")});
        ASSERT_EQ(cfg_->ReadDeviceSettings(), 1) << FailureText();
        library_.LoadConfigurations(cfg_->LibraryItem().m_currentValue);
        ASSERT_TRUE(cfg_->GetPageDescription()->Load(wxT("library_cells.xml")));
        ASSERT_EQ(library_.Count(), 2);

        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("library"), wxDefaultPosition, wxSize(900, 500));
        frame_->Show();
        view_ = new CMultipleConfigurationViewDlg(frame_, &library_);
        view_->SetSize(frame_->GetClientSize());
        Drain();
        // Drops the frames of the initial read, so that the tests count only what their own edits
        // send.
        sim_.ClearReceived();
    }
    // GoogleTest also calls this after a failed SetUp, hence the null checks. The window goes
    // first and Drain completes its deferred deletion while library_ still exists. The factories
    // are reset because they are not part of the fixture and would outlast it. cfg_ must let go of
    // queue_ and library_, which are destroyed before the base class's members.
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Drain();
        SetGridPopupFactory(libraryview::CellKind::Led, nullptr);
        SetGridPopupFactory(libraryview::CellKind::PreImage, nullptr);
        if (cfg_) {
            cfg_->UndoList().SetDeviceWindow(nullptr);
            cfg_->SetConfigurationLibrary(nullptr);
        }
        SimulatedDevice::TearDown();
    }
    // The temporary records the device got since the last look.
    std::vector<RecordValues> SentRecords() {
        std::vector<RecordValues> records;
        for (const std::string& body : Sent()) {
            // A temporary record starts with #MPCADD; the permanent form starts with @ and is
            // skipped. The 7 prefix characters and one closing character are cut, which together
            // make the 8.
            if (body.rfind("#MPCADD", 0) != 0) continue;
            RecordValues v;
            EXPECT_TRUE(configrecord::Decode(wxString::FromUTF8(body.substr(7, body.size() - 8)), v)) << body;
            records.push_back(v);
        }
        sim_.ClearReceived();
        return records;
    }
    static wxString Value(const RecordValues& record, const wxChar* name) {
        for (const auto& [n, value] : record.commands)
            if (n == name) return value;
        // A marker instead of an empty string, so that a missing command cannot pass for one with
        // an empty value.
        return wxT("<none>");
    }
    // The device's own copy of set `k`.
    wxString DeviceValue(size_t k, const wxChar* name) {
        const std::vector<std::string> stored = sim::LibraryRecords(sim_.Engine());
        RecordValues v;
        if (k >= stored.size() || !configrecord::Decode(wxString::FromUTF8(stored[k]), v)) return wxT("<bad>");
        return Value(v, name);
    }
    // The set and the item must both exist, as the pointers are not checked. The result refers to
    // the library's own item, so later edits are visible through it.
    CCmdNameXmlInfo& SetItem(int k, const wxChar* name) { return *library_.GetConfiguration(k)->FindItem(name); }

    CMultipleConfigurationMnt library_;
    CForwardingQueue queue_;
    wxFrame* frame_ = nullptr;
    CMultipleConfigurationViewDlg* view_ = nullptr;
};

TEST_P(LibraryPopupCells, LedCellEditsTheSetInItsPanel) {
    wxGrid* grid = view_->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 7);
    EXPECT_EQ(grid->GetCellValue(kLedRow, 0), wxT("Lighting LEDs"));
    EXPECT_EQ(grid->GetCellValue(kLedRow, 1), wxT("2")) << "the LED cell shows the value itself";
    EXPECT_EQ(grid->GetCellValue(kLedRow, 2), wxT("14"));
    EXPECT_TRUE(grid->IsReadOnly(kLedRow, 1));

    // The cases build on each other. The first two must leave 2 in the item, because each pop-up
    // is expected to open with LEDs 0 and 1 lit and LED 2 dark; only the last one changes the
    // value, to 6.
    struct Case {
        const char* what;
        int led;  // the LED clicked in the panel, -1 none
        bool ok;
        const wxChar* value;  // the set's value afterwards
        size_t sends;
    } cases[] = {
        {"cancelled after a click", 2, false, wxT("2"), 0},
        {"confirmed without a click", -1, true, wxT("2"), 0},
        {"confirmed after a click", 2, true, wxT("6"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool seen = false;
        WhenModal<CGridCtrlModelessDlg>([&](CGridCtrlModelessDlg* popup) {
            seen = true;
            CLedBasePanel* panel = popup->Panel();
            EXPECT_EQ(popup->ContentSize(), wxSize(240, 160));
            EXPECT_EQ(popup->GetClientSize(), wxSize(240, 198));
            EXPECT_TRUE(panel && panel->States().IsLit(0) && panel->States().IsLit(1) && !panel->States().IsLit(2))
                << "the panel shows the set's value 2";
            if (panel && c.led >= 0) {
                const auto& region = panel->Regions(c.led).front();
                // Corners 0 and 2 of the region lie opposite each other, so their midpoint falls
                // inside the LED. Lighting LED 2 in addition to 0 and 1 turns value 2 into 6.
                panel->ClickAt(wxPoint((region[0].x + region[2].x) / 2, (region[0].y + region[2].y) / 2));
                EXPECT_EQ(popup->Item()->m_currentValue, wxT("6")) << "the panel edits the set's item";
            }
            if (c.ok && c.led >= 0)
                testenv::SaveArtifact(testenv::CaptureWindow(popup), "library", "led_cell_popup.png");
            if (c.ok) popup->Accept();
            else popup->EndModal(wxID_CANCEL);
        });
        // Returns only after the pop-up has closed. `seen` is checked afterwards because the
        // expectations in the callback would be skipped silently if no pop-up had opened.
        view_->OnCellClick(kLedRow, 1, wxPoint(4, 4));
        Drain();
        EXPECT_TRUE(seen);
        EXPECT_EQ(SetItem(0, wxT("LEDSTA")).m_currentValue, wxString(c.value));
        EXPECT_EQ(grid->GetCellValue(kLedRow, 1), wxString(c.value));
        const std::vector<RecordValues> sent = SentRecords();
        ASSERT_EQ(sent.size(), c.sends);
        if (c.sends) {
            EXPECT_EQ(sent[0].name, wxT("Line"));
            EXPECT_EQ(Value(sent[0], wxT("LEDSTA")), wxT("6"));
        }
    }
    EXPECT_EQ(DeviceValue(0, wxT("LEDSTA")), wxT("6")) << "the device's set took the record";
    EXPECT_EQ(DeviceValue(1, wxT("LEDSTA")), wxT("14"));
    testenv::SaveArtifact(testenv::CaptureWindow(view_), "library", "library_grid_cells.png");
}

TEST_P(LibraryPopupCells, PreprocessingCellEditsTheSetInItsEditor) {
    wxGrid* grid = view_->Grid();
    CCmdNameXmlInfo& item = SetItem(1, wxT("IMGPRE"));
    const wxString emptyText = item.GetValueText(wxString(kPreEmpty));
    EXPECT_EQ(grid->GetCellValue(kPreRow, 2), emptyText);
    EXPECT_TRUE(grid->IsReadOnly(kPreRow, 2));

    // The order matters here too: the second case leaves the Gaussian step in the item, so the
    // third opens on it and confirms an unchanged value, which must not be sent again.
    struct Case {
        const char* what;
        bool add;
        bool ok;
        const char* value;
        size_t sends;
    } cases[] = {
        {"cancelled after a step", true, false, kPreEmpty, 0},
        {"confirmed after a step", true, true, kPreGauss, 1},
        {"confirmed without a change", false, true, kPreGauss, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool seen = false;
        WhenModal<CGridCtrlPreproImageDlg>([&](CGridCtrlPreproImageDlg* popup) {
            seen = true;
            CPreproImageControlDlg* editor = popup->Editor();
            // A fatal assertion would leave the callback with the dialog still open and the click
            // blocked, so the failure is recorded and the pop-up closed by hand.
            if (!editor) {
                ADD_FAILURE() << "no editor";
                return popup->EndModal(wxID_CANCEL);
            }
            EXPECT_EQ(editor->Groups(), 2);
            const int row = editor->GroupEditors().front()->GetRowHeight();
            // Four rows, two parts of 30 pixels and the tab strip that two groups need. With rows
            // of 24 and a strip of 30 this is 96 + 30 + 30 + 30 = 186.
            EXPECT_EQ(popup->ContentSize(), wxSize(400, row * 4 + 30 + editor->TabStripHeight() + 30));
            if (c.add) {  // Gaussian blur at its first strength
                editor->CurrentGroup()->MethodList()->SetSelection(1);
                // Selecting an entry from code sends no event in wxWidgets, so the handler is
                // called directly before the step is added.
                editor->CurrentGroup()->OnMethodChanged();
                editor->CurrentGroup()->OnAdd();
            }
            if (c.add && c.ok) testenv::SaveArtifact(testenv::CaptureWindow(popup), "library", "prepro_cell_popup.png");
            if (c.ok) popup->Accept();
            else popup->EndModal(wxID_CANCEL);
        });
        view_->OnCellClick(kPreRow, 2, wxPoint(4, 4));
        Drain();
        EXPECT_TRUE(seen);
        EXPECT_EQ(item.m_currentValue, wxString(c.value));
        EXPECT_EQ(grid->GetCellValue(kPreRow, 2), item.GetValueText(wxString(c.value)));
        const std::vector<RecordValues> sent = SentRecords();
        ASSERT_EQ(sent.size(), c.sends);
        if (c.sends) {
            EXPECT_EQ(sent[0].name, wxT("Belt"));
            EXPECT_EQ(Value(sent[0], wxT("IMGPRE")), wxString(c.value));
        }
    }
    EXPECT_EQ(grid->GetCellValue(kPreRow, 2), wxString(L"高斯滤波(Low)")) << "the cell names the new step";
    EXPECT_EQ(DeviceValue(1, wxT("IMGPRE")), wxString(kPreGauss));
    EXPECT_EQ(DeviceValue(0, wxT("IMGPRE")), wxString(kPreEmpty));
}

// A second end of an in-place edit while one is running changes nothing.
TEST_P(LibraryPopupCells, NumberEditEndsOneAtATime) {
    wxGrid* grid = view_->Grid();
    {
        // Holding the guard imitates an end of edit that is still running. Typing itself succeeds,
        // but the value is not taken over and the retry count stays 3. Leaving the block frees the
        // guard for the second attempt.
        const libraryview::CEndEditGuard running;
        ASSERT_TRUE(running.Entered());
        ASSERT_TRUE(TypeIntoNumberCell(grid, 4, 1, wxT("7")));
        Drain();
        EXPECT_EQ(library_.GetConfiguration(0)->m_retry.m_currentValue, wxT("3"));
    }
    ASSERT_TRUE(TypeIntoNumberCell(grid, 4, 1, wxT("7")));
    Drain();
    EXPECT_EQ(library_.GetConfiguration(0)->m_retry.m_currentValue, wxT("7"));
    const std::vector<RecordValues> sent = SentRecords();
    // The records were not fetched in between, so the single one covers both attempts: the blocked
    // edit sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].retry, 7);
}

INSTANTIATE_TEST_SUITE_P(Links, LibraryPopupCells, ::testing::Values("serial"), LinkName);

}  // namespace
