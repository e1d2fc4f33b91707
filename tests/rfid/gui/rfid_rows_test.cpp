// The RFID page on the simulated RFID reader: the value rows mark their rows and
// the save writes what the reader then holds; the query buttons, the inventory
// started from the page and the kill dialog talk to the reader through a wait
// dialog on a worker that serves the command object.
#include "RfidPageFixture.h"

namespace {

using namespace rfidtest;

TEST_F(RfidPage, EditsMarkTheirRowsAndTheSaveWritesWhatTheReaderThenHolds) {
    auto* antennas = RowOf<CURFANUControl>(wxT("URFANU"));
    auto* power = RowOf<CURFAPWControl>(wxT("URFAPW"));
    auto* trigger = RowOf<CURFTIMControl>(wxT("URFTIM"));
    auto* read = RowOf<CURFIRPControl>(wxT("URFIRP"));
    ASSERT_TRUE(antennas && power && trigger && read);

    // The reader's ranges: four antennas of each, trigger inputs 1, 2 and "1 or 2".
    for (int i = 0; i < rfidcodec::kAntennas; ++i) {
        EXPECT_EQ(antennas->GetDialog()->AntennaShown(i), i < 4) << i;
        EXPECT_EQ(power->GetDialog()->AntennaShown(i), i < 4) << i;
    }
    EXPECT_EQ(trigger->GetDialog()->Inputs(), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(power->GetRowHeight(), 5 * (power->GetDialog()->GetRowHeight() + 12));
    // What the reader holds is shown: antenna 2 off, antenna 4 writes with 25.
    EXPECT_EQ(antennas->GetDialog()->Combo(1)->GetSelection(), 0);
    EXPECT_EQ(power->GetDialog()->WriteEdit(1)->GetValue(), wxT("30"));
    EXPECT_EQ(power->GetDialog()->WriteEdit(3)->GetValue(), wxT("25"));
    EXPECT_EQ(trigger->GetDialog()->SignalCombo()->GetSelection(), 2);
    EXPECT_EQ(read->GetDialog()->BankCombo()->GetSelection(), 2);
    for (CRfidEditorRow* row : std::initializer_list<CRfidEditorRow*>{antennas, power, trigger, read})
        EXPECT_FALSE(row->ChangedMarkShown());

    Choose(antennas->GetDialog()->Combo(1), 1);  // antenna 2 enabled
    Type(power->GetDialog()->WriteEdit(1), wxT("20"));
    power->GetDialog()->WriteBack();  // what leaving the edit does
    Choose(trigger->GetDialog()->SignalCombo(), 3);  // falling edge
    read->GetDialog()->PasswordEdit()->SetHexText(wxT("12345"));
    read->GetDialog()->OnPasswordKillFocus();
    Choose(read->GetDialog()->BankCombo(), 3);  // User

    const std::map<std::string, std::string> written = {{"URFANU", "1A1B1C1D"},
                                                        {"URFAPW", "30A30B30C20D30E30F30G25H"},
                                                        {"URFTIM", "0A3B1000C"},
                                                        {"URFIRP", "12345000W3M0P6L"}};
    for (const auto& [command, value] : written)
        EXPECT_EQ(Item(wxString(command))->m_currentValue, wxString(value)) << command;
    for (CRfidEditorRow* row : std::initializer_list<CRfidEditorRow*>{antennas, power, trigger, read})
        EXPECT_TRUE(row->ChangedMarkShown());
    EXPECT_TRUE(Sent().empty());  // edits only change the items

    // One request in the order of the changes (the URF group shares its prefix),
    // then the re-read of every value.
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "@URFANU1A1B1C1D,APW30A30B30C20D30E30F30G25H,TIM0A3B1000C,IRP12345000W3M0P6L;", "@*;"}));
    for (const auto& [command, value] : written) EXPECT_EQ(sim_.Engine().Current(command), value) << command;
    for (CRfidEditorRow* row : std::initializer_list<CRfidEditorRow*>{antennas, power, trigger, read})
        EXPECT_FALSE(row->ChangedMarkShown());
}

TEST_F(RfidPage, ShowingAValueOfAnyKindLeavesTheSettingAlone) {
    auto* antennas = RowOf<CURFANUControl>(wxT("URFANU"));
    auto* read = RowOf<CURFIRPControl>(wxT("URFIRP"));
    ASSERT_TRUE(antennas && read);
    for (int kind : {0, 1, 2}) {
        antennas->ShowValue(kind);
        read->ShowValue(kind);
    }
    antennas->ShowValue(1);  // the default: every antenna on
    EXPECT_EQ(antennas->GetDialog()->Combo(1)->GetSelection(), 1);
    EXPECT_EQ(Item(wxT("URFANU"))->m_currentValue, wxT("1A0B1C1D"));
    EXPECT_EQ(Item(wxT("URFIRP"))->m_currentValue, wxT("00000000W2M0P6L"));
    EXPECT_TRUE(cfg_->UndoList().GetItems().empty());
}

TEST_F(RfidPage, RangesOfOtherReadersShapeTheEditors) {
    // One antenna that can only be on, a second with both choices; a trigger
    // duration range that is not min-max.
    sim::SimCommand antennas{"URFANU", "1A1B", "1A1B", "1-1A0-1B", sim::SimCommand::Ok};
    sim::SimCommand trigger{"URFTIM", "4A3B500C", "0A0B100C", "0-1|4A0-3B100C", sim::SimCommand::Ok};
    sim_.Engine().SetCommand(antennas);
    sim_.Engine().SetCommand(trigger);
    page_->DestroyPage();
    ASSERT_NO_FATAL_FAILURE(ReadDevice("pageinfo_rfid.xml"));
    page_ = OpenPage(wxT("RFID"));
    auto* enable = RowOf<CURFANUControl>(wxT("URFANU"));
    auto* mode = RowOf<CURFTIMControl>(wxT("URFTIM"));
    ASSERT_TRUE(enable && mode);
    EXPECT_EQ(enable->GetDialog()->Combo(0)->GetCount(), 1u);
    EXPECT_EQ(enable->GetDialog()->Combo(1)->GetCount(), 2u);
    EXPECT_EQ(enable->GetRowHeight(), 3 * (enable->GetDialog()->GetRowHeight() + 12));
    Choose(enable->GetDialog()->Combo(1), 0);
    EXPECT_EQ(Item(wxT("URFANU"))->m_currentValue, wxT("1A0B"));
    // "GPI1 or GPI2", the falling edge and 500 ms; the edit keeps its own range.
    EXPECT_EQ(mode->GetDialog()->InputCombo()->GetSelection(), 2);
    EXPECT_EQ(mode->GetDialog()->SignalCombo()->GetSelection(), 3);
    EXPECT_EQ(mode->GetDialog()->DurationEdit()->GetValue(), wxT("500"));
    EXPECT_EQ(mode->GetDialog()->DurationEdit()->Model().maximum, 65535);
    Choose(mode->GetDialog()->SignalCombo(), 2);
    EXPECT_EQ(Item(wxT("URFTIM"))->m_currentValue, wxT("4A2B500C"));
}

TEST_F(RfidPage, KillDialogSendsTheSelectedTagsMatchAndSaysHowItWent) {
    auto* kill = RowOf<CURFTKLControl>(wxT("URFTKL"));
    ASSERT_NE(kill, nullptr);
    selected_.epc = kEpc;
    const std::string request = "@URFTKL00000000K1M32P96L" + kEpc.utf8_string() + "V1000T1N;";
    const struct {
        const char* reply;
        const wchar_t* message;
    } cases[] = {{"0R", L"杀标签成功."}, {"2R", L"杀标签失败!"}, {"", L"杀标签失败!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        reader_->SetActionReply("URFTKL", c.reply);
        sim_.ClearReceived();
        ui_.messages.clear();
        bool ran = false;
        WhenOpen<CURFTKLControlDlg>([&](CURFTKLControlDlg* dlg) {
            ran = true;
            dlg->OnRun();  // closes the dialog whatever the outcome
        });
        kill->OnClick();
        EXPECT_TRUE(ran);
        EXPECT_EQ(Sent(), std::vector<std::string>{request});
        EXPECT_EQ(Messages(), std::vector<wxString>{c.message});
        EXPECT_EQ(kill->GetParams(), wxString::FromUTF8(request.substr(7, request.size() - 8)));
    }
}

TEST_F(RfidPage, KillDialogWithoutSelectionKeepsTheButtonsStringAndPadsTheMatch) {
    auto* kill = RowOf<CURFTKLControl>(wxT("URFTKL"));
    ASSERT_NE(kill, nullptr);
    reader_->SetActionReply("URFTKL", "0R");
    WhenOpen<CURFTKLControlDlg>([&](CURFTKLControlDlg* dlg) {
        EXPECT_EQ(dlg->AntennaCount(), 4);
        EXPECT_EQ(dlg->DataEdit()->GetValue(), wxT("00"));
        Type(dlg->LengthEdit(), wxT("12"));
        dlg->DataEdit()->SetHexText(wxT("A"));
        Choose(dlg->AntennaCombo(), 2);
        dlg->OnRun();
    });
    kill->OnClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"@URFTKL00000000K1M32P12LA000V1000T3N;"});
}

TEST_F(RfidPage, QueryButtonsShowTheAnswerOrThatTheQueryFailed) {
    auto* antennas = RowOf<CURFAQYTextControl>(wxT("URFAQY"));
    auto* input = RowOf<CURFGITextControl>(wxT("URFGIN"));
    ASSERT_TRUE(antennas && input);
    antennas->OnClick();
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"天线1:已连接\r\n天线2:未连接\r\n天线3:已连接\r\n天线4:未连接\r\n")});
    input->OnClick();
    EXPECT_EQ(input->GetLabel()->GetLabel(), wxString(L"高电压"));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@URFAQY;", "@URFGIN;"}));

    // A reader that refuses both queries: said so, not an empty list or the low level.
    for (const char* name : {"URFAQY", "URFGIN"}) {
        sim::SimCommand refused;
        refused.name = name;
        refused.mode = sim::SimCommand::Nak;
        sim_.Engine().SetCommand(refused);
    }
    ui_.messages.clear();
    antennas->OnClick();
    input->OnClick();
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"查询失败!")});
    EXPECT_EQ(input->GetLabel()->GetLabel(), wxString(L"查询失败!"));
}

TEST_F(RfidPage, InventoryFromThePageStartsTheReaderAndStopsItOnTheStopButton) {
    auto* start = RowOf<CURFISTTextControl>(wxT("URFIST"));
    ASSERT_NE(start, nullptr);
    WhenOpen<CWaitDlg>([&](CWaitDlg* wait) {
        // Stopped once the reader runs.
        ASSERT_TRUE(widgettest::WaitUntil([&] { return reader_->InventoriesStarted() == 1; }));
        wait->OnStop();
    });
    start->OnClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@URFIST1;", "@URFIST0;"}));
}

}  // namespace
