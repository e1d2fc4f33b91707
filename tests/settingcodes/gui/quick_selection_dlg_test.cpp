// The quick device selection window under Xvfb, on the readers of the fixture
// table tests/fixtures/quick_selection_worked.xml with the program's pictures.
#include "settingcodes/gui/BarcodeToolQuickSelectionDlg.h"
#include "settingcodes/gui/QuickToolTopView.h"

#include "QuickTableFiles.h"
#include "tests/common/PixelChecks.h"
#include "tests/common/ScreenCapture.h"
#include "WidgetTestSupport.h"
#include "common/RecordingUiServices.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/SkinButtons.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

using widgettest::Pump;
using widgettest::WaitUntil;
using Dlg = CBarcodeToolQuickSelectionDlg;

namespace {

// Keeps a picture with the test artifacts; a file that does not read back fails the test.
void SaveChecked(const wxImage& image, const wxString& name) {
    testenv::SaveArtifact(image, "settingcodes", name.ToStdString(wxConvUTF8));
}

// Fixture for the selection window itself. The helpers below work on dlg, so a test must call
// Open() before it uses them.
class QuickDialog : public ::testing::Test {
protected:
    // The window is not built here, so that a test can first install a mil tool opener or activate
    // a language table and then call Open().
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        quicktest::InstallFixtureTable();
        g_programDir.clear();
        frame = new wxFrame(nullptr, wxID_ANY, wxT("owner"));
    }
    // The dialog goes before its owner frame: a wxWidgets parent deletes its children, and the
    // unique_ptr would then delete the dialog a second time. Destroy() puts off the deletion of a
    // frame, which the pump lets happen. The opener is static and may hold references to a
    // finished test's locals, so it is emptied here.
    void TearDown() override {
        dlg.reset();
        frame->Destroy();
        Pump(20);
        CBarcodeToolQuickSelectionDlg::SetMilToolOpener({});
    }
    // A failed ASSERT here leaves just this helper, not the calling test. The pump after the
    // window is up lets pending layout and paint events run before controls are looked at.
    void Open() {
        dlg = std::make_unique<Dlg>(frame);
        dlg->Show();
        ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }));
        Pump(50);
    }

    // Finds a control by id and checks its class through the cast. A miss is recorded as a failure
    // but still returned as null, and the helpers below use the result without asking.
    template <class W = wxWindow>
    W* Get(int id) const {
        auto* w = dynamic_cast<W*>(dlg->FindWindow(id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    wxString Label(int id) const { return Get(id)->GetLabel(); }
    bool Shown(int id) const { return Get(id)->IsShown(); }
    // wxChoice::SetSelection sends no event, so the event a user's pick would cause is built by
    // hand. It goes in at the list and, as a command event, climbs to the dialog. The handlers
    // have run by the time this returns.
    void Choose(int listId, int index) {
        auto* list = Get<wxChoice>(listId);
        list->SetSelection(index);
        wxCommandEvent e(wxEVT_CHOICE, listId);
        e.SetEventObject(list);
        e.SetInt(index);
        list->GetEventHandler()->ProcessEvent(e);
    }
    // The event goes straight to the dialog's handler, so the press works whether or not the
    // button is shown or enabled.
    void Press(int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(Get(id));
        dlg->GetEventHandler()->ProcessEvent(e);
    }
    // SetValue, unlike ChangeValue, sends a text event, so the dialog reacts as it does to typing.
    void Type(int editId, const wxString& text) { Get<wxTextCtrl>(editId)->SetValue(text); }
    // Focus events do not climb to the parent as command events do, so this one is handed to the
    // edit itself.
    void Leave(int editId) {
        wxFocusEvent e(wxEVT_KILL_FOCUS, editId);
        e.SetEventObject(Get(editId));
        Get(editId)->GetEventHandler()->ProcessEvent(e);
    }
    std::vector<wxString> ModeItems() const {
        std::vector<wxString> items;
        for (const wxString& s : Get<wxChoice>(Dlg::kModeListId)->GetStrings()) items.push_back(s);
        return items;
    }
    // Whether the value label's text is drawn in the colour (over the label's background).
    ::testing::AssertionResult DrawnIn(int id, const wxColour& colour) const {
        auto* label = Get<CLabel>(id);
        const wxImage shot = widgettest::Render(label, label->GetSize());
        // The corner pixel stands for the background, which holds as long as the text does not
        // reach the label's top left corner.
        const wxColour background(shot.GetRed(0, 0), shot.GetGreen(0, 0), shot.GetBlue(0, 0));
        return testenv::InkIsColour(shot, wxRect(0, 0, shot.GetWidth(), shot.GetHeight()), background, colour);
    }
    void Screenshot(const wxString& name) {
        SaveChecked(testenv::CaptureWindow(dlg.get()), name);
    }

    // A plain pointer, because wxWidgets frames are removed through Destroy() and not by delete.
    wxFrame* frame = nullptr;
    std::unique_ptr<Dlg> dlg;
    // Not handed to the dialog: tests read from it the messages raised while they run.
    CRecordingUiServices ui;
};

const wxString kByHeight = wxT("指定安装距离"), kByField = wxT("指定视野尺寸"), kByBoth = wxT("指定安装距离和视野尺寸");

// Pins the state before any calculation: first reader, first method, default inputs, and "/" in
// the results.
TEST_F(QuickDialog, OpensWithTheFirstReaderByHeight) {
    Open();
    EXPECT_EQ(dlg->GetTitle(), wxT("快速选型"));
    EXPECT_EQ(Get<wxChoice>(Dlg::kDeviceListId)->GetCount(), 2u);
    EXPECT_EQ(Get<wxChoice>(Dlg::kDeviceListId)->GetStringSelection(), wxT("Fixed 1280"));
    EXPECT_EQ(Get<wxChoice>(Dlg::kTypeListId)->GetStringSelection(), wxT("One-dimensional"));
    EXPECT_EQ(Label(Dlg::kStep2Id), wxT("步骤2"));
    EXPECT_EQ(Label(Dlg::kHeightCaptionId), wxT("安装高度 H(mm):"));
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kMilEditId)->GetValue(), wxT("10"));
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kHeightEditId)->GetValue(), wxT("300"));
    EXPECT_EQ(ModeItems(), (std::vector<wxString>{kByHeight, kByBoth}));
    EXPECT_EQ(Get<wxChoice>(Dlg::kModeListId)->GetSelection(), 0);
    // By height: H only; no barcode edge, no count, no suggested height.
    EXPECT_TRUE(Shown(Dlg::kHeightEditId));
    EXPECT_FALSE(Shown(Dlg::kWidthEditId));
    EXPECT_FALSE(Shown(Dlg::kLengthEditId));
    EXPECT_FALSE(Shown(Dlg::kCountValueId));
    EXPECT_FALSE(Shown(Dlg::kHeightRowValueId));
    EXPECT_EQ(Label(Dlg::kUsableCaptionId), wxT("该安装高度下设备是否可用:"));
    EXPECT_EQ(Label(Dlg::kUsableValueId), wxT("/"));
    EXPECT_EQ(Label(Dlg::kNearValueId), wxT("/"));  // the template value until the first reset
    // The same range appears twice, as the tooltip of the height edit and as a text in the
    // diagram, so both are compared.
    EXPECT_EQ(Get(Dlg::kHeightEditId)->GetToolTipText(), wxT("范围[205,447]"));
    EXPECT_EQ(dlg->TopView()->Texts().rangeText, wxT("范围[205,447]"));
    // Rows sit in their slots: the far limit right under the vertical field, then the near limit.
    EXPECT_EQ(Get(Dlg::kUsableValueId)->GetRect(), dlg->ResultSlot(0));
    // Hidden rows leave no gap: with the count hidden the far limit sits in slot 3. When the
    // method by height and field shows the count, the limits move to slots 4 and 5.
    EXPECT_EQ(Get(Dlg::kVerticalValueId)->GetRect(), dlg->ResultSlot(2));
    EXPECT_EQ(Get(Dlg::kFarValueId)->GetRect(), dlg->ResultSlot(3));
    EXPECT_EQ(Get(Dlg::kNearValueId)->GetRect(), dlg->ResultSlot(4));
    EXPECT_EQ(Get(Dlg::kHeightEditId)->GetRect(), dlg->InputSlot(0));
    // No code density tool yet: its button stays hidden.
    EXPECT_FALSE(Shown(Dlg::kMilHelpId));
    Screenshot(wxT("quick_selection_open.png"));
}

// The second reader offers three mounting methods and the first one two, so the test walks from
// one to the other and back with a method chosen that the first does not have.
TEST_F(QuickDialog, MountingMethodsFollowTheReader) {
    Open();
    Choose(Dlg::kDeviceListId, 1);
    EXPECT_EQ(ModeItems(), (std::vector<wxString>{kByHeight, kByField, kByBoth}));
    EXPECT_EQ(Get<wxChoice>(Dlg::kModeListId)->GetSelection(), 0);
    EXPECT_EQ(dlg->TopView()->Texts().rangeText, wxT("范围[100,455]"));
    Choose(Dlg::kModeListId, 1);
    EXPECT_FALSE(Shown(Dlg::kHeightEditId));
    EXPECT_TRUE(Shown(Dlg::kWidthEditId));
    // With the height edit hidden the field edits move up: width takes slot 0 and depth slot 1.
    EXPECT_EQ(Get(Dlg::kWidthEditId)->GetRect(), dlg->InputSlot(0));
    EXPECT_EQ(Get(Dlg::kDepthEditId)->GetRect(), dlg->InputSlot(1));
    EXPECT_TRUE(Shown(Dlg::kHeightRowValueId));
    EXPECT_FALSE(Shown(Dlg::kFarValueId));
    EXPECT_EQ(Label(Dlg::kUsableCaptionId), wxT("单台设备是否满足:"));
    // Back to the fixed-focus reader: the method by field is gone, the last item is chosen.
    Choose(Dlg::kDeviceListId, 0);
    EXPECT_EQ(ModeItems(), (std::vector<wxString>{kByHeight, kByBoth}));
    // Compared by text, because the index cannot tell the difference: index 1 is the field method
    // in the list of three and the combined method in the list of two.
    EXPECT_EQ(Get<wxChoice>(Dlg::kModeListId)->GetStringSelection(), kByBoth);
    EXPECT_TRUE(Shown(Dlg::kHeightEditId) && Shown(Dlg::kWidthEditId) && Shown(Dlg::kDepthEditId));
    // The height edit is back in front of the field edits, so depth moves from slot 1 to slot 2.
    EXPECT_EQ(Get(Dlg::kDepthEditId)->GetRect(), dlg->InputSlot(2));
    EXPECT_TRUE(Shown(Dlg::kLengthEditId));
    EXPECT_TRUE(Shown(Dlg::kCountValueId));
    EXPECT_EQ(Get(Dlg::kFarValueId)->GetRect(), dlg->ResultSlot(4));
    EXPECT_EQ(Get(Dlg::kNearValueId)->GetRect(), dlg->ResultSlot(5));
    // After a change of reader the limits are filled in without a calculation, unlike the "/"
    // shown right after opening.
    EXPECT_EQ(Label(Dlg::kFarValueId), wxT("447"));
    Screenshot(wxT("quick_selection_by_both.png"));
}

TEST_F(QuickDialog, ModuleSizeEditRenewsTheRangeAndResetsResults) {
    Open();
    Press(Dlg::kCalculateId);
    // Asserted first: the resets to "/" below would prove nothing if the results had not been
    // filled.
    ASSERT_EQ(Label(Dlg::kUsableValueId), wxT("是"));
    ASSERT_EQ(Label(Dlg::kHorizontalValueId), wxT("218"));
    // Typing: results back to "/", the new limits at once.
    Type(Dlg::kMilEditId, wxT("20"));
    EXPECT_EQ(Label(Dlg::kUsableValueId), wxT("/"));
    EXPECT_EQ(Label(Dlg::kHorizontalValueId), wxT("/"));
    EXPECT_EQ(Label(Dlg::kVerticalValueId), wxT("/"));
    // The limits follow the module size at once: 10 gives 205 to 447, and 20 gives 9 to 791.
    EXPECT_EQ(Label(Dlg::kNearValueId), wxT("9"));
    EXPECT_EQ(Label(Dlg::kFarValueId), wxT("791"));
    EXPECT_EQ(Get(Dlg::kHeightEditId)->GetToolTipText(), wxT("范围[9,791]"));
    // Emptying and leaving the edit puts 10 back and renews the range.
    Type(Dlg::kMilEditId, wxString());
    // An empty edit alone changes nothing. The limits are still those of 20 until the edit loses
    // the focus.
    EXPECT_EQ(Label(Dlg::kFarValueId), wxT("791"));
    Leave(Dlg::kMilEditId);
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kMilEditId)->GetValue(), wxT("10"));
    EXPECT_EQ(Label(Dlg::kNearValueId), wxT("205"));
    EXPECT_EQ(Label(Dlg::kFarValueId), wxT("447"));
    EXPECT_EQ(dlg->TopView()->Texts().rangeText, wxT("范围[205,447]"));
    // Putting the default back is silent, unlike a text that is not a number, which brings a
    // message on calculation.
    EXPECT_TRUE(ui.Messages().empty());
    // Closing while the edit has the focus: its focus loss reaches nobody.
    Get(Dlg::kMilEditId)->SetFocus();
    Pump(50);
    dlg.reset();
    // Events still queued for the destroyed edit get their chance to arrive here, while a handler
    // that touches the dead dialog would still fail this test.
    Pump(50);
}

TEST_F(QuickDialog, ChangingTheMethodRecalculatesNothing) {
    Open();
    // 500 lies above the far limit of 447, so the calculation gives a red "no" and one message, a
    // state that is easy to tell from a fresh one.
    Type(Dlg::kHeightEditId, wxT("500"));
    Press(Dlg::kCalculateId);
    ASSERT_EQ(Label(Dlg::kUsableValueId), wxT("否"));
    EXPECT_TRUE(DrawnIn(Dlg::kUsableValueId, wxColour(255, 0, 0)));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, wxT("当前安装高度:500mm超出最大安装高度447mm\n设备不可用, 请更换更大分辨率设备！"));
    const wxString hf = Label(Dlg::kHorizontalValueId);
    // A copy, not a reference: the texts are compared later with what the view holds after the
    // method has changed.
    const QuickDiagramTexts diagram = dlg->TopView()->Texts();
    Type(Dlg::kHeightEditId, wxT("300"));
    // On the first reader index 1 is the method by height and field.
    Choose(Dlg::kModeListId, 1);
    EXPECT_EQ(Label(Dlg::kUsableValueId), wxT("/"));
    EXPECT_TRUE(DrawnIn(Dlg::kUsableValueId, wxColour(0, 0, 0)));
    // Just the verdict label goes back to a black "/". The field value, the diagram texts and the
    // red mark keep the results for 500, although the edit now says 300.
    EXPECT_EQ(Label(Dlg::kHorizontalValueId), hf);
    EXPECT_EQ(dlg->TopView()->Texts().horizontalText, diagram.horizontalText);
    EXPECT_EQ(dlg->TopView()->Texts().notUsable, diagram.notUsable);
    // A recalculation could have added a message, so the count staying at one is a further sign
    // that none took place.
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(QuickDialog, OneReaderCannotReachTheField) {
    Open();
    Choose(Dlg::kDeviceListId, 1);
    Choose(Dlg::kModeListId, 1);
    Type(Dlg::kWidthEditId, wxT("300"));
    Type(Dlg::kDepthEditId, wxT("400"));
    Press(Dlg::kCalculateId);
    // The row shows the greatest height the reader allows, 455, the upper end of its range. The
    // height the field needs, 1029, appears in the diagram and in the message.
    EXPECT_EQ(Label(Dlg::kHeightRowValueId), wxT("455"));
    EXPECT_EQ(Label(Dlg::kHeightRowCaptionId), wxT("单台最大安装高度(mm):"));
    EXPECT_EQ(Label(Dlg::kUsableValueId), wxT("否"));
    // The field rows are hidden for this verdict, yet the diagram still gets both field values.
    EXPECT_FALSE(Shown(Dlg::kHorizontalValueId));
    EXPECT_FALSE(Shown(Dlg::kVerticalValueId));
    const QuickDiagramTexts& t = dlg->TopView()->Texts();
    EXPECT_EQ(t.heightText, wxT("1029 > 455"));
    EXPECT_TRUE(t.notUsable);
    EXPECT_EQ(t.horizontalText, wxT("244"));
    // The numbers fit a field that grows in proportion to the height: a depth of 400 needs 1029,
    // so at 455 it is 400 x 455 / 1029 = 176.9, shown as 177. By the same proportion the width of
    // 300 would need about 559, so the depth decides.
    EXPECT_EQ(t.verticalText, wxT("177"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, wxT("单台最大安装高度(mm):455mm,当前所需高度:1029mm.\n不符合安装条件！"));
    Screenshot(wxT("quick_selection_not_usable.png"));
}

TEST_F(QuickDialog, ANonNumberKeepsTheOldValueAndSaysSo) {
    Open();
    Type(Dlg::kHeightEditId, wxT("12x"));
    EXPECT_TRUE(ui.Messages().empty());  // nothing while typing
    Press(Dlg::kCalculateId);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, wxT("请输入有效的数字！"));
    // The last valid number returns to the edit and the calculation goes on with it, so one press
    // gives both a message and results.
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kHeightEditId)->GetValue(), wxT("300"));
    EXPECT_EQ(Label(Dlg::kHorizontalValueId), wxT("218"));  // calculated at 300
    // The edits refuse letters as they are typed.
    auto* edit = Get<wxTextCtrl>(Dlg::kHeightEditId);
    ASSERT_NE(edit->GetValidator(), nullptr);
    // Both the key code and the Unicode character are filled in, since a handler may read either.
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = 'a';
    key.m_uniChar = 'a';
    key.SetEventObject(edit);
    edit->GetValidator()->ProcessEvent(key);
    // An event that was not skipped ends at the validator, so the letter would not reach the edit.
    EXPECT_FALSE(key.GetSkipped());
}

TEST_F(QuickDialog, MilToolOpensThroughItsOpener) {
    int opened = 0;
    wxWindow* parent = nullptr;
    // Installed before Open(), because without an opener the button stays hidden.
    CBarcodeToolQuickSelectionDlg::SetMilToolOpener([&](wxWindow* p) {
        ++opened;
        parent = p;
    });
    Open();
    EXPECT_TRUE(Shown(Dlg::kMilHelpId));
    EXPECT_EQ(Get(Dlg::kMilHelpId)->GetToolTipText(), wxT("计算条码密度"));
    Press(Dlg::kMilHelpId);
    EXPECT_EQ(opened, 1);
    // The opener receives the selection window as parent, not the frame that owns it.
    EXPECT_EQ(parent, dlg.get());
}

TEST_F(QuickDialog, RunsModallyFromItsOpener) {
    bool found = false;
    // Queued before the modal call, which blocks until the dialog ends. The modal loop runs this
    // function, finds the dialog among the top-level windows and closes it. IsModal() is asked
    // because EndModal() is valid for a modal dialog alone.
    wxTheApp->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<Dlg*>(w); d && d->IsModal()) {
                found = true;
                d->EndModal(wxID_CANCEL);
            }
    });
    EXPECT_EQ(RunQuickSelectionTool(frame), wxID_CANCEL);
    EXPECT_TRUE(found);
}

// Goes through each language, reader and method, and measures the captions after a calculation,
// when the result labels hold real values instead of "/".
TEST_F(QuickDialog, TextsFitInBothLanguages) {
    for (const char* lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        // The language is written to the settings before the table is loaded, and the table is
        // active before the window is opened, so that the captions come from it.
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", lang);
        CLanguageXmlInfo table;
        ASSERT_TRUE(table.Load());
        CLanguageXmlInfo::SetActive(&table);
        // With an opener installed the mil tool button is visible and is measured too.
        CBarcodeToolQuickSelectionDlg::SetMilToolOpener([](wxWindow*) {});
        Open();
        // Every method's captions in turn, on both readers.
        for (int device : {0, 1}) {
            Choose(Dlg::kDeviceListId, device);
            // The count is asked anew for each reader: two methods for the first, three for the
            // second.
            for (unsigned mode = 0; mode < Get<wxChoice>(Dlg::kModeListId)->GetCount(); ++mode) {
                Choose(Dlg::kModeListId, static_cast<int>(mode));
                Press(Dlg::kCalculateId);
                for (wxWindow* w : dlg->GetChildren()) {
                    // Hidden controls may hold longer texts that are not on view, so they are left
                    // out.
                    if (!w->IsShown() || w->GetLabel().empty()) continue;
                    if (!dynamic_cast<wxStaticText*>(w) && !dynamic_cast<CLabel*>(w) &&
                        !dynamic_cast<CSkinButtonWindow*>(w))
                        continue;
                    EXPECT_LE(w->GetTextExtent(w->GetLabel()).x, w->GetSize().x)
                        << w->GetId() << " \"" << w->GetLabel().utf8_str() << "\"";
                }
            }
        }
        if (std::string(lang) == "en") {
            EXPECT_EQ(Label(Dlg::kStep1Id), wxT("Step 1"));
            Choose(Dlg::kDeviceListId, 0);
            Choose(Dlg::kModeListId, 0);
            Type(Dlg::kHeightEditId, wxT("100"));
            // The loops above have left messages of their own. Without clearing them, the last one
            // could be an old one.
            ui.messages.clear();
            Press(Dlg::kCalculateId);
            ASSERT_FALSE(ui.Messages().empty());
            EXPECT_EQ(ui.Messages().back().text,
                      wxT("Mounting height:100mm is below the lowest mounting height 205mm\n"
                          "The reader is not usable; mount it higher!"));
            Screenshot(wxT("quick_selection_english.png"));
        }
        // The window goes first, then the active table is unset, because the table is a local that
        // ends with this pass of the loop.
        dlg.reset();
        CLanguageXmlInfo::SetActive(nullptr);
    }
}

// The diagram's layout on a view 600 pixels high, drawn from plain pictures: a
// red 150 x 100 reader and a blue 300 x 150 installation picture.
class QuickDiagram : public ::testing::Test {
protected:
    void SetUp() override {
        g_programDir.clear();
        // Saving and loading PNG needs its handler. The check keeps the handlers from being
        // registered again for the next test.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
        const wxString tool = wxString::FromUTF8(testenv::ProgramDir()) + wxT("/Images/tool/");
        wxFileName::Mkdir(tool, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxImage reader(150, 100);
        reader.SetRGB(wxRect(0, 0, 150, 100), 255, 0, 0);
        ASSERT_TRUE(reader.SaveFile(tool + wxT("red.png"), wxBITMAP_TYPE_PNG));
        wxImage background(300, 150);
        background.SetRGB(wxRect(0, 0, 300, 150), 0, 0, 255);
        // No test passes this path to the view, which finds the installation picture under this
        // name by itself.
        ASSERT_TRUE(background.SaveFile(tool + wxT("topview.png"), wxBITMAP_TYPE_PNG));
        readerPath = tool + wxT("red.png");
        // Larger than the 900 x 600 view, so that the whole view is on screen for the capture.
        frame = new wxFrame(nullptr, wxID_ANY, wxT("diagram"), wxPoint(0, 0), wxSize(1000, 700));
        // A panel between: a frame stretches its only child over the whole client area.
        auto* panel = new wxPanel(frame);
        view = new CQuickToolTopView(panel, wxID_ANY, wxPoint(0, 0), wxSize(900, 600));
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed before the frame was made.
        if (frame) frame->Destroy();
        Pump(20);
    }
    wxImage Drawn() {
        wxBitmap bitmap(900, 600, 24);
        {
            // The inner block ends the memory DC before the bitmap is converted, since a bitmap
            // should not be read while a DC still has it selected.
            wxMemoryDC dc(bitmap);
            view->Draw(dc, wxRect(0, 0, 900, 600));
        }
        return bitmap.ConvertToImage();
    }
    // Exact comparison works because the pictures are plain fills, which keep their colour when
    // scaled.
    static bool Is(const wxImage& i, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        return i.GetRed(x, y) == r && i.GetGreen(x, y) == g && i.GetBlue(x, y) == b;
    }

    wxString readerPath;
    wxFrame* frame = nullptr;
    CQuickToolTopView* view = nullptr;
};

TEST_F(QuickDiagram, ReaderAThirdHighAt28AndInstallationHalfHighBelowIt) {
    view->SetDeviceImage(readerPath);
    // Reader: h1 = 200, w1 = 300, x1 = 900 - 300 - 60 = 540, rows 28 to 227.
    // Installation: h2 = 300, w2 = 600, x2 = 150, rows 228 to 527.
    auto check = [&](const wxImage& i) {
        // x = 830 is still inside the reader, which covers columns 540 to 839.
        const int rx = 540 + 290;  // right of the caption drawn at (540, 0)
        // Each edge is checked by a pair of neighbouring pixels, one outside and one inside, so a
        // shift by a single pixel fails.
        EXPECT_FALSE(Is(i, rx, 27, 255, 0, 0));
        EXPECT_TRUE(Is(i, rx, 28, 255, 0, 0));
        EXPECT_TRUE(Is(i, rx, 227, 255, 0, 0));
        EXPECT_FALSE(Is(i, rx, 228, 255, 0, 0));
        EXPECT_TRUE(Is(i, 540, 100, 255, 0, 0));
        EXPECT_TRUE(Is(i, 539, 100, 240, 240, 240));
        EXPECT_TRUE(Is(i, 839, 100, 255, 0, 0));
        EXPECT_TRUE(Is(i, 840, 100, 240, 240, 240));
        EXPECT_TRUE(Is(i, 300, 227, 240, 240, 240));
        EXPECT_TRUE(Is(i, 300, 228, 0, 0, 255));
        EXPECT_TRUE(Is(i, 300, 527, 0, 0, 255));
        EXPECT_TRUE(Is(i, 300, 528, 240, 240, 240));
        EXPECT_TRUE(Is(i, 149, 400, 240, 240, 240));
        EXPECT_TRUE(Is(i, 150, 400, 0, 0, 255));
        EXPECT_TRUE(Is(i, 749, 400, 0, 0, 255));
        EXPECT_TRUE(Is(i, 750, 400, 240, 240, 240));
    };
    const wxImage drawn = Drawn();
    check(drawn);
    SaveChecked(drawn, wxT("quick_diagram_geometry.png"));
    // The same on the screen.
    frame->Show();
    const wxImage shot = testenv::CaptureWindow(view);
    // Asserted, because the checks read fixed coordinates that would lie outside a smaller
    // picture.
    ASSERT_EQ(shot.GetSize(), wxSize(900, 600));
    check(shot);
    SaveChecked(shot, wxT("quick_diagram_screen.png"));
}

TEST_F(QuickDiagram, TextsAtTheMarksInTheirColours) {
    view->SetDeviceImage(readerPath);
    view->SetRangeText(wxT("范围[205,447]"));
    view->SetResult(wxT("1029 > 455"), true, wxT("244"), wxT("177"));
    const wxImage drawn = Drawn();
    SaveChecked(drawn, wxT("quick_diagram_texts.png"));
    // Each text starts at its mark: (130, 112), (124, 294), (10, 226), (226, 62)
    // of the 300 x 150 picture drawn at 600 x 300 from (150, 228).
    auto hasColourNear = [&](int mx, int my, unsigned char r, unsigned char g, unsigned char b) {
        // The factor 2 is 600 / 300. Mark (226, 62) becomes (150 + 452, 228 + 124) = (602, 352).
        const int x0 = 150 + mx * 2, y0 = 228 + my * 2;
        // One pixel in the pure colour within 60 x 30 pixels is enough, since the edges of drawn
        // letters may be blended. The limits keep the search inside the picture.
        for (int y = y0; y < std::min(y0 + 30, 600); ++y)
            for (int x = x0; x < std::min(x0 + 60, 900); ++x)
                if (Is(drawn, x, y, r, g, b)) return true;
        return false;
    };
    EXPECT_TRUE(hasColourNear(130, 112, 0, 255, 0));
    EXPECT_TRUE(hasColourNear(226, 62, 255, 0, 0));
    // Same mark, other flag: the text at (226, 62) turns from red to the blue looked for below.
    view->SetResult(wxT("300"), false, wxT("244"), wxT("177"));
    const wxImage usable = Drawn();
    bool blue = false;
    // The helper above is tied to the first drawing, so the second one is searched here in the
    // same box.
    for (int y = 228 + 124; y < 228 + 124 + 30; ++y)
        for (int x = 150 + 452; x < 150 + 452 + 60; ++x) blue = blue || Is(usable, x, y, 12, 52, 132);
    EXPECT_TRUE(blue);
    // Setting a new reader empties the result texts; the range stays.
    view->SetDeviceImage(readerPath);
    EXPECT_TRUE(view->Texts().heightText.empty());
    EXPECT_TRUE(view->Texts().horizontalText.empty());
    EXPECT_EQ(view->Texts().rangeText, wxT("范围[205,447]"));
}

TEST_F(QuickDiagram, AMissingReaderPictureLeavesTheFillOnly) {
    // Without the reader picture even the installation picture and the range text are left out,
    // although both are available.
    view->SetDeviceImage(readerPath + wxT(".missing"));
    view->SetRangeText(wxT("范围[205,447]"));
    const wxImage drawn = Drawn();
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 900; x += 7) ASSERT_TRUE(Is(drawn, x, y, 240, 240, 240)) << x << "," << y;
}

}  // namespace
