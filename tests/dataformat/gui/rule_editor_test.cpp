// The DATAFORMAT row and its editors against the scanner simulator, over a
// pseudo-terminal and TCP: rules entered through the command bar, the inputs
// and the keyboards, saved into the setting item on the device worker and
// written to the device by the command object.
#include "RowPageSupport.h"

#include "common/RecordingUiServices.h"
#include "dataformat/DataFormatControl.h"
#include "dataformat/DataFormatRuleMntDlg.h"
#include "dataformat/DataFormatWidgets.h"
#include "dataformat/DataFormatatterDlg.h"
#include "shell/widgets/KeyBoardCtrls.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/choice.h>


namespace {

using rowpage::PageRow;
using rowpage::Row;

const char* kNoRules = "Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";

template <class T>
T* FindTopLevel() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<T*>(w); t && t->IsShown()) return t;
    return nullptr;
}

void Press(CSkinButtonWindow* button) { button->Click(wxPoint(1, 1)); }

void PressKey(CAsciiKeyBoardCtrl* keyboard, int index) {
    keyboard->PointerDown(keyboard->GetKeyRect(index).GetPosition() + wxPoint(3, 3));
    keyboard->PointerUp();
}

class DataFormatEditor : public pagetest::DevicePages, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        RegisterDataFormatControls();
        if (std::string(GetParam()) == "serial") {
            cfg_.reset();
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 243, record_, &error)) << error;
            cfg_ = std::make_unique<CSaveCfg>(&record_);
            cfg_->SetOnline(1);
            ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
            cfg_->UndoList().SetImagePanel(&queue_);
        }
        StartWorker();
    }
    void OpenRulePage(const std::string& current, bool addMode = false) {
        sim::SetDataFormatMode(sim_.Engine(), addMode);
        sim_.Engine().SetCommand(Row("DFMQCU", current, kNoRules, "", sim::SimCommand::ReadOnly));
        const char* command = addMode ? "DFMADD" : "DFMSET";
        rowpage::WritePage(sim_, "dataformat_rows.xml", "Rules",
                           {{Row(command, "", "", ""), "DATAFORMAT", "<CmdGetLen>DFMLEN</CmdGetLen>"}});
        // The page writer put a plain row in; the mode's command answers as the mode says.
        sim::SetDataFormatMode(sim_.Engine(), addMode);
        ReadDevice("dataformat_rows.xml");
        // As the configuration window's read does: the reported lengths.
        cfg_->GetLengthTable()->QueryAll();
        page_ = OpenPage(wxT("Rules"));
        item_ = Item(wxString::FromUTF8(command));
        ASSERT_NE(item_, nullptr);
        sim_.ClearReceived();
    }
    // The editor window as the row's button opens it, without its modal loop.
    CDataformatDomdalDlg* OpenEditor() {
        auto* dlg = new CDataformatDomdalDlg(frame_);
        dlg->SetItem(item_);
        dlg->OnInitDialog();
        dlg->SetSize(0, 0, 1200, 700);
        dlg->Show();
        widgettest::Pump(30);
        return dlg;
    }

    CRecordingUiServices ui_;
    CPageDlg* page_ = nullptr;
    CCmdNameXmlInfo* item_ = nullptr;
};

}  // namespace

TEST_P(DataFormatEditor, RuleEnteredThroughTheEditorsReachesTheDevice) {
    OpenRulePage(kNoRules);
    auto* row = RowOf<CDataFormatControl>(wxT("DFMSET"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Button(), nullptr);
    EXPECT_TRUE(row->Button()->IsShown());

    wxString seen;
    bool drove = false;
    // Everything below runs inside the modal loops of the windows it opens.
    wxTheApp->CallAfter([&] {
        auto* editor = FindTopLevel<CDataformatDomdalDlg>();
        ASSERT_NE(editor, nullptr);
        CDataFormatRuleMntDlg* rules = editor->Manager();
        ASSERT_EQ(rules->Rules().size(), 1u);
        EXPECT_EQ(rules->GetMaxRuleLength(), 60);
        CDataFormatRuleDlg* rule = rules->Rules()[0];
        wxTheApp->CallAfter([&] {
            auto* cmd = FindTopLevel<CDataFormatatterDlg>();
            ASSERT_NE(cmd, nullptr);
            CFormatCommandBar* bar = cmd->Bar();
            ASSERT_EQ(bar->FolderCount(), 10u);
            // F1 with the CR key of the character keyboard.
            bar->SetSelFolder(0);
            bar->ClickItem(0);
            EXPECT_TRUE(cmd->Ascii()->IsShown());
            PressKey(cmd->Ascii(), 0x0D);
            EXPECT_EQ(cmd->Field(0)->GetValue(), wxT("[ CR]"));
            Press(cmd->AddButton());
            // B3 from the Insert folder.
            bar->SetSelFolder(1);
            bar->ClickItem(0);
            Press(cmd->AddButton());
            // E9 with 5 typed.
            bar->SetSelFolder(0);
            bar->ClickItem(3);
            cmd->Field(0)->TypeChar('5');
            cmd->Field(0)->TypeChar('.');
            Press(cmd->AddButton());
            // F7 from the Move folder, then B3 up and back down.
            bar->SetSelFolder(7);
            bar->ClickItem(2);
            Press(cmd->AddButton());
            cmd->List()->ChooseRow(1);
            cmd->OnMoveUp();
            EXPECT_EQ(cmd->Model().List().JoinedCommands(), wxT("B3F10DE905F7"));
            cmd->OnMoveDown();
            seen = cmd->Model().List().JoinedCommands();
            cmd->OnOK();
        });
        rule->OnEditor();
        EXPECT_EQ(rule->Nodes()->NodeCount(), 4u);
        Press(editor->Title()->SaveButton());
        drove = true;
        editor->EndModal(wxID_CANCEL);
    });
    row->Button()->OnClicked();
    ASSERT_TRUE(drove);
    EXPECT_EQ(seen, wxT("F10DB3E905F7"));
    const wxString composed =
        wxT("Data Format 0:069999999999F10DB3E905F7;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n");
    EXPECT_EQ(item_->m_currentValue, composed);
    EXPECT_EQ(cfg_->UndoList().GetCount(), 1u);
    EXPECT_TRUE(row->HasChangedMark());
    EXPECT_TRUE(ui_.Messages().empty());

    // The configuration window's save.
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false));
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u) << testing::PrintToString(sent);
    EXPECT_EQ(sent[0], "@DFMCAL,SET069999999999F10DB3E905F7;");
    EXPECT_EQ(sent.back(), "@DFMQCU;") << testing::PrintToString(sent);
    EXPECT_EQ(wxString::FromUTF8(sim_.Engine().Current("DFMQCU")), composed);
    EXPECT_EQ(item_->m_currentValue, composed);
}

TEST_P(DataFormatEditor, ManagerShowsTheRulesOfTheValueAndAddsOneCommandTooManyNever) {
    OpenRulePage("Data Format 0:;\r\nData Format 1:169990010012B3|169999999999F10D;\r\nData Format 2:;\r\n"
                 "Data Format 3:369990050007E905;\r\n",
                 true);
    EXPECT_EQ(item_->m_commandName, wxT("DFMADD"));
    CDataformatDomdalDlg* editor = OpenEditor();
    CDataFormatRuleMntDlg* rules = editor->Manager();
    ASSERT_EQ(rules->Rules().size(), 4u);
    EXPECT_EQ(rules->Rules()[0]->FormatSelector()->GetCount(), 4u);
    EXPECT_EQ(rules->Rules()[0]->FormatSelector()->GetSelection(), 1);
    EXPECT_EQ(rules->Rules()[0]->SymbologySelector()->GetStringSelection(), wxT("Code 128"));
    EXPECT_EQ(rules->Rules()[2]->LengthField()->GetValue(), wxT("7"));
    EXPECT_EQ(rules->Rules()[3]->GetRuleText(), wxString());
    EXPECT_EQ(rules->ComposeValue(), item_->m_currentValue);
    pagetest::SaveScreenshot(editor, wxT("dataformat_manager_three_rules.png"));

    // Deleting a node leaves its rule with the others; deleting the rule closes the gap.
    CDataFormatCmdInfoStatic* nodes = rules->Rules()[1]->Nodes();
    ASSERT_EQ(nodes->NodeCount(), 1u);
    const wxRect icon = nodes->NodeAt(0)->deleteIcon;
    nodes->PointerDown(icon.GetPosition() + wxPoint(2, 2));
    nodes->PointerUp(wxPoint(0, 0));  // released elsewhere: only selected
    EXPECT_EQ(nodes->NodeCount(), 1u);
    nodes->PointerDown(icon.GetPosition() + wxPoint(2, 2));
    nodes->PointerUp(icon.GetPosition() + wxPoint(2, 2));
    EXPECT_EQ(nodes->NodeCount(), 0u);
    EXPECT_EQ(rules->Rules()[1]->GetRuleText(), wxString());
    rules->DeleteRule(rules->Rules()[1]);
    ASSERT_EQ(rules->Rules().size(), 3u);
    EXPECT_EQ(rules->Rules()[1]->GetPosition().x, 2 + rules->Rules()[0]->GetSize().x + 2);
    EXPECT_EQ(rules->ComposeValue(), wxT("Data Format 0:;\r\nData Format 1:169990010012B3;\r\nData Format 2:;\r\n"
                                         "Data Format 3:369990050007E905;\r\n"));

    // The limit: 60 characters a rule, so 48 of commands; the 49th is refused.
    CDataFormatatterDlg cmd(editor);
    cmd.SetSequence(wxT("B900201111111111111111111111111111111111111111"));  // 46 characters
    cmd.SetLengthLimit(rules->GetMaxRuleLength() - 12);
    ASSERT_TRUE(cmd.OnInitDialog());
    cmd.Bar()->SetSelFolder(1);
    cmd.Bar()->ClickItem(0);  // B3: 48
    cmd.OnAddCommand();
    cmd.Bar()->ClickItem(0);  // one too many
    cmd.OnAddCommand();
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString(L"超出长度限制:48"));
    EXPECT_EQ(cmd.Model().List().Count(), 2);
    // The keypad for key strokes.
    cmd.Bar()->ClickItem(2);
    EXPECT_TRUE(cmd.Keypad()->IsShown());
    EXPECT_FALSE(cmd.Ascii()->IsShown());
    cmd.SetSize(0, 0, 1240, 700);
    cmd.Show();
    widgettest::Pump(50);
    pagetest::SaveScreenshot(&cmd, wxT("dataformat_editor_keypad.png"));
    cmd.Hide();
    editor->Destroy();
}

TEST_P(DataFormatEditor, HeaderBlankDifferenceRecordsNoChangeAndOfflineSaveCommits) {
    OpenRulePage("Data Format0:069999990001B3;\r\nData Format1:;\r\nData Format2:;\r\nData Format3:;\r\n");
    CDataformatDomdalDlg* editor = OpenEditor();
    ASSERT_EQ(editor->Manager()->Rules().size(), 2u);
    editor->Title()->OnSave();
    EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);
    EXPECT_FALSE(RowOf<CDataFormatControl>(wxT("DFMSET"))->HasChangedMark());
    // A rule more, saved offline: the item takes it as the device's value.
    editor->Manager()->Rules()[1]->ApplyEditorResult(wxT("F7"));
    cfg_->SetOnline(0);
    editor->Title()->OnSave();
    const wxString composed =
        wxT("Data Format 0:069999990001B3|069999999999F7;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n");
    EXPECT_EQ(item_->m_currentValue, composed);
    EXPECT_EQ(item_->m_deviceValue, composed);
    EXPECT_EQ(item_->m_savedValue, composed);
    EXPECT_FALSE(RowOf<CDataFormatControl>(wxT("DFMSET"))->HasChangedMark());
    cfg_->SetOnline(1);

    // A stored sequence that does not split shows no nodes; the editor refuses
    // it and the rule keeps it.
    CDataFormatRuleDlg* rule = editor->Manager()->Rules()[1];
    CDataFormatRule odd;
    odd.commands = wxT("F10DB");
    rule->SetRule(odd);
    EXPECT_EQ(rule->Nodes()->NodeCount(), 0u);
    rule->OnEditor();
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString(L"指令错误!"));
    EXPECT_EQ(rule->Rule().commands, wxT("F10DB"));
    editor->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Links, DataFormatEditor, testing::Values("serial", "tcp"));
