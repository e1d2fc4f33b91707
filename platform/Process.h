#pragma once
// Child processes, started with an argument vector (never through a shell).
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct SpawnOptions {
    std::string workingDir;                 // empty: inherit
    std::vector<std::string> extraEnv;      // "NAME=value" entries added to the environment
    bool quiet = false;                     // standard output and error go to /dev/null
    std::string stdoutPath;                 // when set, standard output (and error) go to this file
};

// Starts `program` (a path, or a name looked up in PATH) with `args` as argv[1..].
// Returns the process id, or nullopt when it could not be started.
std::optional<pid_t> SpawnProcess(const std::string& program, const std::vector<std::string>& args,
                                  const SpawnOptions& options = {});

// Waits for the child; nullopt when it did not end within the time (it keeps
// running). The result is the exit code, or 128 + signal for a killed child.
std::optional<int> WaitProcess(pid_t pid, uint32_t timeoutMs);

// Runs to completion within the time; on time-out the child is killed and
// nullopt returned.
std::optional<int> RunProcess(const std::string& program, const std::vector<std::string>& args,
                              uint32_t timeoutMs, const SpawnOptions& options = {});

bool TerminateProcess(pid_t pid, uint32_t graceMs = 2000);
bool IsProcessAlive(pid_t pid);

// Process ids whose executable file name (as /proc/<pid>/comm or exe shows it) equals `name`.
std::vector<pid_t> FindProcessesByName(const std::string& name);

}  // namespace platform
