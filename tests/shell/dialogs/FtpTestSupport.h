#pragma once
// Support of the FTP server tests: the launcher in the test's program folder, a
// free port on 127.0.0.1 and a client session through Python's ftplib.
#include "platform/Process.h"
#include "tests/common/TestEnvironment.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace ftptest {

// Copies the launcher that the build put beside the program into the test's
// program folder; false when the build has none.
inline bool InstallLauncher() {
    namespace fs = std::filesystem;
    fs::path from = fs::path(testenv::BuildProgramDir()) / "ftp" / "vendrix-ftpd";
    fs::path to = fs::path(testenv::ProgramDir()) / "ftp";
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy_file(from, to / "vendrix-ftpd", fs::copy_options::overwrite_existing, ec);
    return !ec;
}

using testenv::FreeLoopbackPort;

// Logs in on 127.0.0.1:port and lists the root folder; the names one per line,
// or nothing when the session failed. Arguments reach Python as argv, unquoted.
inline std::string ListWithFtplib(int port, const std::string& user, const std::string& password) {
    std::string out = testenv::MakeTempDir("ftplist") + "/names.txt";
    const char* script =
        "import ftplib, sys\n"
        "f = ftplib.FTP()\n"
        "f.connect('127.0.0.1', int(sys.argv[1]), timeout=10)\n"
        "f.login(sys.argv[2], sys.argv[3])\n"
        "names = f.nlst()\n"
        "f.quit()\n"
        "open(sys.argv[4], 'w').write(''.join(n + '\\n' for n in sorted(names)))\n";
    auto rc = platform::RunProcess("/usr/bin/python3", {"-c", script, std::to_string(port), user, password, out},
                                   20000, platform::SpawnOptions{"", {}, true, ""});
    std::string names;
    if (rc && *rc == 0) {
        FILE* f = std::fopen(out.c_str(), "r");
        if (f) {
            char buf[4096];
            size_t n = std::fread(buf, 1, sizeof(buf), f);
            names.assign(buf, n);
            std::fclose(f);
        }
    }
    return names;
}

}  // namespace ftptest
