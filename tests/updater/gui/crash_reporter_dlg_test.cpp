// The crash reporter's notice dialog under Xvfb.
#include "updater/CrashReporter/CrashReporterDlg.h"

#include "common/TestEnvironment.h"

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

// The program's icon comes from the Images folder beside the program, as the main
// program's does; without that picture the window has none (no stock icon).
TEST(CrashReporterDialog, ShowsTheProgramIcon) {
    testenv::InstallProgramFiles(true);
    CCrashReporterDlg withIcon(wxT("CN"), wxString::FromUTF8(testenv::ProgramDir()));
    EXPECT_GT(withIcon.GetIcons().GetIconCount(), 0u);
    CCrashReporterDlg without(wxT("CN"), wxString::FromUTF8(testenv::MakeTempDir("noicon")));
    EXPECT_EQ(without.GetIcons().GetIconCount(), 0u);
}
