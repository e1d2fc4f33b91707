#include "shell/FtpServerProcess.h"

#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "platform/Tick.h"
#include "shell/Globals.h"

#include <wx/log.h>

#include <unistd.h>

#include <cstdio>

CFtpServerProcess& CFtpServerProcess::Instance() {
    static CFtpServerProcess process;
    return process;
}

CFtpServerProcess::~CFtpServerProcess() { Stop(); }

std::string CFtpServerProcess::FolderPath() { return platform::JoinPath(ProgramFolder().utf8_string(), "ftp"); }
std::string CFtpServerProcess::LauncherPath() { return platform::JoinPath(FolderPath(), "vendrix-ftpd"); }
std::string CFtpServerProcess::ConfigPath() { return platform::JoinPath(FolderPath(), "server_config.json"); }

std::string CFtpServerProcess::ReadyFilePath() const {
    return platform::JoinPath(SettingsFolder().utf8_string(), "ftpd-" + std::to_string(::getpid()) + ".ready");
}

bool CFtpServerProcess::Start() {
    Stop();
    std::string ready = ReadyFilePath();
    std::remove(ready.c_str());
    std::vector<std::string> args = {"--config", ConfigPath(), "--ready-file", ready};
    if (!m_host.empty()) {
        args.push_back("--host");
        args.push_back(m_host);
    }
    platform::SpawnOptions options;
    options.workingDir = FolderPath();
    options.quiet = true;
    auto pid = platform::SpawnProcess(LauncherPath(), args, options);
    if (!pid) return false;
    m_pid = *pid;
    wxLogDebug(wxT("====== ProcessID %d ========"), static_cast<int>(m_pid));
    return true;
}

void CFtpServerProcess::Stop() {
    if (m_pid <= 0) return;
    platform::TerminateProcess(m_pid, 2000);
    m_pid = 0;
    std::string ready = ReadyFilePath();
    std::remove(ready.c_str());
}

bool CFtpServerProcess::IsRunning() {
    if (m_pid <= 0) return false;
    if (platform::WaitProcess(m_pid, 0)) {
        m_pid = 0;
        return false;
    }
    return true;
}

bool CFtpServerProcess::WaitUntilServing(uint32_t timeoutMs) {
    const uint64_t start = platform::GetTickMs64();
    const std::string ready = ReadyFilePath();
    for (;;) {
        if (!IsRunning()) return false;
        if (platform::FileExists(ready)) return true;
        if (platform::GetTickMs64() - start >= timeoutMs) return false;
        platform::SleepMs(20);
    }
}

bool StartFtpServer() { return CFtpServerProcess::Instance().Start(); }
void StopFtpServer() { CFtpServerProcess::Instance().Stop(); }
