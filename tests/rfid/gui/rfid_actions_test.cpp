// The RFID page's tag dialogs and action rows on the simulated RFID reader:
// lock, read and write of the selected tag, the tag filter, antenna detection,
// the extended antennas, adaptive power with its chart and the hopping channels.
#include "RfidPageFixture.h"

#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "rfid/ui/RfidActionControls.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {

using namespace rfidtest;

// URFAED with 2A gives @URFAED2A; which is the form Sent() is compared with.
std::string Request(const char* command, const wxString& params) {
    return std::string("@") + command + params.utf8_string() + ";";
}

// The box's lines; every line it is given ends with a line feed.
std::vector<wxString> Lines(wxTextCtrl* box) {
    // "12345678\n\n" gives 12345678 and an empty line, and an empty box gives no lines, so a read
    // without data can be told from no read.
    std::vector<wxString> lines;
    wxString text = box->GetValue();
    while (!text.empty()) {
        const size_t feed = text.find('\n');
        lines.push_back(text.substr(0, feed));
        text = feed == wxString::npos ? wxString() : text.substr(feed + 1);
    }
    return lines;
}

TEST_F(RfidPage, LockDialogSendsTheChosenTargetAndActionAndCloses) {
    auto* lock = RowOf<CURFTLKControl>(wxT("URFTLK"));
    ASSERT_NE(lock, nullptr);
    selected_.epc = kEpc;
    reader_->SetActionReply("URFTLK", "0R");
    // The handler runs later, from the dialog's loop. If no dialog opened, its expectations would
    // be skipped without a trace, so the flag is asserted after the click.
    bool ran = false;
    // The handler must be queued before OnClick, which does not return until the modal dialog has
    // closed.
    WhenOpen<CURFTLKControlDlg>([&](CURFTLKControlDlg* dlg) {
        ran = true;
        EXPECT_EQ(dlg->XCombo()->GetSelection(), 1);       // User
        EXPECT_EQ(dlg->ActionCombo()->GetSelection(), 0);  // lock
        Choose(dlg->XCombo(), 3);                          // Kill Password
        Choose(dlg->ActionCombo(), 3);                     // permanent unlock
        // No EndModal follows: a successful lock closes the dialog itself, and if it did not,
        // OnClick below would not return.
        dlg->OnRun();
    });
    lock->OnClick();
    ASSERT_TRUE(ran);
    // Each value stands before its letter. The selected EPC has 24 hex digits, 96 bits, hence 96L,
    // and the two chosen items appear as 3X and 3Y.
    const wxString params = wxT("00000000W1M32P96L") + kEpc + wxT("V3X3Y1000T1N");
    EXPECT_EQ(Sent(), std::vector<std::string>{Request("URFTLK", params)});
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"锁标签成功.")});
    EXPECT_EQ(lock->GetParams(), params);
}

TEST_F(RfidPage, ReadDialogPilesUpResultsAndStaysOpen) {
    auto* read = RowOf<CURFTRDControl>(wxT("URFTRD"));
    ASSERT_NE(read, nullptr);
    selected_.epc = kEpc;
    // The replies are used up in order, one per run. 0 before the R means success and what follows
    // is the data; 5R is a failure.
    reader_->SetActionReplies("URFTRD", {"0R12345678", "0R", "5R", "0RABCD"});
    const std::string request = Request("URFTRD", wxT("00000000W1M32P96L") + kEpc + wxT("V2X0Y6Z1000T1N"));
    bool ran = false;
    WhenOpen<CURFTRDControlDlg>([&](CURFTRDControlDlg* dlg) {
        ran = true;
        // The box as it should be after each run: a success without data still adds an empty line,
        // while a failure adds none.
        const struct {
            std::vector<wxString> lines;
            const wchar_t* message;
        } runs[] = {{{wxT("12345678")}, L"读标签成功."},
                    {{wxT("12345678"), wxT("")}, L"读标签成功."},
                    {{wxT("12345678"), wxT("")}, L"读标签失败!"}};
        for (const auto& r : runs) {
            // Cleared per run so that the comparison sees the message of this run alone.
            ui_.messages.clear();
            dlg->OnRun();
            EXPECT_TRUE(dlg->IsModal());
            EXPECT_EQ(Messages(), std::vector<wxString>{wxString(r.message)});
            EXPECT_EQ(Lines(dlg->ResultBox()), r.lines);
        }
        // A full box is emptied before the next line.
        wxString full;
        // The loop makes 60001 lines, enough for the box to count as full, so ABCD must be left on
        // its own.
        for (int i = 0; i <= 60000; ++i) full += wxT("x\n");
        dlg->ResultBox()->SetValue(full);
        dlg->OnRun();
        EXPECT_EQ(Lines(dlg->ResultBox()), std::vector<wxString>{wxT("ABCD")});
        // Reading leaves the dialog open, so the test has to end it for OnClick to return.
        dlg->EndModal(wxID_CANCEL);
    });
    read->OnClick();
    ASSERT_TRUE(ran);
    EXPECT_EQ(Sent(), std::vector<std::string>(4, request));
}

TEST_F(RfidPage, WriteDialogTakesItsLimitFromTheLengthReplyAndSendsTheDataAsTyped) {
    auto* write = RowOf<CURFTWRControl>(wxT("URFTWR"));
    ASSERT_NE(write, nullptr);
    // What the configuration window asks once the pages are read.
    StopWorker();
    // The reply to this query is where the dialog's limit of 16 comes from. It runs while the
    // worker is stopped, as the device read in SetUp runs before the worker starts.
    cfg_->GetLengthTable()->QueryAll();
    StartWorker();
    reader_->SetActionReply("URFTWR", "0R");
    for (const wchar_t* data : {L"ABC", L""}) {
        // Drops the length queries or the pass before, so that Sent() holds this write alone.
        sim_.ClearReceived();
        ui_.messages.clear();
        WhenOpen<CURFTWRControlDlg>([&](CURFTWRControlDlg* dlg) {
            EXPECT_EQ(dlg->WriteLimit(), 16);
            dlg->WriteDataEdit()->SetHexText(data);
            dlg->OnRun();
            EXPECT_TRUE(dlg->IsModal());
            dlg->EndModal(wxID_CANCEL);
        });
        write->OnClick();
        // No tag is selected in this test, so the stored 8L00V stays. ABC keeps its odd number of
        // digits, and empty data still sends a request, with nothing between Y and Z.
        EXPECT_EQ(Sent(), std::vector<std::string>{Request("URFTWR", wxString(L"00000000W1M32P8L00V2X0Y") + data +
                                                                          wxT("Z1000T1N"))});
        EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"写标签成功.")});
    }
    // Without a length query the write data holds one byte.
    Item(wxT("URFTWR"))->m_lengthQuery.clear();
    int limit = 0;
    WhenOpen<CURFTWRControlDlg>([&](CURFTWRControlDlg* dlg) {
        limit = dlg->WriteLimit();
        dlg->EndModal(wxID_CANCEL);
    });
    write->OnClick();
    EXPECT_EQ(limit, 1);
}

TEST_F(RfidPage, TagFilterShowsTheValueAndWritesEveryChangeBack) {
    auto* filter = RowOf<CURFIFPControl>(wxT("URFIFP"));
    ASSERT_NE(filter, nullptr);
    CURFIFPControlDlg* dlg = filter->GetDialog();
    EXPECT_EQ(filter->GetRowHeight(), 9 * dlg->GetRowHeight() + 90);
    EXPECT_EQ(dlg->PasswordEdit()->GetValue(), wxT("00000000"));
    EXPECT_EQ(dlg->StartEdit()->GetValue(), wxT("32"));
    EXPECT_EQ(dlg->DataEdit()->GetValue(), wxT("3000"));
    EXPECT_EQ(dlg->InverseSwitch()->GetCheck(), 0);
    // Showing a value is not an edit: after the three kinds and a repeat the undo list must still
    // be empty.
    for (int kind : {0, 1, 2}) filter->ShowValue(kind);
    filter->ShowValue(2);
    EXPECT_TRUE(cfg_->UndoList().GetItems().empty());

    dlg->PasswordEdit()->SetHexText(wxT("12345"));
    // Leaving the field fills 12345 with zeros on the right to eight digits and rebuilds the
    // item's whole value.
    dlg->OnPasswordKillFocus();
    EXPECT_EQ(Item(wxT("URFIFP"))->m_currentValue, wxT("12345000W1M32P16L3000V0R"));
    Type(dlg->LengthEdit(), wxT("12"));
    dlg->DataEdit()->SetHexText(wxT("A"));
    // 12 bits round up to two whole bytes, four hex digits, so A becomes A000 in the field and in
    // the value.
    dlg->OnDataKillFocus();
    EXPECT_EQ(dlg->DataEdit()->GetValue(), wxT("A000"));
    EXPECT_EQ(Item(wxT("URFIFP"))->m_currentValue, wxT("12345000W1M32P12LA000V0R"));
    // The switch tells its parent; the value follows.
    dlg->InverseSwitch()->SetCheck(1);
    // WriteBack is repeated on each look, so the check holds even if the switch's change arrives
    // after SetCheck has returned.
    ASSERT_TRUE(widgettest::WaitUntil([&] {
        dlg->WriteBack();
        return Item(wxT("URFIFP"))->m_currentValue.EndsWith(wxT("1R"));
    }));
    EXPECT_TRUE(filter->ChangedMarkShown());
    // Editing changes the item and its mark; the reader hears nothing of it.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RfidPage, AntennaDetectionListsReturnLossAndVswrAndRestoresTheTimeOut) {
    auto* detect = RowOf<CURFAEDControl>(wxT("URFAED"));
    ASSERT_NE(detect, nullptr);
    // Called with 0, SetReadTimeout serves as a getter here. The same value must come back after a
    // good start and after the failed ones, so OnStart has to restore what it changes on each of
    // these paths.
    const int32_t timeout = cfg_->SetReadTimeout(0);
    bool ran = false;
    WhenOpen<CURFAEDControlDlg>([&](CURFAEDControlDlg* dlg) {
        ran = true;
        EXPECT_EQ(dlg->AntennaCount(), 4);
        // Index 1 is antenna 2, hence the 2A in the requests.
        Choose(dlg->AntennaCombo(), 1);
        dlg->OnStart();
        wxListCtrl* list = dlg->List();
        ASSERT_EQ(list->GetItemCount(), 3);
        // The third column is the return loss in tenths of a decibel and the fourth the VSWR
        // derived from it. 150 is 15 dB, a reflection of 10^(-15/20) = 0.178, and (1 + 0.178) / (1
        // - 0.178) = 1.43. A loss of 0 reflects everything, so the ratio is infinite.
        const char* rows[][4] = {{"1", "902750", "150", "1.43"}, {"2", "915250", "120", "1.67"},
                                 {"3", "927250", "0", "\xE2\x88\x9E"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(list->GetItemText(r, c), wxString::FromUTF8(rows[r][c])) << r << c;
        EXPECT_EQ(cfg_->SetReadTimeout(0), timeout);

        // A refusal keeps the rows; a reply that fails its checks empties the list.
        sim::SimCommand refused;
        refused.name = "URFAED";
        refused.mode = sim::SimCommand::Nak;
        // The scripted replies are dropped before the refusal is set, so that the Nak is what
        // answers the next start.
        reader_->SetActionReplies("URFAED", {});
        sim_.Engine().SetCommand(refused);
        dlg->OnStart();
        EXPECT_EQ(list->GetItemCount(), 3);
        reader_->SetActionReply("URFAED", "1R902750150D");
        dlg->OnStart();
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_EQ(cfg_->SetReadTimeout(0), timeout);
        dlg->EndModal(wxID_CANCEL);
    });
    detect->OnClick();
    ASSERT_TRUE(ran);
    // The refused start counts too: the request went out and was answered with a refusal.
    EXPECT_EQ(Sent(), std::vector<std::string>(3, "@URFAED2A;"));
    EXPECT_EQ(Messages(), (std::vector<wxString>{wxString(L"检测成功."), wxString(L"检测失败!"),
                                                 wxString(L"检测失败!")}));
}

TEST_F(RfidPage, ExtendedAntennaGridShowsEachStateInItsColour) {
    auto* query = RowOf<CURFAEQControl>(wxT("URFAEQ"));
    ASSERT_NE(query, nullptr);
    bool ran = false;
    WhenOpen<CURFAEQControlDlg>([&](CURFAEQControlDlg* dlg) {
        ran = true;
        EXPECT_GT(dlg->GetIcons().GetIconCount(), 0u);  // the program's icon
        // The colours are read from a picture of the window, so it has to be on screen and painted
        // first; Update paints without waiting for the loop.
        ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg->IsShownOnScreen(); }));
        dlg->Update();
        const wxImage shot = testenv::CaptureWindow(dlg, testenv::WindowArea::Client);
        // Saved before the colours are checked, so the picture is there when one of them is wrong.
        testenv::SaveArtifact(shot, "rfid", "extended_antennas.png");
        ASSERT_TRUE(shot.IsOk());
        const struct {
            int antenna;
            wxColour colour;
        } cells[] = {{0, wxColour(0, 255, 0)}, {1, wxColour(255, 0, 0)}, {2, wxColour(0, 255, 0)},
                     {3, wxColour(0, 0, 0)},   {31, wxColour(0, 0, 0)}};
        for (const auto& c : cells) {
            // One pixel in from the corner keeps the probe off the outermost edge of the mark.
            const wxPoint at = dlg->MarkRect(c.antenna).GetPosition() + wxPoint(1, 1);
            EXPECT_EQ(wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)),
                      c.colour)
                << c.antenna;
        }
        dlg->EndModal(wxID_OK);
    });
    query->OnClick();
    ASSERT_TRUE(ran);
    EXPECT_EQ(Sent(), std::vector<std::string>{"@URFAEQ;"});

    // A failed query says so and opens nothing.
    reader_->SetActionReplies("URFAEQ", {});
    sim::SimCommand refused;
    refused.name = "URFAEQ";
    refused.mode = sim::SimCommand::Nak;
    sim_.Engine().SetCommand(refused);
    // No handler is queued this time, so OnClick has to return by itself. The single message also
    // shows that the successful query before it said nothing.
    query->OnClick();
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"获取参数失败")});
}

TEST_F(RfidPage, ExtendedAntennaSettingsWriteTheAvailableAntennasAtOnce) {
    auto* settings = RowOf<CURFAESControl>(wxT("URFAES"));
    ASSERT_NE(settings, nullptr);
    WhenOpen<CURFAESControlDlg>([&](CURFAESControlDlg* dlg) {
        EXPECT_GT(dlg->GetIcons().GetIconCount(), 0u);  // the program's icon
        // The reader's range offers eight extended antennas, so boxes 0 to 7 can be used and the
        // remaining ones are disabled.
        for (int i = 0; i < rfidcodec::kExtendedAntennas; ++i) EXPECT_EQ(dlg->Box(i)->IsEnabled(), i < 8) << i;
        EXPECT_FALSE(dlg->Box(1)->GetValue());  // AB is off
        EXPECT_TRUE(dlg->Box(2)->GetValue());
        dlg->Box(1)->SetValue(true);
        dlg->Box(2)->SetValue(false);
        dlg->OnOK();  // closes
    });
    settings->OnClick();
    // Eight fields, a flag before each two-letter name from AA to AH. Switching box 1 on gives 1AB
    // and switching box 2 off gives 0AC.
    const std::string value = "1AA1AB0AC1AD1AE1AF1AG1AH";
    EXPECT_EQ(Sent(), std::vector<std::string>{"@URFAES" + value + ";"});
    EXPECT_EQ(sim_.Engine().Current("URFAES"), value);
    EXPECT_EQ(Item(wxT("URFAES"))->m_currentValue, wxString(value));
    // Since the value went out at once, the device value follows the current one and no unsaved
    // change is left.
    EXPECT_EQ(Item(wxT("URFAES"))->m_deviceValue, wxString(value));
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"保存成功")});

    // No antenna available: nothing is sent, and the user is told.
    Item(wxT("URFAES"))->m_range.clear();
    sim_.ClearReceived();
    ui_.messages.clear();
    WhenOpen<CURFAESControlDlg>([&](CURFAESControlDlg* dlg) {
        // The dialog opened after the range was cleared has no available antenna to build a field
        // from, so the value is empty.
        EXPECT_EQ(dlg->BuildValue(), wxT(""));
        dlg->OnOK();
        EXPECT_TRUE(dlg->IsModal());
        dlg->EndModal(wxID_CANCEL);
    });
    settings->OnClick();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(Messages().size(), 1u);
    // The wording of the notice is left open; it must just not claim success.
    EXPECT_NE(Messages()[0], wxString(L"保存成功"));
}

TEST_F(RfidPage, AdaptivePowerPollsUntilDoneReloadsThePowerAndShowsTheChart) {
    auto* adaptive = RowOf<CURFAUPControl>(wxT("URFAUP"));
    ASSERT_NE(adaptive, nullptr);
    EXPECT_EQ(adaptive->ResultText()->GetLabel(), wxT("\\"));
    // Three replies say the run is going on and the fourth ends it with the title 27, which
    // accounts for the four polls expected below.
    reader_->SetActionReplies("URFQAP", {"1A", "1A", "1A", "0A27B"});
    // Three groups, 2003080, 2506120 and 2812099: powers 20, 25 and 28, tags 3, 6 and 12, reads
    // 80, 120 and 99.
    reader_->SetActionReply("URFQPR", "200308025061202812099");
    const std::string power = "27A27B27C27D27E27F27G27H";
    sim::SimCommand apw{"URFAPW", power, power, "0-30A0-30B0-30C0-30D0-30E0-30F0-30G0-30H", sim::SimCommand::Ok};
    // The reader now holds the new power, while the item still has the old one until the run
    // fetches it with the * query.
    sim_.Engine().SetCommand(apw);
    adaptive->OnStart();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@URFAUP30;", "@URFQAP;", "@URFQAP;", "@URFQAP;", "@URFQAP;",
                                                "@URFQPR;", "@URFAPW*;"}));
    EXPECT_EQ(adaptive->ResultText()->GetLabel(), wxT("27"));
    CCmdNameXmlInfo* apwItem = Item(wxT("URFAPW"));
    EXPECT_EQ(apwItem->m_deviceValue, wxString(power));
    // The fetched power becomes the saved value as well as the device value, so the power row
    // shows 27 without a changed mark.
    EXPECT_EQ(apwItem->m_savedValue, wxString(power));
    auto* powerRow = RowOf<CURFAPWControl>(wxT("URFAPW"));
    ASSERT_NE(powerRow, nullptr);
    EXPECT_EQ(powerRow->GetDialog()->WriteEdit(0)->GetValue(), wxT("27"));
    EXPECT_FALSE(powerRow->ChangedMarkShown());

    CURFAUPDlg* chart = adaptive->ResultDialog();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->IsShown());
    EXPECT_EQ(chart->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(chart->Chart()->Samples().power, (std::vector<int>{20, 25, 28}));
    EXPECT_EQ(chart->Chart()->Samples().maxTags, 12);
    EXPECT_EQ(chart->Chart()->Title(), wxT("27"));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return chart->IsShownOnScreen(); }));
    chart->Update();
    testenv::SaveArtifact(testenv::CaptureWindow(chart, testenv::WindowArea::Client), "rfid", "adaptive_power.png");
    chart->Close();  // hides it for the next run
    EXPECT_FALSE(chart->IsShown());
    // Closing must not destroy the chart: the row still returns the same window.
    EXPECT_EQ(adaptive->ResultDialog(), chart);
}

TEST_F(RfidPage, AdaptivePowerThatNeverEndsIsStoppedByTheButton) {
    auto* adaptive = RowOf<CURFAUPControl>(wxT("URFAUP"));
    ASSERT_NE(adaptive, nullptr);
    // A single reply is given again for each poll, so the status stays at running and the run has
    // to be stopped from outside.
    reader_->SetActionReply("URFQAP", "1A");
    const wxString before = Item(wxT("URFAPW"))->m_deviceValue;
    WhenOpen<CWaitDlg>([&](CWaitDlg* wait) {
        // Waiting for a second poll puts the stop in the middle of the polling. WaitUntil is
        // called from the wait dialog's loop while the run goes on.
        ASSERT_TRUE(widgettest::WaitUntil([&] { return reader_->ActionRequests("URFQAP") >= 2; }));
        wait->OnStop();
    });
    adaptive->OnStart();
    EXPECT_EQ(adaptive->ResultText()->GetLabel(), wxString(L"失败"));
    // A stopped run must leave the power alone and create no chart.
    EXPECT_EQ(Item(wxT("URFAPW"))->m_deviceValue, before);
    EXPECT_EQ(adaptive->ResultDialog(), nullptr);
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    // One start and at least two polls make three requests. A poll being the last shows that
    // neither samples nor power were asked for after the stop.
    EXPECT_EQ(sent.back(), "@URFQAP;");
}

TEST_F(RfidPage, HoppingListShowsAnotherValueOfAsManyChannels) {
    // Restoring defaults, a re-read or a loaded configuration may bring a value of
    // the same length while the first entry is selected.
    auto* hopping = RowOf<CUrfHpControl>(wxT("URFFHP"));
    ASSERT_NE(hopping, nullptr);
    CUrfHpDlg* dlg = hopping->GetDialog();
    ASSERT_EQ(dlg->SelectedList()->GetCount(), 2u);
    ASSERT_EQ(dlg->SelectedList()->GetSelection(), 0);
    const auto& table = dlg->Model().Table();
    // Two channels, as many as are shown now, so a comparison by count alone would miss the
    // change. The higher table index comes first to show that the order of the value is kept.
    const wxString other = table[20] + wxT("|") + table[10];
    ASSERT_NE(Item(wxT("URFFHP"))->m_currentValue, other);
    // The value is set on the item directly, past the dialog, as a reload would do; ShowValue has
    // to bring it into the model and the list.
    Item(wxT("URFFHP"))->m_currentValue = other;
    hopping->ShowValue(2);
    EXPECT_EQ(dlg->Model().Value(), other);
    ASSERT_EQ(dlg->SelectedList()->GetCount(), 2u);
    EXPECT_EQ(dlg->SelectedList()->GetString(0), table[20]);
    EXPECT_EQ(dlg->SelectedList()->GetString(1), table[10]);
    EXPECT_EQ(dlg->SelectedList()->GetSelection(), 0);
}

TEST_F(RfidPage, HoppingWithARangeOfNoChannelsTakesOneChannelByButtonOrDoubleClick) {
    // A reader that reported no range for its hopping table.
    CCmdNameXmlInfo* item = Item(wxT("URFFHP"));
    item->m_range.clear();
    // A second dialog is built on the item after its range was cleared, so that it starts without
    // one.
    auto* dlg = new CUrfHpDlg(page_, item, 100, rfidcodec::ChannelTablePath());
    const auto& table = dlg->Model().Table();
    ASSERT_GE(table.size(), 3u);
    // Sends a click event through the button rather than calling the handler, so the event
    // bindings are tested as well.
    auto press = [&](int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(dlg->Button(id));
        dlg->Button(id)->ProcessWindowEvent(e);
    };
    auto doubleClick = [](wxListBox* list, int index) {
        // The event alone would not move the selection as a real double click does, so the entry
        // is selected first.
        list->SetSelection(index);
        wxCommandEvent e(wxEVT_LISTBOX_DCLICK, list->GetId());
        e.SetEventObject(list);
        e.SetInt(index);
        list->ProcessWindowEvent(e);
    };
    // The reader's two channels are shown; nothing more goes in. Clear leaves the
    // table's first channel.
    EXPECT_EQ(dlg->SelectedList()->GetCount(), 2u);
    // Two channels already exceed the one allowed, so adding is off from the start.
    EXPECT_FALSE(dlg->Button(CUrfHpDlg::kAddId)->IsEnabled());
    EXPECT_FALSE(dlg->Button(CUrfHpDlg::kAddAllId)->IsEnabled());
    press(CUrfHpDlg::kClearId);
    EXPECT_EQ(item->m_currentValue, table[0]);
    // Taken out by a double click, the list is empty: one channel goes in by "=>"
    // or by a double click, and only one.
    doubleClick(dlg->SelectedList(), 0);
    EXPECT_EQ(item->m_currentValue, wxT(""));
    EXPECT_TRUE(dlg->Button(CUrfHpDlg::kAddId)->IsEnabled());
    // With no channel taken the available list is the whole table, so index 2 here is table[2].
    dlg->AvailableList()->SetSelection(2);
    press(CUrfHpDlg::kAddId);
    EXPECT_EQ(item->m_currentValue, table[2]);
    EXPECT_FALSE(dlg->Button(CUrfHpDlg::kAddId)->IsEnabled());
    // The limit of one also holds for a double click, which does not pass through the disabled
    // button.
    doubleClick(dlg->AvailableList(), 0);
    EXPECT_EQ(item->m_currentValue, table[2]);
    press(CUrfHpDlg::kRemoveId);
    EXPECT_EQ(item->m_currentValue, wxT(""));
    doubleClick(dlg->AvailableList(), 1);
    EXPECT_EQ(item->m_currentValue, table[1]);
    EXPECT_EQ(dlg->SelectedList()->GetCount(), 1u);
    EXPECT_FALSE(dlg->Button(CUrfHpDlg::kAddAllId)->IsEnabled());
    // wxWidgets windows are released with Destroy; this dialog was made by the test and not by the
    // page's row.
    dlg->Destroy();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RfidPage, HoppingChannelsChosenSavedAndLoadedBackKeepTheirOrder) {
    auto* hopping = RowOf<CUrfHpControl>(wxT("URFFHP"));
    ASSERT_NE(hopping, nullptr);
    CUrfHpDlg* dlg = hopping->GetDialog();
    EXPECT_EQ(dlg->Model().Table().size(), 50u);
    EXPECT_EQ(dlg->Model().Count().max, 6);
    EXPECT_EQ(dlg->SelectedList()->GetCount(), 2u);
    EXPECT_EQ(dlg->AvailableList()->GetCount(), 48u);

    dlg->OnAddAll();  // stops at 6
    EXPECT_EQ(dlg->SelectedList()->GetCount(), 6u);
    EXPECT_FALSE(dlg->Button(CUrfHpDlg::kAddId)->IsEnabled());
    EXPECT_FALSE(dlg->Button(CUrfHpDlg::kAddAllId)->IsEnabled());
    // Called directly, past the disabled button: the method itself has to respect the limit of 6.
    dlg->OnAdd();
    EXPECT_EQ(dlg->SelectedList()->GetCount(), 6u);
    // The list now reads 902.75, 915.25, 903.25, 903.75, 904.25, 904.75. Two moves up take 904.75
    // from index 5 to index 3, and removing index 0 drops 902.75, which gives the order expected
    // below.
    dlg->SelectedList()->SetSelection(5);
    dlg->OnUp();
    dlg->OnUp();
    EXPECT_EQ(dlg->SelectedList()->GetSelection(), 3);
    dlg->SelectedList()->SetSelection(0);
    dlg->OnRemove();
    const wxString chosen = dlg->Model().Value();
    EXPECT_EQ(chosen, wxT("915.25|903.25|904.75|903.75|904.25"));
    EXPECT_EQ(Item(wxT("URFFHP"))->m_currentValue, chosen);
    EXPECT_TRUE(hopping->ChangedMarkShown());

    const wxString path = wxFileName::CreateTempFileName(wxT("hopping"));
    ASSERT_TRUE(cfg_->SaveToFile(path));
    // Clearing after the save makes the value differ from the file, so the load has something to
    // restore.
    dlg->OnClear();
    EXPECT_EQ(dlg->Model().Value(), wxT("902.75"));
    ASSERT_TRUE(cfg_->LoadFromFile(path));
    // Loading the file is the first step, this call brings the loaded values to the items, and
    // ShowValue then refreshes the dialog from its item.
    cfg_->ApplyLoadedValuesToItems();
    wxRemoveFile(path);
    EXPECT_EQ(Item(wxT("URFFHP"))->m_currentValue, chosen);
    hopping->ShowValue(2);
    EXPECT_EQ(dlg->Model().Value(), chosen);
    EXPECT_EQ(dlg->SelectedList()->GetString(0), wxT("915.25"));

    sim_.ClearReceived();
    cfg_->WriteSettingsToDevice(false, true, false);
    const auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    // The channels must go out in the chosen order; a search leaves open what surrounds them in
    // the request.
    EXPECT_NE(sent[0].find("URFFHP" + chosen.utf8_string()), std::string::npos) << sent[0];
}

// Data longer than the reader writes at once (its limit shrank after a longer
// value was sent, and the field shows that value whole) is refused at Run with
// a message naming the limit; nothing reaches the reader.
TEST_F(RfidPage, WriteDataOverTheReadersLimitIsRefusedAtRun) {
    auto* write = RowOf<CURFTWRControl>(wxT("URFTWR"));
    ASSERT_NE(write, nullptr);
    reader_->SetActionReply("URFTWR", "0R");
    // Changes what the reader answers as its write limit and queries it again, since the dialog
    // takes the limit from the length table. The traffic and messages of that query are then
    // dropped.
    auto limitOfReader = [&](const char* bytes) {
        StopWorker();
        sim_.Engine().SetCommand({"URFWLN", bytes, bytes, "", sim::SimCommand::ReadOnly});
        cfg_->GetLengthTable()->QueryAll();
        StartWorker();
        sim_.ClearReceived();
        ui_.messages.clear();
    };
    wxString data;
    // Twenty bytes, 01 to 14 in hex, as 40 digits: within the limit of 32 and over the limit of
    // 16.
    for (int i = 0; i < 20; ++i) data += wxString::Format(wxT("%02X"), i + 1);
    limitOfReader("32");
    WhenOpen<CURFTWRControlDlg>([&](CURFTWRControlDlg* dlg) {
        dlg->WriteDataEdit()->SetHexText(data);
        dlg->OnRun();
        dlg->EndModal(wxID_CANCEL);
    });
    write->OnClick();
    ASSERT_EQ(Sent().size(), 1u);
    // The Z right after the data shows that it was sent whole, with nothing cut off or added.
    EXPECT_NE(Sent()[0].find(data.utf8_string() + "Z"), std::string::npos) << Sent()[0];
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"写标签成功.")});

    limitOfReader("16");
    // Filled while the dialog is open and checked after the click has returned.
    struct Seen {
        int limit = 0;
        wxString shown;
        bool open = false;
    } seen;
    WhenOpen<CURFTWRControlDlg>([&](CURFTWRControlDlg* dlg) {
        seen.limit = dlg->WriteLimit();
        // The shorter limit does not cut the text carried over from the run before; the refusal
        // comes at Run.
        seen.shown = dlg->WriteDataEdit()->GetValue();
        dlg->OnRun();
        seen.open = dlg->IsModal();
        dlg->EndModal(wxID_CANCEL);
    });
    write->OnClick();
    EXPECT_EQ(seen.limit, 16);
    EXPECT_EQ(seen.shown, data);
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(Sent().empty());
    // The one request is the 32-byte run from before; the refused run adds none.
    EXPECT_EQ(reader_->ActionRequests("URFTWR"), 1);
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"写数据超过读写器的写入上限(16字节), 未发送!")});
}

// The action a row's button opens, in its dialog: whether the dialog stayed open.
template <class Row, class Dlg>
bool RunInRowDialog(Row* row, void (Dlg::*action)()) {
    // The handler is queued, OnClick opens the dialog, and the action runs inside its modal loop.
    // Dlg is deduced from the member pointer, and WhenOpen accepts classes derived from it, so one
    // OnRun pointer serves the kill, lock, read and write dialogs. False means that no dialog
    // opened or that it closed itself.
    bool ran = false, open = false;
    WhenOpen<Dlg>([&](Dlg* dlg) {
        ran = true;
        (dlg->*action)();
        // Read after the action and before EndModal. A dialog that is still modal has to be ended
        // here, or OnClick would not return.
        open = dlg->IsModal();
        if (open) dlg->EndModal(wxID_CANCEL);
    });
    row->OnClick();
    return ran && open;
}

// While a save runs, each row task of the page is refused with that message
// alone: no failure of its own after it, nothing sent, the dialog left open for
// another try, the rows' values and texts as they were.
TEST_F(RfidPage, RowTasksRefusedWhileASaveRunsSayOnlyThat) {
    auto* level = RowOf<CURFGITextControl>(wxT("URFGIN"));
    ASSERT_NE(level, nullptr);
    // Remembered before the refusals, to be compared once all the tasks have been tried.
    const wxString levelText = level->GetLabel()->GetLabel();
    const wxString antennas = Item(wxT("URFAES"))->m_currentValue;
    selected_.epc = kEpc;
    struct Case {
        const char* what;
        std::function<bool()> act;  // true when the dialog (if any) stayed open
    } cases[] = {
        {"kill", [&] { return RunInRowDialog(RowOf<CURFTKLControl>(wxT("URFTKL")), &CRfidAccessDlg::OnRun); }},
        {"lock", [&] { return RunInRowDialog(RowOf<CURFTLKControl>(wxT("URFTLK")), &CRfidAccessDlg::OnRun); }},
        {"read", [&] { return RunInRowDialog(RowOf<CURFTRDControl>(wxT("URFTRD")), &CRfidAccessDlg::OnRun); }},
        {"write", [&] { return RunInRowDialog(RowOf<CURFTWRControl>(wxT("URFTWR")), &CRfidAccessDlg::OnRun); }},
        {"antenna detection",
         [&] { return RunInRowDialog(RowOf<CURFAEDControl>(wxT("URFAED")), &CURFAEDControlDlg::OnStart); }},
        {"extended antenna settings",
         [&] { return RunInRowDialog(RowOf<CURFAESControl>(wxT("URFAES")), &CURFAESControlDlg::OnOK); }},
        {"extended antenna query",
         [&] {
             // No handler is queued, since the refusal has to come before a dialog opens. The
             // result true merely fills the case's flag.
             RowOf<CURFAEQControl>(wxT("URFAEQ"))->OnClick();
             return true;
         }},
        {"connected antennas",
         [&] {
             RowOf<CURFAQYTextControl>(wxT("URFAQY"))->OnClick();
             return true;
         }},
        {"input level",
         [&] {
             level->OnClick();
             return true;
         }},
    };
    // Taking the plan is enough to make the save count as running; nothing is written. The state
    // lasts until FinishWritePlan gets the same plan, so the tasks in between meet it whatever the
    // timing.
    CSaveCfg::WritePlan save = cfg_->TakeWritePlan();
    ASSERT_TRUE(cfg_->SaveRunning());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.messages.clear();
        sim_.ClearReceived();
        EXPECT_TRUE(c.act());
        // The whole list is compared, so a second message, such as the task's own failure text,
        // would fail the case.
        EXPECT_EQ(Messages(), std::vector<wxString>{CSaveCfg::SaveRunningText()});
        EXPECT_TRUE(Sent().empty());
    }
    EXPECT_EQ(level->GetLabel()->GetLabel(), levelText);
    EXPECT_EQ(Item(wxT("URFAES"))->m_currentValue, antennas);
    EXPECT_EQ(Item(wxT("URFAES"))->m_deviceValue, antennas);
    cfg_->FinishWritePlan(save);
    // Once the save has ended the same press reaches the reader.
    ui_.messages.clear();
    RowOf<CURFAQYTextControl>(wxT("URFAQY"))->OnClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"@URFAQY;"});
}

}  // namespace
