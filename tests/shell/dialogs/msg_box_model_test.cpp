// Labels, countdown and sizes of the countdown message box.
#include "shell/dialogs/MsgBoxModel.h"

#include <gtest/gtest.h>

TEST(MsgBoxModel, LabelsByStyle) {
    struct Case {
        int style, countdown, counting;
        bool ok;
        int buttons;
        const wxChar* first;
        const wxChar* second;
    } cases[] = {
        {0, 0, 1, true, 1, wxT("确定"), nullptr},
        {0, 5, 2, true, 1, wxT("确定(5)"), nullptr},
        {1, 3, 2, true, 2, wxT("确定"), wxT("取消(3)")},
        {1, 3, 7, true, 2, wxT("确定(3)"), wxT("取消")},
        {1, 3, 0, true, 2, wxT("确定(3)"), wxT("取消")},
        {4, 0, 1, true, 2, wxT("是"), wxT("否")},
        {3, 0, 1, false, 1, nullptr, nullptr},
        {2, 4, 1, false, 1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " countdown " << c.countdown << " on " << c.counting);
        CMsgBoxModel m;
        m.style = c.style;
        m.countdown = c.countdown;
        m.countingButton = c.counting;
        ASSERT_EQ(m.Prepare(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(m.ButtonCount(), c.buttons);
        EXPECT_EQ(m.FirstLabel(), c.first);
        if (c.second) {
            EXPECT_EQ(m.SecondLabel(), c.second);
        }
    }
}

TEST(MsgBoxModel, CountdownClosesOnTheSixthTick) {
    CMsgBoxModel m;
    m.countdown = 5;
    ASSERT_TRUE(m.Prepare());
    EXPECT_EQ(m.FirstLabel(), wxT("确定(5)"));
    for (int expected = 4; expected >= 0; --expected) {
        ASSERT_FALSE(m.Tick());
        EXPECT_EQ(m.FirstLabel(), wxString::Format(wxT("确定(%d)"), expected));
    }
    EXPECT_TRUE(m.Tick());

    CMsgBoxModel second;
    second.style = CMsgBoxModel::kStyleOkCancel;
    second.countdown = 3;
    second.countingButton = 2;
    ASSERT_TRUE(second.Prepare());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(second.Tick());
    EXPECT_EQ(second.SecondLabel(), wxT("取消(0)"));
    EXPECT_EQ(second.FirstLabel(), wxT("确定"));
    EXPECT_TRUE(second.Tick());  // ends with OK although the count is on Cancel
}

TEST(MsgBoxModel, EnterOnTheSecondButtonCancels) {
    EXPECT_EQ(CMsgBoxModel::ResultOfEnter(false), 1);
    EXPECT_EQ(CMsgBoxModel::ResultOfEnter(true), 2);
}

TEST(MsgBoxModel, Sizes) {
    // A short text still gives a box 200 wide.
    MsgBoxGeometry small = LayoutMsgBox(wxSize(20, 16), wxSize(30, 16), wxSize(30, 16), 1, 1, 24);
    EXPECT_EQ(small.dialog.x, 200);
    EXPECT_EQ(small.dialog.y, 26 + 2 + 26 + 24 + 60);
    EXPECT_EQ(small.text, wxRect((200 - 30) / 2, 10, 30, 26));
    EXPECT_EQ(small.first, wxRect((200 - 70 + 20) / 2, 26 + 28, 50, 26));

    // A long text: its box plus 40; two buttons side by side, 20 apart.
    MsgBoxGeometry wide = LayoutMsgBox(wxSize(400, 40), wxSize(40, 18), wxSize(60, 20), 2, 2, 30);
    EXPECT_EQ(wide.dialog.x, 450);
    EXPECT_EQ(wide.first.GetSize(), wxSize(80, 30));
    EXPECT_EQ(wide.second.x, wide.first.x + 80 + 20);
    EXPECT_EQ(wide.first.x, (450 - 200 + 20) / 2);

    // A title that needs more room than the text: the box is as wide as the
    // title needs, its text and button centred in it.
    MsgBoxGeometry titled = LayoutMsgBox(wxSize(20, 16), wxSize(30, 16), wxSize(30, 16), 1, 1, 24, 320);
    EXPECT_EQ(titled.dialog.x, 320);
    EXPECT_EQ(titled.text.x, (320 - 30) / 2);
    EXPECT_EQ(titled.first.x, (320 - 70 + 20) / 2);
    EXPECT_EQ(LayoutMsgBox(wxSize(400, 40), wxSize(40, 18), wxSize(60, 20), 2, 2, 30, 320).dialog.x, 450);

    // Many wide buttons: the strip decides.
    MsgBoxGeometry strip = LayoutMsgBox(wxSize(10, 10), wxSize(200, 18), wxSize(200, 18), 2, 1, 24);
    EXPECT_EQ(strip.dialog.x, (240 * 2 - 20) + 40);
}
