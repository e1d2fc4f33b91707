// The hexadecimal rows and the I/O trigger and output row on a page read from
// the scanner simulator: values shown and written back, the hex-input dialog
// opened from a row, and a unit's change reaching the device on the next write.
#include "PageWindowTestSupport.h"
#include "RowPageSupport.h"

#include "controls/HexControls.h"
#include "controls/IOCSETControl.h"
#include "common/TestEnvironment.h"
#include "description/CmdGetRangeLenMnt.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/FocusEditCtrl.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HexInputDlg.h"
#include "shell/widgets/KeyBoardCtrls.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/app.h>

#include <functional>

namespace {

using rowpage::Row;

const char* const kIocsetRange = "1-4N0-1E0-10T0-10P0-1L10-60000D";
const char* const kIocsetValue = "1N1E0D0AT0D0AP1L500D|2N0E0D0ET0D0EP0L100D|3N0ET0DP0L10D|4N0ETP0L10D";

void PressKey(CHexInputDlg* dlg, int code) {
    CAsciiKeyBoardCtrl* keys = dlg->GetKeyboard();
    keys->PointerDown(keys->GetKeyRect(code).GetPosition() + wxPoint(2, 2));
    keys->PointerUp();
}

class HexAndIocsetRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        frame_->SetSize(wxSize(760, 900));
        sim_.Engine().SetCommand(Row("SUFLEN", "4", "4", ""));
        rowpage::WritePage(sim_, "hex_rows.xml", "Hex",
                           {{Row("SUFHEX", "0D0A", "0D", "00-7F"), "HEXEDIT", "<CmdGetLen>SUFLEN</CmdGetLen>"},
                            {Row("HDRTXT", "41424344", "|41", "0-0"), "EDITTOHEX", ""},
                            {Row("QRCURS", "", "", "0-8"), "EDITTOHEX", ""},
                            {Row("IOCSET", kIocsetValue, kIocsetValue, kIocsetRange), "IOCSETCONTROL", ""},
                            {Row("IOCBAD", "1N1E0DT0DP1L500D", "", "1-4N0-1E0-10T"), "IOCSETCONTROL", ""},
                            {Row("IOCTWO", "1N0ET0DP0L20D", "", "1-2N0-1E4-4T4-4P0-1L10-500D"), "IOCSETCONTROL", ""}});
        ReadDevice("hex_rows.xml");
        cfg_->GetLengthTable()->QueryAll();
        page_ = OpenPage(wxT("Hex"));
    }
    CPageDlg* page_ = nullptr;
};

TEST_F(HexAndIocsetRows, HexRowShowsBytesAndTheirCharacters) {
    auto* row = RowOf<CEdidHexControl>(wxT("SUFHEX"));
    ASSERT_NE(row, nullptr);
    CHexEdit* edit = row->GetHexEdit();
    EXPECT_EQ(edit->GetValue(), wxT("0D0A"));
    EXPECT_EQ(row->GetCharView()->GetValue(), wxT("\r\n"));
    EXPECT_FALSE(row->GetCharView()->IsEnabled());
    EXPECT_EQ(edit->Range().minimum, wxT("00"));
    EXPECT_EQ(edit->Range().maximum, wxT("7F"));
    EXPECT_EQ(edit->Range().byteLimit, 4);  // the length query's answer
    EXPECT_EQ(row->GetRowHeight(), g_rowHeight + 28 + 6);
    // Second line: edit, the button 10 pixels after it, then the characters.
    const wxRect e = pagetest::PageRect(page_, edit), b = pagetest::PageRect(page_, row->GetButton()),
                 v = pagetest::PageRect(page_, row->GetCharView()), l = pagetest::PageRect(page_, row->GetLabel());
    EXPECT_EQ(e.y, l.y + 28 + 6);
    EXPECT_EQ(b.x, e.GetRight() + 1 + 10);
    EXPECT_EQ(b.width, 30);
    EXPECT_EQ(v.x, b.GetRight() + 1 + 10);
    EXPECT_EQ(v.width, row->GetValueWidth() - 30 - 10);
    row->Enable(false);
    EXPECT_FALSE(row->GetButton()->IsEnabled());
    EXPECT_FALSE(edit->IsEnabled());
    row->Enable(true);
    row->Show(false);
    EXPECT_FALSE(row->GetButton()->IsShown());
    EXPECT_FALSE(row->GetCharView()->IsShown());
    EXPECT_FALSE(row->GetLabel()->IsShown());
    row->Show(true);
    EXPECT_TRUE(row->GetButton()->IsShown());

    // Typed characters go through the hex edit's own rules (as their codes in
    // the default input mode); leaving writes them.
    edit->SetHexText(wxString());
    edit->TypeChar(wxT('A'));
    edit->TypeChar(wxChar(0xC1));  // above 7F: refused
    edit->Commit();
    EXPECT_EQ(Item(wxT("SUFHEX"))->m_currentValue, wxT("41"));
    row->ShowValue(1);
    EXPECT_EQ(edit->GetValue(), wxT("0D"));
    EXPECT_FALSE(row->HasChangedMark());
}

TEST_F(HexAndIocsetRows, HexDialogFromTheRow) {
    auto* row = RowOf<CEdidHexControl>(wxT("SUFHEX"));
    ASSERT_NE(row, nullptr);
    CCmdNameXmlInfo* item = Item(wxT("SUFHEX"));
    // Cancelled: nothing changes.
    rowpage::WhenModal<CHexInputDlg>([](CHexInputDlg* dlg) {
        PressKey(dlg, 0x41);
        dlg->OnCancelButton();
    });
    row->GetButton()->OnClicked();
    EXPECT_EQ(row->GetHexEdit()->GetValue(), wxT("0D0A"));
    EXPECT_EQ(item->m_currentValue, wxT("0D0A"));
    EXPECT_FALSE(cfg_->UndoList().Contains(item));

    // OK: keys beyond the four bytes are cut and a key above 7F leaves the range on OK.
    wxString title, shownBeforeOk;
    rowpage::WhenModal<CHexInputDlg>([&](CHexInputDlg* dlg) {
        title = dlg->GetTitle();
        PressKey(dlg, 0x41);
        PressKey(dlg, 0x7F);  // page 0 ends at 7F; C1 is the same key on page 1
        CAsciiKeyBoardCtrl* keys = dlg->GetKeyboard();
        keys->PointerDown(AsciiTabRect(1).GetPosition() + wxPoint(5, 5));
        keys->PointerUp();
        PressKey(dlg, 0x41);
        shownBeforeOk = dlg->GetHexEdit()->GetValue();
        pagetest::SaveScreenshot(dlg, wxT("hex_input_from_row.png"));
        dlg->OnOK();
    });
    row->GetButton()->OnClicked();
    EXPECT_EQ(title, wxT("SUFHEX"));
    EXPECT_EQ(shownBeforeOk, wxT("0D0A417F"));  // four bytes: the third key was cut off
    EXPECT_EQ(row->GetHexEdit()->GetValue(), wxT("0D0A417F"));
    EXPECT_EQ(item->m_currentValue, wxT("0D0A417F"));
    EXPECT_TRUE(cfg_->UndoList().Contains(item));
}

TEST_F(HexAndIocsetRows, TextRowsWriteHexadecimalPairs) {
    auto* row = RowOf<CEditToHexControl>(wxT("HDRTXT"));
    ASSERT_NE(row, nullptr);
    CFocusEditCtrl* edit = row->GetEdit();
    EXPECT_EQ(edit->GetValue(), wxT("ABCD"));
    edit->ChangeValue(wxT("AB|C"));
    edit->CommitOnFocusLoss();
    EXPECT_EQ(Item(wxT("HDRTXT"))->m_currentValue, wxT("4142|43"));
    EXPECT_EQ(Item(wxT("HDRTXT"))->m_displayText, wxT("4142|43"));
    row->ShowCurrentValue();
    EXPECT_EQ(edit->GetValue(), wxT("AB|C"));
    row->ShowValue(1);  // the default "|41"
    EXPECT_EQ(edit->GetValue(), wxT("A"));
    EXPECT_FALSE(row->HasChangedMark());

    // QRCURS takes 64 characters whatever its range says.
    auto* cursor = RowOf<CEditToHexControl>(wxT("QRCURS"));
    ASSERT_NE(cursor, nullptr);
    for (int i = 0; i < 70; ++i) cursor->GetEdit()->WriteText(wxT("x"));
    EXPECT_EQ(cursor->GetEdit()->GetValue().length(), 64u);
    EXPECT_EQ(Item(wxT("QRCURS"))->m_maximum, 64);
}

TEST_F(HexAndIocsetRows, IocsetUnitsShowTheValue) {
    auto* row = RowOf<CIOCSETControl>(wxT("IOCSET"));
    ASSERT_NE(row, nullptr);
    CIOCSETControlDlg* dlg = row->GetDialog();
    ASSERT_EQ(dlg->Units().size(), 4u);
    EXPECT_EQ(row->GetRowHeight(), 4 * (8 * g_rowHeight + 84));
    const wchar_t* titles[] = {L"IO串行触发", L"读码未成功指示信号", L"  IO控制信号输出3", L"  IO控制信号输出4"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(dlg->Units()[i]->Title()->GetLabel(), titles[i]);
    CIOCSETControlUnitDlg* first = dlg->Units()[0];
    EXPECT_EQ(first->EnableSwitch()->GetCheck(), 1);
    EXPECT_EQ(first->StartEdit()->GetValue(), wxT("0D0A"));
    EXPECT_EQ(first->LevelList()->GetSelection(), 1);
    EXPECT_EQ(first->DurationEdit()->GetValue(), wxT("500"));
    EXPECT_EQ(dlg->Units()[1]->StartEdit()->GetValue(), wxT("0D0E"));  // D and E inside the bytes cut nothing
    EXPECT_EQ(dlg->Units()[1]->StopEdit()->GetValue(), wxT("0D0E"));
    first->StartEdit()->SetHexText(wxString());
    for (int i = 0; i < 22; ++i) first->StartEdit()->WriteText(wxT("0"));
    EXPECT_EQ(first->StartEdit()->GetValue().length(), 20u);  // 2 x T maximum
    first->StartEdit()->SetHexText(wxT("0D0A"));
    // Composing without a change gives the value back.
    dlg->ComposeValue();
    EXPECT_EQ(Item(wxT("IOCSET"))->m_currentValue, wxString(kIocsetValue));
    EXPECT_FALSE(cfg_->UndoList().Contains(Item(wxT("IOCSET"))));

    struct Case { const char* value; bool enabled[4]; const wchar_t* duration[4]; } cases[] = {
        // more parts than units: the fifth is ignored
        {"1N0ET0DP0L20D|2N1ETP1L30D|3N1ETP1L40D|4N1ETP1L50D|5N1ETP1L60D", {false, true, true, true}, {L"20", L"30", L"40", L"50"}},
        // fewer parts, an empty part and enable "2": those units keep what they show, "2" is off
        {"1N2ET0DP0L70D||3N1ETP1L80D", {false, true, true, true}, {L"70", L"30", L"80", L"50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        dlg->ShowValueText(wxString::FromUTF8(c.value));
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(dlg->Units()[i]->EnableSwitch()->GetCheck() != 0, c.enabled[i]) << i;
            EXPECT_EQ(dlg->Units()[i]->DurationEdit()->GetValue(), c.duration[i]) << i;
        }
    }
    dlg->ComposeValue();
    EXPECT_EQ(Item(wxT("IOCSET"))->m_currentValue,
              wxT("1N0ET0DP0L70D|2N1ETP1L30D|3N1ETP1L80D|4N1ETP1L50D"));  // the enable digit is 0 or 1

    // A range text without all six tags: no units and no height.
    auto* bad = RowOf<CIOCSETControl>(wxT("IOCBAD"));
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->GetDialog()->Units().empty());
    EXPECT_EQ(bad->GetRowHeight(), 0);
}

// The page built with a language's shipped text table.
class IocsetTitles : public HexAndIocsetRows, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", GetParam());
        ASSERT_TRUE(texts_.Load());
        CLanguageXmlInfo::SetActive(&texts_);
        HexAndIocsetRows::SetUp();
    }
    void TearDown() override {
        HexAndIocsetRows::TearDown();
        CLanguageXmlInfo::SetActive(nullptr);
    }
    CLanguageXmlInfo texts_;
};

// The first unit and those from the third on look up one key with different defaults:
// with the shipped tables they all show its text, and English shows no Chinese.
TEST_P(IocsetTitles, UnitsShowTheTableText) {
    const bool english = std::string(GetParam()) == "en";
    const wchar_t* const english_titles[] = {L"I/O unit ", L"Read-failure signal", L"  I/O unit 3", L"  I/O unit 4"};
    const wchar_t* const chinese_titles[] = {L"IO单元", L"读码未成功指示信号", L"  IO单元3", L"  IO单元4"};
    auto* row = RowOf<CIOCSETControl>(wxT("IOCSET"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetDialog()->Units().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        CIOCSETControlUnitDlg* unit = row->GetDialog()->Units()[i];
        EXPECT_EQ(unit->Title()->GetLabel(), english ? english_titles[i] : chinese_titles[i]) << i;
        if (!english) continue;
        for (wxWindow* w : unit->GetChildren()) {
            wxString shown = w->GetLabel();
            if (auto* list = dynamic_cast<wxItemContainer*>(w))
                for (unsigned k = 0; k < list->GetCount(); ++k) shown += list->GetString(k);
            for (wxUniChar ch : shown) EXPECT_FALSE(ch.GetValue() >= 0x2E80 && ch.GetValue() <= 0x9FFF) << shown;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedTables, IocsetTitles, testing::Values("en", "cn"));

TEST_F(HexAndIocsetRows, UnitChangeReachesTheDeviceOnWrite) {
    auto* row = RowOf<CIOCSETControl>(wxT("IOCSET"));
    ASSERT_NE(row, nullptr);
    CIOCSETControlUnitDlg* second = row->GetDialog()->Units()[1];
    // The user switches unit 2 on and picks active high.
    second->EnableSwitch()->Click(wxPoint(2, 2));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return cfg_->UndoList().Contains(Item(wxT("IOCSET"))); }));
    second->LevelList()->SetSelection(1);
    wxCommandEvent pick(wxEVT_COMBOBOX, second->LevelList()->GetId());
    pick.SetEventObject(second->LevelList());
    second->LevelList()->ProcessWindowEvent(pick);
    const wxString expected = wxT("1N1E0D0AT0D0AP1L500D|2N1E0D0ET0D0EP1L100D|3N0ET0DP0L10D|4N0ETP0L10D");
    EXPECT_EQ(Item(wxT("IOCSET"))->m_currentValue, expected);
    EXPECT_TRUE(row->HasChangedMark() || Item(wxT("IOCSET"))->IsChanged());
    pagetest::SaveScreenshot(frame_, wxT("iocset_row.png"));

    // Leaving the duration edit composes what it holds.
    CRangeEdit* duration = second->DurationEdit();
    duration->ChangeValue(wxT("250"));
    wxFocusEvent leave(wxEVT_KILL_FOCUS, duration->GetId());
    leave.SetEventObject(duration);
    duration->ProcessWindowEvent(leave);
    const wxString withDuration = wxT("1N1E0D0AT0D0AP1L500D|2N1E0D0ET0D0EP1L250D|3N0ET0DP0L10D|4N0ETP0L10D");
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Item(wxT("IOCSET"))->m_currentValue == withDuration; }));

    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    bool sent = false;
    for (const std::string& body : Sent())
        if (body.find("IOCSET" + withDuration.utf8_string()) != std::string::npos) sent = true;
    EXPECT_TRUE(sent);
}

TEST_F(HexAndIocsetRows, UnitDialogAndUnitsWithoutAPart) {
    auto* row = RowOf<CIOCSETControl>(wxT("IOCTWO"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetDialog()->Units().size(), 2u);
    CIOCSETControlUnitDlg* first = row->GetDialog()->Units()[0];
    // Start and stop hold 4 bytes each (T and P are 4-4): the dialog may not give more.
    int maxKeys = 0;
    rowpage::WhenModal<CHexInputDlg>([&](CHexInputDlg* dlg) {
        for (int k = 0; k < 6; ++k) PressKey(dlg, 0x31 + k);
        maxKeys = static_cast<int>(dlg->GetHexEdit()->GetValue().length()) / 2;
        dlg->OnOK();
    });
    first->OnStartCommandButton();
    EXPECT_EQ(maxKeys, 4);
    EXPECT_EQ(first->StartEdit()->GetValue(), wxT("31323334"));
    // Unit 2 received no part: it composes its own number, the first level and the shortest duration.
    EXPECT_EQ(Item(wxT("IOCTWO"))->m_currentValue, wxT("1N0E31323334T0DP0L20D|2N0ETP0L10D"));

    // Cancelled: nothing changes.
    rowpage::WhenModal<CHexInputDlg>([](CHexInputDlg* dlg) {
        PressKey(dlg, 0x41);
        dlg->OnCancelButton();
    });
    first->OnStopCommandButton();
    EXPECT_EQ(first->StopEdit()->GetValue(), wxT("0D"));
    EXPECT_EQ(Item(wxT("IOCTWO"))->m_currentValue, wxT("1N0E31323334T0DP0L20D|2N0ETP0L10D"));
}

TEST_F(HexAndIocsetRows, UnitsScrollInsideTheRow) {
    CIOCSETControlDlg* dlg = RowOf<CIOCSETControl>(wxT("IOCSET"))->GetDialog();
    ASSERT_NE(dlg, nullptr);
    const int unit = dlg->UnitHeight();
    dlg->SetSize(dlg->GetSize().x, unit);  // one unit shows at a time
    widgettest::Pump(20);
    const int top = dlg->Units()[1]->GetPosition().y;
    EXPECT_EQ(top, unit);
    struct Step { ScrollRequest request; int track; int position; } steps[] = {
        {ScrollRequest::LineDown, 0, 10},  {ScrollRequest::PageDown, 0, 10 + unit},
        {ScrollRequest::Bottom, 0, 4 * unit - 4 - unit + 1}, {ScrollRequest::LineDown, 0, 4 * unit - 4 - unit + 1},
        {ScrollRequest::ThumbTrack, 25, 25}, {ScrollRequest::LineUp, 0, 15}, {ScrollRequest::Top, 0, 0},
        {ScrollRequest::LineUp, 0, 0},
    };
    for (const Step& s : steps) {
        dlg->ScrollRequestVertical(s.request, s.track);
        EXPECT_EQ(dlg->GetScrollPosition(), s.position);
        EXPECT_EQ(dlg->Units()[1]->GetPosition().y, unit - s.position);
    }
    // The wheel moves a line.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    dlg->ProcessWindowEvent(wheel);
    EXPECT_EQ(dlg->GetScrollPosition(), 10);
}

}  // namespace

namespace {

// The fixed reader's own description file and table, as delivered.
class FixedReaderPage : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadFile(std::string(VENDRIX_SIM_COMMANDS_DIR) + "/fixed/vz470.tbl"));
        for (const sim::SimCommand& c : table.Commands()) sim_.Engine().SetCommand(c);
        ReadDevice("pageinfo_smoke.xml");
        cfg_->GetLengthTable()->QueryAll();
        frame_->SetSize(wxSize(760, 900));
        page_ = OpenPage(wxT("Interface"));
    }
    CPageDlg* page_ = nullptr;
};

TEST_F(FixedReaderPage, RowsOfTheDeliveredDescription) {
    auto* trigger = RowOf<CEdidHexControl>(wxT("TRGCMD"));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetHexEdit()->GetValue(), wxT("0D0A"));
    EXPECT_EQ(trigger->GetHexEdit()->Range().maximum, wxT("7F"));
    EXPECT_EQ(trigger->GetHexEdit()->Range().byteLimit, 8);
    auto* header = RowOf<CEditToHexControl>(wxT("HDRTXT"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetEdit()->GetValue(), wxT("READ"));
    auto* cursor = RowOf<CEditToHexControl>(wxT("QRCURS"));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetEdit()->GetValue(), wxT(">"));
    auto* io = RowOf<CIOCSETControl>(wxT("IOCSET"));
    ASSERT_NE(io, nullptr);
    ASSERT_EQ(io->GetDialog()->Units().size(), 4u);
    EXPECT_EQ(io->GetDialog()->Units()[3]->LevelList()->GetSelection(), 1);
    EXPECT_EQ(io->GetDialog()->Units()[3]->DurationEdit()->GetValue(), wxT("1000"));
    pagetest::SaveScreenshot(frame_, wxT("fixed_reader_io_page.png"));
}

}  // namespace
