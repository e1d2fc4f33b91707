// The resume watch: the 5000 ms rule with an injected clock, quiet failure without
// a bus, and the real signal from a login manager on a private message bus.
#include "platform/Process.h"
#include "platform/Tick.h"
#include "shell/widgets/ResumeWatch.h"
#include "tests/common/TestEnvironment.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ResumeGate, RaisesOncePerFiveSeconds) {
    struct Case {
        const char* name;
        std::vector<uint32_t> resumes;
        std::vector<bool> raised;
    } cases[] = {
        {"3 s apart", {10000, 13000}, {true, false}},
        {"6 s apart", {10000, 16000}, {true, true}},
        {"exactly 5 s", {10000, 15000}, {true, false}},
        {"first at tick 0", {0, 100}, {true, false}},
        {"across the tick wrap", {0xFFFFF000u, 0x00000100u, 0x00002000u}, {true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CResumeGate gate;
        for (size_t i = 0; i < c.resumes.size(); ++i) EXPECT_EQ(gate.OnResume(c.resumes[i]), c.raised[i]) << i;
    }
}

struct WatchFixture : testing::Test {
    uint32_t now = 50000;
    void SetUp() override {
        CResumeWatch::Instance().ResetGate();
        CResumeWatch::Instance().SetClock([this] { return now; });
        g_reconnectFlag = 0;
    }
    void TearDown() override {
        CResumeWatch::Instance().Stop();
        CResumeWatch::Instance().SetClock(nullptr);
        g_reconnectFlag = 0;
    }
};

TEST_F(WatchFixture, TwoResumesThreeSecondsApartRaiseTheFlagOnce) {
    CResumeWatch& w = CResumeWatch::Instance();
    w.OnPrepareForSleep(true);  // going to sleep raises nothing
    EXPECT_EQ(g_reconnectFlag.load(), 0u);
    w.OnPrepareForSleep(false);
    EXPECT_EQ(g_reconnectFlag.load(), 1u);
    g_reconnectFlag = 0;  // the device window's worker clears it
    now += 3000;
    w.OnPrepareForSleep(false);
    EXPECT_EQ(g_reconnectFlag.load(), 0u);
    now += 3000;  // 6 s after the first
    w.OnPrepareForSleep(false);
    EXPECT_EQ(g_reconnectFlag.load(), 1u);
}

TEST_F(WatchFixture, NoBusFailsQuietly) {
    std::string dir = testenv::MakeTempDir("nobus");
    EXPECT_FALSE(CResumeWatch::Instance().Start("unix:path=" + dir + "/no-such-socket"));
    EXPECT_FALSE(CResumeWatch::Instance().IsListening());
}

// Spins the default main context until the flag rises or the time is up.
bool WaitForFlag(uint32_t timeoutMs) {
    uint64_t end = platform::GetTickMs64() + timeoutMs;
    while (platform::GetTickMs64() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (g_reconnectFlag.load()) return true;
        platform::SleepMs(5);
    }
    return false;
}

TEST_F(WatchFixture, LoginManagerSignalOnTheBusRaisesTheFlag) {
    if (!g_find_program_in_path("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
    std::string dir = testenv::MakeTempDir("bus");
    std::string socket = dir + "/bus";
    std::string address = "unix:path=" + socket;
    platform::SpawnOptions quiet;
    quiet.quiet = true;
    auto daemon = platform::SpawnProcess(
        "dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address}, quiet);
    ASSERT_TRUE(daemon.has_value());
    struct Stop {
        pid_t pid;
        ~Stop() { platform::TerminateProcess(pid); }
    } stop{*daemon};
    uint64_t end = platform::GetTickMs64() + 10000;
    while (!std::filesystem::exists(socket) && platform::GetTickMs64() < end) platform::SleepMs(10);
    ASSERT_TRUE(std::filesystem::exists(socket));

    ASSERT_TRUE(CResumeWatch::Instance().Start(address));
    // The test plays the login manager: it owns the name and tells of a resume.
    GError* error = nullptr;
    GDBusConnection* login = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(login, nullptr) << (error ? error->message : "");
    GVariant* reply = g_dbus_connection_call_sync(
        login, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.login1", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    ASSERT_NE(reply, nullptr) << (error ? error->message : "");
    g_variant_unref(reply);
    ASSERT_TRUE(g_dbus_connection_emit_signal(login, nullptr, "/org/freedesktop/login1",
                                              "org.freedesktop.login1.Manager", "PrepareForSleep",
                                              g_variant_new("(b)", FALSE), &error));
    g_dbus_connection_flush_sync(login, nullptr, nullptr);
    EXPECT_TRUE(WaitForFlag(10000));
    g_object_unref(login);
}

}  // namespace
