// The command list of the formatting-command editor under Xvfb: a selection the
// arrow keys make opens the chosen command in the editor while the current item,
// on which Up, Down and the delete button act, follows only the mouse; and the
// guide line dragged from the list's left edge.
#include "common/MouseEvents.h"
#include "common/TestEnvironment.h"
#include "dataformat/DataFormatWidgets.h"
#include "dataformat/DataFormatatterDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

class CommandList : public testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("Command list"), wxPoint(10, 10), wxSize(300, 200));
        frame_->Show();
        dlg_ = new CDataFormatatterDlg(frame_);
        dlg_->SetSequence(wxT("F10DB3E905"));
        ASSERT_TRUE(dlg_->OnInitDialog());
        dlg_->SetSize(0, 0, 1200, 700);
        dlg_->Show();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg_->IsShownOnScreen(); }));
        widgettest::Pump(30);
        list_ = dlg_->List();
        ASSERT_EQ(dlg_->Model().List().Count(), 3);
    }
    void TearDown() override {
        if (list_ && list_->HasCapture()) list_->ReleaseMouse();
        if (dlg_) dlg_->Destroy();
        if (frame_) frame_->Destroy();
        widgettest::Pump(20);
    }
    const CCmdListModel& Items() { return dlg_->Model().List(); }
    int RowMiddle(int row) const { return int(list_->GetItemRect(size_t(row)).y) + 10; }
    // A click on a row away from the guide line.
    void Click(int row) {
        testenv::Mouse(list_, wxEVT_LEFT_DOWN, 80, RowMiddle(row));
        testenv::Mouse(list_, wxEVT_LEFT_UP, 80, RowMiddle(row));
    }
    static void Key(wxWindow* window, int code) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }
    wxString OpenCode() {
        const FormatCommandEntry* entry = dlg_->Model().CurrentEntry();
        return entry && dlg_->Model().GetEditMode() ? entry->code : wxString();
    }

    wxFrame* frame_ = nullptr;
    CDataFormatatterDlg* dlg_ = nullptr;
    CCmdListBox* list_ = nullptr;
};

}  // namespace

TEST_F(CommandList, ArrowKeysOpenTheChosenCommandAndLeaveTheCurrentItem) {
    Click(0);
    EXPECT_EQ(Items().GetCurrent(), 0);
    EXPECT_EQ(OpenCode(), wxT("F1"));
    CPngFileButton* del = list_->DeleteButton();
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->IsShown());

    // Down on the list: the selection moves, the editor opens what it moved to,
    // the delete button stays on the current item.
    Key(list_, WXK_DOWN);
    EXPECT_EQ(list_->GetSelection(), 1);
    EXPECT_EQ(Items().GetSelected(), 1);
    EXPECT_EQ(Items().GetCurrent(), 0);
    EXPECT_EQ(OpenCode(), wxT("B3"));
    EXPECT_TRUE(del->IsShown());
    EXPECT_EQ(del->GetRect().y, int(list_->GetItemRect(0).y) + 1);

    // The delete button holds the focus after a selection change; the keys that
    // walk the list reach it from there.
    Key(del, WXK_DOWN);
    EXPECT_EQ(Items().GetSelected(), 2);
    EXPECT_EQ(Items().GetCurrent(), 0);
    EXPECT_EQ(OpenCode(), wxT("E9"));
    EXPECT_EQ(dlg_->Field(0)->GetValue(), dlg_->Model().Field(0).text);
    EXPECT_TRUE(dlg_->Field(0)->IsShown());
    Key(list_, WXK_UP);
    EXPECT_EQ(Items().GetSelected(), 1);
    EXPECT_EQ(OpenCode(), wxT("B3"));
    EXPECT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(dlg_, testenv::WindowArea::Whole), "dataformat",
                                      "dataformat_list_keyboard.png"));

    // Down moves the current item, not the one the keys chose.
    dlg_->OnMoveDown();
    EXPECT_EQ(Items().JoinedCommands(), wxT("B3F10DE905"));
    EXPECT_EQ(Items().GetCurrent(), 1);
    // Keys again, then the delete button: it deletes the current item.
    Key(list_, WXK_END);
    EXPECT_EQ(Items().GetSelected(), 2);
    EXPECT_EQ(OpenCode(), wxT("E9"));
    del->Click(wxPoint(1, 1));
    EXPECT_EQ(Items().JoinedCommands(), wxT("B3E905"));
    // Deleting while a command is open for editing leaves edit mode.
    EXPECT_EQ(OpenCode(), wxString());
    EXPECT_FALSE(del->IsShown());
}

TEST_F(CommandList, GuideLineIsDraggedFromTheLeftEdge) {
    Click(1);
    ASSERT_EQ(Items().GetCurrent(), 1);
    EXPECT_EQ(list_->GuideX(), 0);

    // The pointer of the display: the press, the drag and the release reach the
    // list as the user makes them, the mouse captured while the line moves.
    wxUIActionSimulator input;
    auto moveTo = [&](int x, int y) {
        const wxPoint to = list_->ClientToScreen(wxPoint(x, y));
        input.MouseMove(to);
        return widgettest::WaitUntil([&] { return wxGetMousePosition() == to; });
    };
    const wxPoint origin = list_->ClientToScreen(wxPoint(0, 0));
    const int left = list_->GetScreenRect().x + CCmdListBox::kGuideMargin - origin.x;
    const int right = list_->GetScreenRect().GetRight() - CCmdListBox::kGuideMargin - origin.x;

    // A press within the grip of the line starts a drag, not a selection.
    ASSERT_TRUE(moveTo(3, RowMiddle(0)));
    input.MouseDown();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return list_->IsDraggingGuide(); }));
    EXPECT_TRUE(list_->HasCapture());
    EXPECT_EQ(Items().GetSelected(), 1);
    EXPECT_EQ(list_->GuideLineX(), left);
    ASSERT_TRUE(moveTo(150, RowMiddle(0)));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return list_->GuideLineX() == 150; })) << list_->GuideLineX();
    EXPECT_EQ(list_->GuideX(), 0);

    // The line shows in inverted colours over the client height: black on the
    // white rows and on the empty part, dark grey on the grey current row.
    const wxImage shot = testenv::CaptureWindow(list_, testenv::WindowArea::Client);
    ASSERT_TRUE(shot.IsOk());
    testenv::SaveArtifact(shot, "dataformat", "dataformat_list_guide_line.png");
    const int below = list_->GetClientSize().y - 4;
    const int currentRow = int(list_->GetItemRect(1).y) + 18;
    struct Pixel { const char* where; int x, y, expected; } pixels[] = {
        {"empty part, on the line", 150, below, 0},
        {"empty part, beside it", 152, below, 255},
        {"current row, on the line", 150, currentRow, 255 - 190},
        {"current row, beside it", 152, currentRow, 190},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.where);
        EXPECT_NEAR(shot.GetRed(p.x, p.y), p.expected, 2);
        EXPECT_NEAR(shot.GetGreen(p.x, p.y), p.expected, 2);
    }

    // The line keeps 10 pixels inside the window's left and right edges.
    ASSERT_TRUE(moveTo(-40, RowMiddle(0)));
    EXPECT_TRUE(widgettest::WaitUntil([&] { return list_->GuideLineX() == left; })) << list_->GuideLineX();
    ASSERT_TRUE(moveTo(list_->GetClientSize().x + 40, RowMiddle(0)));
    EXPECT_TRUE(widgettest::WaitUntil([&] { return list_->GuideLineX() == right; })) << list_->GuideLineX();

    // The release places the line; the selection and the current item stay.
    ASSERT_TRUE(moveTo(200, RowMiddle(2)));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return list_->GuideLineX() == 200; })) << list_->GuideLineX();
    input.MouseUp();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !list_->IsDraggingGuide(); }));
    EXPECT_FALSE(list_->HasCapture());
    EXPECT_EQ(list_->GuideX(), 200);
    EXPECT_EQ(Items().GetCurrent(), 1);
    EXPECT_EQ(Items().GetSelected(), 1);
    EXPECT_EQ(list_->GetSelection(), 1);
    const wxImage after = testenv::CaptureWindow(list_, testenv::WindowArea::Client);
    ASSERT_TRUE(after.IsOk());
    EXPECT_EQ(after.GetRed(150, below), 255);
    EXPECT_EQ(after.GetRed(200, below), 255);

    // The left edge is a row again; the line's new place is the grip.
    ASSERT_TRUE(moveTo(3, RowMiddle(0)));
    input.MouseClick();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Items().GetCurrent() == 0; }));
    EXPECT_FALSE(list_->IsDraggingGuide());
    ASSERT_TRUE(moveTo(204, RowMiddle(2)));
    input.MouseDown();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return list_->IsDraggingGuide(); }));
    input.MouseUp();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !list_->IsDraggingGuide(); }));
    EXPECT_EQ(list_->GuideX(), 204);
    EXPECT_EQ(Items().GetCurrent(), 0);
}
