#include "Process.h"

#include "Tick.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>

extern char** environ;

namespace platform {

std::optional<pid_t> SpawnProcess(const std::string& program, const std::vector<std::string>& args,
                                  const SpawnOptions& options) {
    std::vector<std::string> argvStore;
    argvStore.push_back(program);
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; e && *e; ++e) envStore.emplace_back(*e);
    for (const auto& add : options.extraEnv) {
        auto eq = add.find('=');
        std::string name = add.substr(0, eq);
        std::erase_if(envStore, [&](const std::string& s) { return s.compare(0, name.size() + 1, name + "=") == 0; });
        envStore.push_back(add);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.stdoutPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else if (options.quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (!options.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t def;
    sigemptyset(&def);
    sigaddset(&def, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &def);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return std::nullopt;
    return pid;
}

namespace {
int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}
}  // namespace

std::optional<int> WaitProcess(pid_t pid, uint32_t timeoutMs) {
    const uint64_t start = GetTickMs64();
    uint32_t pause = 1;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return DecodeStatus(status);
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (timeoutMs != UINT32_MAX && GetTickMs64() - start >= timeoutMs) return std::nullopt;
        // A child has no waitable handle short of pidfd; back off gently.
        SleepMs(pause);
        if (pause < 20) pause *= 2;
    }
}

std::optional<int> RunProcess(const std::string& program, const std::vector<std::string>& args,
                              uint32_t timeoutMs, const SpawnOptions& options) {
    auto pid = SpawnProcess(program, args, options);
    if (!pid) return std::nullopt;
    auto code = WaitProcess(*pid, timeoutMs);
    if (!code) {
        ::kill(*pid, SIGKILL);
        int status = 0;
        ::waitpid(*pid, &status, 0);
    }
    return code;
}

bool IsProcessAlive(pid_t pid) {
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    // A zombie of ours counts as ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (std::getline(stat, line)) {
        auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return false;
    }
    return true;
}

bool TerminateProcess(pid_t pid, uint32_t graceMs) {
    if (pid <= 0) return false;
    if (::kill(pid, SIGTERM) != 0) return errno == ESRCH;
    if (WaitProcess(pid, graceMs)) return true;
    ::kill(pid, SIGKILL);
    return WaitProcess(pid, 5000).has_value();
}

std::vector<pid_t> FindProcessesByName(const std::string& name) {
    std::vector<pid_t> out;
    DIR* d = ::opendir("/proc");
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (!end || *end != '\0' || pid <= 0) continue;
        std::string base = "/proc/" + std::string(e->d_name);
        char exe[PATH_MAX];
        ssize_t n = ::readlink((base + "/exe").c_str(), exe, sizeof(exe) - 1);
        std::string exeName;
        if (n > 0) {
            exe[n] = '\0';
            exeName = exe;
            auto slash = exeName.rfind('/');
            if (slash != std::string::npos) exeName = exeName.substr(slash + 1);
        } else {
            std::ifstream comm(base + "/comm");
            std::getline(comm, exeName);
        }
        if (exeName == name) out.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(d);
    return out;
}

}  // namespace platform
