// The skin button strip and the picture spin under Xvfb.
#include "WidgetTestSupport.h"
#include "common/TestEnvironment.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "shell/widgets/SpinStatic.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

// The strip's parent: records the messages that reach it.
class CStripHost : public wxFrame {
public:
    CStripHost() : wxFrame(nullptr, wxID_ANY, wxT("Strip"), wxPoint(40, 40), wxSize(500, 200)) {
        Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
            // The id is the message's WPARAM, and the point starts out zeroed, so a message that
            // carries no point is still recorded with a defined value.
            Message m{e.GetMessage(), static_cast<int>(e.GetWParam()), {}};
            // LPARAM is read as a pointer to a ScreenPoint, so null is skipped, and so is
            // WM_MAIN_PLACEMENT. The point is copied here, so the tests can compare it after the
            // handler has returned.
            if (e.GetLParam() && e.GetMessage() != WM_MAIN_PLACEMENT)
                m.at = *reinterpret_cast<const ScreenPoint*>(e.GetLParam());
            messages.push_back(m);
        });
    }
    struct Message {
        int message, id;
        ScreenPoint at;
    };
    std::vector<Message> messages;
};

// Gives each test a shown host frame with an empty strip in it. The strip is the frame's child, so
// destroying the frame takes the strip and its buttons with it.
struct SkinStrip : testing::Test {
    CStripHost* host = nullptr;
    CSkinButtonsStatic* strip = nullptr;
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        host = new CStripHost;
        strip = new CSkinButtonsStatic(host, wxID_ANY, wxPoint(0, 0), wxSize(480, 64));
        host->Show();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return host->IsShownOnScreen(); }));
    }
    // A frame's Destroy only queues the deletion. Pumping events afterwards lets it happen before
    // the next test makes its own frame.
    void TearDown() override {
        host->Destroy();
        widgettest::Pump(20);
    }
    // Buttons 2000, 2001 and 2002 start at x = 10, 110 and 210, each 90 wide, which leaves gaps of
    // 10 between them. The layout and pixel checks below rely on these numbers.
    void AddThree() {
        for (int i = 0; i < 3; ++i)
            strip->AddButton(2000 + i, wxString::Format(wxT("Tip %d"), i), wxString::Format(wxT("Tab %d"), i), 1,
                             wxString(), wxString(), wxRect(10 + 100 * i, 12, 90, 40));
    }
};

}  // namespace

TEST_F(SkinStrip, PressAndReleaseReachTheParent) {
    AddThree();
    CSkinButton* b = strip->FindButton(2001);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetToolTipText(), wxT("Tip 1"));

    b->PointerDown({5, 5});
    b->PointerUp({6, 6});
    ASSERT_EQ(host->messages.size(), 2u);
    EXPECT_EQ(host->messages[0].message, WM_SKIN_BUTTON_DOWN);
    EXPECT_EQ(host->messages[1].message, WM_SKIN_BUTTON_CLICK);
    EXPECT_EQ(host->messages[1].id, 2001);
    // The point below the button's left edge, in screen coordinates.
    const wxRect screen = b->GetScreenRect();
    EXPECT_EQ(host->messages[1].at.x, screen.GetLeft());
    // GetBottom is the last row inside the rectangle: a button at y = 100 and 40 high ends at 139,
    // so the point is at 140, the first row beneath it.
    EXPECT_EQ(host->messages[1].at.y, screen.GetBottom() + 1);

    // Press inside, release outside: only the press.
    host->messages.clear();
    b->PointerDown({5, 5});
    // x = 500 is far beyond the button's width of 90. The release still has to clear the pressed
    // flag, although it sends no click.
    b->PointerUp({500, 5});
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].message, WM_SKIN_BUTTON_DOWN);
    EXPECT_FALSE(b->IsPressedFlag());

    // Press outside, release inside: neither.
    host->messages.clear();
    b->PointerDown({-5, 5});
    b->PointerUp({5, 5});
    EXPECT_TRUE(host->messages.empty());
}

// Two clicks in quick succession through the display: the toolkit reports the
// second press as a double click, which is a press like any other for a button.
TEST_F(SkinStrip, AQuickSecondClickIsASecondClick) {
    AddThree();
    CSkinButton* b = strip->FindButton(2001);
    ASSERT_NE(b, nullptr);
    wxUIActionSimulator input;
    const wxRect screen = b->GetScreenRect();
    input.MouseMove(screen.x + screen.width / 2, screen.y + screen.height / 2);
    // The pointer moves through the X server, so the clicks wait until it has really arrived over
    // the button.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return screen.Contains(wxGetMousePosition()); }));
    widgettest::Pump(20);
    // Presses are recorded in the same list, so only click messages of button 2001 are counted;
    // each match adds 1.
    const auto clicks = [&] {
        size_t n = 0;
        for (const auto& m : host->messages) n += m.message == WM_SKIN_BUTTON_CLICK && m.id == 2001;
        return n;
    };
    input.MouseDblClick();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return clicks() >= 2; }, 10000)) << clicks() << " clicks";
    // The wait above ends at the second click. Pumping a little longer gives a surplus third one
    // time to show up before the exact count.
    widgettest::Pump(50);
    EXPECT_EQ(clicks(), 2u);
}

TEST_F(SkinStrip, SelectionIdsHiddenButtonsAndLayout) {
    AddThree();
    strip->SelectButton(2002);
    EXPECT_TRUE(strip->FindButton(2002)->IsSelected());
    EXPECT_FALSE(strip->FindButton(2000)->IsSelected());
    strip->SelectButton(4711);  // no such button: nothing stays selected
    for (CSkinButton* b : strip->Buttons()) EXPECT_FALSE(b->IsSelected());

    // Operations by an unknown id do nothing.
    EXPECT_EQ(strip->FindButton(4711), nullptr);
    strip->SetButtonText(4711, wxT("x"));
    strip->ShowButton(4711, false);

    strip->ShowButton(2001, false);
    strip->LayoutButtons();
    EXPECT_EQ(strip->FindButton(2000)->GetPosition().x, 10);  // the first never moves
    // The hidden 2001 takes no room: 2002 moves from 210 to 102, which is the first button's left
    // 10, its width 90 and a gap of 2.
    EXPECT_EQ(strip->FindButton(2002)->GetPosition().x, 10 + 90 + 2);
    strip->SetButtonText(2000, wxT("Renamed"));
    EXPECT_EQ(strip->FindButton(2000)->GetLabel(), wxT("Renamed"));
    strip->EnableButtons(false);
    EXPECT_FALSE(strip->FindButton(2002)->IsEnabled());

    strip->AddButton(1005, wxString(), wxT("Default"), 1, wxString(), wxString(), wxRect(0, 0, 50, 40));
    strip->MarkDefaultButton();
    EXPECT_TRUE(strip->FindButton(1005)->IsSelected());

    strip->ReleaseAll();
    EXPECT_TRUE(strip->Buttons().empty());
    EXPECT_TRUE(strip->Labels().empty());
}

TEST_F(SkinStrip, BitmapsLabelsAndPicture) {
    // 471 and 472 load in the call below, so the missing third number alone makes this one fail.
    EXPECT_FALSE(strip->LoadBitmaps(471, 472, 99999));  // a missing bitmap: none stays loaded
    EXPECT_FALSE(strip->HasBitmaps());
    ASSERT_TRUE(strip->LoadBitmaps(471, 472, 473));
    EXPECT_EQ(strip->m_leftWidth, 16);
    EXPECT_EQ(strip->AddLabel(wxRect(200, 0, 200, 64), wxT("Settings"), 1), 0);
    EXPECT_EQ(strip->Labels()[0]->kind, 1002);
    strip->m_flatColours = true;
    strip->m_flatNormalBackground = wxColour(236, 236, 236);
    strip->m_textColour = *wxBLACK;
    AddThree();
    wxImage picture = widgettest::Render(strip, strip->GetClientSize());
    widgettest::Save(picture, wxT("skin_button_strip.png"));
    // The left end piece's accent column and the middle's face.
    EXPECT_EQ(wxColour(picture.GetRed(1, 30), picture.GetGreen(1, 30), picture.GetBlue(1, 30)), wxColour(12, 52, 132));
    // x = 100 falls in the gap between the first button (10 to 99) and the second (from 110), and
    // left of the label at 200, so the strip's own background is read.
    EXPECT_EQ(wxColour(picture.GetRed(100, 30), picture.GetGreen(100, 30), picture.GetBlue(100, 30)),
              wxColour(0xE4, 0xEB, 0xF7));
}

TEST_F(SkinStrip, CaptionModeMovesFromEightPixelsAndToggleOnDoubleClick) {
    int moves = 0;
    // The starter is replaced by a counter, so no real window move begins during the test.
    strip->SetCaptionMoveStarter([&] { ++moves; });
    strip->CaptionPress({20, 20});
    strip->CaptionMove({27, 27});  // not in caption mode: nothing
    EXPECT_EQ(moves, 0);

    strip->m_captionMode = true;
    strip->CaptionPress({20, 20});
    // Seven pixels on each axis, nearly ten along the diagonal, and still no move: the axes are
    // measured separately. The next call reaches eight on x alone and starts it.
    strip->CaptionMove({27, 13});
    EXPECT_EQ(moves, 0);
    strip->CaptionMove({28, 20});
    EXPECT_EQ(moves, 1);
    strip->CaptionMove({60, 60});  // once per press
    EXPECT_EQ(moves, 1);

    strip->CaptionDoubleClick();
    // Reading the first message also shows that the presses and moves above sent the host nothing.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !host->messages.empty(); }));
    EXPECT_EQ(host->messages[0].message, WM_MAIN_PLACEMENT);
    EXPECT_EQ(host->messages[0].id, 0);
}

TEST_F(SkinStrip, SpinStepsItsEditAndStopsAtTheEnd) {
    auto* edit = new CRangeEdit(host, wxID_ANY, wxPoint(0, 80), wxSize(100, 24));
    auto* spin = new CSpinStatic(host, wxID_ANY, wxPoint(100, 80), wxSize(14, 24));
    edit->SetRange(0, 10);
    edit->ShowNumber(8);
    spin->SetBuddy(edit);
    spin->SetStep(1);

    // The press itself steps the edit from 8 to 9 and starts the repeat; no tick is needed for the
    // first step.
    spin->PointerDown(spin->UpRect().GetTopLeft());
    EXPECT_TRUE(spin->IsUpPressed());
    EXPECT_EQ(edit->GetValue(), wxT("9"));
    EXPECT_TRUE(spin->IsRepeating());
    // Ticks are called by hand, so the steps do not depend on the timer's pace.
    spin->Tick(1001);
    EXPECT_EQ(edit->GetValue(), wxT("10"));
    spin->Tick(1001);  // at the end: the repeat stops
    EXPECT_FALSE(spin->IsRepeating());
    spin->PointerUp();
    EXPECT_FALSE(spin->IsUpPressed());

    // Pressing the upper half at the end steps once and starts no repeat.
    spin->PointerDown(spin->UpRect().GetTopLeft());
    EXPECT_EQ(edit->GetValue(), wxT("10"));
    EXPECT_FALSE(spin->IsRepeating());
    spin->PointerUp();

    spin->SetStep(3);
    // The step is now 3, so one press on the lowest row of the down half takes 10 to 7.
    spin->PointerDown(wxPoint(2, spin->DownRect().GetBottom()));
    EXPECT_TRUE(spin->IsDownPressed());
    EXPECT_EQ(edit->GetValue(), wxT("7"));
    spin->PointerUp();
    // 7 is still above the range's lower end, so here it is the release, not the limit, that must
    // leave no repeat running.
    EXPECT_FALSE(spin->IsRepeating());

    wxImage picture = widgettest::Render(spin, spin->GetClientSize(), *wxWHITE);
    widgettest::Save(picture, wxT("picture_spin.png"));
    EXPECT_TRUE(picture.IsOk());
}
