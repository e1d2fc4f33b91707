// Option groups and code-length modes on a page read from the scanner simulator.
#include "PageWindowTestSupport.h"

#include "controls/CoordControl.h"
#include "controls/GroupControls.h"
#include "controls/GroupNameControl.h"
#include "controls/IVDCodeControl.h"
#include "controls/ImageControl.h"
#include "controls/LCAControl.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/RangeEdit.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/imagpng.h>

namespace {

sim::SimCommand Row(const char* name, const char* current, const char* def, const char* range) {
    sim::SimCommand c;
    c.name = name;
    c.current = current;
    c.defaultValue = def;
    c.range = range;
    return c;
}

std::string Command(const std::string& name, const std::string& type, const std::string& more = "") {
    return "<Command><CommandName>" + name + "</CommandName><ControlType>" + type + "</ControlType><FriendlyText>" +
           name + "</FriendlyText>" + more + "</Command>";
}

const char kLongText[] = "Automatic with a long explanation of what this option does";

class GroupRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        const std::string options = "<SettingsList>0:Off|1:On|2:Auto</SettingsList>";
        const std::string longOptions = std::string("<SettingsList>0:Off|1:") + kLongText + "</SettingsList>";
        struct { sim::SimCommand row; std::string xml; } rows[] = {
            {Row("CHKAUT", "2", "0", "0|1"), Command("CHKAUT", "CHECKGROUP", options)},
            {Row("CHKONE", "1", "0", ""), Command("CHKONE", "CHECKGROUP", options)},
            {Row("RADUNS", "2", "1", "0|1|2"),
             Command("RADUNS", "RADIOGROUP", options + "<UnSupportSettingsList>2</UnSupportSettingsList>")},
            {Row("RADHID", "1", "1", "0|1|2"),
             Command("RADHID", "RADIOGROUP", options + "<UnSupportSettingsList>2</UnSupportSettingsList>")},
            {Row("RADLNG", "0", "0", "0|1"), Command("RADLNG", "RADIOGROUP", longOptions)},
            {Row("IVDLEN", "1M8F12S20T", "0M4F4S4T", "0-1M1-32F2-40S3-50T"), Command("IVDLEN", "IVDCODE")},
            {Row("IMGSIZ", "320W240H", "640W480H", "0-640|0-480"), Command("IMGSIZ", "COORD")},
            {Row("ROISIZ", "320W240", "0W0H", "0-640"), Command("ROISIZ", "COORD")},
            {Row("LCASIG", "1S0F", "0S0F", "0-1S0-1F"), Command("LCASIG", "LCA")},
            {Row("EXPIMG", "", "", ""), Command("EXPIMG", "IMAGE", "<langID>ID_NO_SUCH_PICTURE</langID>")},
        };
        std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Groups</Value>"
                           "<GroupName><Value>G</Value>";
        for (const auto& r : rows) {
            sim_.Engine().SetCommand(r.row);
            page += r.xml;
        }
        page += "</GroupName></Page></Pages>\n";
        const std::string folder = testenv::ProgramDir() + "/Config";
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxFile(wxString::FromUTF8(folder + "/group_rows.xml"), wxFile::write).Write(page);
        ReadDevice("group_rows.xml");
        frame_->SetSize(wxSize(620, 900));
        // Texts are measured on the main window's device context.
        mainDc_ = std::make_unique<wxClientDC>(frame_);
        g_mainDc = mainDc_.get();
        page_ = OpenPage(wxT("Groups"));
    }
    void TearDown() override {
        g_mainDc = nullptr;
        mainDc_.reset();
        pagetest::DevicePages::TearDown();
    }

    // Which buttons show and which are checked ("Off,On,Auto*"); "(r)" marks a radio button.
    template <class Row>
    std::string Buttons(const wxString& name) {
        auto* row = RowOf<Row>(name);
        if (!row) return "no row";
        wxString out;
        for (size_t i = 0; i < row->GetButtonCount(); ++i) {
            if (!out.empty()) out += wxT(",");
            out += row->GetButton(i)->GetLabel();
            if (dynamic_cast<wxRadioButton*>(row->GetButton(i))) out += wxT("(r)");
            if (row->IsButtonChecked(i)) out += wxT("*");
        }
        return out.utf8_string();
    }

    // A click as the toolkit reports it: the button toggles, then tells its handlers.
    static void Click(wxWindow* button) {
        if (auto* box = dynamic_cast<wxCheckBox*>(button)) {
            box->SetValue(!box->GetValue());
            wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
            e.SetEventObject(box);
            e.SetInt(box->GetValue());
            box->ProcessWindowEvent(e);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(button)) {
            radio->SetValue(true);
            wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
            e.SetEventObject(radio);
            e.SetInt(1);
            radio->ProcessWindowEvent(e);
        }
    }


    std::unique_ptr<wxClientDC> mainDc_;
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(GroupRows, OptionsShowByRangeUnsupportedListAndCurrentValue) {
    EXPECT_EQ(Buttons<CGroupCheckControl>(wxT("CHKAUT")), "Off,On,Auto(r)*");
    EXPECT_EQ(Buttons<CGroupCheckControl>(wxT("CHKONE")), "On(r)*");
    EXPECT_EQ(Buttons<CGroupRadioControl>(wxT("RADUNS")), "Off(r),On(r),Auto(r)*");
    EXPECT_EQ(Buttons<CGroupRadioControl>(wxT("RADHID")), "Off(r),On(r)*");

    // Rows grow by one button step per option; the check group's frame holds them all.
    auto* check = RowOf<CGroupCheckControl>(wxT("CHKAUT"));
    EXPECT_EQ(check->GetRowHeight(), g_rowHeight + 6 + 3 * (g_rowHeight + 3));
    const wxRect frame = check->GetFrame()->GetRect();
    EXPECT_EQ(frame.height, check->GetRowHeight());
    for (size_t i = 0; i < check->GetButtonCount(); ++i)
        EXPECT_TRUE(frame.Contains(check->GetButton(i)->GetRect())) << i;
    EXPECT_EQ(RowOf<CGroupRadioControl>(wxT("RADHID"))->GetRowHeight(), 2 * (g_rowHeight + 3));

    // A long option text widens the radio group to the text + 20.
    auto* longRow = RowOf<CGroupRadioControl>(wxT("RADLNG"));
    wxWindow* longButton = longRow->GetButton(1);
    const int wanted =
        std::max(MeasureWindowText(longButton->GetLabel(), longButton).x + 20, longButton->GetBestSize().x);
    ASSERT_GT(wanted, g_valueWidth);
    EXPECT_EQ(longRow->GetValueWidth(), wanted);
    EXPECT_EQ(longButton->GetSize().x, longRow->GetValueWidth());
}

TEST_F(GroupRows, AClickLeavesExactlyTheCurrentValueChecked) {
    auto* check = RowOf<CGroupCheckControl>(wxT("CHKAUT"));
    CCmdNameXmlInfo* item = Item(wxT("CHKAUT"));
    Click(check->GetButton(0));  // Off
    EXPECT_EQ(item->m_currentValue, wxT("0"));
    EXPECT_EQ(item->m_displayText, wxT("Off"));
    EXPECT_EQ(Buttons<CGroupCheckControl>(wxT("CHKAUT")), "Off*,On,Auto(r)");
    EXPECT_TRUE(check->GetFrame()->HasChangedMark());
    Click(check->GetButton(1));  // On: Off is no longer checked
    EXPECT_EQ(Buttons<CGroupCheckControl>(wxT("CHKAUT")), "Off,On*,Auto(r)");
    // Clicking the checked box again changes nothing and keeps it checked.
    const size_t queued = queue_.Texts().size();
    Click(check->GetButton(1));
    EXPECT_EQ(Buttons<CGroupCheckControl>(wxT("CHKAUT")), "Off,On*,Auto(r)");
    EXPECT_EQ(queue_.Texts().size(), queued);

    // ShowValue checks the value of the kind and clears the frame's mark.
    check->ShowValue(0);
    EXPECT_EQ(Buttons<CGroupCheckControl>(wxT("CHKAUT")), "Off,On,Auto(r)*");
    EXPECT_FALSE(check->GetFrame()->HasChangedMark());
    check->ShowValue(1);
    EXPECT_EQ(Buttons<CGroupCheckControl>(wxT("CHKAUT")), "Off*,On,Auto(r)");

    // Radio group: the click goes to the item and out with the next write.
    auto* radio = RowOf<CGroupRadioControl>(wxT("RADUNS"));
    Click(radio->GetButton(0));
    EXPECT_EQ(Buttons<CGroupRadioControl>(wxT("RADUNS")), "Off(r)*,On(r),Auto(r)");
    item->SetValue(wxT("2"));  // CHKAUT back to the device's value
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@RADUNS0;"}));
    EXPECT_EQ(sim_.Engine().Current("RADUNS"), "0");

    // Hidden and disabled as one.
    radio->Show(false);
    for (size_t i = 0; i < radio->GetButtonCount(); ++i) EXPECT_FALSE(radio->GetButton(i)->IsShown());
    check->Enable(false);
    for (size_t i = 0; i < check->GetButtonCount(); ++i) EXPECT_FALSE(check->GetButton(i)->IsEnabled());
}

TEST_F(GroupRows, CodeLengthModesShowRangesAndCommitOnlyChanges) {
    auto* row = RowOf<CIVDCodeControl>(wxT("IVDLEN"));
    ASSERT_NE(row, nullptr);
    CIVDCodeDlg* dlg = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("IVDLEN"));
    EXPECT_EQ(row->GetRowHeight(), 4 * g_rowHeight + 36);
    EXPECT_EQ(dlg->GetModeList()->GetSelection(), 1);
    const std::pair<int, int> ranges[3] = {{1, 32}, {2, 40}, {3, 50}};
    const wchar_t* shown[3] = {L"8", L"12", L"20"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dlg->GetLengthEdit(i)->GetValue(), shown[i]);
        EXPECT_EQ(dlg->GetLengthEdit(i)->Model().minimum, ranges[i].first);
        EXPECT_EQ(dlg->GetLengthEdit(i)->Model().maximum, ranges[i].second);
    }

    // Leaving an edit or choosing the same mode with nothing changed sets nothing.
    dlg->CommitValue();
    dlg->GetModeList()->SetSelection(1);
    dlg->CommitValue();
    EXPECT_FALSE(cfg_->UndoList().Contains(item));

    // A typed length over the maximum is clamped when the edit is left.
    dlg->GetLengthEdit(1)->ChangeValue(wxT("99"));
    dlg->GetLengthEdit(1)->CommitNow();
    dlg->CommitValue();
    EXPECT_EQ(item->m_currentValue, wxT("1M8F40S20T"));
    dlg->GetModeList()->SetSelection(0);
    wxCommandEvent e(wxEVT_CHOICE, dlg->GetModeList()->GetId());
    e.SetEventObject(dlg->GetModeList());
    e.SetInt(0);
    dlg->GetModeList()->ProcessWindowEvent(e);
    EXPECT_EQ(item->m_currentValue, wxT("0M8F40S20T"));

    // The default value, then a value without F: the first length empties.
    row->ShowValue(1);
    EXPECT_EQ(dlg->GetLengthEdit(0)->GetValue(), wxT("4"));
    item->m_deviceValue = wxT("1M12S20T");
    row->ShowValue(0);
    EXPECT_EQ(dlg->GetLengthEdit(0)->GetValue(), wxT(""));
    EXPECT_EQ(dlg->GetModeList()->GetSelection(), 1);
    EXPECT_FALSE(row->HasChangedMark());

    item->m_deviceValue = wxT("1M8F12S20T");
    row->ShowValue(2);
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@IVDLEN0M8F40S20T;"}));
}

TEST_F(GroupRows, CoordinatesStayInTheirRangesAndWriteOnlyChanges) {
    auto* row = RowOf<CCoordControl>(wxT("IMGSIZ"));
    ASSERT_NE(row, nullptr);
    CCoordDlg* dlg = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("IMGSIZ"));
    EXPECT_EQ(dlg->GetEdit(0)->GetValue(), wxT("320"));
    EXPECT_EQ(dlg->GetEdit(1)->GetValue(), wxT("240"));
    EXPECT_EQ(dlg->GetRangeText(0)->GetLabel(), wxT("Range: 0-640"));
    EXPECT_EQ(dlg->GetRangeText(1)->GetLabel(), wxT("Range: 0-480"));
    EXPECT_EQ(dlg->GetCaption(0)->GetLabel(), wxT("IMGSIZ X:"));

    // Leaving an edit unchanged writes nothing.
    dlg->GetEdit(0)->CommitNow();
    dlg->OnEditKillFocus();
    EXPECT_FALSE(cfg_->UndoList().Contains(item));

    // 700 becomes 640 as the third digit is typed; leaving writes it.
    dlg->GetEdit(0)->SelectAll();
    for (wxChar c : wxString(wxT("700"))) dlg->GetEdit(0)->TypeChar(c);
    EXPECT_EQ(dlg->GetEdit(0)->GetValue(), wxT("640"));
    dlg->GetEdit(0)->CommitNow();
    dlg->OnEditKillFocus();
    EXPECT_EQ(item->m_currentValue, wxT("640W240H"));

    // An emptied edit takes its minimum.
    dlg->GetEdit(1)->ChangeValue(wxString());
    dlg->OnEditKillFocus();
    EXPECT_EQ(dlg->GetEdit(1)->GetValue(), wxT("0"));
    EXPECT_EQ(item->m_currentValue, wxT("640W0H"));

    // With an unreadable range a pass through the row leaves the device's value alone.
    auto* loose = RowOf<CCoordControl>(wxT("ROISIZ"));
    ASSERT_NE(loose, nullptr);
    CCoordDlg* looseDlg = loose->GetDialog();
    EXPECT_EQ(looseDlg->GetRangeText(0)->GetLabel(), wxT("Range: 0-0"));
    EXPECT_EQ(looseDlg->GetEdit(0)->GetValue(), wxT("320"));
    for (int i = 0; i < 2; ++i) {
        looseDlg->GetEdit(i)->CommitNow();
        looseDlg->OnEditKillFocus();
    }
    EXPECT_EQ(looseDlg->GetEdit(0)->GetValue(), wxT("320"));
    EXPECT_FALSE(cfg_->UndoList().Contains(Item(wxT("ROISIZ"))));

    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@IMGSIZ640W0H;"}));
}

TEST_F(GroupRows, SignalSwitchesShowTheOfferedEventsAndWriteEachToggle) {
    auto* row = RowOf<CLCAControl>(wxT("LCASIG"));
    ASSERT_NE(row, nullptr);
    CLCADlg* dlg = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("LCASIG"));
    EXPECT_EQ(dlg->GetOfferedCount(), 2);
    EXPECT_EQ(row->GetRowHeight(), 2 * (g_rowHeight + 12) - 12);
    for (int i = 0; i < 8; ++i) {
        const bool offered = i == 4 || i == 5;  // S and F
        EXPECT_EQ(dlg->Entry(i).button->IsShown(), offered) << i;
        EXPECT_EQ(dlg->Entry(i).caption->IsShown(), offered) << i;
    }
    EXPECT_EQ(dlg->Entry(4).button->GetCheck(), 1);
    EXPECT_EQ(dlg->Entry(5).button->GetCheck(), 0);

    // A click on "scan failed" writes 1S1F; clicking back drops the change.
    CCheckButton* failed = dlg->Entry(5).button;
    failed->Click(wxPoint(2, 2));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return item->m_currentValue == wxT("1S1F"); }));
    EXPECT_TRUE(cfg_->UndoList().Contains(item));
    failed->Click(wxPoint(2, 2));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return item->m_currentValue == wxT("1S0F"); }));
    EXPECT_FALSE(cfg_->UndoList().Contains(item));

    failed->Click(wxPoint(2, 2));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return item->m_currentValue == wxT("1S1F"); }));
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@LCASIG1S1F;"}));

    // The default value shows, and the changed mark is cleared after it.
    row->ShowValue(1);
    EXPECT_EQ(dlg->Entry(4).button->GetCheck(), 0);
    EXPECT_FALSE(row->HasChangedMark());
}

TEST_F(GroupRows, TheCaptionButtonCollapsesAndExpandsTheGroup) {
    CGroupNameXmlInfo* group = Item(wxT("CHKAUT"))->m_group;
    ASSERT_NE(group, nullptr);
    auto* caption = dynamic_cast<CGroupNameControl*>(group->m_titleControl);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->GetExpandButton(), nullptr);
    ASSERT_NE(caption->GetIcon(), nullptr);
    EXPECT_EQ(caption->GetLabel()->GetLabel(), wxT("G"));
    // The first group of a page has no separator line; rows are indented past the button.
    EXPECT_EQ(caption->GetSeparator(), nullptr);
    EXPECT_EQ(caption->GetExpandButtonWidth(), 22);
    const wxImage expanded = caption->GetExpandButton()->StateBitmap(Look::Normal);

    auto* radio = RowOf<CGroupRadioControl>(wxT("RADUNS"));
    auto* lca = RowOf<CLCAControl>(wxT("LCASIG"));
    EXPECT_TRUE(radio->GetButton(0)->IsShown());
    caption->GetExpandButton()->Click(wxPoint(2, 2));
    EXPECT_FALSE(group->m_expanded);
    EXPECT_FALSE(radio->GetButton(0)->IsShown());
    EXPECT_FALSE(lca->GetDialog()->IsShown());
    EXPECT_FALSE(RowOf<CGroupCheckControl>(wxT("CHKAUT"))->GetFrame()->IsShown());
    // The button shows the collapsed picture.
    const wxImage collapsed = caption->GetExpandButton()->StateBitmap(Look::Normal);
    ASSERT_TRUE(collapsed.IsOk());
    EXPECT_NE(std::vector<unsigned char>(collapsed.GetData(), collapsed.GetData() + collapsed.GetWidth() * collapsed.GetHeight() * 3),
              std::vector<unsigned char>(expanded.GetData(), expanded.GetData() + expanded.GetWidth() * expanded.GetHeight() * 3));

    caption->GetExpandButton()->Click(wxPoint(2, 2));
    EXPECT_TRUE(group->m_expanded);
    EXPECT_TRUE(radio->GetButton(0)->IsShown());
    EXPECT_TRUE(lca->GetDialog()->IsShown());
    // Rows that were not shown stay hidden.
    EXPECT_FALSE(lca->GetDialog()->Entry(0).button->IsShown());
}

TEST_F(GroupRows, APictureWithoutTranslationShowsOnlyItsBackground) {
    auto* row = RowOf<CImageControl>(wxT("EXPIMG"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetPicturePath(), wxT(""));
    EXPECT_EQ(row->GetPicture()->GetImage(), nullptr);
    EXPECT_EQ(row->GetValueWindow(), row->GetPicture());
    EXPECT_EQ(row->GetPicture()->GetSize().y, row->GetRowHeight());
}

TEST_F(GroupRows, CheckGroupFrameIsPaintedWithItsTitleBar) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    auto* check = RowOf<CGroupCheckControl>(wxT("CHKAUT"));
    const wxImage shot = pagetest::SaveScreenshot(frame_, wxT("group_rows.png"));
    ASSERT_TRUE(shot.IsOk());
    // The title bar's colour at the frame's top, the client grey below the title.
    const wxPoint at = pagetest::PagePosition(frame_, check->GetFrame());
    const wxPoint title = at + wxPoint(check->GetFrame()->GetSize().x / 2, 3);
    EXPECT_EQ(wxColour(shot.GetRed(title.x, title.y), shot.GetGreen(title.x, title.y), shot.GetBlue(title.x, title.y)),
              wxColour(0x38, 0xAE, 0xA2));
    const wxPoint client = at + wxPoint(check->GetFrame()->GetSize().x - 8, check->GetRowHeight() / 2);
    EXPECT_EQ(wxColour(shot.GetRed(client.x, client.y), shot.GetGreen(client.x, client.y), shot.GetBlue(client.x, client.y)),
              wxColour(0xF0, 0xF0, 0xF0));
}
