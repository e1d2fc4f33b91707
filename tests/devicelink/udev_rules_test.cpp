// The udev rules that open the maker's devices to a normal user, as the install
// step writes them into a temporary root folder: the file read back line by line,
// the vendor id of the build written in, installed once, and udev reloaded only
// where it runs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TestEnvironment.h"

namespace {

struct ScriptRun {
    int status = -1;
    std::string output;
};

class UdevRules : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testenv::MakeTempDir("udev");
        root_ = dir_ + "/root";
        rules_ = root_ + "/etc/udev/rules.d/70-vendrix.rules";
        udevLog_ = dir_ + "/udevadm.log";
        // A stand-in for udevadm that records how it was called.
        stub_ = dir_ + "/udevadm";
        std::ofstream(stub_) << "#!/bin/sh\necho \"$*\" >>'" << udevLog_ << "'\n";
        ::chmod(stub_.c_str(), 0755);
    }

    // Runs the install step; socket names the file that shows udev is running.
    ScriptRun Install(const std::string& arguments, const std::string& socket) {
        const std::string command = "UDEVADM='" + stub_ + "' UDEV_CONTROL_SOCKET='" + socket + "' '" +
                                    testenv::SourceDir() + "/scripts/install-udev-rules.sh' --root '" + root_ +
                                    "' " + arguments + " 2>&1";
        ScriptRun run;
        FILE* f = ::popen(command.c_str(), "r");
        if (!f) return run;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) run.output.append(buffer, n);
        const int status = ::pclose(f);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A build folder whose CMake cache names the vendor id.
    std::string FakeBuild(const std::string& vendorId) {
        const std::string build = testenv::MakeTempDir("udev-build");
        std::ofstream(build + "/CMakeCache.txt") << "CMAKE_BUILD_TYPE:STRING=Release\n"
                                                 << "VENDRIX_VENDOR_ID:STRING=" << vendorId << "\n";
        return build;
    }

    std::string dir_, root_, rules_, udevLog_, stub_;
};

// KEY op "VALUE" pairs separated by ", ": KEY upper-case letters and '_' with an
// optional {attribute}, op one of == != += -= := =, VALUE without quotes.
bool IsRuleLine(const std::string& line) {
    size_t at = 0;
    auto upper = [&](size_t i) {
        return i < line.size() && (std::isupper(static_cast<unsigned char>(line[i])) || line[i] == '_');
    };
    for (;;) {
        const size_t keyStart = at;
        while (upper(at)) ++at;
        if (at == keyStart) return false;
        if (at < line.size() && line[at] == '{') {
            const size_t close = line.find('}', at);
            if (close == std::string::npos || close == at + 1) return false;
            for (size_t i = at + 1; i < close; ++i)
                if (!std::isalnum(static_cast<unsigned char>(line[i])) && line[i] != '_') return false;
            at = close + 1;
        }
        bool matched = false;
        for (const char* op : {"==", "!=", "+=", "-=", ":=", "="}) {
            if (line.compare(at, std::strlen(op), op) == 0) {
                at += std::strlen(op);
                matched = true;
                break;
            }
        }
        if (!matched || at >= line.size() || line[at] != '"') return false;
        const size_t close = line.find('"', at + 1);
        if (close == std::string::npos) return false;
        at = close + 1;
        if (at == line.size()) return true;
        if (line.compare(at, 2, ", ") != 0) return false;
        at += 2;
    }
}

std::string Lines(const std::string& text, const std::string& prefix) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out += line + "\n";
    return out;
}

}  // namespace

TEST_F(UdevRules, InstalledFileHoldsOnlyRulesWithTheBuildsVendorId) {
    // The vendor id comes from the cache of the build these tests belong to.
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04x", static_cast<unsigned>(QXDS_MAKER_VID_FOR_TESTS));
    const std::string build = testenv::BuildProgramDir().substr(0, testenv::BuildProgramDir().rfind('/'));
    const ScriptRun run = Install("--build-dir '" + build + "'", dir_ + "/no-udev");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string text = Slurp(rules_);
    ASSERT_FALSE(text.empty());
    struct stat st {};
    ASSERT_EQ(::stat(rules_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // Every line is blank, a comment, or KEY op "VALUE" pairs separated by commas.
    std::istringstream in(text);
    int rules = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        EXPECT_TRUE(IsRuleLine(line)) << line;
        EXPECT_EQ(line.find('@'), std::string::npos) << "placeholder left in: " << line;
        ++rules;
    }
    EXPECT_EQ(rules, 2);

    const std::string vendor = std::string("ATTRS{idVendor}==\"") + expected + "\"";
    const std::string hid = Lines(text, "SUBSYSTEM==\"hidraw\"");
    EXPECT_NE(hid.find(vendor), std::string::npos) << hid;
    EXPECT_NE(hid.find("MODE=\"0660\""), std::string::npos) << hid;
    EXPECT_NE(hid.find("GROUP=\"plugdev\""), std::string::npos) << hid;
    const std::string serial = Lines(text, "SUBSYSTEM==\"tty\"");
    EXPECT_NE(serial.find(vendor), std::string::npos) << serial;
    EXPECT_NE(serial.find("ttyUSB"), std::string::npos) << serial;
    EXPECT_NE(serial.find("ttyACM"), std::string::npos) << serial;
    EXPECT_NE(serial.find("ENV{ID_MM_DEVICE_IGNORE}=\"1\""), std::string::npos) << serial;
}

TEST(UdevRuleLine, CheckerTellsRulesFromOtherLines) {
    struct Case {
        const char* line;
        bool rule;
    } cases[] = {
        {R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1a2b", MODE="0660", GROUP="plugdev")", true},
        {R"(ENV{ID_MM_DEVICE_IGNORE}="1")", true},
        {R"(SUBSYSTEM=="hidraw",ATTRS{idVendor}=="1a2b")", false},   // no blank after the comma
        {R"(SUBSYSTEM=="hidraw", )", false},                          // dangling separator
        {R"(SUBSYSTEM==hidraw)", false},                              // value without quotes
        {R"(subsystem=="hidraw")", false},                            // key not upper case
        {R"(ATTRS{}=="x")", false},                                   // empty attribute
        {R"(MODE=="0660)", false},                                    // unterminated value
        {R"(MODE~"0660")", false},                                    // no operator
    };
    for (const Case& c : cases) EXPECT_EQ(IsRuleLine(c.line), c.rule) << c.line;
}

TEST_F(UdevRules, InstallsOnceAndReloadsOnlyWhereUdevRuns) {
    const std::string noUdev = dir_ + "/no-udev";
    const std::string build = FakeBuild("0x1A2b");

    // udev not running: installed, one line says the reload was skipped.
    ScriptRun first = Install("--build-dir '" + build + "'", noUdev);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("installed"), std::string::npos) << first.output;
    EXPECT_FALSE(Lines(first.output, "udev is not running").empty()) << first.output;
    EXPECT_NE(Slurp(rules_).find("ATTRS{idVendor}==\"1a2b\""), std::string::npos);

    // The same again: nothing written, nothing reloaded.
    const std::string before = Slurp(rules_);
    ScriptRun second = Install("--build-dir '" + build + "'", noUdev);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("unchanged"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("installed"), std::string::npos) << second.output;
    EXPECT_EQ(Slurp(rules_), before);

    // udev running (its control socket exists): a build with another vendor id
    // changes the file, and udev reloads and re-examines hidraw and tty devices.
    const std::string socketPath = dir_ + "/control";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ScriptRun changed = Install("--build-dir '" + FakeBuild("0x2c3d") + "'", socketPath);
    ASSERT_EQ(changed.status, 0) << changed.output;
    EXPECT_EQ(changed.output.find("not running"), std::string::npos) << changed.output;
    EXPECT_NE(Slurp(rules_).find("ATTRS{idVendor}==\"2c3d\""), std::string::npos);
    const std::string calls = Slurp(udevLog_);
    EXPECT_NE(calls.find("control --reload\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("trigger --action=change --subsystem-match=hidraw --subsystem-match=tty\n"),
              std::string::npos)
        << calls;

    // Unchanged while udev runs: udev is left alone.
    ScriptRun again = Install("--build-dir '" + FakeBuild("0x2c3d") + "'", socketPath);
    EXPECT_NE(again.output.find("unchanged"), std::string::npos) << again.output;
    EXPECT_EQ(Slurp(udevLog_), calls);
    ::close(fd);
}

TEST_F(UdevRules, RefusesWhatIsNotAVendorId) {
    for (const char* bad : {"0x12345", "xyz", "1;touch x", ""}) {
        SCOPED_TRACE(bad);
        const ScriptRun run = Install(std::string("--vendor-id '") + bad + "' --build-dir '" + dir_ + "/none'",
                                dir_ + "/no-udev");
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("install-udev-rules:"), std::string::npos) << run.output;
        EXPECT_FALSE(std::ifstream(rules_).good());
    }
    // A vendor id given on the command line wins over the build's.
    const ScriptRun run = Install("--vendor-id 0xABC --build-dir '" + FakeBuild("0x1111") + "'", dir_ + "/no-udev");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(Slurp(rules_).find("ATTRS{idVendor}==\"0abc\""), std::string::npos);
}
