#pragma once
// Per-test folders and paths shared by every test program.
#include <string>

namespace testenv {

// The temporary program and settings folders of the running test (fresh per test).
std::string ProgramDir();
std::string SettingsDir();
// The source tree (for fixtures) and the build's program folder (Config/, Images/).
std::string SourceDir();
std::string BuildProgramDir();
std::string FixturePath(const std::string& name);  // tests/fixtures/<name>
// Copies Config/ (and Images/ when asked) of the build into the test's program folder.
void InstallProgramFiles(bool withImages = false);
// A fresh temporary folder removed when the test ends.
std::string MakeTempDir(const std::string& tag);
// A TCP port on 127.0.0.1 that nothing listens on at the moment (0 when none was found).
int FreeLoopbackPort();

}  // namespace testenv
