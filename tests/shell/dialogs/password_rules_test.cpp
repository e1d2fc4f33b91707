// Checking and changing the administrator password, and the pause after failures.
#include "shell/Md5.h"
#include "shell/dialogs/PasswordRules.h"

#include <gtest/gtest.h>

TEST(PasswordRules, EnteredPasswordIsTakenAsTyped) {
    wxString stored = Md5HexOfText(wxT("secret"));
    EXPECT_TRUE(PasswordMatches(wxT("secret"), stored));
    EXPECT_FALSE(PasswordMatches(wxT(" secret"), stored));  // not trimmed here
    EXPECT_FALSE(PasswordMatches(wxT("Secret"), stored));
    EXPECT_FALSE(PasswordMatches(wxT("secret"), stored.Upper()));  // an upper-case digest never matches
}

TEST(PasswordRules, ChangeChecks) {
    const wxString stored = Md5HexOfText(wxT("old"));
    struct Case {
        const wxChar *oldText, *newText, *confirm;
        PasswordChangeCheck::Error error;
        int focus;
    } cases[] = {
        {wxT(""), wxT("n"), wxT("n"), PasswordChangeCheck::OldEmpty, 1007},
        {wxT("  "), wxT("n"), wxT("n"), PasswordChangeCheck::OldEmpty, 1007},
        {wxT("old"), wxT(""), wxT("n"), PasswordChangeCheck::NewEmpty, 1009},
        {wxT("old"), wxT("n"), wxT(" "), PasswordChangeCheck::ConfirmEmpty, 1011},
        {wxT("old"), wxT("new1"), wxT("new2"), PasswordChangeCheck::ConfirmDiffers, 1011},
        {wxT("wrong"), wxT("new1"), wxT("new1"), PasswordChangeCheck::OldWrong, 1007},
        {wxT(" old "), wxT("new1"), wxT("new1 "), PasswordChangeCheck::None, 0},  // trimmed here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << wxString(c.oldText) << "/" << wxString(c.newText) << "/"
                                        << wxString(c.confirm));
        PasswordChangeCheck check = CheckPasswordChange(c.oldText, c.newText, c.confirm, stored);
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(check.focusId, c.focus);
        if (c.error == PasswordChangeCheck::None)
            EXPECT_EQ(check.newDigest, Md5HexOfText(wxT("new1")));
        else
            EXPECT_TRUE(check.newDigest.empty());
    }
}

TEST(PasswordRules, FailuresWaitLongerEachTime) {
    CPasswordThrottle throttle;
    uint64_t now = 1000;
    throttle.SetClock([&now] { return now; });
    EXPECT_EQ(throttle.RemainingMs(), 0u);
    uint32_t previous = 0;
    for (int i = 1; i <= 8; ++i) {
        throttle.RecordFailure();
        uint32_t wait = throttle.RemainingMs();
        EXPECT_GE(wait, previous);
        EXPECT_LE(wait, 30000u);
        previous = wait;
        now += wait;
        EXPECT_EQ(throttle.RemainingMs(), 0u);
    }
    EXPECT_EQ(previous, 30000u);
    EXPECT_EQ(CPasswordThrottle::DelayAfter(1), 1000u);
    EXPECT_EQ(CPasswordThrottle::DelayAfter(3), 4000u);
    throttle.RecordFailure();
    throttle.RecordSuccess();
    EXPECT_EQ(throttle.RemainingMs(), 0u);
    EXPECT_EQ(throttle.Failures(), 0);
}
