#pragma once
// The update check as a tool of the main window: the help menu's entry and the
// About box's update line open it; when it has started the updater, the main
// window closes so that the updater can replace the program's files.
class IMainWindow;

// Offers the update check in the help menu of `window` and in the About box.
void InstallUpdateCheck(IMainWindow& window);
