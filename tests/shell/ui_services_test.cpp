#include "common/RecordingUiServices.h"

#include <gtest/gtest.h>

TEST(UiServices, RecordingServicesAnswerAndRestoreTheDefault) {
    {
        CRecordingUiServices ui;
        ui.answers = {IDYES, IDNO};
        EXPECT_TRUE(AskYesNo(wxT("Overwrite?")));
        EXPECT_FALSE(AskYesNo(wxT("Again?")));
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text, wxT("Overwrite?"));
        EXPECT_EQ(ui.messages[0].caption, wxT("Vendrix"));
        EXPECT_EQ(ui.messages[0].style & MB_TYPEMASK, MB_YESNO);

        ui.runPostedAtOnce = false;
        int ran = 0;
        UiServices().PostToUi([&] { ++ran; });
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(ui.RunPosted(), 1u);
        EXPECT_EQ(ran, 1);
    }
    // Without installed services a question is answered "no", never "yes".
    EXPECT_FALSE(AskYesNo(wxT("Nobody there?")));
}
