#pragma once
// The program folder (the executable's) and the settings folder.
//
// The settings folder is the program folder when the user can write there, else
// $XDG_CONFIG_HOME/vendrix (~/.config/vendrix). Tests point both elsewhere.
#include <string>

namespace platform {

std::string ProgramDir();
std::string SettingsDir();
// Overrides for tests and for a program that lays out its folders itself; an
// empty text returns to the rule above.
void SetProgramDir(const std::string& dir);
void SetSettingsDir(const std::string& dir);

std::string ExecutablePath();
// The settings folder the rule above gives for a program folder.
std::string SettingsDirFor(const std::string& programDir);

}  // namespace platform
