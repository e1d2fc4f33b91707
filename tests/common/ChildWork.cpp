#include "common/ChildWork.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/init.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace testenv {

namespace {

std::map<std::string, ChildWorkFn>& Works() {
    static std::map<std::string, ChildWorkFn> works;
    return works;
}

const char kWork[] = "--child-work=";
const char kFd[] = "--child-work-fd=";
const char kUser[] = "--child-work-user=";
const char kArgument[] = "--child-work-arg=";

bool TakeOption(const char* arg, const char* option, std::string& value) {
    const size_t n = std::strlen(option);
    if (std::strncmp(arg, option, n) != 0) return false;
    value = arg + n;
    return true;
}

std::string ReadAll(int fd) {
    std::string out;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    return out;
}

void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

bool DropTo(uid_t uid, gid_t gid) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid &&
           ::getegid() == gid && ::getuid() == uid && ::getgid() == gid;
}

}  // namespace

bool CanDropPrivileges(Unprivileged& user, std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "not root: the test cannot hand a port to another owner nor drop to an unprivileged user";
        return false;
    }
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        whyNot = "the system has no user \"nobody\" to drop to";
        return false;
    }
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
    return true;
}

ChildWorkRegistration::ChildWorkRegistration(const char* name, ChildWorkFn work) { Works()[name] = work; }

namespace {

// Runs the work in a new process of this program, as `user` when one is given.
bool RunChild(const Unprivileged* user, const std::string& name, const std::string& argument, std::string& result) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        result = std::string("pipe failed: ") + std::strerror(errno);
        return false;
    }
    // Everything the child needs is made before the fork: between the fork and the
    // exec it may only make system calls.
    std::vector<std::string> args = {
        "vendrix-child-work",
        kWork + name,
        kFd + std::to_string(out[1]),
        kUser + (user ? std::to_string(user->uid) + ":" + std::to_string(user->gid) : std::string()),
        kArgument + argument,
    };
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child == 0) {
        // A child left behind by a test that ended (its hang report, a crash) would
        // hold the pipe to the test runner open: it ends with its parent.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        ::fcntl(out[1], F_SETFD, 0);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    const std::string report = child > 0 ? ReadAll(out[0]) : std::string();
    ::close(out[0]);
    if (child < 0) {
        result = std::string("fork failed: ") + std::strerror(errno);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // The first byte says whether the child did the work; what follows is its result or why not.
    const bool done = !report.empty() && report[0] == 'Y';
    result = report.empty() ? std::string() : report.substr(1);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result = "the child ended with " +
                 (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status))) +
                 (result.empty() ? std::string() : ": " + result);
        return false;
    }
    return done;
}

}  // namespace

bool RunAsUnprivileged(const Unprivileged& user, const std::string& name, const std::string& argument,
                       std::string& result) {
    return RunChild(&user, name, argument, result);
}

bool RunInFreshProcess(const std::string& name, const std::string& argument, std::string& result) {
    return RunChild(nullptr, name, argument, result);
}

int RunChildWorkIfAsked(int argc, char** argv) {
    std::string name, fdText, userText, argument;
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        asked = TakeOption(argv[i], kWork, name) || asked;
        TakeOption(argv[i], kFd, fdText);
        TakeOption(argv[i], kUser, userText);
        TakeOption(argv[i], kArgument, argument);
    }
    if (!asked) return -1;
    const pid_t parent = ::getppid();
    wxInitializer wx;
    if (!wx.IsOk()) return 2;
    const int fd = fdText.empty() ? -1 : std::atoi(fdText.c_str());
    if (fd < 0) return 2;
    const auto found = Works().find(name);
    if (found == Works().end()) {
        WriteAll(fd, "Nno child work is named \"" + name + "\"");
        return 3;
    }
    if (!userText.empty()) {
        const size_t colon = userText.find(':');
        const uid_t uid = static_cast<uid_t>(std::strtoul(userText.c_str(), nullptr, 10));
        const gid_t gid = colon == std::string::npos
                              ? 0
                              : static_cast<gid_t>(std::strtoul(userText.c_str() + colon + 1, nullptr, 10));
        if (colon == std::string::npos || !DropTo(uid, gid)) {
            WriteAll(fd, "Nthe child could not become the unprivileged user");
            return 4;
        }
        // A change of user clears the signal that ends this process with its parent.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) return 5;
    }
    WriteAll(fd, "Y" + found->second(argument));
    return 0;
}

}  // namespace testenv
