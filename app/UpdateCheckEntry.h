#pragma once
// The update check as a tool of the main window: the help menu's entry and the
// About box's update line open it; when it has started the updater, the main
// window closes so that the updater can replace the program's files.
class CVendrixDlg;

// Offers the update check in the help menu and the About box of `dlg`.
void InstallUpdateCheck(CVendrixDlg& dlg);
