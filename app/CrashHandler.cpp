#include "app/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS};

char g_dumpDir[PATH_MAX];
char g_namePrefix[256];
char g_reporter[PATH_MAX];
char g_language[32];
long g_utcOffsetSeconds = 0;
void* g_altStack = nullptr;
std::atomic<int> g_entered{0};
std::atomic<int> g_childToEnd{0};
bool g_installed = false;

// Small async-signal-safe text builder over a fixed buffer.
struct Text {
    char buf[512];
    size_t n = 0;
    Text& s(const char* t) {
        while (*t && n + 1 < sizeof(buf)) buf[n++] = *t++;
        return *this;
    }
    Text& dec(long long v, int width = 0) {
        char tmp[24];
        int i = 0;
        bool neg = v < 0;
        unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            tmp[i++] = char('0' + u % 10);
            u /= 10;
        } while (u && i < 22);
        while (i < width && i < 22) tmp[i++] = '0';
        if (neg) tmp[i++] = '-';
        while (i > 0 && n + 1 < sizeof(buf)) buf[n++] = tmp[--i];
        return *this;
    }
    Text& hex(unsigned long long v) {
        s("0x");
        char tmp[17];
        for (int i = 15; i >= 0; --i) {
            tmp[i] = "0123456789abcdef"[v & 0xF];
            v >>= 4;
        }
        tmp[16] = 0;
        return s(tmp);
    }
    void write(int fd) const {
        size_t done = 0;
        while (done < n) {
            ssize_t w = ::write(fd, buf + done, n - done);
            if (w <= 0) return;
            done += size_t(w);
        }
    }
};

void Copy(char* dst, size_t size, const std::string& src) {
    size_t n = std::min(size - 1, src.size());
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

void WriteRegisters(int fd, void* context) {
    if (!context) return;
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    static const char* const names[] = {"r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15", "rdi", "rsi", "rbp",
                                        "rbx", "rdx", "rax", "rcx", "rsp", "rip", "efl", "csgsfs", "err", "trapno",
                                        "oldmask", "cr2"};
    for (int i = 0; i < NGREG && i < int(sizeof(names) / sizeof(names[0])); ++i) {
        Text t;
        t.s("  ").s(names[i]).s(" = ").hex(static_cast<unsigned long long>(uc->uc_mcontext.gregs[i])).s("\n");
        t.write(fd);
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        Text t;
        t.s("  x").dec(i).s(" = ").hex(uc->uc_mcontext.regs[i]).s("\n");
        t.write(fd);
    }
    Text t;
    t.s("  sp = ").hex(uc->uc_mcontext.sp).s("\n  pc = ").hex(uc->uc_mcontext.pc).s("\n");
    t.write(fd);
#else
    (void)uc;
    Text t;
    t.s("  (registers not recorded on this machine)\n");
    t.write(fd);
#endif
}

void CopyFile(int out, const char* path) {
    int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t r = ::read(in, buf, sizeof(buf));
        if (r <= 0) break;
        ssize_t off = 0;
        while (off < r) {
            ssize_t w = ::write(out, buf + off, size_t(r - off));
            if (w <= 0) break;
            off += w;
        }
    }
    ::close(in);
}

// Starts the reporter; true once its program is running (a failed exec is
// reported back through a close-on-exec pipe).
bool StartReporter(const char* reportPath) {
    if (!g_reporter[0]) return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t pid = ::_Fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The crash signal is blocked while its handler runs; the reporter must not
        // inherit that.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        char* argv[] = {g_reporter, const_cast<char*>(reportPath), g_language, nullptr};
        ::execve(g_reporter, argv, environ);
        int err = errno;
        ssize_t ignored = ::write(fds[1], &err, sizeof(err));
        (void)ignored;
        ::_exit(127);
    }
    ::close(fds[1]);
    int err = 0;
    ssize_t r;
    do {
        r = ::read(fds[0], &err, sizeof(err));
    } while (r < 0 && errno == EINTR);
    ::close(fds[0]);
    return r == 0;
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    if (g_entered.exchange(1) != 0) {
        // Another thread is writing the report; this one waits to be ended with it.
        for (;;) ::pause();
    }
    if (int child = g_childToEnd.load(); child > 0) ::kill(child, SIGTERM);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm t = CivilTimeOf(static_cast<long long>(now.tv_sec) + g_utcOffsetSeconds);

    char path[PATH_MAX];
    {
        Text name;
        name.s(g_namePrefix).dec(t.tm_year + 1900, 4).dec(t.tm_mon + 1, 2).dec(t.tm_mday, 2).s("-");
        name.dec(t.tm_hour, 2).dec(t.tm_min, 2).dec(t.tm_sec, 2).s(".dmp");
        name.buf[name.n] = 0;
        size_t dirLen = ::strnlen(g_dumpDir, sizeof(g_dumpDir));
        if (dirLen + 1 + name.n + 1 > sizeof(path)) goto system_handling;
        std::memcpy(path, g_dumpDir, dirLen);
        path[dirLen] = '/';
        std::memcpy(path + dirLen + 1, name.buf, name.n + 1);
    }
    {
        int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) goto system_handling;
        Text head;
        head.s("Vendrix crash report\nsignal: ").dec(sig).s(" (").s(SignalName(sig)).s(")\n");
        head.s("code: ").dec(info ? info->si_code : 0).s("\naddress: ");
        head.hex(info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0ULL);
        head.s("\nprocess: ").dec(::getpid()).s("\nthread: ").dec(static_cast<long long>(::syscall(SYS_gettid)));
        head.s("\ntime: ").dec(t.tm_year + 1900, 4).s("-").dec(t.tm_mon + 1, 2).s("-").dec(t.tm_mday, 2).s(" ");
        head.dec(t.tm_hour, 2).s(":").dec(t.tm_min, 2).s(":").dec(t.tm_sec, 2).s("\n\nregisters:\n");
        head.write(fd);
        WriteRegisters(fd, context);
        Text bt;
        bt.s("\nbacktrace:\n");
        bt.write(fd);
        void* frames[64];
        int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        Text maps;
        maps.s("\nmemory map:\n");
        maps.write(fd);
        CopyFile(fd, "/proc/self/maps");
        ::close(fd);
    }
    if (StartReporter(path)) ::_exit(128 + sig);

system_handling:
    // The signal is blocked while its handler runs: unblock it so that the raised
    // one takes its default course at once.
    ::signal(sig, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, sig);
    ::raise(sig);
    ::sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    ::_exit(128 + sig);
}

}  // namespace

std::tm CivilTimeOf(long long seconds) {
    long long days = seconds / 86400;
    long long rem = seconds % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Days to civil date (proleptic Gregorian calendar).
    long long z = days + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    std::tm t{};
    t.tm_year = int(y - 1900);
    t.tm_mon = int(m - 1);
    t.tm_mday = int(d);
    t.tm_hour = int(rem / 3600);
    t.tm_min = int(rem % 3600 / 60);
    t.tm_sec = int(rem % 60);
    return t;
}

std::string CrashReportFileName(const std::string& caption, const std::tm& local) {
    std::string prefix = caption;
    for (char& c : prefix) {
        if (c == '.') c = '-';
        else if (c == ' ') c = '_';
    }
    char stamp[40];
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d.dmp", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return prefix + stamp;
}

bool InstallCrashHandler(const CrashHandlerSetup& setup) {
    Copy(g_dumpDir, sizeof(g_dumpDir), setup.dumpDir);
    std::tm zero{};
    std::string name = CrashReportFileName(setup.caption, zero);
    Copy(g_namePrefix, sizeof(g_namePrefix), name.substr(0, name.size() - std::strlen("00000000-000000.dmp")));
    Copy(g_reporter, sizeof(g_reporter), setup.reporterPath);
    Copy(g_language, sizeof(g_language), setup.languageCode);
    // The local time offset is fixed now: the time-zone functions are not safe in a
    // signal handler.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    g_utcOffsetSeconds = local.tm_gmtoff;
    // The first backtrace loads the unwinder; do it now, not in the handler.
    void* warm[4];
    (void)::backtrace(warm, 4);

    if (!g_altStack) {
        size_t size = 64 * 1024;
        g_altStack = std::malloc(size);
        if (!g_altStack) return false;
        stack_t ss{};
        ss.ss_sp = g_altStack;
        ss.ss_size = size;
        if (::sigaltstack(&ss, nullptr) != 0) return false;
    }
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals)
        if (::sigaction(sig, &sa, nullptr) != 0) return false;
    g_installed = true;
    return true;
}

void SetCrashHandlerChildToEnd(int pid) { g_childToEnd = pid; }

void UninstallCrashHandler() {
    if (!g_installed) return;
    for (int sig : kFatalSignals) ::signal(sig, SIG_DFL);
    g_installed = false;
}
