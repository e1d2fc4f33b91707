// The cross-process table of open USB paths, seen from several processes.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "devicelink/OpenPaths.h"
#include "platform/SharedTable.h"
#include "support/DeviceLinkFixture.h"
#include "support/TableHolder.h"

using dltest::U16;

namespace {

// A child process that records a path, tells the parent, then waits for a byte.
struct Holder {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;

    explicit Holder(const std::string& path, const std::string& expectOther = "") {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            char ok = devicelink::RecordOpenPath(U16(path)) ? 'r' : 'x';
            [[maybe_unused]] ssize_t w = write(up[1], &ok, 1);
            char c = 0;
            [[maybe_unused]] ssize_t r = read(down[0], &c, 1);
            // Asked to look for the other holder's path.
            char seen = (!expectOther.empty() && devicelink::IsPathOpen(U16(expectOther))) ? 's' : 'n';
            w = write(up[1], &seen, 1);
            r = read(down[0], &c, 1);
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        toChild = down[1];
        fromChild = up[0];
    }
    char Next() {
        char c = 0;
        return read(fromChild, &c, 1) == 1 ? c : 0;
    }
    void Poke() {
        char c = 'g';
        [[maybe_unused]] ssize_t w = write(toChild, &c, 1);
    }
    void Kill() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() {
        if (pid > 0) Kill();
        close(toChild);
        close(fromChild);
    }
};

}  // namespace

TEST(OpenPaths, ProcessesSeeEachOthersPaths) {
    const std::string a = "\\\\?\\hid#vid_f0f0&pid_1a22&mi_01#A1#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    const std::string b = "\\\\?\\hid#vid_f0f0&pid_1a22&mi_01#B2#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    Holder first(a, b), second(b, a);
    ASSERT_EQ(first.Next(), 'r');
    ASSERT_EQ(second.Next(), 'r');
    first.Poke();
    second.Poke();
    EXPECT_EQ(first.Next(), 's');
    EXPECT_EQ(second.Next(), 's');
    EXPECT_TRUE(devicelink::IsPathOpen(U16(a)));
    EXPECT_TRUE(devicelink::IsPathOpen(U16(b)));

    // A holder killed without closing: its path is gone for the next process.
    first.Kill();
    EXPECT_FALSE(devicelink::IsPathOpen(U16(a)));
    EXPECT_TRUE(devicelink::IsPathOpen(U16(b)));
    second.Kill();
    EXPECT_FALSE(devicelink::IsPathOpen(U16(b)));
}

TEST(OpenPaths, SamePathTwiceTakesTwoSlots) {
    const std::u16string p = U16("\\\\?\\hid#vid_f0f0&pid_0010#twice#{x}");
    ASSERT_TRUE(devicelink::RecordOpenPath(p));
    ASSERT_TRUE(devicelink::RecordOpenPath(p));
    EXPECT_TRUE(devicelink::RemoveOpenPath(p));
    EXPECT_TRUE(devicelink::IsPathOpen(p));
    EXPECT_TRUE(devicelink::RemoveOpenPath(p));
    EXPECT_FALSE(devicelink::IsPathOpen(p));
    EXPECT_FALSE(devicelink::RecordOpenPath(u""));
    EXPECT_FALSE(devicelink::RemoveOpenPath(p));
}

TEST(OpenPaths, HolderThatNeverLetsGoDoesNotStopTheOthers) {
    // A process stopped while it holds the table: the others wait a bounded time and
    // go on as if the path were not in it, and find it again once the table is free.
    // A removal that met the held table is done by the next operation.
    const std::u16string p = U16("\\\\?\\hid#vid_f0f0&pid_0011#held#{x}");
    const std::u16string q = U16("\\\\?\\hid#vid_f0f0&pid_0011#other#{x}");
    const std::u16string r = U16("\\\\?\\hid#vid_f0f0&pid_0011#closed#{x}");
    ASSERT_TRUE(devicelink::RecordOpenPath(p));
    ASSERT_TRUE(devicelink::RecordOpenPath(r));
    TableHolder holder;
    ASSERT_TRUE(holder.Hold());
    EXPECT_FALSE(devicelink::IsPathOpen(p));
    EXPECT_FALSE(devicelink::RecordOpenPath(q));
    EXPECT_FALSE(devicelink::RemoveOpenPath(r));
    bool busy = false;
    EXPECT_FALSE(platform::SharedTableContains(p, nullptr, &busy));
    EXPECT_TRUE(busy);

    ASSERT_TRUE(holder.LetGo());
    EXPECT_TRUE(platform::SharedTableContains(p, nullptr, &busy));
    EXPECT_FALSE(busy);
    EXPECT_FALSE(devicelink::IsPathOpen(q));
    EXPECT_FALSE(devicelink::IsPathOpen(r));
    EXPECT_TRUE(devicelink::RemoveOpenPath(p));
}
