// The home page's information about attached devices that could not be opened:
// the text built from the library's reasons, in both languages the program ships,
// and the whole way from a refresh of the local devices to that text, for a port
// held by another process and for a user without the rights to a port.
#include "devices/HomeRules.h"
#include "devices/InfoRows.h"

#include "common/ChildWork.h"
#include "common/TestEnvironment.h"
#include "connection/QXDataStreamMnt.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "sim/PortAccess.h"
#include "sim/Pty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qxds_error_info Refusal(uint32_t reason, const std::string& node, const std::string& group, bool groupCanOpen) {
    qxds_error_info r{};
    r.code = QXDS_ERR_IN_USE;
    r.reason = reason;
    r.group_can_open = groupCanOpen ? 1 : 0;
    for (size_t i = 0; i < node.size(); ++i) r.node[i] = static_cast<char16_t>(node[i]);
    for (size_t i = 0; i < group.size(); ++i) r.group[i] = static_cast<char16_t>(group[i]);
    return r;
}

// A text table, looked up as the program does.
TranslateFn TextTable(const std::string& path) {
    auto table = std::make_shared<std::map<wxString, wxString>>();
    EXPECT_TRUE(CLanguageXmlInfo::ReadTextTable(wxString::FromUTF8(path), *table)) << path;
    return [table](const wxString& key, const wxString& defaultText) {
        auto found = table->find(key.Upper());
        return found == table->end() ? defaultText : found->second;
    };
}

std::string ShippedPath(const char* file) { return testenv::SourceDir() + "/Config/" + file; }

// The shipped text table of a language.
TranslateFn Shipped(const char* file) { return TextTable(ShippedPath(file)); }

TranslateFn RefusedDefaults() {
    return [](const wxString&, const wxString& defaultText) { return defaultText; };
}

const uint32_t kDenied = QXDS_REASON_NO_PERMISSION, kHeld = QXDS_REASON_HELD_ELSEWHERE;

}  // namespace

TEST(RefusedOpenInfo, EnglishTextPerCase) {
    const TranslateFn english = Shipped("text_en.xml");
    struct Case {
        const char* what;
        std::vector<qxds_error_info> refusals;
        const char* expected;
    } cases[] = {
        {"nothing refused", {}, ""},
        {"a failure nobody can fix here is left out",
         {Refusal(QXDS_REASON_OTHER, "/dev/ttyACM0", "", false)}, ""},
        {"no permission, the group may open it",
         {Refusal(kDenied, "/dev/ttyACM0", "dialout", true)},
         "Cannot open:/dev/ttyACM0 (no permission)\r\n"
         "What fixes it:Join the group dialout (usermod -aG dialout alice), then log in again\r\n"},
        {"two nodes of one group and one of another: one fix per group",
         {Refusal(kDenied, "/dev/ttyACM0", "dialout", true), Refusal(kDenied, "/dev/ttyUSB1", "dialout", true),
          Refusal(kDenied, "/dev/hidraw2", "plugdev", true)},
         "Cannot open:/dev/ttyACM0 (no permission)\r\n"
         "Cannot open:/dev/ttyUSB1 (no permission)\r\n"
         "Cannot open:/dev/hidraw2 (no permission)\r\n"
         "What fixes it:Join the group dialout (usermod -aG dialout alice), then log in again\r\n"
         "What fixes it:Join the group plugdev (usermod -aG plugdev alice), then log in again\r\n"},
        {"no permission, not even for the group",
         {Refusal(kDenied, "/dev/hidraw0", "root", false)},
         "Cannot open:/dev/hidraw0 (no permission)\r\n"
         "What fixes it:Not even the group root may open it: install the udev rules (scripts/run.sh as root), "
         "join the group they name, then log in again\r\n"},
        {"no permission, the node could not be examined", {Refusal(kDenied, "/dev/hidraw9", "", false)},
         "Cannot open:/dev/hidraw9 (no permission)\r\n"},
        {"held by another program",
         {Refusal(kHeld, "/dev/ttyACM0", "dialout", true), Refusal(kHeld, "/dev/ttyACM1", "dialout", true)},
         "Cannot open:/dev/ttyACM0 (held by another program)\r\n"
         "Cannot open:/dev/ttyACM1 (held by another program)\r\n"
         "What fixes it:Close the program that holds it, then refresh\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildRefusedOpenInfoText(c.refusals, wxT("alice"), english), wxString::FromUTF8(c.expected));
    }
    // Without a user name the command keeps a placeholder for it.
    EXPECT_TRUE(BuildRefusedOpenInfoText({Refusal(kDenied, "/dev/ttyACM0", "dialout", true)}, wxString(), english)
                    .Contains(wxT("usermod -aG dialout $USER")));
}

TEST(RefusedOpenInfo, ChineseTableMatchesTheBuiltInTextsAndRowsKeepTheirValues) {
    const std::vector<qxds_error_info> all = {Refusal(kDenied, "/dev/ttyACM0", "dialout", true),
                                              Refusal(kDenied, "/dev/hidraw0", "root", false),
                                              Refusal(kHeld, "/dev/ttyUSB0", "dialout", true)};
    const wxString chinese = BuildRefusedOpenInfoText(all, wxT("alice"), Shipped("text_cn.xml"));
    EXPECT_EQ(chinese, BuildRefusedOpenInfoText(all, wxT("alice"), RefusedDefaults()));
    EXPECT_TRUE(chinese.Contains(wxString(L"无法打开:/dev/ttyACM0 (没有权限)"))) << chinese;
    EXPECT_TRUE(chinese.Contains(wxString(L"usermod -aG dialout alice"))) << chinese;

    // Shown as caption and value rows; a colon inside a value stays in the value.
    CInfoRowList rows;
    rows.SetInfoText(BuildRefusedOpenInfoText(all, wxT("alice"), Shipped("text_en.xml")), 0);
    ASSERT_EQ(rows.Count(), 6u);
    EXPECT_EQ(rows.Row(0).caption, wxT("Cannot open:"));
    EXPECT_EQ(rows.Row(0).value, wxT("/dev/ttyACM0 (no permission)"));
    EXPECT_EQ(rows.Row(4).caption, wxT("What fixes it:"));
    EXPECT_TRUE(rows.Row(4).value.StartsWith(wxT("Not even the group root may open it: install"))) << rows.Row(4).value;
}

namespace {

// The home page's information after a refresh of the local devices, in English.
std::string RefreshAndDescribe(const char* user, const TranslateFn& english) {
    CQXDataStreamMnt manager;
    manager.SetEnumerationDelayMs(0);
    manager.EnumerateLocalDevices();
    return BuildRefusedOpenInfoText(manager.RefusedOpens(), wxString::FromUTF8(user), english).utf8_string();
}

// The same as the user "nobody", with the English table at the path `argument`.
VENDRIX_CHILD_WORK(RefreshAsNobodyAndDescribe) { return RefreshAndDescribe("nobody", TextTable(argument)); }

// A refresh of the local devices with a pseudo-terminal as COM 7.
class RefusedOpenRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim::OpenRawPty(master_, slave_, node_, &error)) << error;
        ::close(slave_);
        // A folder the unprivileged child may read as well.
        folder_ = testenv::MakeTempDir("refused");
        ::chmod(folder_.c_str(), 0755);
        const std::string ini = folder_ + "/QxDataStream.ini";
        platform::WriteProfileString(ini, "ports", "COM7", node_);
        ::chmod(ini.c_str(), 0644);
        setenv("QXDS_INI", ini.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QXDS_INI");
        if (master_ >= 0) ::close(master_);
    }
    int master_ = -1, slave_ = -1;
    std::string node_, folder_;
};

}  // namespace

TEST_F(RefusedOpenRefresh, PortHeldByAnotherProcessIsNamedWithItsReason) {
    sim::PortHolder holder(node_);
    ASSERT_TRUE(holder.Holding());
    CQXDataStreamMnt manager;
    manager.SetEnumerationDelayMs(0);
    manager.EnumerateLocalDevices();
    const std::string info =
        BuildRefusedOpenInfoText(manager.RefusedOpens(), wxT("alice"), Shipped("text_en.xml")).utf8_string();
    EXPECT_NE(info.find("Cannot open:" + node_ + " (held by another program)\r\n"), std::string::npos) << info;
    EXPECT_NE(info.find("What fixes it:Close the program that holds it, then refresh\r\n"), std::string::npos) << info;

    // A refresh starts from nothing: the refusals go with the local list.
    manager.ClearAll();
    EXPECT_TRUE(manager.RefusedOpens().empty());
}

TEST_F(RefusedOpenRefresh, UserWithoutTheRightsSeesTheGroupToJoin) {
    testenv::Unprivileged nobody;
    std::string whyNot;
    if (!testenv::CanDropPrivileges(nobody, whyNot)) GTEST_SKIP() << whyNot;
    const struct group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(::chown(node_.c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(node_.c_str(), 0660), 0);

    // A copy of the English table in a folder the user may read: the source tree may be closed to it.
    const std::string english = folder_ + "/text_en.xml";
    ASSERT_TRUE(std::filesystem::copy_file(ShippedPath("text_en.xml"), english));
    ::chmod(english.c_str(), 0644);
    std::string info;
    ASSERT_TRUE(testenv::RunAsUnprivileged(nobody, "RefreshAsNobodyAndDescribe", english, info)) << info;
    EXPECT_NE(info.find("Cannot open:" + node_ + " (no permission)\r\n"), std::string::npos) << info;
    EXPECT_NE(info.find("What fixes it:Join the group dialout (usermod -aG dialout nobody), then log in again\r\n"),
              std::string::npos)
        << info;
}
