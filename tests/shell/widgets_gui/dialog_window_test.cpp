// A dialog built from the widgets, opened under the X server: it shows every
// widget, Esc does not end it, F1 without a help document tells the user, and
// clicks and wheel steps reach the bound setting items through their setters.
#include "RecordingLink.h"
#include "WidgetTestSupport.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/CnLimitEditName.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/FocusEditCtrl.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HistoryCombo.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/ReSizeControlPos.h"
#include "shell/widgets/ResumeWatch.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/XStatic.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "tests/common/PixelChecks.h"
#include "tests/common/RecordingUiServices.h"
#include "tests/common/TestEnvironment.h"

#include <wx/choice.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using widgettest::WaitUntil;

class CWidgetTestDlg : public CHalvorBaseDlg {
public:
    CWidgetTestDlg()
        : CHalvorBaseDlg(nullptr, wxID_ANY, wxT("Widgets"), wxPoint(20, 20), wxSize(780, 640)),
          checkItem("ILLUMI", wxT("照明"), "0"),
          sliderItem("EXPOSE", wxT("曝光"), "20"),
          comboItem("DECMOD", wxT("解码模式"), "0"),
          hexItem("SCNTCT", wxT("扫描内容"), "") {
        ok = new COKButton(this, wxID_OK, wxT("确定"), wxPoint(20, 580), wxSize(100, 32));
        cancel = new CCancelButton(this, wxID_CANCEL, wxT("取消"), wxPoint(130, 580), wxSize(100, 32));
        menuButton = new CPngMenuButton(this, 3001, wxT("更多"), wxPoint(240, 580), wxSize(120, 32));
        menuButton->SetDropDown(true, 20001);
        check = new CCheckButton(this, 3002, wxPoint(20, 20), wxSize(60, 30));
        check->BindItem(&checkItem);
        slider = new CBitmapSlider(this, 3003, wxPoint(100, 20), wxSize(260, 40));
        slider->SetRange(0, 100);
        slider->SetPos(20);
        slider->BindItem(&sliderItem);
        range = new CRangeEdit(this, 3004, wxPoint(380, 20), wxSize(100, 30));
        range->SetRange(0, 100);
        range->ShowNumber(20);
        range->Model().stored = 20;
        range->LinkSlider(slider);
        slider->SetBuddy(range);
        vertical = new CBitmapSliderVertical(this, 3005, wxPoint(720, 20), wxSize(34, 140));
        vertical->SetRange(0, 10);
        vertical->SetPos(3);
        combo = new CMyComboBox(this, 3006, wxPoint(20, 80), wxSize(160, -1));
        combo->AppendEntry(wxT("标准"), 0);
        combo->AppendEntry(wxT("快速"), 1);
        combo->AppendEntry(wxT("精细"), 2);
        combo->SetSelection(0);
        combo->BindItem(&comboItem);
        plainChoice = new wxChoice(this, 3007, wxPoint(200, 80), wxSize(160, -1));
        for (const wxChar* s : {wxT("a"), wxT("b"), wxT("c"), wxT("d")}) plainChoice->Append(s);
        plainChoice->SetSelection(1);
        hex = new CHexEdit(this, 3008, wxPoint(380, 80), wxSize(160, 30));
        hex->SetCompareValues(wxT("00"), wxT("FF"));
        hex->BindItem(&hexItem);
        focusEdit = new CFocusEditCtrl(this, 3009, wxPoint(560, 80), wxSize(140, 30));
        label = new CLabel(this, 3010, wxT("曝光时间"), wxPoint(20, 130), wxSize(120, 30));
        label->SetMarker(true);
        progress = new CProgressST(this, 3011, wxPoint(160, 135), wxSize(200, 18));
        progress->SetPos(60);
        history = new CHistoryCombo(this, 3012, wxPoint(380, 130), wxSize(200, -1));
        history->AddString(wxT("@QRYPDN"));
        list = new CListCtrlEx(this, 3013, wxPoint(20, 180), wxSize(340, 150));
        list->InsertColumn(0, wxT("设备"), 120);
        list->InsertColumn(1, wxT("进度"), 200);
        list->InsertItem(0, wxT("QX-2000"));
        list->SetItemText(0, 1, wxT("45%"));
        list->SetItemData(0, 45);
        list->InsertItem(1, wxT("QX-3000"));
        list->SetItemText(1, 1, wxT("100%"));
        list->SetItemData(1, 100);
        chart = new CXStatic(this, 3014, wxPoint(380, 180), wxSize(380, 260));
        chart->AddPoint(9500, 800);
        chart->AddPoint(9800, 1200);
        chart->AddPoint(9700, 900);
        Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) { messages.push_back(e.GetMessage()); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            buttons.push_back(e.GetId());
            if (IsModal() && e.GetId() == wxID_OK) EndModal(wxID_OK);
        });
    }
    // The widgets go before the items they are bound to.
    ~CWidgetTestDlg() override { DestroyChildren(); }
    void RecalcLayout() override { ++layouts; }

    CRecordingLink checkItem, sliderItem, comboItem, hexItem;
    COKButton* ok;
    CCancelButton* cancel;
    CPngMenuButton* menuButton;
    CCheckButton* check;
    CBitmapSlider* slider;
    CRangeEdit* range;
    CBitmapSliderVertical* vertical;
    CMyComboBox* combo;
    wxChoice* plainChoice;
    CHexEdit* hex;
    CFocusEditCtrl* focusEdit;
    CLabel* label;
    CProgressST* progress;
    CHistoryCombo* history;
    CListCtrlEx* list;
    CXStatic* chart;
    std::vector<int> messages, buttons;
    int layouts = 0;
};

struct DialogWindow : testing::Test {
    CRecordingUiServices ui;
    CWidgetTestDlg* dlg = nullptr;
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        dlg = new CWidgetTestDlg;
    }
    void TearDown() override {
        if (dlg) dlg->Destroy();
        widgettest::Pump(20);
    }
    void ShowAndSettle() {
        dlg->Show();
        dlg->Raise();
        ASSERT_TRUE(WaitUntil([this] { return dlg->IsShownOnScreen() && dlg->GetScreenRect().width > 100; }));
        widgettest::Pump(150);
    }
    // A click as the window receives it: events rather than the X server's pointer,
    // so no pointer position or input focus of the display takes part.
    void Click(wxWindow* w, const wxPoint& at) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.SetPosition(at);
            e.m_leftDown = type == wxEVT_LEFT_DOWN;
            e.SetEventObject(w);
            w->ProcessWindowEvent(e);
        }
        widgettest::Pump(20);
    }
};

TEST_F(DialogWindow, OpensAndShowsEveryWidget) {
    ShowAndSettle();
    for (wxWindow* child : dlg->GetChildren()) EXPECT_TRUE(child->IsShownOnScreen());
    // The screen as it shows the dialog, kept as a test artifact.
    wxImage shot = widgettest::Capture(dlg);
    ASSERT_TRUE(shot.IsOk());
    widgettest::Save(shot, wxT("dialog_all_widgets.png"));
    EXPECT_GT(dlg->layouts, 0);  // resizing runs the layout operation
}

TEST_F(DialogWindow, ASizerDialogGrowsToItsTextsAndKeepsALargerSize) {
    // Fitted to a small font and shown, then given the large one: the texts need
    // more room, measured by the toolkit once it has taken the font in.
    auto* grown = new CHalvorBaseDlg(dlg, wxID_ANY, wxT("grow"));
    wxFont small = grown->GetFont();
    small.SetPointSize(5);
    grown->SetFont(small);
    auto* label = new wxStaticText(grown, wxID_ANY, wxT("A label long enough to need its room"));
    label->SetFont(small);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, 0, wxALL, 8);
    grown->SetSizerAndFit(sizer);
    grown->Show();
    ASSERT_TRUE(WaitUntil([&] { return grown->IsShownOnScreen(); }));
    widgettest::Pump(100);
    const wxSize fitted = grown->GetClientSize();
    grown->ApplyLargeFont();
    ASSERT_TRUE(WaitUntil([&] { return grown->GetClientSize().x > fitted.x && label->GetSize().x >= label->GetBestSize().x; }))
        << grown->GetClientSize().x << " wide, the label " << label->GetSize().x << " of " << label->GetBestSize().x;
    const wxSize need = sizer->ComputeFittingClientSize(grown);
    EXPECT_GE(grown->GetClientSize().x, need.x);
    EXPECT_GE(grown->GetClientSize().y, need.y);
    // A size larger than the content needs is never taken back.
    const wxSize larger(need.x + 200, need.y + 100);
    grown->SetClientSize(larger);
    ASSERT_TRUE(WaitUntil([&] { return grown->GetClientSize() == larger; }));
    grown->ApplyLargeFont();
    widgettest::Pump(150);
    EXPECT_EQ(grown->GetClientSize(), larger);
    grown->Destroy();
}

TEST_F(DialogWindow, EscapeNeverEndsTheDialog) {
    // Modal, with a bounded life: a timer ends it with OK if nothing else does.
    int escapes = 0;
    dlg->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) ++escapes;
        e.Skip();
    });
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dlg->IsModal()) dlg->EndModal(wxID_OK);
    });
    dlg->CallAfter([&] {
        widgettest::WaitUntil([&] { return dlg->IsShownOnScreen(); });
        widgettest::Pump(100);
        dlg->ok->SetFocus();
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(dlg);
        dlg->ProcessWindowEvent(key);
        widgettest::Pump(100);
        end.StartOnce(200);
    });
    int result = dlg->ShowModal();
    EXPECT_EQ(result, wxID_OK);  // ended by the timer, not by Esc (which would give wxID_CANCEL)
    EXPECT_GE(escapes, 1);
    EXPECT_TRUE(std::find(dlg->buttons.begin(), dlg->buttons.end(), wxID_CANCEL) == dlg->buttons.end());
}

TEST_F(DialogWindow, EscapeLeavesFullScreenMode) {
    g_fullScreen = 1;
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    dlg->ProcessWindowEvent(key);
    EXPECT_EQ(g_fullScreen.load(), 0);
}

TEST_F(DialogWindow, F1WithoutAHelpDocumentTellsTheUser) {
    std::vector<wxString> opened;
    CHalvorBase::SetDocumentOpener([&](const wxString& path) {
        opened.push_back(path);
        return false;
    });
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_F1;
    dlg->ProcessWindowEvent(key);
    CHalvorBase::SetDocumentOpener([](const wxString&) { return true; });
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, wxString::FromUTF8("打开帮助文件失败!"));
    EXPECT_TRUE(dlg->OpenHelpFile());
}

// An environment variable set for one test and put back afterwards.
class EnvOverride {
public:
    EnvOverride(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~EnvOverride() {
        if (m_had) setenv(m_name, m_old.c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(DialogWindow, F1HandsTheShippedGuideOfTheLanguageToTheDesktopOpener) {
    namespace fs = std::filesystem;
    // The program folder as the build makes it, with the guides; the desktop's
    // opener is the recording stand-in of tests/sim/opener.
    fs::copy(testenv::BuildProgramDir() + "/Doc", testenv::ProgramDir() + "/Doc", fs::copy_options::recursive);
    const std::string record = testenv::MakeTempDir("opened") + "/opened.txt";
    const char* path = std::getenv("PATH");
    EnvOverride searchPath("PATH", testenv::SourceDir() + "/tests/sim/opener:" + (path ? path : "/usr/bin:/bin"));
    EnvOverride opened("VENDRIX_TEST_OPENED", record);
    CHalvorBase::SetDocumentOpener({});
    struct Case { const char* lang; const char* guide; } cases[] = {{"cn", "Doc/help_cn.pdf"}, {"en", "Doc/help_en.pdf"}};
    size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        platform::WriteProfileString(std::string(ToolSettingsPath().utf8_str()), "cfg", "lang", c.lang);
        CLanguageXmlInfo table;
        ASSERT_TRUE(table.Load());
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F1;
        dlg->ProcessWindowEvent(key);
        ++requests;
        ASSERT_TRUE(WaitUntil([&] { return Lines(record).size() == requests; }));
        const std::string asked = Lines(record).back();
        EXPECT_EQ(asked, (ProgramFolder() + wxString::FromUTF8(c.guide)).utf8_string());
        EXPECT_TRUE(fs::is_regular_file(asked)) << asked;
    }
    CHalvorBase::SetDocumentOpener([](const wxString&) { return true; });
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DialogWindow, ClicksReachTheBoundItems) {
    ShowAndSettle();
    // The check button: on, written through the setter with its text, events run.
    Click(dlg->check, wxPoint(20, 15));
    ASSERT_TRUE(WaitUntil([&] { return !dlg->checkItem.values.empty(); }));
    EXPECT_EQ(dlg->checkItem.values.back(), wxString("1"));
    EXPECT_EQ(dlg->checkItem.displays.back(), wxString("On"));
    EXPECT_EQ(dlg->checkItem.eventsApplied, 1);
    ASSERT_TRUE(WaitUntil([&] {
        return std::count(dlg->messages.begin(), dlg->messages.end(), WM_CHECK_BUTTON_CLICK) == 1;
    }));
    // An item that already holds the new state's value is not set again.
    dlg->checkItem.current = "0";
    size_t before = dlg->checkItem.values.size();
    Click(dlg->check, wxPoint(20, 15));
    ASSERT_TRUE(WaitUntil([&] {
        return std::count(dlg->messages.begin(), dlg->messages.end(), WM_CHECK_BUTTON_CLICK) == 2;
    }));
    EXPECT_EQ(dlg->checkItem.values.size(), before);

    // The slider's track: the position goes to the item and the buddy edit.
    int trackWidth = 260 - 2 * 14;
    Click(dlg->slider, wxPoint(14 + trackWidth * 3 / 4, 7));
    ASSERT_TRUE(WaitUntil([&] { return !dlg->sliderItem.values.empty(); }));
    EXPECT_EQ(dlg->sliderItem.values.back(), wxString("75"));
    EXPECT_EQ(dlg->range->GetValue(), wxString("75"));
    EXPECT_TRUE(WaitUntil([&] {
        return std::count(dlg->messages.begin(), dlg->messages.end(), WM_SLIDER_POS_CHANGED) >= 1;
    }));

    // The right step button adds one.
    Click(dlg->slider, wxPoint(260 - 5, 7));
    ASSERT_TRUE(WaitUntil([&] { return dlg->sliderItem.values.back() == wxString("76"); }));

    // The drop-down area of the menu button posts its message instead of a click.
    wxRect area = dlg->menuButton->GetDropDownArea();
    ASSERT_FALSE(area.IsEmpty());
    Click(dlg->menuButton, wxPoint(area.x + area.width / 2, 16));
    ASSERT_TRUE(WaitUntil([&] { return std::count(dlg->messages.begin(), dlg->messages.end(), 20001) == 1; }));
    EXPECT_TRUE(std::find(dlg->buttons.begin(), dlg->buttons.end(), 3001) == dlg->buttons.end());
    Click(dlg->menuButton, wxPoint(20, 16));
    EXPECT_TRUE(WaitUntil([&] { return std::find(dlg->buttons.begin(), dlg->buttons.end(), 3001) != dlg->buttons.end(); }));
}

TEST_F(DialogWindow, WheelStepsReachTheSliderItemOnce) {
    ShowAndSettle();
    dlg->slider->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return dlg->slider->HasFocus(); }));
    for (int i = 0; i < 3; ++i) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(dlg->slider);
        dlg->slider->ProcessWindowEvent(wheel);
    }
    // Three steps (10 each over a range of 100) within 200 ms make one report.
    ASSERT_TRUE(WaitUntil([&] { return !dlg->sliderItem.values.empty(); }));
    widgettest::Pump(300);
    ASSERT_EQ(dlg->sliderItem.values.size(), 1u);
    EXPECT_EQ(dlg->sliderItem.values[0], wxString("50"));
    EXPECT_EQ(dlg->range->GetValue(), wxString("50"));
}

TEST_F(DialogWindow, TheWheelNeverChangesTheComboBox) {
    ShowAndSettle();
    // The wheel is consumed by the combo box itself, so the toolkit's own handling
    // (which would step the selection) never sees it.
    for (int rotation : {-120, -120, 120}) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(dlg->combo);
        EXPECT_TRUE(dlg->combo->ProcessWindowEvent(wheel));
    }
    widgettest::Pump(50);
    EXPECT_EQ(dlg->combo->GetSelection(), 0);
    EXPECT_TRUE(dlg->comboItem.values.empty());
}

TEST_F(DialogWindow, ComboSelectionWritesTheEntryValue) {
    dlg->combo->SetSelection(2);
    dlg->combo->OnSelectionChanged();
    ASSERT_EQ(dlg->comboItem.values.size(), 1u);
    EXPECT_EQ(dlg->comboItem.values[0], wxString("2"));
    EXPECT_EQ(dlg->comboItem.displays[0], wxString::FromUTF8("精细"));
    // The crop mode of the bastel models runs on the device instead.
    dlg->comboItem.command = "CADENA";
    dlg->comboItem.deviceType = "Bastel180";
    dlg->combo->SetSelection(1);
    dlg->combo->OnSelectionChanged();
    EXPECT_EQ(dlg->comboItem.values.size(), 1u);
    EXPECT_EQ(dlg->comboItem.tasks, (std::vector<std::string>{"CADENA 1", "track"}));
    EXPECT_EQ(dlg->comboItem.eventsApplied, 1);
    // A failed task still records the change as an ordinary value.
    dlg->comboItem.cropSucceeds = false;
    dlg->combo->SetSelection(0);
    dlg->combo->OnSelectionChanged();
    EXPECT_EQ(dlg->comboItem.values.back(), wxString("0"));
}

TEST_F(DialogWindow, RangeEditTypingAndTheLinkedSlider) {
    dlg->range->SetRange(0, 65535);
    dlg->slider->SetRange(0, 65535);
    dlg->range->ShowNumber(7000);
    dlg->range->Model().stored = 7000;
    dlg->range->SetInsertionPointEnd();
    dlg->range->TypeChar('9');
    EXPECT_EQ(dlg->range->GetValue(), wxString("65535"));
    dlg->range->CommitNow();
    EXPECT_EQ(dlg->slider->GetPos(), 65535);
    dlg->range->ChangeValue(wxT("007"));
    dlg->range->SetValue(wxT("007"));  // a text update with leading zeros
    EXPECT_EQ(dlg->range->GetValue(), wxString("7"));
}

TEST_F(DialogWindow, HexEditTypingPasteAndHeaderRule) {
    dlg->hex->TypeChar('A');
    dlg->hex->TypeChar('B');
    EXPECT_EQ(dlg->hex->GetValue(), wxString("4142"));
    dlg->hex->SetSelection(-1, -1);
    EXPECT_TRUE(dlg->hex->PasteText(wxT("0x1A")));
    EXPECT_EQ(dlg->hex->GetValue(), wxString("0x1A"));
    dlg->hex->ChangeValue(wxString());
    EXPECT_TRUE(dlg->hex->PasteText(wxT("12 34")));
    EXPECT_EQ(dlg->hex->GetValue(), wxString("1234"));
    EXPECT_FALSE(dlg->hex->PasteText(wxT("12GG")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, wxString::FromUTF8("粘贴内容不全为十六进制"));
    // A scan-content value may not begin with 3F.
    dlg->hex->ChangeValue(wxT("3F01"));
    dlg->hex->Commit();
    EXPECT_EQ(dlg->hex->GetValue(), wxString());
    EXPECT_EQ(dlg->hexItem.values.back(), wxString());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, wxString::FromUTF8("扫描内容 开头不能包含 3F"));
    dlg->hex->ChangeValue(wxT("7"));
    dlg->hex->Commit();
    EXPECT_EQ(dlg->hexItem.values.back(), wxString("07"));
}

TEST_F(DialogWindow, AutoLayoutOffLeavesTheLayoutAlone) {
    ShowAndSettle();
    int before = dlg->layouts;
    dlg->SetSize(wxSize(800, 660));
    ASSERT_TRUE(WaitUntil([&] { return dlg->layouts > before; }));
    dlg->SetAutoRelayout(false);
    before = dlg->layouts;
    dlg->SetSize(wxSize(820, 680));
    widgettest::Pump(200);
    EXPECT_EQ(dlg->layouts, before);
}

TEST_F(DialogWindow, RefusedBuddyCheckEndsTheDragAtOnce) {
    ShowAndSettle();
    // The buddy edit is bound to an item whose LinkMax partner holds 50.
    CRecordingLink partner("MAXVAL", wxT("上限"), "50");
    CRecordingLink edited("MINVAL", wxT("下限"), "50");
    edited.linkMax = "MAXVAL";
    edited.page["MAXVAL"] = &partner;
    dlg->range->BindItem(&edited);
    dlg->range->Model().stored = 50;
    dlg->range->ShowNumber(50);
    dlg->slider->SetPos(50);
    dlg->sliderItem.current = "50";
    // A press on the right step button: 51 is refused, the drag and the repeat end.
    dlg->slider->PointerDown(wxPoint(260 - 5, 7));
    EXPECT_FALSE(dlg->slider->IsDragging());
    EXPECT_FALSE(dlg->slider->IsRepeating());
    EXPECT_TRUE(dlg->sliderItem.values.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, wxString::FromUTF8("上限 必须大于 下限"));
    dlg->slider->PointerUp(wxPoint(260 - 5, 7));
    dlg->range->BindItem(nullptr);
}

TEST_F(DialogWindow, UnboundSliderNeverRepeats) {
    ShowAndSettle();
    auto* loose = new CBitmapSlider(dlg, wxID_ANY, wxPoint(100, 60), wxSize(200, 36));
    loose->SetRange(0, 10);
    loose->SetPos(5);
    loose->PointerDown(wxPoint(200 - 3, 5));
    EXPECT_EQ(loose->GetPos(), 6);
    EXPECT_FALSE(loose->IsRepeating());  // its report returns false
    loose->PointerUp(wxPoint(200 - 3, 5));
    loose->Key(WXK_END);
    EXPECT_EQ(loose->GetPos(), 10);
    loose->Key(WXK_HOME);
    EXPECT_EQ(loose->GetPos(), 0);
}

TEST_F(DialogWindow, VerticalSliderReportsAtMostEvery151ms) {
    ShowAndSettle();
    uint32_t now = 1000;
    dlg->vertical->SetClock([&] { return now; });
    auto reports = [&] { return std::count(dlg->messages.begin(), dlg->messages.end(), WM_SLIDER_POS_CHANGED); };
    dlg->messages.clear();
    int h = dlg->vertical->GetClientSize().y;
    dlg->vertical->PointerDown(wxPoint(10, h - 30));
    widgettest::Pump(20);
    long afterDown = reports();
    for (int i = 0; i < 5; ++i) {  // moves 50 ms apart: 0, 50, 100, 150, 200 ms
        dlg->vertical->PointerMove(wxPoint(10, h - 40 - i * 10));
        now += 50;
    }
    dlg->vertical->PointerUp(wxPoint(10, h - 100));
    widgettest::Pump(20);
    // The first move reports, the next within 151 ms do not, the one at 200 ms does,
    // and the release always reports.
    EXPECT_EQ(reports() - afterDown, 3);
    dlg->vertical->SetClock(nullptr);
}

TEST_F(DialogWindow, FocusEditTurnsYellowAndWritesItsBytes) {
    ShowAndSettle();
    CRecordingLink item("SCNPRE", wxT("前缀"), "");
    dlg->focusEdit->BindItem(&item);
    dlg->focusEdit->SetHexBytes(true);
    dlg->focusEdit->SetForbiddenChars(wxT(";"));
    dlg->focusEdit->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return dlg->focusEdit->ShowsFocusLook(); }));
    EXPECT_EQ(dlg->focusEdit->GetBackgroundColour(), wxColour(255, 255, 0));
    ASSERT_FALSE(item.hotEvents.empty());
    EXPECT_EQ(item.hotEvents.front(), "set");
    dlg->focusEdit->InsertFiltered(wxT("A;|"));  // a paste: the forbidden ';' is dropped
    EXPECT_EQ(dlg->focusEdit->GetValue(), wxString("A|"));
    EXPECT_FALSE(dlg->focusEdit->PassesTyped(';'));
    dlg->ok->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return !item.values.empty(); }));
    EXPECT_EQ(item.values.back(), wxString("41|"));  // the text's bytes in hex, '|' kept
    EXPECT_FALSE(dlg->focusEdit->ShowsFocusLook());
    dlg->focusEdit->BindItem(nullptr);
}

TEST_F(DialogWindow, NameEditorKeepsItsByteLimitAndEndsOnEscape) {
    ShowAndSettle();
    auto* name = new CCnLimitEditName(dlg, wxID_ANY, wxString(wxT('a'), 31), wxPoint(560, 130), wxSize(160, 28));
    name->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return name->HasFocus(); }));
    name->SetInsertionPointEnd();
    EXPECT_FALSE(name->TypeChar(wxString::FromUTF8("中")[0]));  // two more bytes would make 33
    EXPECT_EQ(name->GetValue(), wxString(wxT('a'), 31));
    EXPECT_TRUE(name->TypeChar('b'));
    EXPECT_EQ(name->GetValue().length(), 32u);
    // Esc in the dialog restores the text and ends the edit; the dialog stays.
    name->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return name->HasFocus(); }));
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    dlg->ProcessWindowEvent(key);
    EXPECT_EQ(name->GetEndKey(), WXK_ESCAPE);
    EXPECT_EQ(name->GetValue(), wxString(wxT('a'), 31));
    EXPECT_TRUE(dlg->IsShown());
}

TEST_F(DialogWindow, HistoryKeepsEntriesAndRestoresThem) {
    dlg->history->AddString(wxT(" @QRYPSN "));
    dlg->history->AddString(wxT("@QRYPDN"));
    ASSERT_EQ(dlg->history->History().size(), 2u);
    EXPECT_EQ(dlg->history->History()[0], wxString("@QRYPDN"));
    wxMemoryOutputStream out;
    dlg->history->Store(out);
    auto* other = new CHistoryCombo(dlg, wxID_ANY);
    wxMemoryInputStream in(out);
    ASSERT_TRUE(other->Load(in));
    EXPECT_EQ(other->History().size(), 2u);
    EXPECT_EQ(other->GetValue(), wxString("@QRYPDN"));
    other->SetHexOnly(true);
    other->NotePaste(wxT("12 GH"));
    EXPECT_EQ(other->FilterChar(22), wxChar(0));  // the refused paste's Ctrl+V is swallowed
    other->NotePaste(wxT("12 AB"));
    EXPECT_EQ(other->FilterChar(22), wxChar(22));
}

TEST_F(DialogWindow, PopupMenuChoosesAnItem) {
    ShowAndSettle();
    CMenuEx::RegisterMenuResource(131, [] {
        auto* top = new wxMenu;
        auto* tools = new wxMenu;
        tools->Append(3201, wxT("批量设置"));
        tools->AppendSeparator();
        auto* more = new wxMenu;
        more->Append(3203, wxT("设置码"));
        tools->AppendSubMenu(more, wxT("更多"));
        top->AppendSubMenu(tools, wxT("工具"));
        return top;
    });
    CMenuEx menu(dlg);
    EXPECT_FALSE(menu.LoadMenu(999));
    ASSERT_TRUE(menu.LoadMenu(131));
    std::vector<int> chosen;
    dlg->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { chosen.push_back(e.GetId()); });
    CMenuExPopup* popup = menu.SubMenu(0)->TrackPopupMenu(dlg->ClientToScreen(wxPoint(200, 200)));
    ASSERT_TRUE(WaitUntil([&] { return MenuExPopupWindow(popup)->IsShownOnScreen(); }));
    // The pointer handlers' path: over the sub-menu item it opens, over its item that
    // lights up, and a click there chooses it.
    wxRect moreRect = MenuExPopupItemRect(popup, 2);
    MenuExPopupHover(popup, moreRect.GetPosition() + wxPoint(10, moreRect.height / 2));
    wxWindow* childWindow = MenuExPopupChildWindow(popup);
    ASSERT_NE(childWindow, nullptr);
    wxPoint inChild = MenuExPopupChildItemRect(popup, 0).GetPosition() + wxPoint(10, 10);
    MenuExPopupHover(popup, inChild);
    // Both levels paint the hovered items with the highlight fill RGB(244, 254, 255).
    wxImage rootLook = MenuExPopupSnapshot(popup, false);
    wxImage childLook = MenuExPopupSnapshot(popup, true);
    widgettest::Save(rootLook, wxT("menu_popup.png"));
    widgettest::Save(childLook, wxT("menu_popup_submenu.png"));
    wxPoint moreInRoot = moreRect.GetPosition() - MenuExPopupWindow(popup)->GetScreenPosition() + wxPoint(2, 2);
    auto lit = [](const wxImage& shot, const wxPoint& p) {
        return shot.GetRed(p.x, p.y) == 244 && shot.GetGreen(p.x, p.y) == 254 && shot.GetBlue(p.x, p.y) == 255;
    };
    EXPECT_TRUE(lit(rootLook, moreInRoot));
    EXPECT_TRUE(lit(childLook, wxPoint(2, 2)));
    EXPECT_FALSE(lit(rootLook, wxPoint(2, 2)));
    // And the screen shows them (kept as a test artifact).
    widgettest::Pump(300);
    widgettest::Save(widgettest::CaptureRect(wxRect(MenuExPopupWindow(popup)->GetScreenPosition(), wxSize(240, 100))),
                     wxT("menu_popup_screen.png"));
    MenuExPopupClick(popup, inChild);
    ASSERT_TRUE(WaitUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen[0], 3203);
}

// A pop-up built directly from a flat menu and converted as a whole (each of its
// items carrying the top-level flag) is measured as a pop-up: every item is as
// wide as its text in the menu font plus the margins, in either language.
TEST_F(DialogWindow, PopupBuiltDirectlyMeasuresItsItemsByTheirText) {
    ShowAndSettle();
    const std::vector<wxString> texts = {wxString(L"删除选定区域"), wxString(L"图像条码显示信息"), wxString(L"取消全屏"),
                                         wxT("Show code labels on the image"), wxT("Focus on a point"), wxT("Exit full screen")};
    auto* flat = new wxMenu;
    for (size_t i = 0; i < texts.size(); ++i) flat->Append(int(3300 + i), texts[i]);
    CMenuEx menu(dlg);
    menu.Attach(flat);
    menu.MakeOwnerDraw(true);
    CMenuExPopup* popup = menu.TrackPopupMenu(dlg->ClientToScreen(wxPoint(40, 40)));
    ASSERT_TRUE(WaitUntil([&] { return MenuExPopupWindow(popup)->IsShownOnScreen(); }));
    wxClientDC dc(MenuExPopupWindow(popup));
    dc.SetFont(skin::MenuFont());
    for (size_t i = 0; i < texts.size(); ++i) {
        const wxRect item = MenuExPopupItemRect(popup, i);
        EXPECT_GE(item.width, dc.GetTextExtent(texts[i]).x + 2 * 14) << texts[i];
        EXPECT_GE(item.height, dc.GetTextExtent(texts[i]).y) << texts[i];
    }
    // Painted as pop-up items: left-aligned text on the sub-menu face, not the bar's.
    const wxImage look = MenuExPopupSnapshot(popup, false);
    widgettest::Save(look, wxT("menu_popup_flat.png"));
    const wxRect first = MenuExPopupItemRect(popup, 0);
    EXPECT_TRUE(testenv::InkIsColour(look, wxRect(0, 0, first.width, first.height), wxColour(240, 240, 240), *wxBLACK));
    MenuExPopupClick(popup, first.GetPosition() + wxPoint(4, 4));
}

TEST_F(DialogWindow, ResumeWatchStaysQuietWithoutASystemBus) {
    // Dialogs start the watch; whether or not a system bus exists nothing fails,
    // and a fed resume raises the flag once for all open dialogs.
    auto* second = new CWidgetTestDlg;
    uint32_t now = 100000;
    CResumeWatch::Instance().ResetGate();
    CResumeWatch::Instance().SetClock([&] { return now; });
    g_reconnectFlag = 0;
    CResumeWatch::Instance().OnPrepareForSleep(false);
    EXPECT_EQ(g_reconnectFlag.load(), 1u);
    g_reconnectFlag = 0;
    now += 3000;
    CResumeWatch::Instance().OnPrepareForSleep(false);
    EXPECT_EQ(g_reconnectFlag.load(), 0u);
    CResumeWatch::Instance().SetClock(nullptr);
    second->Destroy();
}

TEST_F(DialogWindow, ProportionalRelayoutGrowsChildren) {
    auto* area = new wxPanel(dlg, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
    auto* child = new wxStaticText(area, wxID_ANY, wxT("x"), wxPoint(10, 20), wxSize(40, 10));
    CReSizeControlPos relayout;
    relayout.Attach(area);
    area->SetSize(400, 100);
    relayout.Resize();
    EXPECT_EQ(child->GetPosition(), wxPoint(20, 20));
    EXPECT_EQ(child->GetSize(), wxSize(80, 10));
    area->SetSize(100, 50);
    relayout.Resize();
    EXPECT_EQ(child->GetPosition(), wxPoint(20, 20));  // shrinking moves nothing
}

}  // namespace
