// The imaging rows on a page read from the scanner simulator over TCP: the
// exposure-and-gain list, the pre-processing chains, the focus position with its
// distance, the self-focus button and procedure, and the self-learning dialog.
#include "PageWindowTestSupport.h"
#include "RowPageSupport.h"

#include "controls/EXPEGPControl.h"
#include "controls/FocusControls.h"
#include "controls/PreproImageControl.h"
#include "controls/SelfFocusTask.h"
#include "controls/SelfLearningDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/app.h>
#include <wx/listbox.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

using rowpage::Row;

// Drives the imaging editors against a simulated scanner and checks what they show, what value
// they build and what the device receives. SetUp writes a page description, has the device read
// and opens the page; each test then fetches a row's control or makes its own dialog, calls its
// handlers directly and compares the resulting text. For page rows that text is the item's
// m_currentValue, which WriteSettingsToDevice later sends. Self-focus tests also replace simulator
// commands after the page is open, so the received list is cleared before the traffic that is
// counted.
const char* const kPreRange = "1-2ZI1-3ZS1|2|13ZF0AB3|5|7|9AC0AN";
// Two groups, each with three step positions. In group 1, 2ZF5AC is method 2 at strength 5, 1ZF0AB
// is method 1 without a strength, and 0ZF0AA fills the unused third position. Group 2 has only
// fillers, so its step list starts empty.
const char* const kPreValue = "1ZI3ZS2ZF5AC1ZF0AB0ZF0AA2ZI3ZS0ZF0AA0ZF0AA0ZF0AA";

// Builds a command whose queries are answered from a list, so that a poll can see a changing state
// such as 2, 1, 0. The current text also fills Row's third argument.
sim::SimCommand Answering(const char* name, const std::string& current, const char* range,
                          std::vector<std::string> answers) {
    sim::SimCommand c = Row(name, current, current.c_str(), range);
    c.answers = std::move(answers);
    return c;
}

class ImagingRows : public pagetest::DevicePages {
protected:
    // Prepares everything the tests rely on, in a fixed order: simulator commands and page file
    // first, then the device read, then the page, whose rows are built from what was read.
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would run on a half-made fixture.
        if (HasFatalFailure()) return;
        frame_->SetSize(wxSize(760, 1000));
        // FOCQAT is polled by the self-focus procedure but has no row on the page, so it has to be
        // given to the simulator separately.
        sim_.Engine().SetCommand(Answering("FOCQAT", "0", "0-2", {"2", "1", "0"}));
        rowpage::WritePage(sim_, "imaging_rows.xml", "Imaging",
                           {{Row("EXPEGP", "1404_1", "14041E02_3", ""), "EXPCONTROL", "<SettingsList>0001-6408</SettingsList>"},
                            {Row("EXPNUL", "", "", ""), "EXPCONTROL", "<SettingsList>00-64_1|2_1-8_22</SettingsList>"},
                            {Row("FOCPOS", "3000", "2400", "1000-4700"), "FOCUSEDIT", ""},
                            {Row("FOCAUT", "0", "0", "0-1"), "SELFFOCUS", ""},
                            {Row("IMGPRE", kPreValue, kPreValue, kPreRange), "PREIMAGE", ""},
                            {Row("PREBAD", "1ZI3ZS", "", "1-2ZI1-3ZS"), "PREIMAGE", ""}});
        ReadDevice("imaging_rows.xml");
        page_ = OpenPage(wxT("Imaging"));
    }
    // Counts the received bodies that contain the text. A body counts once however often the text
    // occurs in it, and a short text also matches longer commands.
    int Count(const std::string& part) const {
        const auto bodies = Bodies();
        return int(std::count_if(bodies.begin(), bodies.end(),
                                 [&](const std::string& b) { return b.find(part) != std::string::npos; }));
    }
    // Sends the edit a made-up kill-focus event, so its leave handling runs at once without
    // depending on which window really has the focus.
    static void Leave(wxWindow* edit) {
        wxFocusEvent leave(wxEVT_KILL_FOCUS, edit->GetId());
        leave.SetEventObject(edit);
        edit->ProcessWindowEvent(leave);
    }
    CPageDlg* page_ = nullptr;
};

// Collects the number labels in row order, which shows whether the rows were renumbered after a
// removal.
std::vector<wxString> Numbers(const CEXPEGPControlDlg* dlg) {
    std::vector<wxString> out;
    for (const CEXPEGPControlUnitDlg* row : dlg->Rows()) out.push_back(row->NumberLabel()->GetLabel());
    return out;
}

// Follows one value through typing, leaving, removal, switching and saving. A unit is two
// hexadecimal bytes, exposure then gain, and the mask after the underscore has one bit per unit:
// 1404_1 is exposure 20, gain 4, switched on.
TEST_F(ImagingRows, ExposureRowsGrowShrinkAndReachTheDevice) {
    auto* control = RowOf<CEXPEGPControl>(wxT("EXPEGP"));
    ASSERT_NE(control, nullptr);
    CEXPEGPControlDlg* dlg = control->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("EXPEGP"));
    // The page file gave 0001-6408, the lowest and highest unit. It is expanded into an exposure
    // range of 00-64, the gains doubling from 1 to 8, and a unit count of 1 to 8.
    EXPECT_EQ(item->m_settingsList, wxT("00-64_1|2|4|8_1-8_22"));
    EXPECT_EQ(dlg->ExposureHeader()->GetLabel(), TranslateText(wxT("ID_EXPEGP_EXP_TM"), L"曝光时间") + wxT("[0-100]"));
    ASSERT_EQ(dlg->RowCount(), 2);  // the unit and an empty row
    // The empty row counts towards the height, so the row has to grow with RowCount and not with
    // the number of filled units.
    EXPECT_EQ(control->GetRowHeight(), ExpGainEditorHeight(dlg->RowHeight(), 2));
    EXPECT_TRUE(dlg->MaskMode());  // the device's value carries a mask
    CEXPEGPControlUnitDlg* first = dlg->Rows()[0];
    EXPECT_EQ(first->ExposureEdit()->GetValue(), wxT("20"));
    EXPECT_EQ(first->GainList()->GetStringSelection(), wxT("4"));
    EXPECT_EQ(first->GainList()->GetCount(), 4u);
    EXPECT_TRUE(first->EnableSwitch()->IsShown());
    EXPECT_EQ(first->EnableSwitch()->GetCheck(), 1);
    EXPECT_TRUE(dlg->Rows()[1]->IsExposureEmpty());

    // An exposure typed into the empty row adds another empty row; leaving it writes the value.
    CEXPEGPControlUnitDlg* second = dlg->Rows()[1];
    // SetValue raises a text event, which is what adds the next empty row; ChangeValue would
    // change the text silently.
    second->ExposureEdit()->SetValue(wxT("50"));
    ASSERT_EQ(dlg->RowCount(), 3);
    EXPECT_EQ(item->m_currentValue, wxT("1404_1"));  // typing alone rebuilds nothing
    second->NotifyExposureLeft();
    // Exposure 50 is hexadecimal 32 and the new unit has gain 01, giving 14043201. The mask stays
    // 1, so the new unit starts switched off. The value may arrive after the call returns, hence
    // the wait.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return item->m_currentValue == wxT("14043201_1"); }, 2000))
        << item->m_currentValue;
    pagetest::SaveScreenshot(frame_, wxT("imaging_exposure_rows.png"));

    // Clearing the first row and leaving it removes it and renumbers the rest.
    first->ExposureEdit()->SetValue(wxString());
    // The row may go only after the event has returned, so the count is awaited. From here on rows
    // are fetched again from Rows() instead of going through the old pointer.
    Leave(first->ExposureEdit());
    ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg->RowCount() == 2; }));
    EXPECT_EQ(Numbers(dlg), (std::vector<wxString>{wxT("1"), wxT("2")}));
    // The mask bit goes with its unit: removing the first unit from 14043201_1 drops the set bit,
    // and the remaining unit keeps its own 0.
    EXPECT_EQ(item->m_currentValue, wxT("3201_0"));

    // The switch of the remaining unit, then the save.
    dlg->Rows()[0]->EnableSwitch()->Click(wxPoint(2, 2));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return item->m_currentValue == wxT("3201_1"); }));
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    // Exactly one write is expected, although the value changed several times before the save.
    EXPECT_EQ(Count("EXPEGP3201_1"), 1);
    EXPECT_EQ(sim_.Engine().Current("EXPEGP"), "3201_1");
}

TEST_F(ImagingRows, ExposureValuesShown) {
    CEXPEGPControlDlg* dlg = RowOf<CEXPEGPControl>(wxT("EXPEGP"))->GetDialog();
    // The cases run on one dialog in this order. A rejected value must leave the rows of the case
    // before it, so the ten-unit value still shows eight rows and the last two still show the
    // single unit of 6408.
    struct Case { const wchar_t* value; int rows; int filled; } cases[] = {
        {L"0101020203030404050506060707_1F", 8, 7},             // seven units and the empty row
        {L"01010202030304040505060607070808_FF", 8, 8},         // eight: no row for a ninth
        {L"0101020203030404050506060707080809091010_3FF", 8, 8},  // beyond the largest count: not shown
        {L"6408", 2, 1},
        {L"", 2, 1},        // no field: nothing changes
        {L"1_2_3", 2, 1},   // three fields: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        dlg->SetValue(c.value);
        EXPECT_EQ(dlg->RowCount(), c.rows);
        int filled = 0;
        for (const CEXPEGPControlUnitDlg* row : dlg->Rows()) filled += row->IsExposureEmpty() ? 0 : 1;
        EXPECT_EQ(filled, c.filled);
    }
    // Proves that the two rejected values left the content alone as well as the counts: 6408 is
    // still shown, with 08 as gain 8.
    EXPECT_EQ(dlg->Rows()[0]->ExposureEdit()->GetValue(), wxT("100"));  // 64 hexadecimal
    EXPECT_EQ(dlg->Rows()[0]->GainList()->GetStringSelection(), wxT("8"));

    // A typed exposure beyond the range is limited to it when the edit is left.
    dlg->Rows()[0]->ExposureEdit()->ChangeValue(wxT("300"));
    dlg->Rows()[0]->LimitExposure();
    EXPECT_EQ(dlg->Rows()[0]->ExposureEdit()->GetValue(), wxT("100"));

    // An editor whose value is empty shows no row at all.
    CEXPEGPControlDlg* empty = RowOf<CEXPEGPControl>(wxT("EXPNUL"))->GetDialog();
    // Unlike the empty text passed to SetValue above, which kept the existing rows, this editor
    // was created with an empty value and never had any.
    EXPECT_EQ(empty->RowCount(), 0);
}

// Checks how the range text shapes the editor and how the step buttons rewrite the value. The
// range allows groups 1-2, steps 1-3 and methods 1, 2 and 13.
TEST_F(ImagingRows, PreprocessingGroupsAndSteps) {
    auto* control = RowOf<CPreproImageControl>(wxT("IMGPRE"));
    ASSERT_NE(control, nullptr);
    CPreproImageControlDlg* dlg = control->GetDialog();
    ASSERT_EQ(dlg->Groups(), 2);
    EXPECT_TRUE(dlg->TabStrip()->IsShown());
    const wxString tab = TranslateText(wxT("ID_PRE_PRO_IMAGE"), L"预处理");
    // Tab buttons have ids from 1000 upwards, one per group, so two groups give 1000 and 1001 and
    // nothing at 1002.
    ASSERT_NE(dlg->TabStrip()->FindButton(1000), nullptr);
    EXPECT_EQ(dlg->TabStrip()->FindButton(1001)->GetLabel(), tab + wxT("2"));
    EXPECT_EQ(dlg->TabStrip()->FindButton(1002), nullptr);
    CPreproImageChildDlg* group = dlg->GroupEditors()[0];
    EXPECT_EQ(control->GetRowHeight(), group->GetRowHeight() * 4 + 30 + dlg->TabStripHeight());
    // Only two of the three positions are listed, because 0ZF0AA marks an unused one.
    ASSERT_EQ(group->StepList()->GetCount(), 2u);
    wxArrayString strengths;
    FillPreprocessStrengthNames(strengths);
    // Method 2 is the second entry of the range's list and its strength 5 appears in brackets.
    // Method 1 below carries AB with 0 and is listed by name alone.
    EXPECT_EQ(group->StepList()->GetString(0), dlg->Ranges().methods[1].name + wxT("(") + strengths[5] + wxT(")"));
    EXPECT_EQ(group->StepList()->GetString(1), dlg->Ranges().methods[0].name);
    EXPECT_EQ(group->MethodList()->GetCount(), 3u);
    EXPECT_FALSE(group->Button(CPreproImageChildDlg::kUpdateId)->IsShown());

    CCmdNameXmlInfo* item = Item(wxT("IMGPRE"));
    // Each action starts from the value the one before it left, so the order matters. The texts
    // hold only group 1; the unchanged group 2 is appended in the comparison.
    struct Step { std::function<void()> act; const char* value; } steps[] = {
        {[&] { group->OnUp(); }, "1ZI3ZS1ZF0AB2ZF5AC0ZF0AA"},  // the last step selected: now first
        {[&] { group->OnDown(); }, "1ZI3ZS2ZF5AC1ZF0AB0ZF0AA"},
        {[&] {
             group->MethodList()->SetSelection(2);  // gamma, no strength
             // With no step selected, OnAdd puts the new step at the end. Setting a selection from
             // code raises no event, so OnListSelection is called by hand.
             group->StepList()->SetSelection(wxNOT_FOUND);
             group->OnListSelection();
             group->OnAdd();
         }, "1ZI3ZS2ZF5AC1ZF0AB13ZF0AN"},
        {[&] { group->OnUp(); }, "1ZI3ZS2ZF5AC13ZF0AN1ZF0AB"},
        {[&] { group->OnDelete(); }, "1ZI3ZS2ZF5AC1ZF0AB0ZF0AA"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(item->m_currentValue, wxString(steps[i].value) + wxT("2ZI3ZS0ZF0AA0ZF0AA0ZF0AA"));
    }
    EXPECT_TRUE(group->Button(CPreproImageChildDlg::kAddId)->IsEnabled());
    // Two of the three positions are in use here, so this step takes the last one and adding must
    // then be disabled.
    group->OnAdd();
    EXPECT_FALSE(group->Button(CPreproImageChildDlg::kAddId)->IsEnabled());  // as many steps as positions
    pagetest::SaveScreenshot(frame_, wxT("imaging_preprocessing.png"));

    // The second tab shows the second group.
    dlg->SelectGroup(1001);
    EXPECT_EQ(dlg->CurrentGroup(), dlg->GroupEditors()[1]);
    EXPECT_TRUE(dlg->GroupEditors()[1]->IsShown());
    EXPECT_FALSE(group->IsShown());
    dlg->SelectGroup(1002);  // no such group
    EXPECT_EQ(dlg->CurrentGroup(), dlg->GroupEditors()[1]);

    // Fewer groups than editors clear the rest; more are ignored.
    dlg->SetValue(wxT("1ZI3ZS13ZF0AN0ZF0AA0ZF0AA"));
    EXPECT_EQ(group->StepList()->GetCount(), 1u);
    EXPECT_EQ(dlg->GroupEditors()[1]->StepList()->GetCount(), 0u);
    dlg->SetValue(wxT("1ZI3ZS1ZF0AB2ZI3ZS13ZF0AN3ZI3ZS1ZF0AB"));
    EXPECT_EQ(dlg->GroupEditors()[1]->Model().Steps().size(), 1u);

    // A range without the method list gives no group and the fixed height.
    auto* bad = RowOf<CPreproImageControl>(wxT("PREBAD"));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetDialog()->Groups(), 0);
    EXPECT_EQ(bad->GetRowHeight(), 200);
}

// Position and distance run in opposite directions: position 4700 is distance 20, while 1000 is
// distance 1500. Editing either field updates the other, and the item always holds the position.
TEST_F(ImagingRows, FocusPositionFollowsTheDistance) {
    auto* control = RowOf<CEditFocusControl>(wxT("FOCPOS"));
    ASSERT_NE(control, nullptr);
    CEditFocusDlg* dlg = control->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("FOCPOS"));
    EXPECT_EQ(dlg->PositionEdit()->GetValue(), wxT("3000"));
    EXPECT_EQ(dlg->DistanceEdit()->GetValue(), wxT("75"));
    // The limits come from the position range 1000-4700 with its ends swapped, so the smallest
    // distance belongs to the largest position.
    EXPECT_EQ(dlg->DistanceMinimum(), 20);
    EXPECT_EQ(dlg->DistanceMaximum(), 1500);

    // The text is set without an event and the leave handler is called directly, which keeps the
    // test independent of the real focus.
    dlg->DistanceEdit()->ChangeValue(wxT("1100"));
    dlg->OnDistanceLeft();
    EXPECT_EQ(dlg->PositionEdit()->GetValue(), wxT("1900"));
    EXPECT_EQ(item->m_currentValue, wxT("1900"));

    // An empty position falls back to the lower bound 1000. Positions 1000 and 1500 both show
    // distance 1500, so a distance does not always lead back to the position it came from.
    struct Case { const wchar_t* position; const wchar_t* shown; const wchar_t* distance; } cases[] = {
        {L"1500", L"1500", L"1500"}, {L"4700", L"4700", L"20"}, {L"", L"1000", L"1500"}, {L"2400", L"2400", L"200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.position).utf8_string());
        dlg->PositionEdit()->ChangeValue(c.position);
        dlg->OnPositionLeft();
        EXPECT_EQ(dlg->PositionEdit()->GetValue(), c.shown);
        EXPECT_EQ(item->m_currentValue, c.shown);
        EXPECT_EQ(dlg->DistanceEdit()->GetValue(), c.distance);
    }
    control->ShowValue(1);
    EXPECT_EQ(dlg->PositionEdit()->GetValue(), wxT("2400"));
    EXPECT_EQ(dlg->DistanceEdit()->GetValue(), wxT("200"));
}

// Checks the complete exchange behind one click, from the start command to the position shown in
// another row.
TEST_F(ImagingRows, SelfFocusButtonReadsThePositionBack) {
    auto* control = RowOf<CSelfFocusControl>(wxT("FOCAUT"));
    ASSERT_NE(control, nullptr);
    // The image callbacks are replaced by queries, so every capture leaves a trace in the received
    // list. 0T marks the live image and 1T the single one.
    ASSERT_TRUE(control->GetButton()->IsEnabled());
    // Each capture asks the device for an image.
    SetSelfFocusImageSource([this] { wxString v; cfg_->QueryValue(wxT("IMGGET"), wxT("0T1R0F"), v, nullptr, wxT("@"), false); },
                            [this] { wxString v; cfg_->QueryValue(wxT("IMGGET"), wxT("1T1R0F"), v, nullptr, wxT("@"), false); });
    // The page was read with 3000, so a device that now holds 2400 makes the read-back visible in
    // the item and in the edits.
    sim_.Engine().SetCommand(Row("FOCPOS", "2400", "2400", "1000-4700"));
    sim_.ClearReceived();
    StartWorker();
    control->GetButton()->OnClicked();
    StopWorker();
    // The callbacks capture this fixture and must not stay installed after the test.
    SetSelfFocusImageSource(nullptr, nullptr);

    std::vector<std::string> sequence;
    for (const std::string& b : Bodies()) sequence.push_back(b);
    // The polls are answered 2, 1 and 0. Each nonzero answer is followed by a live image, 0 ends
    // the polling with the single image, and the position is read last.
    EXPECT_EQ(sequence, (std::vector<std::string>{"@FOCAUT1;", "@FOCQAT*;", "@IMGGET0T1R0F;", "@FOCQAT*;",
                                                  "@IMGGET0T1R0F;", "@FOCQAT*;", "@IMGGET1T1R0F;", "@FOCPOS*;"}));
    EXPECT_EQ(Item(wxT("FOCPOS"))->m_currentValue, wxT("2400"));
    CEditFocusDlg* focus = RowOf<CEditFocusControl>(wxT("FOCPOS"))->GetDialog();
    EXPECT_EQ(focus->PositionEdit()->GetValue(), wxT("2400"));
    EXPECT_EQ(focus->DistanceEdit()->GetValue(), wxT("200"));
    EXPECT_TRUE(control->GetButton()->IsEnabled());
}

// The procedure on a thread of its own, with the test's clock; the page's
// user-interface thread keeps running.
bool RunTask(CCmdNameXmlInfo* item, SelfFocusEnvironment env) {
    // -1 means still running, 0 is failure and 1 is success. It is atomic because the task thread
    // writes it while this thread polls it.
    std::atomic<int> result{-1};
    std::thread task([&] { result = SelfFocusTask(item, env) ? 1 : 0; });
    const bool ended = widgettest::WaitUntil([&] { return result.load() >= 0; });
    // The join comes even after a timed-out wait, because the thread uses result and env by
    // reference and a joinable thread must not be destroyed.
    task.join();
    return ended && result.load() == 1;
}

TEST_F(ImagingRows, SelfFocusEndsOnSilenceAndAfterSixtySeconds) {
    CCmdNameXmlInfo* item = Item(wxT("FOCAUT"));
    SelfFocusEnvironment env = DefaultSelfFocusEnvironment();
    uint32_t now = 0;
    // Every reading of the clock moves it on by one second, so the sixty-second limit is reached
    // without real waiting.
    env.tickMs = [&] { return now += 1000; };
    int captures = 0;
    env.captureLiveImage = [&] { ++captures; };
    // Single images add 100, so one number tells both kinds apart: 61 below means 61 live images
    // and no single one.
    env.captureSingleImage = [&] { captures += 100; };

    // A device that never reports the end: polled for 60 s, then the position is read anyway.
    sim_.Engine().SetCommand(Answering("FOCQAT", "1", "0-2", {"1"}));
    sim_.Engine().SetCommand(Row("FOCPOS", "2700", "2400", "1000-4700"));
    sim_.ClearReceived();
    EXPECT_TRUE(RunTask(item, env));
    EXPECT_EQ(Count("FOCQAT*"), 61);
    EXPECT_EQ(captures, 61);  // over TCP a live image in place of every wait, no final image
    EXPECT_EQ(Count("FOCPOS*"), 1);
    EXPECT_EQ(Item(wxT("FOCPOS"))->m_currentValue, wxT("2700"));

    // A device that stops answering ends the procedure with false.
    for (int silentAfter : {0, 1}) {
        SCOPED_TRACE(silentAfter);
        // The answer 0 would end the polling successfully at once, so a false result can only come
        // from the missing reply.
        sim_.Engine().SetCommand(Answering("FOCQAT", "0", "0-2", {"0"}));
        sim_.ClearReceived();
        if (silentAfter == 1) {
            // The start is answered, the first poll is not.
            sim_.Engine().SetCommand(Answering("FOCQAT", "0", "0-2", {"0"}));
        }
        // The start command is the first message of the procedure, so dropping one reply leaves
        // exactly that command unanswered.
        sim_.DropNextReplies(silentAfter == 0 ? 1 : 0);
        if (silentAfter == 1) sim_.Engine().SilenceAfterWrite("FOCAUT", "FOCQAT", 5);
        EXPECT_FALSE(RunTask(item, env));
        sim_.DropNextReplies(0);
    }
}

// The page's own row was created while the device was online, so a second control is built by hand
// after switching to offline.
TEST_F(ImagingRows, OfflineTheSelfFocusButtonIsDisabled) {
    cfg_->SetOnline(0);
    // A self-focus row made while the device is offline.
    std::unique_ptr<CControlBase> control(CSelfFocusControl::CreateInstance());
    control->SetPage(page_);
    control->SetItem(Item(wxT("FOCAUT")));
    ASSERT_TRUE(control->Create());
    CButtonFocus* button = static_cast<CSelfFocusControl*>(control.get())->GetButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    sim_.ClearReceived();
    // Calling the handler directly bypasses the disabled button, which checks that the handler
    // itself sends nothing. The pump gives queued work a chance to show up in the list.
    button->OnClicked();
    widgettest::Pump(20);
    EXPECT_TRUE(Bodies().empty());
    cfg_->SetOnline(1);
}

// A parameter that is hidden still takes part in the result: with 0AA only AA is shown, yet 5AB is
// returned. Rows and result follow the dialog's own orders, so 1AL2AN3AM comes back as 1AL3AM2AN.
TEST_F(ImagingRows, SelfLearningOffersTheDevicesParameters) {
    struct Case {
        const wchar_t* range;
        const wchar_t* current;
        std::vector<const wchar_t*> shown;
        const wchar_t* result;
    } cases[] = {
        {L"0-1AA1-20AB", L"0AA5AB", {L"AA"}, L"0AA5AB"},
        {L"0-1AA1-20AB", L"1AA5AB", {L"AA", L"AB"}, L"1AA5AB"},
        {L"0-1AL0-2AN1-3AM", L"1AL2AN3AM", {L"AN", L"AL", L"AM"}, L"1AL3AM2AN"},
        {L"junk", L"1AA", {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.range).utf8_string());
        CSelfLearningDlg dlg(frame_);
        dlg.SetCommandObject(cfg_.get());
        dlg.SetRangeText(c.range);
        dlg.SetCurrentValue(c.current);
        // Range and current value have to be set before this call, which builds the rows from
        // them.
        dlg.Initialise();
        std::vector<const wchar_t*> shown;
        for (const SelfLearningRow& r : dlg.Model().Rows())
            if (dlg.Windows(r.Tag())->label->IsShown()) shown.push_back(r.def->tag);
        // The tags are converted to wxString so that their text is compared and not their
        // addresses.
        std::vector<wxString> a(shown.begin(), shown.end()), b(c.shown.begin(), c.shown.end());
        EXPECT_EQ(a, b);
        EXPECT_FALSE(dlg.SaveButton()->IsShown());
        dlg.OnStart();
        EXPECT_EQ(dlg.GetResultValue(), wxString(c.result));
        EXPECT_EQ(dlg.GetResultKind(), CSelfLearningDlg::kResultStart);
    }
}

// Covers the coupling of minimum AF and maximum AG, which are shown only while AE is 1. The number
// stands before its tag, so the request starts with AE 0, AF 20 and AG 100.
TEST_F(ImagingRows, SelfLearningBrightnessRowsAndCoupledExposure) {
    const wchar_t* range = L"0-1AE10-200AF10-200AG0-16AH0-16AI1-2AN";
    SelfLearningRequest request;
    request.cfg = cfg_.get();
    request.rangeText = range;
    request.currentValue = wxT("0AE20AF100AG1AH8AI2AN");
    request.initialValue = wxT("0AE10AF200AG0AH16AI1AN");
    request.offerSave = true;
    int heights[2] = {0, 0};
    wxString minimumShown;
    std::vector<int> modes;
    // The actions are registered before the dialog opens, because the modal call returns only once
    // it has closed. They collect their findings in locals that are checked afterwards.
    rowpage::WhenModal<CSelfLearningDlg>([&](CSelfLearningDlg* dlg) {
        const CSelfLearningDlg::RowWindows* mode = dlg->Windows(wxT("AN"));
        for (unsigned i = 0; i < mode->list->GetCount(); ++i)
            modes.push_back(int(reinterpret_cast<intptr_t>(mode->list->GetClientData(i))));
        // The height is taken before and after switching to manual, since the rows that appear
        // must make the dialog taller.
        heights[0] = dlg->GetSize().y;
        const CSelfLearningDlg::RowWindows* brightness = dlg->Windows(wxT("AE"));
        brightness->list->SetSelection(1);  // manual
        dlg->OnBrightnessChanged();
        heights[1] = dlg->GetSize().y;
        // A minimum typed above the maximum's position is lowered to it.
        const CSelfLearningDlg::RowWindows* minimum = dlg->Windows(wxT("AF"));
        // 150 lies within the range 10-200 but above the maximum of 100, so the coupling and not
        // the range lowers it to 100.
        minimum->edit->ChangeValue(wxT("150"));
        dlg->OnEditLeft(minimum->edit->GetId());
        minimumShown = minimum->edit->GetValue();
        // A maximum slider moved below the minimum is set back to it.
        const CSelfLearningDlg::RowWindows* maximum = dlg->Windows(wxT("AG"));
        // This depends on the step before: the minimum is now 100, so 50 is pushed back to 100.
        // Against the original minimum of 20 it would have been accepted.
        maximum->slider->SetPos(50);
        dlg->OnSliderMoved(maximum->slider->GetId(), 50);
        pagetest::SaveScreenshot(dlg, wxT("imaging_self_learning.png"));
        dlg->OnSave();
    });
    wxString value;
    int kind = -1;
    ASSERT_TRUE(RunSelfLearningDialog(frame_, request, value, kind));
    EXPECT_EQ(modes, (std::vector<int>{1, 2}));
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_EQ(minimumShown, wxT("100"));
    EXPECT_EQ(value, wxT("1AE100AF100AG1AH8AI2AN"));
    EXPECT_EQ(kind, CSelfLearningDlg::kResultSave);

    // Init applies the initial values; Cancel leaves the caller's texts.
    CSelfLearningDlg dlg(frame_);
    dlg.SetRangeText(range);
    dlg.SetCurrentValue(wxT("1AE20AF100AG1AH8AI2AN"));
    dlg.SetInitialValue(request.initialValue);
    dlg.Initialise();
    // The initial value has AE 0, so the AF row disappears although the current value had shown
    // it. Its number 10 is still part of the result.
    dlg.OnInit();
    EXPECT_FALSE(dlg.Windows(wxT("AF"))->label->IsShown());
    dlg.OnStart();
    EXPECT_EQ(dlg.GetResultValue(), wxT("0AE10AF200AG0AH16AI1AN"));
}

}  // namespace
