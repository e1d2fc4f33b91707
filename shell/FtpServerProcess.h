#pragma once
// The local FTP server program that networked readers upload images to: started
// from the `ftp` folder beside the program with its settings file
// "server_config.json", and ended again. Only the process started here is ever
// ended; other processes of the same name are left alone.
#include <sys/types.h>

#include <cstdint>
#include <string>

class CFtpServerProcess {
public:
    static CFtpServerProcess& Instance();
    ~CFtpServerProcess();

    // Starts the launcher with an argument vector; true when the process was created.
    // A server already started here is ended first.
    bool Start();
    // Ends the process started here; nothing when none runs.
    void Stop();
    bool IsRunning();
    pid_t Pid() const { return m_pid; }
    // True once the started server accepts connections; false when it ended (its
    // port taken, its folder missing, its settings unreadable) or the time ran out.
    bool WaitUntilServing(uint32_t timeoutMs);

    // The address the server listens on; empty (the default) for every interface,
    // so that devices on the network reach it.
    void SetListenAddress(const std::string& host) { m_host = host; }

    static std::string FolderPath();    // <program folder>/ftp
    static std::string LauncherPath();  // <program folder>/ftp/vendrix-ftpd
    static std::string ConfigPath();    // <program folder>/ftp/server_config.json

private:
    CFtpServerProcess() = default;
    std::string ReadyFilePath() const;
    pid_t m_pid = 0;
    std::string m_host;
};

// The start-up and shutdown steps of the program and the settings dialog.
bool StartFtpServer();
void StopFtpServer();
