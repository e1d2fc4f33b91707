#pragma once
// Start-up steps of the program that need no window: the program's folders, the
// settings folder and its first zeph.ini, and the program's own version.
#include <string>

// Creates "dump", "auth", "tmp" and "log" under the program folder; a folder that
// exists or cannot be made is left as it is.
void CreateProgramFolders(const std::string& programDir);

struct SettingsFolderChoice {
    std::string folder;  // with no trailing separator
    bool moved = false;  // not the program folder
};
// The settings folder: `overrideDir` when given (VENDRIX_SETTINGS_DIR), else the
// program folder when the user can write there, else the user's configuration
// folder. A moved folder without zeph.ini gets one holding only [cfg] lang, copied
// from the program folder's zeph.ini ("cn" when it has none).
SettingsFolderChoice ChooseSettingsFolder(const std::string& programDir, const std::string& overrideDir);

// The program's file version "a.b.c.d"; "1.0.0.5" when the build gives none.
std::string ReadProgramFileVersion();
