#pragma once
// What the home page's actions reach in the rest of the program: the main
// window's device-window dispatch and the firmware upgrade dialog.
class IMainWindow;

// For the home pages made from now on; the window must outlive them.
void InstallHomePageHooks(IMainWindow& window);
void RemoveHomePageHooks();
