// Why an open failed: "no permission" and "held by another program" share code 5
// and are told apart by the reason, with the device node and its group. The
// permission cases run in a child process that has dropped to an unprivileged
// user, since the test itself runs as root in CI.
#include <gtest/gtest.h>

#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/ChildWork.h"
#include "devicelink/OpenPaths.h"
#include "sim/PortAccess.h"
#include "support/DeviceLinkFixture.h"

using namespace dltest;

namespace {

using Fields = std::map<std::string, std::string>;

std::string Utf8(const char16_t* units, size_t capacity) {
    return devicelink::Narrow(devicelink::PathOf(units, capacity));
}

std::string LastErrorText() {
    char16_t text[1024] = {};
    qxds_get_last_error_text(text, std::size(text));
    return Utf8(text, std::size(text));
}

// Opens COM n with a fresh handle and describes the result as key=value lines.
std::string OpenAndDescribe(uint16_t port) {
    qxds_handle* h = qxds_create();
    qxds_com_settings s = ComSettings(port, 115200);
    uint32_t err = 99;
    const int ok = qxds_open_com(h, &s, &err);
    // The reason outlives the handle: the program destroys a handle whose open failed.
    qxds_destory(h);
    qxds_error_info info{};
    qxds_get_last_error(&info);
    return "ok=" + std::to_string(ok) + "\nerr=" + std::to_string(err) + "\ncode=" + std::to_string(info.code) +
           "\nreason=" + std::to_string(info.reason) + "\ngroup_can_open=" + std::to_string(info.group_can_open) +
           "\nnode=" + Utf8(info.node, std::size(info.node)) + "\ngroup=" + Utf8(info.group, std::size(info.group)) +
           "\ntext=" + LastErrorText() + "\n";
}

VENDRIX_CHILD_WORK(OpenComSevenAndDescribe) { return OpenAndDescribe(7); }

Fields Parse(const std::string& text) {
    Fields fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return fields;
}

class OpenRefusal : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        MapPort(7, pty_.SlavePath());
        // The unprivileged child reads the library settings file too.
        const std::string folder = iniPath_.substr(0, iniPath_.rfind('/'));
        ::chmod(folder.c_str(), 0755);
        ::chmod(iniPath_.c_str(), 0644);
    }
    Pty pty_;
};

std::string GroupNameOf(gid_t gid) {
    const struct group* g = ::getgrgid(gid);
    return g ? std::string(g->gr_name) : std::to_string(gid);
}

}  // namespace

TEST_F(OpenRefusal, NodeClosedToTheUserGivesThePermissionReasonNamingTheGroup) {
    testenv::Unprivileged nobody;
    std::string whyNot;
    if (!testenv::CanDropPrivileges(nobody, whyNot)) GTEST_SKIP() << whyNot;
    const struct group* dialout = ::getgrnam("dialout");
    const std::string node = pty_.SlavePath();
    struct stat created {};
    ASSERT_EQ(::stat(node.c_str(), &created), 0);

    // Owned by root in both cases, so only the group could let "nobody" in; it is
    // not a member of either group.
    struct Case {
        const char* what;
        mode_t mode;
        gid_t group;
        bool groupCanOpen;
    } cases[] = {
        {"mode 0600, the terminal's own group keeps no access", 0600, created.st_gid, false},
        {"mode 0660, group dialout may open it", 0660, dialout ? dialout->gr_gid : 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chown(node.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(node.c_str(), c.mode), 0);
        struct stat st {};
        ASSERT_EQ(::stat(node.c_str(), &st), 0);
        const std::string group = GroupNameOf(st.st_gid);

        std::string report;
        ASSERT_TRUE(testenv::RunAsUnprivileged(nobody, "OpenComSevenAndDescribe", "", report)) << report;
        Fields seen = Parse(report);
        EXPECT_EQ(seen["ok"], "0");
        EXPECT_EQ(seen["err"], "5");  // the number callers have always seen
        EXPECT_EQ(seen["code"], "5");
        EXPECT_EQ(seen["reason"], std::to_string(QXDS_REASON_NO_PERMISSION));
        EXPECT_EQ(seen["node"], node);
        EXPECT_EQ(seen["group"], group);
        EXPECT_EQ(seen["group_can_open"], c.groupCanOpen ? "1" : "0");
        const std::string& text = seen["text"];
        EXPECT_NE(text.find(node), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + group + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("log in again"), std::string::npos) << text;
        if (c.groupCanOpen) {
            EXPECT_NE(text.find("usermod -aG " + group + " nobody"), std::string::npos) << text;
        }
    }
}

TEST_F(OpenRefusal, PortHeldByAnotherProcessGivesTheHeldReason) {
    {
        sim::PortHolder holder(pty_.SlavePath());
        ASSERT_TRUE(holder.Holding());
        const Fields seen = Parse(OpenAndDescribe(7));
        EXPECT_EQ(seen.at("err"), "5");
        EXPECT_EQ(seen.at("reason"), std::to_string(QXDS_REASON_HELD_ELSEWHERE));
        EXPECT_EQ(seen.at("node"), pty_.SlavePath());
        EXPECT_NE(seen.at("text").find(pty_.SlavePath() + " is held by another program"), std::string::npos)
            << seen.at("text");
        EXPECT_EQ(seen.at("text").find("log in"), std::string::npos) << seen.at("text");
    }
    // Once the holder is gone the open succeeds and the reason is cleared.
    const Fields seen = Parse(OpenAndDescribe(7));
    EXPECT_EQ(seen.at("ok"), "1");
    EXPECT_EQ(seen.at("reason"), std::to_string(QXDS_REASON_NONE));
    EXPECT_EQ(seen.at("text"), "");
}

TEST_F(OpenRefusal, OtherFailuresAndTheTextBuffer) {
    struct Case {
        const char* what;
        uint16_t port;
        uint32_t code;
        bool hasNode;
    } cases[] = {
        {"port 0", 0, QXDS_ERR_INVALID_ARG, false},
        {"port without a tty", 250, QXDS_ERR_NOT_FOUND, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fields seen = Parse(OpenAndDescribe(c.port));
        EXPECT_EQ(seen.at("err"), std::to_string(c.code));
        EXPECT_EQ(seen.at("reason"), std::to_string(QXDS_REASON_OTHER));
        EXPECT_EQ(seen.at("node").empty(), !c.hasNode);
        EXPECT_NE(seen.at("text").find("code " + std::to_string(c.code)), std::string::npos) << seen.at("text");
    }

    // A null record replaces the kept failure as any other open does.
    uint32_t err = 99;
    EXPECT_EQ(qxds_open_com(nullptr, nullptr, &err), 0);
    qxds_error_info nullRecord{};
    qxds_get_last_error(&nullRecord);
    EXPECT_EQ(nullRecord.code, QXDS_ERR_INVALID_ARG);
    EXPECT_EQ(nullRecord.reason, QXDS_REASON_OTHER);

    // The text export reports the whole length and cuts what it writes to the buffer.
    const uint32_t whole = qxds_get_last_error_text(nullptr, 0);
    ASSERT_GT(whole, 5u);
    char16_t small[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(qxds_get_last_error_text(small, 0), whole);
    EXPECT_EQ(small[0], u'x');
    EXPECT_EQ(qxds_get_last_error_text(small, 5), whole);
    EXPECT_EQ(small[4], 0);
    EXPECT_EQ(Utf8(small, 5), LastErrorText().substr(0, 4));
    EXPECT_EQ(qxds_get_last_error(nullptr), 0);

    // Each thread keeps its own: a thread that opened nothing has no failure.
    qxds_error_info other{};
    std::thread([&] { qxds_get_last_error(&other); }).join();
    EXPECT_EQ(other.reason, QXDS_REASON_NONE);
    EXPECT_EQ(other.code, 0u);
}
