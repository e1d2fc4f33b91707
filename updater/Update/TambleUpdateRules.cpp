#include "updater/Update/TambleUpdateRules.h"

#include <strings.h>

#include <cstdio>
#include <ctime>

const char* const kStagingFolderName = "UpdateStaging";

UpdaterCommandLine ParseUpdaterCommandLine(const std::vector<std::string>& args) {
    UpdaterCommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (strcasecmp(args[i].c_str(), "-URL") == 0) {
            if (i + 1 < args.size()) line.address = args[i + 1];
        } else if (strcasecmp(args[i].c_str(), "-AUTO") == 0) {
            line.autoStart = true;
        }
    }
    return line;
}

std::string PackageFileName(const std::string& address) {
    size_t slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

bool IsPlainPackageName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

std::string StagingFolder(const std::string& programDir) {
    std::string dir = programDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/" + kStagingFolderName;
}

std::string FormatLogLine(unsigned hour, unsigned minute, unsigned second, const std::string& text) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%.2u:%.2u:%.2u ", hour, minute, second);
    return prefix + text;
}

std::string LogLineNow(const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatLogLine(unsigned(local.tm_hour), unsigned(local.tm_min), unsigned(local.tm_sec), text);
}

const char* InetFileErrorText(uint32_t code) {
    switch (code) {
    case 1: return "URL Parse error";
    case 2: return "The server rejected the connection";
    case 3: return "Redirect errors";
    case 4: return "Redirect URL parsing errors";
    case 5: return "Not a HTTP connection";
    case 6: return "Failed to get server files";
    case 7: return "Failed to create a local file";
    case 8: return "Take the initiative to cancel the connection";
    case 9: return "URL Error";
    default: return "Connect server fail";
    }
}

int ReceivedPercent(uint64_t received, uint64_t expected) {
    if (expected == 0) return 0;
    uint64_t percent = received * 100 / expected;
    return percent > 100 ? 100 : int(percent);
}
