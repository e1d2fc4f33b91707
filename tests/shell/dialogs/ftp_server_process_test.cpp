// The FTP server program: started from the program's ftp folder, serving the
// configured folder on 127.0.0.1, ended again; a server that cannot serve is seen.
#include "FtpTestSupport.h"
#include "platform/FileUtil.h"
#include "shell/FtpServerProcess.h"
#include "shell/dialogs/FtpServerConfig.h"

#include <gtest/gtest.h>

namespace {
class FtpServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ftptest::InstallLauncher());
        server.SetListenAddress("127.0.0.1");
    }
    void TearDown() override {
        server.Stop();
        server.SetListenAddress("");
    }
    CFtpServerProcess& server = CFtpServerProcess::Instance();
};
}  // namespace

TEST_F(FtpServerProcessTest, ServesTheConfiguredFolderUntilStopped) {
    std::string root = testenv::MakeTempDir("ftproot");
    ASSERT_TRUE(platform::WriteFileAtomically(root + "/reading.txt", "ok"));
    int port = ftptest::FreeLoopbackPort();
    ASSERT_TRUE(WriteFtpServerConfig(wxT("scanner"), wxT("pa\"ss"), wxString::FromUTF8(root), port));
    ASSERT_TRUE(server.Start());
    pid_t pid = server.Pid();
    ASSERT_TRUE(server.WaitUntilServing(15000));
    EXPECT_EQ(ftptest::ListWithFtplib(port, "scanner", "pa\"ss"), "reading.txt\n");
    EXPECT_EQ(ftptest::ListWithFtplib(port, "scanner", "wrong"), "");
    server.Stop();
    EXPECT_FALSE(platform::IsProcessAlive(pid));
    EXPECT_FALSE(server.IsRunning());
}

TEST_F(FtpServerProcessTest, AServerThatCannotServeIsSeen) {
    struct Case {
        const char* what;
        bool folderExists;
        bool portTaken;
    } cases[] = {{"missing folder", false, false}, {"port in use", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string root = testenv::MakeTempDir("ftproot");
        if (!c.folderExists) root += "/missing";
        int port = ftptest::FreeLoopbackPort();
        int blocker = -1;
        if (c.portTaken) {
            blocker = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
            ASSERT_EQ(::listen(blocker, 1), 0);
        }
        ASSERT_TRUE(WriteFtpServerConfig(wxT("u"), wxT("p"), wxString::FromUTF8(root), port));
        ASSERT_TRUE(server.Start());
        EXPECT_FALSE(server.WaitUntilServing(15000));
        EXPECT_FALSE(server.IsRunning());
        if (blocker >= 0) ::close(blocker);
    }
}

TEST_F(FtpServerProcessTest, WithoutTheLauncherNothingStarts) {
    std::filesystem::remove(CFtpServerProcess::LauncherPath());
    EXPECT_FALSE(server.Start());
    EXPECT_FALSE(server.IsRunning());
    server.Stop();  // nothing held: nothing to do
}
