// The button and switch rows against the scanner simulator: actions run in a
// wait dialog on a worker that serves the command object, as the configuration
// window's worker does.
#include "RowPageSupport.h"

#include "common/RecordingUiServices.h"
#include "controls/ButtonControls.h"
#include "controls/ComboControls.h"
#include "controls/CompareDefaultControl.h"
#include <wx/checkbox.h>
#include "controls/model/ChoiceRules.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/SkinButtons.h"


namespace {

using rowpage::PageRow;
using rowpage::Row;

std::string Hex(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

class ButtonRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        const std::vector<PageRow> rows = {
            {Row("BEPVOL", "1", "2", "0-2"), "COMBOBOX", "<SettingsList>0:Low|1:Medium|2:High</SettingsList>"},
            {Row("LEDONN", "1", "1", "0-1"), "RADIO", "<SettingsList>0:Off|1:On</SettingsList>"},
            {Row("ATLSTA", "0", "0", ""), "BUTTON", ""},
            {Row("SYSFAI", "0", "0", ""), "BUTTON", ""},
            {Row("VERGET", "V1.2", "", ""), "BUTTONGETTEXT", ""},
            {Row("UPDNOP", "30" + Hex("BEPVOL0;"), "", ""), "BUTTONUPDATE", ""},
            {Row("UPDALL", "31" + Hex("BEPVOL0\x06;LEDONN0\x06;"), "", ""), "BUTTONUPDATE", ""},
            {Row("MODTWO", "0", "0", "0|1"), "BUTTONGROUP", "<SettingsList>0:Manual|1:Auto</SettingsList>"},
            {Row("MODFOU", "0", "0", "0|1|2|3"), "BUTTONGROUP",
             "<SettingsList>0:A|1:B|2:C|3:D|4:E</SettingsList>"},
        };
        sim_.Engine().SetCommand(Row("CMPDEF", "", "", ""));
        rowpage::WritePage(sim_, "button_rows.xml", "Buttons", rows,
                           "<Page><Value>Compare</Value><GroupName><Value>C</Value><Command><CommandName>CMPDEF"
                           "</CommandName><ControlType>COMPAREDEFAULT</ControlType></Command></GroupName></Page>");
        ReadDevice("button_rows.xml");
        page_ = OpenPage(wxT("Buttons"));
        StartWorker();
        sim_.ClearReceived();
    }
    bool Sent(const std::string& body) const {
        for (const std::string& b : Bodies())
            if (b.rfind(body, 0) == 0) return true;
        return false;
    }

    CRecordingUiServices ui_;
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(ButtonRows, LearningWaitsForALateAnswerAndRestoresTheTimeOut) {
    auto* row = RowOf<CButtonControl>(wxT("ATLSTA"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->GetButton()->IsEnabled());
    const int32_t before = cfg_->SetReadTimeout(CSaveCfg::kBatchReplyTimeoutMs);
    // The device answers the learning command only after five seconds.
    sim::SimCommand learning = Row("ATLSTA", "0", "0", "");
    learning.delayMs = 5000;
    sim_.Engine().SetCommand(learning);
    row->OnClick();
    EXPECT_TRUE(Sent("@ATLSTA"));
    EXPECT_TRUE(ui_.Messages().empty());
    // The connection's own time-out is back in force.
    EXPECT_EQ(cfg_->SetReadTimeout(before), CSaveCfg::kBatchReplyTimeoutMs);
}

TEST_F(ButtonRows, AFailedActionNamesTheCommand) {
    auto* row = RowOf<CButtonControl>(wxT("SYSFAI"));
    ASSERT_NE(row, nullptr);
    sim_.Engine().SetCommand(Row("SYSFAI", "0", "0", "", sim::SimCommand::Nak));
    row->OnClick();
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_TRUE(ui_.Messages()[0].text.Contains(wxT(":[SYSFAI]"))) << ui_.Messages()[0].text;
}

TEST_F(ButtonRows, GetTextShowsTheAnswer) {
    auto* row = RowOf<CButtonGetTextControl>(wxT("VERGET"));
    ASSERT_NE(row, nullptr);
    row->OnClick();
    EXPECT_EQ(row->GetAnswer(), wxT("V1.2"));
    EXPECT_EQ(row->GetLabel()->GetLabel(), wxT("V1.2"));
}

TEST_F(ButtonRows, UpdateAppliesOnlyAValidAnswerAndOnlyOnce) {
    CCmdNameXmlInfo* vol = Item(wxT("BEPVOL"));
    CCmdNameXmlInfo* led = Item(wxT("LEDONN"));
    RowOf<CButtonUpdateControl>(wxT("UPDNOP"))->OnClick();
    EXPECT_EQ(vol->m_currentValue, wxT("1"));
    EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);

    auto* update = RowOf<CButtonUpdateControl>(wxT("UPDALL"));
    update->OnClick();
    EXPECT_EQ(vol->m_currentValue, wxT("0"));
    EXPECT_EQ(vol->m_displayText, wxT("Low"));
    EXPECT_EQ(led->m_currentValue, wxT("0"));
    EXPECT_EQ(RowOf<CComboBoxControl>(wxT("BEPVOL"))->GetCombo()->GetSelection(), 0);
    EXPECT_FALSE(RowOf<CToggleButtonControl>(wxT("LEDONN"))->GetSwitch()->GetCheck());

    // The user changes BEPVOL; a second answer naming only LEDONN must not put
    // the first answer's BEPVOL value back.
    vol->SetValue(wxT("2"));
    sim_.Engine().SetCommand(Row("UPDALL", "31" + Hex("LEDONN1\x06;"), "", ""));
    update->OnClick();
    EXPECT_EQ(vol->m_currentValue, wxT("2"));
    EXPECT_EQ(led->m_currentValue, wxT("1"));
}

TEST_F(ButtonRows, SwitchFollowsTheValueAndWritesTheOtherState) {
    auto* row = RowOf<CToggleButtonControl>(wxT("LEDONN"));
    ASSERT_NE(row, nullptr);
    CCheckButton* sw = row->GetSwitch();
    EXPECT_EQ(sw->GetCheck(), 1);
    sw->Click(wxPoint(2, 2));
    CCmdNameXmlInfo* led = Item(wxT("LEDONN"));
    EXPECT_EQ(led->m_currentValue, wxT("0"));
    EXPECT_EQ(led->m_displayText, wxT("Off"));
    EXPECT_EQ(sw->GetCheck(), 0);
    row->ShowValue(0);  // the device value
    EXPECT_EQ(sw->GetCheck(), 1);

    // The switch carries the item's caption and stands on the item's row colour.
    const std::uint32_t previous = led->m_colour;
    led->m_colour = 0x00D0E0F0;  // COLORREF: red F0, green E0, blue D0
    {
        CToggleButtonControl other;
        other.SetPage(row->GetPage());
        other.SetItem(led);
        ASSERT_TRUE(other.Create());
        EXPECT_EQ(other.GetSwitch()->GetFace(), wxColour(0xF0, 0xE0, 0xD0));
        EXPECT_EQ(other.GetSwitch()->GetLabel(), led->GetCaption());
    }
    led->m_colour = previous;
}

TEST_F(ButtonRows, DefaultButtonRestoresTheGroupWithoutSending) {
    CCmdNameXmlInfo* vol = Item(wxT("BEPVOL"));
    // The page discards "DEFCMD" rows outside nested groups; the row acts on
    // the group it is bound to.
    CDefaultButtonControl row;
    row.SetGroup(vol->m_group);
    row.OnClick();
    EXPECT_EQ(vol->m_currentValue, wxT("2"));
    EXPECT_TRUE(cfg_->UndoList().Contains(vol));
    EXPECT_TRUE(Bodies().empty());
}

TEST_F(ButtonRows, GroupButtonsStandInALineOrAColumn) {
    auto* two = RowOf<CGroupButtonControl>(wxT("MODTWO"));
    auto* four = RowOf<CGroupButtonControl>(wxT("MODFOU"));
    ASSERT_NE(two, nullptr);
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(two->GetButtonCount(), 2u);
    // Each option button tells the row's command as its tool tip.
    for (size_t i = 0; i < two->GetButtonCount(); ++i) EXPECT_EQ(two->GetButton(i)->GetToolTipText(), wxT("MODTWO"));
    EXPECT_NE(dynamic_cast<COKButton*>(two->GetButton(1)), nullptr);
    EXPECT_EQ(dynamic_cast<COKButton*>(two->GetButton(0)), nullptr);
    EXPECT_EQ(two->GetValueWidth(), g_valueWidth);
    EXPECT_EQ(two->GetButtonWidth(), (g_valueWidth - 10) / 2);
    const wxRect a = two->GetButton(0)->GetRect(), b = two->GetButton(1)->GetRect();
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(b.x, a.x + a.width + 10);

    // E is not permitted: four buttons, one above the other.
    ASSERT_EQ(four->GetButtonCount(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(four->GetButton(i)->GetRect().x, four->GetButton(0)->GetRect().x);
        EXPECT_GT(four->GetButton(i)->GetRect().y, four->GetButton(i - 1)->GetRect().GetBottom());
    }
}

TEST_F(ButtonRows, GroupOptionAsksAboutPendingChanges) {
    auto* group = RowOf<CGroupButtonControl>(wxT("MODTWO"));
    CCmdNameXmlInfo* vol = Item(wxT("BEPVOL"));
    struct Case {
        const char* what;
        bool pending;
        int answer;
        const char* firstSent;  // the request before the option, or none
        bool optionSent;
    } cases[] = {
        {"nothing pending asks nothing", false, IDCANCEL, nullptr, true},
        {"yes writes without saving", true, IDYES, "BEPVOL2", true},
        {"no sends the device value back", true, IDNO, "BEPVOL1", true},
        {"cancel does nothing", true, IDCANCEL, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim_.Engine().SetCommand(Row("BEPVOL", "1", "2", "0-2"));
        vol->LoadDeviceValue(wxT("1"));
        cfg_->UndoList().Clear();
        if (c.pending) vol->SetValue(wxT("2"));
        sim_.ClearReceived();
        const size_t asked = ui_.Messages().size();
        ui_.answers.push_back(c.answer);
        group->OnClick(1);
        ui_.answers.clear();
        EXPECT_EQ(ui_.Messages().size(), asked + (c.pending ? 1 : 0));
        std::vector<std::string> bodies = Bodies();
        const auto option = std::find_if(bodies.begin(), bodies.end(),
                                         [](const std::string& b) { return b.rfind("@MODTWO1", 0) == 0; });
        EXPECT_EQ(option != bodies.end(), c.optionSent);
        if (c.firstSent) {
            ASSERT_FALSE(bodies.empty());
            EXPECT_NE(bodies.front().find(c.firstSent), std::string::npos) << bodies.front();
        }
        for (const std::string& b : bodies) EXPECT_EQ(b.find("SAVEFY"), std::string::npos) << b;
        if (c.optionSent) {
            ASSERT_NE(option, bodies.end());
            ASSERT_NE(option + 1, bodies.end());
            EXPECT_EQ((option + 1)->rfind("@*", 0), 0u) << *(option + 1);
            EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);
        }
    }
}

TEST_F(ButtonRows, ComparisonListsWhatDiffersAndSetsItBack) {
    CPageDlg* compare = OpenPage(wxT("Compare"));
    ASSERT_NE(compare, nullptr);
    auto* row = RowOf<CCompareDefaultControl>(wxT("CMPDEF"));
    ASSERT_NE(row, nullptr);
    CCompareDefaultDlg* dlg = row->GetDialog();
    ASSERT_NE(dlg, nullptr);
    CCompareList* list = dlg->List();
    auto names = [list] {
        std::vector<wxString> n;
        for (const CompareRow& r : list->Rows()) n.push_back(r.item->m_commandName);
        return n;
    };
    // Ticking and unticking a box leaves an empty list.
    dlg->ShowDiffering()->SetValue(true);
    dlg->OnShowChanged();
    EXPECT_EQ(names(), std::vector<wxString>{wxT("BEPVOL")});
    dlg->ShowDiffering()->SetValue(false);
    dlg->OnShowChanged();
    EXPECT_EQ(list->GetItemCount(), 0);

    // Matching rows; only the value columns are coloured.
    dlg->ShowMatched()->SetValue(true);
    dlg->OnShowChanged();
    // Actions and option buttons hold no editable value and are never listed.
    EXPECT_EQ(names(), std::vector<wxString>{wxT("LEDONN")});
    EXPECT_EQ(list->CellAttr(0, 1), nullptr);
    ASSERT_NE(list->CellAttr(0, 3), nullptr);
    EXPECT_EQ(list->CellAttr(0, 3)->GetBackgroundColour(), wxColour(238, 238, 238));
    EXPECT_EQ(list->GetItemText(0, 1), wxT("LEDONN(LEDONN)"));
    EXPECT_EQ(list->GetItemText(0, 3), wxT("On"));

    // Select all stays over a refill.
    dlg->SelectAll()->SetValue(true);
    dlg->OnSelectAll();
    dlg->ShowDiffering()->SetValue(true);
    dlg->OnShowChanged();
    ASSERT_EQ(list->GetItemCount(), 2);
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(list->IsTicked(i));
    EXPECT_EQ(list->CellAttr(0, 2)->GetBackgroundColour(), wxColour(234, 177, 119));  // BEPVOL differs

    // Setting to default: the matching rows change nothing, the differing one
    // becomes a pending change and leaves the list of differing settings.
    dlg->ShowMatched()->SetValue(false);
    dlg->OnSetToDefault();
    CCmdNameXmlInfo* vol = Item(wxT("BEPVOL"));
    EXPECT_EQ(vol->m_currentValue, wxT("2"));
    EXPECT_EQ(cfg_->UndoList().GetCount(), 1u);
    EXPECT_TRUE(cfg_->UndoList().Contains(vol));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(Bodies().empty());
    compare->Destroy();
}

TEST_F(ButtonRows, ComparisonListReachesDownToThePageBottom) {
    CPageDlg* compare = OpenPage(wxT("Compare"));
    ASSERT_NE(compare, nullptr);
    page_->Hide();
    auto* row = RowOf<CCompareDefaultControl>(wxT("CMPDEF"));
    ASSERT_NE(row, nullptr);
    CCompareList* list = row->GetDialog()->List();
    // The page as the settings pane gives it (its preferred width), taller and
    // shorter: the list ends 2 pixels above the page's bottom and none of it is
    // hidden.
    const int width = compare->GetPreferredWidth();
    for (int height : {420, 300, 380}) {
        SCOPED_TRACE(height);
        compare->SetSize(width, height);
        const wxRect shown = rowpage::ShownRect(compare, list);
        EXPECT_EQ(shown.GetBottom() + 1, height - 2);
        EXPECT_EQ(shown.GetSize(), list->GetSize());
    }
    // Columns wider than the page's list are brought into view by its scrolling.
    int columns = 0;
    for (int c = 0; c < list->GetColumnCount(); ++c) columns += list->GetColumnWidth(c);
    if (columns > list->GetClientSize().x) {
        bool scrolls = false;
        for (wxWindow* rows : list->GetChildren())
            if (rows->GetVirtualSize().x > rows->GetClientSize().x) scrolls = true;
        EXPECT_TRUE(scrolls) << "columns " << columns << " px wide in a list of " << list->GetClientSize().x
                             << " px that does not scroll across";
    }
    compare->SetSize(width, 420);
    EXPECT_GE(list->GetCountPerPage(), 10);
    // The screen shows the list, not the page, in its lower part.
    const wxImage shot = pagetest::SaveScreenshot(compare, wxT("compare_default_page.png"));
    ASSERT_TRUE(shot.IsOk());
    const wxPoint low = pagetest::PagePosition(compare, list) + wxPoint(list->GetSize().x / 2, list->GetSize().y * 3 / 4);
    const wxColour page = compare->GetBackgroundColour();
    EXPECT_NE(wxColour(shot.GetRed(low.x, low.y), shot.GetGreen(low.x, low.y), shot.GetBlue(low.x, low.y)).GetRGB(),
              page.GetRGB())
        << low.x << "," << low.y << " " << page.GetAsString(wxC2S_HTML_SYNTAX);
    compare->Destroy();
}

TEST_F(ButtonRows, Screenshot) {
    const wxImage shot = pagetest::SaveScreenshot(page_, wxT("button_rows.png"));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(shot.GetSize(), page_->GetSize());
}
