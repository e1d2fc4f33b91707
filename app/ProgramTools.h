#pragma once
// The modal tools behind the main window's buttons and menu commands, registered
// on the window once it is initialised. The program and the window tests share it.
class IMainWindow;

void RegisterProgramTools(IMainWindow& window);
