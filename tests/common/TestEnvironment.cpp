#include "TestEnvironment.h"

#include "platform/Paths.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace testenv {
namespace {

std::string g_root;
std::vector<std::string> g_extraDirs;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// Gives every test its own program and settings folder, removed afterwards.
class FolderListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::string tmpl = (fs::temp_directory_path() / "vendrix-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        g_root = buf.data();
        fs::create_directories(g_root + "/program");
        fs::create_directories(g_root + "/settings");
        platform::SetProgramDir(g_root + "/program");
        platform::SetSettingsDir(g_root + "/settings");
        (void)info;
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        platform::SetProgramDir("");
        platform::SetSettingsDir("");
        std::error_code ec;
        // Keep the folders of a failed test for a look, when asked.
        if (!(info.result()->Failed() && std::getenv("VENDRIX_KEEP_TEST_DIRS"))) {
            fs::remove_all(g_root, ec);
            for (const auto& d : g_extraDirs) fs::remove_all(d, ec);
        }
        g_extraDirs.clear();
        g_root.clear();
    }
};

void AssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

}  // namespace

std::string ProgramDir() { return g_root + "/program"; }
std::string SettingsDir() { return g_root + "/settings"; }
std::string SourceDir() { return EnvOr("VENDRIX_SOURCE_DIR", VENDRIX_SOURCE_DIR_DEFAULT); }
std::string BuildProgramDir() { return EnvOr("VENDRIX_BUILD_PROGRAM_DIR", VENDRIX_BUILD_PROGRAM_DIR_DEFAULT); }
std::string FixturePath(const std::string& name) { return SourceDir() + "/tests/fixtures/" + name; }

void InstallProgramFiles(bool withImages) {
    std::error_code ec;
    fs::copy(BuildProgramDir() + "/Config", ProgramDir() + "/Config",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (withImages)
        fs::copy(BuildProgramDir() + "/Images", ProgramDir() + "/Images",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

std::string MakeTempDir(const std::string& tag) {
    std::string tmpl = (fs::temp_directory_path() / ("vendrix-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    g_extraDirs.push_back(buf.data());
    return buf.data();
}

// Binds a TCP socket to a port of 127.0.0.1 chosen by the system; the socket (or -1)
// and the port (0 when none) come back.
static int BindLoopbackPort(int* port) {
    *port = 0;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        *port = ntohs(a.sin_port);
    return fd;
}

int FreeLoopbackPort() {
    int port = 0;
    const int fd = BindLoopbackPort(&port);
    if (fd >= 0) ::close(fd);
    return port;
}

ClosedLoopbackPort::ClosedLoopbackPort() : fd_(BindLoopbackPort(&port_)) {}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
}

void InstallHangWatch();

// Called by both test mains before RUN_ALL_TESTS.
void SetUpCommon() {
    std::setlocale(LC_ALL, "C");
    ::setenv("LC_ALL", "C", 1);
    wxSetAssertHandler(AssertHandler);
    wxLog::EnableLogging(false);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FolderListener);
    InstallHangWatch();
}

}  // namespace testenv
