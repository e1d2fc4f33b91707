#pragma once
// Program-wide values that start-up fixes and every service reads. Start-up (or a
// test) sets them; until then the folder helpers fall back to the platform's
// program and settings folders.
#include <wx/string.h>

#include <atomic>

// Folder of the program file, with a trailing separator.
extern wxString g_programDir;
// Folder of zeph.ini and other writable files, with a trailing separator.
extern wxString g_settingsDir;
// The program's own version, "1.0.0.5.1" until start-up reads the file version.
extern wxString g_programVersion;
// Help document of the selected language.
extern wxString g_helpFilePath;
// Period of the network discovery query, from [cfg] TIMEREFRESH.
extern std::atomic<int> g_netRefreshIntervalMs;
// The user-interface language of the selected text table: 2052 Chinese, 1033 English.
extern std::atomic<int> g_uiLanguageId;

// g_programDir, or the platform's program folder while start-up has not set it;
// always ends with a separator.
wxString ProgramFolder();
// g_settingsDir, or the platform's settings folder while start-up has not set it.
wxString SettingsFolder();
// The folder with one trailing separator.
wxString WithTrailingSeparator(const wxString& folder);
