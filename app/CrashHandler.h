#pragma once
// The crash handler: fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGSYS) are caught on an alternate stack; the handler writes a report (signal,
// registers, backtrace, memory map) into the dump folder, starts the crash
// reporter with the report's path and the language code, and ends the program
// with a failure exit code (128 + the signal). Everything the handler needs is
// prepared when it is installed, so that it only makes async-signal-safe calls.
// When no report can be written or the reporter cannot be started, the signal
// takes its default course (the system's crash handling).
#include <ctime>
#include <string>

struct CrashHandlerSetup {
    std::string dumpDir;       // folder of the reports
    std::string caption;       // first part of the report name
    std::string reporterPath;  // program started after a crash
    std::string languageCode;  // its second argument
};

bool InstallCrashHandler(const CrashHandlerSetup& setup);
// A child process that this program started and that must not outlive a crash (the
// FTP server): the handler ends it with SIGTERM. 0 forgets it.
void SetCrashHandlerChildToEnd(int pid);
void UninstallCrashHandler();

// The report's file name for a local time: the caption with each '.' replaced by
// '-' and each blank by '_', then "%04d%02d%02d-%02d%02d%02d.dmp".
std::string CrashReportFileName(const std::string& caption, const std::tm& local);
// The civil date and time of a count of seconds since 1970 (no time zone applied).
std::tm CivilTimeOf(long long seconds);
