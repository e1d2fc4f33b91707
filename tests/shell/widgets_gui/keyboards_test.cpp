// The on-screen keyboards and the hex-input dialog under the X server: clicked
// keys reach the parent as messages, the pressed key and the selected tab take
// their colours, the keypad reads the delivered files, and the dialog appends
// keys within its maximum and returns a text inside its byte range.
#include "WidgetTestSupport.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HexInputDlg.h"
#include "shell/widgets/KeyBoardCtrls.h"
#include "shell/widgets/PrivateMessages.h"
#include "tests/common/TestEnvironment.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace {

using widgettest::WaitUntil;

// A frame whose panel records the keyboards' messages.
class KeyboardFrame : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("Keyboards"), wxPoint(10, 10), wxSize(900, 420));
        panel_ = new wxPanel(frame_);
        panel_->Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
            messages_.push_back(e.GetMessage());
            params_.push_back(e.GetLParam());
        });
        frame_->Show();
        ASSERT_TRUE(WaitUntil([&] { return frame_->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame_->Destroy();
        widgettest::Pump(20);
    }
    wxColour PixelAt(wxWindow* w, const wxPoint& at) {
        widgettest::Pump(30);
        const wxImage shot = widgettest::Capture(w);
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::vector<int> messages_;
    std::vector<intptr_t> params_;
};

TEST_F(KeyboardFrame, CharacterKeysOnBothPages) {
    auto* keys = new CAsciiKeyBoardCtrl(panel_, 1086, wxPoint(0, 0), wxSize(290, 218));
    keys->InitLayout();
    EXPECT_EQ(keys->GetKeySize(), wxSize(16, 20));
    // Keys wide enough that no font's code text reaches the corner the checks read.
    keys->SetSize(460, 300);
    keys->InitLayout();
    const wxRect a = keys->GetKeyRect(0x41);
    keys->PointerDown(a.GetPosition() + wxPoint(3, 3));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], 1325);
    const auto* entry = reinterpret_cast<const AsciiKeyEntry*>(params_[0]);
    EXPECT_EQ(entry->code, 0x41);
    EXPECT_TRUE(entry->name.empty());
    EXPECT_EQ(entry->label, wxT("A"));
    // The pressed key shows the selected colour until the button comes up.
    EXPECT_EQ(PixelAt(keys, wxPoint(a.x, a.GetBottom())), CKeyboardWindowBase::kSelected);
    keys->PointerUp();
    EXPECT_EQ(PixelAt(keys, wxPoint(a.x, a.GetBottom())), CKeyboardWindowBase::kKey);

    // The second tab: the same position is 0xC1.
    keys->PointerDown(AsciiTabRect(1).GetPosition() + wxPoint(5, 5));
    keys->PointerUp();
    EXPECT_EQ(keys->GetPage(), 1);
    EXPECT_EQ(messages_.size(), 1u);  // a tab sends nothing
    EXPECT_EQ(PixelAt(keys, AsciiTabRect(1).GetPosition() + wxPoint(1, 1)), CKeyboardWindowBase::kSelected);
    keys->PointerDown(a.GetPosition() + wxPoint(3, 3));
    keys->PointerUp();
    ASSERT_EQ(messages_.size(), 2u);
    entry = reinterpret_cast<const AsciiKeyEntry*>(params_[1]);
    EXPECT_EQ(entry->code, 0xC1);
    EXPECT_EQ(entry->label, wxT("[0xc1]"));
    // The margin right of the last column sends nothing.
    keys->PointerDown(wxPoint(455, 60));
    keys->PointerUp();
    EXPECT_EQ(messages_.size(), 2u);
}

// A key clicked twice in quick succession through the display types twice: the
// toolkit reports the second press as a double click.
TEST_F(KeyboardFrame, AKeyClickedTwiceQuicklyTypesTwice) {
    auto* keys = new CAsciiKeyBoardCtrl(panel_, 1086, wxPoint(0, 0), wxSize(460, 300));
    keys->InitLayout();
    widgettest::Pump(30);
    const wxRect a = keys->GetKeyRect(0x41);
    const wxPoint at = keys->ClientToScreen(a.GetPosition() + wxPoint(a.width / 2, a.height / 2));
    wxUIActionSimulator input;
    input.MouseMove(at);
    ASSERT_TRUE(WaitUntil([&] { return wxGetMousePosition() == at; }));
    widgettest::Pump(20);
    input.MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() >= 2; }, 10000)) << messages_.size() << " keys";
    widgettest::Pump(50);
    EXPECT_EQ(messages_, (std::vector<int>{1325, 1325}));
}

TEST_F(KeyboardFrame, KeypadOfTheDeliveredFiles) {
    auto* pad = new CKeyBoardCtrl(panel_, 2001, wxPoint(0, 0), wxSize(880, 380),
                                  wxString::FromUTF8(testenv::SourceDir() + "/Config/keyboard"));
    pad->InitLayout();
    ASSERT_EQ(pad->Model().KeyCount(0), 104);
    ASSERT_EQ(pad->Model().KeyCount(1), 105);
    auto key = [&](int value) -> KeypadKey* {
        const int page = pad->Model().Page();
        for (int i = 0; i < pad->Model().KeyCount(page); ++i)
            if (pad->Model().Keys(page)[i].keyValue == value) return &pad->Model().Keys(page)[i];
        return nullptr;
    };
    auto click = [&](KeypadKey* k) {
        ASSERT_NE(k, nullptr);
        pad->PointerDown(pad->GetKeyRect(*k).GetPosition() + wxPoint(4, 4));
    };
    click(key(0x2C));   // left Shift
    pad->PointerUp();
    click(key(0x40));   // right Ctrl
    const wxRect ctrl = pad->GetKeyRect(*key(0x40));
    EXPECT_EQ(PixelAt(pad, wxPoint(ctrl.x, ctrl.GetBottom())), CKeyboardWindowBase::kSelected);
    pad->PointerUp();
    click(key(0x1F));   // S
    pad->PointerUp();
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[2], 1326);
    EXPECT_EQ(params_[0], 0);
    EXPECT_EQ(params_[1], 0);
    EXPECT_EQ(reinterpret_cast<KeypadKey*>(params_[2])->codeText, wxT("211F"));
    widgettest::Save(widgettest::Capture(pad), wxT("keypad_us.png"));
    pad->PointerDown(KeypadTabRect(1).GetPosition() + wxPoint(5, 5));
    pad->PointerUp();
    EXPECT_EQ(pad->Model().Page(), 1);
    widgettest::Save(widgettest::Capture(pad), wxT("keypad_european.png"));
}

TEST_F(KeyboardFrame, KeypadWithoutFilesShowsTabsOnly) {
    auto* pad = new CKeyBoardCtrl(panel_, 2001, wxPoint(0, 0), wxSize(600, 300),
                                  wxString::FromUTF8(testenv::MakeTempDir("nopads")));
    pad->InitLayout();
    for (wxPoint at : {wxPoint(20, 100), wxPoint(590, 290)}) {
        pad->PointerDown(at);
        pad->PointerUp();
    }
    EXPECT_EQ(messages_, (std::vector<int>{1326, 1326}));
    EXPECT_EQ(params_, (std::vector<intptr_t>{0, 0}));
    // Below the tabs the window is plain background.
    EXPECT_EQ(PixelAt(pad, wxPoint(300, 200)), CKeyboardWindowBase::kBackground);
    EXPECT_EQ(PixelAt(pad, KeypadTabRect(0).GetPosition() + wxPoint(1, 1)), CKeyboardWindowBase::kSelected);
}

// The dialog opened without its modal loop: its keyboard is clicked like the user does.
class HexDialog : public testing::Test {
protected:
    void Open(const wxString& text, const wxString& minimum, const wxString& maximum, int maxBytes) {
        dlg_ = new CHexInputDlg(nullptr);
        dlg_->SetTitleText(wxT("Suffix bytes"));
        dlg_->SetInitialText(text);
        dlg_->SetByteRange(minimum, maximum);
        dlg_->SetMaxBytes(maxBytes);
        dlg_->Show();
        dlg_->InitDialog();
        ASSERT_TRUE(WaitUntil([&] { return dlg_->IsShownOnScreen(); }));
    }
    void Key(int code) {
        CAsciiKeyBoardCtrl* keys = dlg_->GetKeyboard();
        const int page = code / 128;
        if (keys->GetPage() != page) {
            keys->PointerDown(AsciiTabRect(page).GetPosition() + wxPoint(5, 5));
            keys->PointerUp();
        }
        keys->PointerDown(keys->GetKeyRect(code % 128).GetPosition() + wxPoint(2, 2));
        keys->PointerUp();
    }
    void TearDown() override {
        if (dlg_) dlg_->Destroy();
        widgettest::Pump(20);
    }
    CHexInputDlg* dlg_ = nullptr;
};

TEST_F(HexDialog, KeysStayWithinTheMaximum) {
    struct Case { const wchar_t* text; int maxBytes; std::vector<int> keys; const wchar_t* shown; } cases[] = {
        {L"01020304", 4, {0x05}, L"01020304"},
        {L"010203", 4, {0x0D, 0x0A}, L"0102030D"},
        {L"01020304", 0, {0x05, 0xC1}, L"01020304" L"05C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        Open(c.text, wxString(), wxString(), c.maxBytes);
        EXPECT_EQ(dlg_->GetTitle(), wxT("Suffix bytes"));
        EXPECT_FALSE(dlg_->GetCharView()->IsEnabled());
        for (int k : c.keys) Key(k);
        EXPECT_EQ(dlg_->GetHexEdit()->GetValue(), c.shown);
        dlg_->OnOK();
        EXPECT_EQ(dlg_->GetReturnCode(), wxID_OK);
        EXPECT_EQ(dlg_->GetResultText(), c.shown);
        dlg_->Destroy();
        dlg_ = nullptr;
    }
}

TEST_F(HexDialog, OkKeepsTheByteRange) {
    Open(wxT("41"), wxT("00"), wxT("7F"), 0);
    Key(0x0D);
    Key(0xC1);  // the keyboard offers every byte
    EXPECT_EQ(dlg_->GetHexEdit()->GetValue(), wxT("410DC1"));
    EXPECT_EQ(dlg_->GetCharView()->GetValue(), wxString(wxT("A\r")) + wxChar(0xC1));
    widgettest::Pump(50);
    widgettest::Save(widgettest::Capture(dlg_), wxT("hex_input_dialog.png"));
    dlg_->OnOK();
    EXPECT_EQ(dlg_->GetResultText(), wxT("410D00"));
}

// A screen smaller than the dialog's layout in dialog units (the suite's name gives
// its process that screen): the dialog takes the screen, its buttons whole inside it,
// and its keyboard's keys, smaller, still type.
class HexDialogOnASmallScreen_800x480_ : public HexDialog {};

TEST_F(HexDialogOnASmallScreen_800x480_, FitsTheScreenWithItsButtonsAndKeys) {
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(800, 480)) << "tests/common/own_display.sh gives the suite an 800 x 480 screen";
    Open(wxString(), wxString(), wxString(), 0);
    EXPECT_LE(dlg_->GetSize().x, screen.width);
    EXPECT_LE(dlg_->GetSize().y, screen.height);
    const wxRect client(dlg_->GetClientSize());
    for (int id : {int(IDOK), int(IDCANCEL)}) {
        wxWindow* button = dlg_->FindWindow(id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(client.Contains(button->GetRect())) << "button " << id;
    }
    EXPECT_LE(dlg_->GetKeyboard()->GetRect().GetBottom(), dlg_->FindWindow(IDOK)->GetRect().y);
    Key(0x41);
    Key(0x7E);
    EXPECT_EQ(dlg_->GetHexEdit()->GetValue(), wxT("417E"));
}

}  // namespace
