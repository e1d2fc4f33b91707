#pragma once
// The updater's rules without windows: its command line, the package's file name,
// the staging folder, log lines and the texts of the download results.
#include <cstdint>
#include <string>
#include <vector>

struct UpdaterCommandLine {
    std::string address;     // empty: nothing to update, the program ends at once
    bool autoStart = false;  // the download begins as soon as the window is shown
};

// Reads the arguments after the program's own path. "-URL" takes the next element
// as the address (a later "-URL" wins) and "-AUTO" starts at once, both in any
// letter case. The element after "-URL" is itself compared too, so "-URL -AUTO"
// makes "-AUTO" the address and also starts at once.
UpdaterCommandLine ParseUpdaterCommandLine(const std::vector<std::string>& args);

// The part of the address after its last "/" (the whole address when it has none).
std::string PackageFileName(const std::string& address);

// A name the updater may create: not empty, not "." or "..", no path separator,
// no control character and none of the characters that no file name may hold on
// the systems the packages are made for (: * ? " < > |), so an address with a query
// ("pkg.7z?x=1") names no file.
bool IsPlainPackageName(const std::string& name);

// The download and unpacking happen in this folder inside the program folder, on
// the same file system as the installed files, so that each file can be put in
// place with one rename.
extern const char* const kStagingFolderName;
std::string StagingFolder(const std::string& programDir);

// "%.2u:%.2u:%.2u %s": the local time of day and the message.
std::string FormatLogLine(unsigned hour, unsigned minute, unsigned second, const std::string& text);
std::string LogLineNow(const std::string& text);

// The error text of a download result code.
const char* InetFileErrorText(uint32_t code);

// The first message parameter: the download's kind in the high word, a byte count or
// a result code in the low word.
constexpr uint32_t MakeInetParam(uint32_t kind, uint32_t low) { return (kind << 16) | (low & 0xFFFFu); }
constexpr uint32_t InetParamKind(uint32_t param) { return param >> 16; }
constexpr uint32_t InetParamLow(uint32_t param) { return param & 0xFFFFu; }

// Percent of the package received; 0 while the length is unknown, at most 100.
int ReceivedPercent(uint64_t received, uint64_t expected);
