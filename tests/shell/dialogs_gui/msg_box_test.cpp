// The countdown message box under a display.
#include "DialogTestSupport.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/ui/TitleRoom.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/frame.h>
#include <wx/stattext.h>

using dlgtest::RunModal;

// The ticks are called directly, so the test need not wait for the seconds to pass. The label
// starts at 5, five ticks take it through 4, 3, 2 and 1 to 0 with the box still modal, and the
// sixth ends it with 1, the same result as a press of the first button.
TEST(MyMsgBox, CountdownClosesWithOkOnTheSixthTick) {
    CMyMsgBox box(nullptr);
    box.SetParams(nullptr, wxT("导入配置成功"), wxT("Vendrix"), 0, 5, 1);
    int result = RunModal(box, [&] {
        EXPECT_TRUE(box.CountdownRunning());
        EXPECT_EQ(box.FirstButton()->GetLabel(), wxT("确定(5)"));
        EXPECT_FALSE(box.SecondButton()->IsShown());
        EXPECT_EQ(box.TextLabel()->GetLabel(), wxT("导入配置成功"));
        for (int count = 4; count >= 0; --count) {
            box.OnCountdownTick();
            ASSERT_TRUE(box.IsModal());
            EXPECT_EQ(box.FirstButton()->GetLabel(), wxString::Format(wxT("确定(%d)"), count));
        }
        box.OnCountdownTick();
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(box.CountdownRunning());
}

TEST(MyMsgBox, ButtonsAndStyles) {
    {
        SCOPED_TRACE("one button, no countdown");
        CMyMsgBox box(nullptr);
        box.SetParams(nullptr, wxT("好"), wxT("Vendrix"), 0, 0, 1);
        int result = RunModal(box, [&] {
            EXPECT_FALSE(box.CountdownRunning());
            EXPECT_EQ(box.FirstButton()->GetLabel(), wxT("确定"));
            EXPECT_EQ(box.GetSize().x, 200);  // a short text keeps the smallest width
            // The press is a button event with id 1 handed straight to the box's handler, so
            // neither a pointer nor the focus is needed.
            dlgtest::Press(&box, 1);
        });
        EXPECT_EQ(result, 1);
    }
    {
        SCOPED_TRACE("yes/no answers with Cancel for No");
        CMyMsgBox box(nullptr);
        box.SetParams(nullptr, wxT("继续?"), wxT("Vendrix"), 4, 0, 1);
        int result = RunModal(box, [&] {
            EXPECT_EQ(box.FirstButton()->GetLabel(), wxT("是"));
            EXPECT_EQ(box.SecondButton()->GetLabel(), wxT("否"));
            dlgtest::Press(&box, 2);
        });
        EXPECT_EQ(result, 2);
    }
    {
        SCOPED_TRACE("a style outside 0, 1 and 4");
        // No script runs here and RunModal's limit does not apply, so the call has to return 2
        // without anyone answering.
        EXPECT_EQ(ShowMyMsgBox(nullptr, 3, wxT("x"), wxT("Vendrix"), 0, 1), 2);
    }
}

TEST(MyMsgBox, ALongTitleWidensTheBoxToWhatTheTitleNeeds) {
    const wxString title = wxT("Vendrix - the settings file of the reader on the second line");
    CMyMsgBox box(nullptr);
    box.SetParams(nullptr, wxT("好"), title, 0, 0, 1);
    RunModal(box, [&] {
        EXPECT_GE(box.GetSize().x, LeastWidthForTitle(title));
        // This shows that the title needs more than the smallest width of 200. Without it, the
        // check above could pass on a box that ignores its title.
        EXPECT_GT(LeastWidthForTitle(title), 200);
        // The text and the button stay in the middle.
        EXPECT_NEAR(box.TextLabel()->GetRect().x + box.TextLabel()->GetSize().x / 2, box.GetSize().x / 2, 1);
        dlgtest::Press(&box, 1);
    });
}

TEST(MyMsgBox, EmptyCaptionTakesTheParentsTitle) {
    auto* parent = new wxFrame(nullptr, wxID_ANY, wxT("配置窗口"));
    {
        CMyMsgBox box(parent);
        box.SetParams(parent, wxT("t"), wxString(), 0, 0, 1);
        EXPECT_EQ(box.Model().caption, wxT("配置窗口"));
    }
    // The box lives on the stack as a child of the frame, so its block has to end first: a window
    // deletes its children when it is deleted. Destroy only schedules the frame's deletion, and
    // the pump lets it happen.
    parent->Destroy();
    dlgtest::Pump(20);
}
