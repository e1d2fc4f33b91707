// The FTP server's settings file and the settings dialog's checks.
#include "platform/FileUtil.h"
#include "shell/FtpServerProcess.h"
#include "shell/dialogs/FtpServerConfig.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(FtpServerConfig, WrittenOnOneLineWithEscapes) {
    EXPECT_EQ(FormatFtpServerConfig(wxT("admin"), wxT("pa\"ss\\word"), wxT("D:/ftp/data"), 2121),
              R"({"root":"D:/ftp/data","user":"admin","pass":"pa\"ss\\word","port":2121})");
    EXPECT_EQ(FormatFtpServerConfig(wxT("用户"), wxT("p"), wxT("/srv/图像"), 21),
              std::string("{\"root\":\"/srv/") + "\xE5\x9B\xBE\xE5\x83\x8F" + "\",\"user\":\"" +
                  "\xE7\x94\xA8\xE6\x88\xB7" + "\",\"pass\":\"p\",\"port\":21}");
}

TEST(FtpServerConfig, ReadBackAndMemberNamesInAnyCase) {
    ASSERT_TRUE(WriteFtpServerConfig(wxT("u"), wxT("a\"b"), wxT("/data/ftp"), 2100));
    wxString user, password, root;
    int port = 21;
    ASSERT_TRUE(ReadFtpServerConfig(user, password, root, port));
    EXPECT_EQ(user, wxT("u"));
    EXPECT_EQ(password, wxT("a\"b"));
    EXPECT_EQ(root, wxT("/data/ftp"));
    EXPECT_EQ(port, 2100);
    struct stat st {};
    ASSERT_EQ(::stat(CFtpServerProcess::ConfigPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the password is readable by the user only

    ASSERT_TRUE(ParseFtpServerConfig(R"({"Port":99,"ROOT":"r","extra":1,"User":"x","PASS":"y"})", user, password,
                                     root, port));
    EXPECT_EQ(root, wxT("r"));
    EXPECT_EQ(port, 99);
}

TEST(FtpServerConfig, BadFilesFailAndAMissingFileChangesNothing) {
    wxString user = wxT("keep"), password, root;
    int port = 21;
    EXPECT_TRUE(ReadFtpServerConfig(user, password, root, port));  // no file yet
    EXPECT_EQ(user, wxT("keep"));
    EXPECT_EQ(port, 21);
    for (const char* text : {"", "{", "[1,2]", R"({"root":"r","user":"u","pass":"p"})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseFtpServerConfig(text, user, password, root, port));
    }
}

TEST(FtpServerConfig, SettingsChecks) {
    struct Case {
        const wxChar *user, *password, *port, *root;
        FtpSettingsCheck::Error error;
        int focus;
    } cases[] = {
        {wxT(" "), wxT("p"), wxT("21"), wxT("/r"), FtpSettingsCheck::UserEmpty, 1005},
        {wxT("u"), wxT(""), wxT("21"), wxT("/r"), FtpSettingsCheck::PasswordEmpty, 1007},
        {wxT("u"), wxT("p"), wxT("21"), wxT("  "), FtpSettingsCheck::RootEmpty, 1782},
        {wxT("u"), wxT("p"), wxT("0"), wxT("/r"), FtpSettingsCheck::PortOutOfRange, 1310},
        {wxT("u"), wxT("p"), wxT("65536"), wxT("/r"), FtpSettingsCheck::PortOutOfRange, 1310},
        {wxT("u"), wxT("p"), wxT(""), wxT("/r"), FtpSettingsCheck::PortOutOfRange, 1310},
        {wxT("u"), wxT("p"), wxT("65535"), wxT("/r"), FtpSettingsCheck::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << wxString(c.port));
        FtpSettingsCheck check = CheckFtpSettings(c.user, c.password, c.port, c.root);
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(check.focusId, c.focus);
    }
    FtpSettingsCheck ok = CheckFtpSettings(wxT(" admin "), wxT(" pw "), wxT("2121"), wxT(" D:\\ftp\\data "));
    EXPECT_EQ(ok.error, FtpSettingsCheck::None);
    EXPECT_EQ(ok.root, wxT("D:/ftp/data"));
    EXPECT_EQ(ok.user, wxT("admin"));
    EXPECT_EQ(ok.port, 2121);
}
