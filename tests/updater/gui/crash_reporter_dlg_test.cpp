// The crash reporter's notice dialog under Xvfb.
#include "updater/CrashReporter/CrashReporterDlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

TEST(CrashReporterDialog, TextsFollowTheLanguageCode) {
    {
        CCrashReporterDlg dlg(wxT("cn"));
        EXPECT_EQ(dlg.GetTitle(), wxT("Error Report"));
        EXPECT_EQ(dlg.ExitButton()->GetLabel(), wxT("Exit"));
        EXPECT_TRUE(dlg.Notice()->GetLabel().Contains(wxT("we have created an error report")));
        EXPECT_EQ(dlg.ExitButton()->GetId(), wxID_CANCEL);  // the button ends the dialog
    }
    {
        CCrashReporterDlg dlg(wxT("EN"));
        EXPECT_EQ(dlg.GetTitle(), wxT("Bug report"));
        EXPECT_EQ(dlg.ExitButton()->GetLabel(), wxT("Cancel"));
        EXPECT_TRUE(dlg.Notice()->GetLabel().StartsWith(wxT("Tamble program error has a halt.")));
    }
}
