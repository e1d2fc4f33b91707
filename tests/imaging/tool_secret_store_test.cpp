// The evaluation tool's settings and the share password: the [ALG] section round
// trip with the password absent from the ini, a plain password of an older save
// still read and then removed, the Secret Service of a private message bus
// (gnome-keyring), and a run without any Secret Service.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/TestEnvironment.h"
#include "imaging/AlgorithmTest.h"
#include "imaging/SecretStore.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/Tick.h"
#include "tests/imaging/ToolTestSupport.h"

namespace {

// Follows a share password through SaveAlgorithmSettings and LoadAlgorithmSettings with several
// secret stores and checks that zeph.ini does not keep it. The settings-file tests pass a
// tooltest::MapSecretStore, which one of them switches off between load and save. The desktop
// tests first start a PrivateBus, then make it the session bus, and only then use
// CDesktopSecretStore, so the store meets that bus and not the user's own. One of them runs in a
// child process and reports through its exit code.
const char kBusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
    "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>session</type><listen>unix:path=@SOCKET@</listen>"
    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
    "<allow own=\"*\"/></policy></busconfig>\n";

// The search result is an allocated string or null, and g_free accepts both, so one path serves
// both outcomes.
bool Installed(const char* program) {
    gchar* path = g_find_program_in_path(program);
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

// Polls about every 10 ms. The condition is tested before the clock, so it runs at least once even
// with a timeout of 0, and a condition that turns true during the last sleep still counts.
bool WaitFor(const std::function<bool()>& ready, uint32_t timeoutMs) {
    const uint64_t end = platform::GetTickMs64() + timeoutMs;
    while (!ready()) {
        if (platform::GetTickMs64() > end) return false;
        platform::SleepMs(10);
    }
    return true;
}

// A private session bus (no activatable services) and, on request, gnome-keyring's
// Secret Service on it with an unlocked login keyring in a temporary data folder.
class PrivateBus {
public:
    // Returns false with the reason in *error, which must not be null. Each process is recorded as
    // soon as it is spawned, so the destructor also ends what a half-finished start left running.
    bool Start(bool withKeyring, std::string* error) {
        dir_ = testenv::MakeTempDir("secret-bus");
        const std::string socket = dir_ + "/bus";
        std::string config = kBusConfig;
        // The count 8 is the length of "@SOCKET@". The marker has to stay in kBusConfig, since
        // replace throws when find returns npos.
        config.replace(config.find("@SOCKET@"), 8, socket);
        platform::WriteFileAtomically(dir_ + "/bus.conf", config);
        platform::SpawnOptions quiet;
        quiet.quiet = true;
        // With --nofork the daemon stays the spawned process itself, so the pid recorded below is
        // the one to terminate.
        auto bus = platform::SpawnProcess("dbus-daemon",
                                          {"--config-file=" + dir_ + "/bus.conf", "--nofork", "--nopidfile"}, quiet);
        if (!bus) return *error = "dbus-daemon did not start", false;
        pids_.push_back(*bus);
        // Spawning returns before the daemon listens, so the socket file is the sign that clients
        // can connect.
        if (!WaitFor([&] { return std::filesystem::exists(socket); }, 10000)) return *error = "no bus socket", false;
        address_ = "unix:path=" + socket;
        if (!withKeyring) return true;
        std::filesystem::create_directories(dir_ + "/data");
        std::filesystem::create_directories(dir_ + "/run");
        // The path of this file reaches the shell as $0, so it needs no quoting inside the script
        // text.
        platform::WriteFileAtomically(dir_ + "/unlock", "test-password");
        platform::SpawnOptions env = quiet;
        // Own data, runtime and home folders keep the daemon away from the keyrings of the user
        // who runs the tests.
        env.extraEnv = {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_DATA_HOME=" + dir_ + "/data",
                        "XDG_RUNTIME_DIR=" + dir_ + "/run", "HOME=" + dir_};
        // The daemon reads the login keyring's password from its standard input.
        auto keyring = platform::SpawnProcess(
            "sh", {"-c", "exec gnome-keyring-daemon --foreground --unlock --components=secrets < \"$0\"", dir_ + "/unlock"},
            env);
        if (!keyring) return *error = "gnome-keyring-daemon did not start", false;
        // The script uses exec, so this pid belongs to the keyring daemon and not to a shell
        // around it.
        pids_.push_back(*keyring);
        if (!WaitFor([&] { return std::filesystem::exists(dir_ + "/data/keyrings/login.keyring"); }, 20000))
            return *error = "no login keyring", false;
        return true;
    }
    // Makes this bus the process's session bus (before anything connects to one).
    void UseAsSessionBus() {
        // The last argument 1 replaces an address inherited from the desktop session.
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        // GIO's session connection starts with exit-on-close set, which would end the whole test
        // process when the bus goes away, as it does in the destructor.
        if (GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_dbus_connection_set_exit_on_close(c, FALSE);
            g_object_unref(c);
        }
    }
    // Ends the processes in reverse order of their start, so the keyring goes before the bus it is
    // connected to.
    ~PrivateBus() {
        for (auto it = pids_.rbegin(); it != pids_.rend(); ++it) platform::TerminateProcess(*it);
    }

private:
    std::string dir_, address_;
    std::vector<pid_t> pids_;
};

// The trailing slash matters: the tests append "zeph.ini" to the result directly.
wxString Folder(const char* tag) { return wxString::FromUTF8(testenv::MakeTempDir(tag) + "/"); }

TEST(AlgorithmSettingsFile, RoundTripWithoutThePasswordInTheIni) {
    const wxString folder = Folder("alg-settings");
    AlgorithmSettings s;
    s.mode = 2;
    s.thread = 6;
    s.sharePath = "//srv/lib";
    s.userName = wxString::FromUTF8("DOMAIN/张三");
    // A quote, a backslash, a space and non-ASCII characters are the ones that quoting or a change
    // of encoding would alter.
    s.password = wxString::FromUTF8("p\"a\\ss 密码");
    s.folders = {"/samples/set1", wxString::FromUTF8("/样本/二")};
    s.configuration = wxString::FromUTF8("{\"a\":\u00A01,\"名\":2}");
    tooltest::MapSecretStore store;
    const AlgorithmSettingsSaved saved = SaveAlgorithmSettings(folder, s, store);
    EXPECT_TRUE(saved.written);
    EXPECT_TRUE(saved.passwordProtected);
    std::string ini;
    ASSERT_TRUE(platform::ReadWholeFile(std::string((folder + "zeph.ini").utf8_str()), ini));
    EXPECT_EQ(ini.find("password"), std::string::npos) << ini;
    // "ss" is a piece of the password that would show up even if its quote and backslash were
    // escaped. The other settings must therefore not contain "ss".
    EXPECT_EQ(ini.find("ss"), std::string::npos) << ini;
    EXPECT_NE(ini.find("pathCnt=2"), std::string::npos) << ini;

    // Needs the same store as the save, because the ini no longer has the password to offer.
    const AlgorithmSettings back = LoadAlgorithmSettings(folder, store);
    EXPECT_EQ(back.mode, 2);
    EXPECT_EQ(back.thread, 6);
    EXPECT_EQ(back.sharePath, s.sharePath);
    EXPECT_EQ(back.userName, s.userName);
    EXPECT_EQ(back.password, s.password);
    EXPECT_EQ(back.folders, s.folders);
    EXPECT_EQ(back.configuration, wxString::FromUTF8("{\"a\": 1,\"名\":2}")) << "the no-break space is written as a space";

    // Defaults of an empty section.
    const AlgorithmSettings none = LoadAlgorithmSettings(Folder("alg-empty"), store);
    EXPECT_EQ(none.thread, 2);
    EXPECT_EQ(none.mode, 0);
    EXPECT_TRUE(none.folders.empty());
    // The store still holds the password saved for the first folder, so this also shows that
    // another folder does not pick it up.
    EXPECT_TRUE(none.password.empty());
}

// Writes the old keys straight into the ini, because SaveAlgorithmSettings would not leave a
// password there.
TEST(AlgorithmSettingsFile, PlainPasswordOfAnOlderSaveIsReadThenRemoved) {
    const wxString folder = Folder("alg-plain");
    const std::string ini(std::string((folder + "zeph.ini").utf8_str()));
    ASSERT_TRUE(platform::WriteProfileString(ini, "ALG", "password", "old-plain"));
    ASSERT_TRUE(platform::WriteProfileString(ini, "ALG", "thread", "3"));
    tooltest::MapSecretStore store;
    AlgorithmSettings s = LoadAlgorithmSettings(folder, store);
    EXPECT_EQ(s.password, "old-plain");
    EXPECT_EQ(s.thread, 3);
    store.available = false;  // even without a Secret Service the ini loses it
    const AlgorithmSettingsSaved saved = SaveAlgorithmSettings(folder, s, store);
    EXPECT_FALSE(saved.passwordProtected);
    EXPECT_EQ(platform::GetProfileString(ini, "ALG", "password", "<none>"), "<none>");
}

TEST(DesktopSecretStore, KeepsThePasswordInGnomeKeyring) {
    if (!Installed("dbus-daemon") || !Installed("gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-daemon or gnome-keyring is not installed";
    PrivateBus bus;
    std::string error;
    ASSERT_TRUE(bus.Start(true, &error)) << error;
    // Has to come before the first use of CDesktopSecretStore, which would otherwise look for the
    // service on another bus.
    bus.UseAsSessionBus();
    const wxString folder = Folder("alg-keyring");
    AlgorithmSettings s;
    s.password = wxString::FromUTF8("\"quoted\\ 密码\"");
    const AlgorithmSettingsSaved saved = SaveAlgorithmSettings(folder, s, CDesktopSecretStore::Instance());
    EXPECT_TRUE(saved.passwordProtected);
    EXPECT_EQ(LoadAlgorithmSettings(folder, CDesktopSecretStore::Instance()).password, s.password);
    // Read independently of the store: straight from the Secret Service by its attributes.
    GError* gerror = nullptr;
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    // Must equal the attribute the store writes, a fixed prefix and the full path of the ini; with
    // any other text the search finds nothing.
    const std::string key = "evaluation-share:" + std::string((folder + "zeph.ini").utf8_str());
    // The table was created without free functions and only borrows both strings, so key has to
    // outlive the search.
    g_hash_table_insert(attributes, const_cast<char*>("key"), const_cast<char*>(key.c_str()));
    // SECRET_SEARCH_ALL returns every match and not just the first, so the count below also
    // catches a duplicate item. Without SECRET_SEARCH_LOAD_SECRETS the items would come without
    // their values.
    GList* items = secret_service_search_sync(nullptr, nullptr, attributes,
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                              nullptr, &gerror);
    g_hash_table_unref(attributes);
    // A failed search gives a null list, whose length is 0, so it stops here with the service's
    // message.
    ASSERT_EQ(g_list_length(items), 1u) << (gerror ? gerror->message : "");
    SecretValue* value = secret_item_get_secret(SECRET_ITEM(items->data));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(wxString::FromUTF8(secret_value_get_text(value)), s.password);
    secret_value_unref(value);
    g_list_free_full(items, g_object_unref);
    // Drops libsecret's shared service proxy, which would otherwise still refer to the bus that
    // ends with this test.
    secret_service_disconnect();
}

TEST(DesktopSecretStore, WithoutASecretServiceThePasswordLivesOnlyForThisRun) {
    if (!Installed("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
    // In this style the child runs the test program anew up to the statement below, so it inherits
    // no bus connection from earlier tests. It exits with 0 when all checks hold, 1 when one fails
    // and 2 when the bus did not start. The inner block lets the PrivateBus destructor run before
    // the final _Exit, which calls no destructors.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so that its session bus is the empty one.
    EXPECT_EXIT(
        {
            bool ok = false;
            {
                PrivateBus bus;
                std::string error;
                if (!bus.Start(false, &error)) std::_Exit(2);
                bus.UseAsSessionBus();
                const wxString folder = Folder("alg-nostore");
                AlgorithmSettings s;
                s.password = "kept-in-memory";
                const AlgorithmSettingsSaved saved = SaveAlgorithmSettings(folder, s, CDesktopSecretStore::Instance());
                ok = !saved.passwordProtected &&
                     LoadAlgorithmSettings(folder, CDesktopSecretStore::Instance()).password == "kept-in-memory" &&
                     platform::GetProfileString(std::string((folder + "zeph.ini").utf8_str()), "ALG", "password",
                                                "<none>") == "<none>";
            }
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
