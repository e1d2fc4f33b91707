#include "Paths.h"

#include "FileUtil.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {
std::mutex g_pathsMutex;
std::string g_programDirOverride;
std::string g_settingsDirOverride;
}  // namespace

std::string ExecutablePath() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return buf;
}

std::string ProgramDir() {
    {
        std::lock_guard<std::mutex> lock(g_pathsMutex);
        if (!g_programDirOverride.empty()) return g_programDirOverride;
    }
    std::string exe = ExecutablePath();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

std::string SettingsDirFor(const std::string& programDir) {
    if (::access(programDir.c_str(), W_OK) == 0) return programDir;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = JoinPath(home, ".config");
    else base = "/tmp";
    std::string dir = JoinPath(base, "vendrix");
    MakeDirectories(dir);
    return dir;
}

std::string SettingsDir() {
    {
        std::lock_guard<std::mutex> lock(g_pathsMutex);
        if (!g_settingsDirOverride.empty()) return g_settingsDirOverride;
    }
    return SettingsDirFor(ProgramDir());
}

void SetProgramDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    g_programDirOverride = dir;
}

void SetSettingsDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    g_settingsDirOverride = dir;
}

}  // namespace platform
