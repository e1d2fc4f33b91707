#pragma once
// Per-test folders and paths shared by every test program.
#include <chrono>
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
// A bound of its own for the running test, in place of the hang watch's bound for
// each test: for a test that is long by nature, so that it stays within half of
// its bound on a busy machine (the test command names the bound that applies).
void SetHangBoundOfThisTest(std::chrono::seconds bound);
// A fresh temporary folder removed when the test ends.
std::string MakeTempDir(const std::string& tag);
// A TCP port on 127.0.0.1 that nothing listens on at the moment (0 when none was found).
int FreeLoopbackPort();

// A TCP port on 127.0.0.1 that refuses connections for as long as this object lives:
// held bound without listening, so no other test's server takes it meanwhile and no
// connection gets it as its own source port (which would connect the socket to itself).
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testenv
