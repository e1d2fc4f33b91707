#include "devicelink/Settings.h"

#include <cstdlib>
#include <dlfcn.h>

#include "devicelink/Log.h"
#include "platform/IniFile.h"
#include "platform/PortTable.h"

namespace devicelink {

std::string LibraryFilePath() {
    static const std::string path = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&LibraryFilePath), &info) == 0 || !info.dli_fname)
            return std::string();
        return std::string(info.dli_fname);
    }();
    return path;
}

std::string LibrarySettingsPath() {
    const char* env = std::getenv("QXDS_INI");
    if (env && *env) return env;
    static const std::string path = [] {
        std::string lib = LibraryFilePath();
        if (lib.empty()) return std::string();
        size_t slash = lib.rfind('/');
        std::string folder = slash == std::string::npos ? std::string(".") : lib.substr(0, slash);
        return folder + "/QxDataStream.ini";
    }();
    return path;
}

int ReadLibrarySetting(const char* key, int defaultValue) {
    std::string path = LibrarySettingsPath();
    int value = path.empty() ? defaultValue : platform::GetProfileInt(path, "main", key, defaultValue);
    QXLOG(5, "%s=%i", key, value);
    return value;
}

std::string PortDevicePath(uint32_t port) {
    return platform::PortPath(port, LibrarySettingsPath());
}

}  // namespace devicelink
