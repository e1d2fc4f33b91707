#include "PortTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "FileUtil.h"
#include "IniFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string LinkBase(const fs::path& link) {
    std::error_code ec;
    fs::path target = fs::read_symlink(link, ec);
    return ec ? std::string() : target.filename().string();
}

bool Suffix(const std::string& name, const std::string& prefix, uint32_t& k) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    uint64_t v = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        v = v * 10 + static_cast<uint64_t>(name[i] - '0');
        if (v > 30000) return false;
    }
    k = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

uint32_t ParseComName(const std::string& text) {
    if (text.size() < 4) return 0;
    if (std::tolower(static_cast<unsigned char>(text[0])) != 'c' ||
        std::tolower(static_cast<unsigned char>(text[1])) != 'o' ||
        std::tolower(static_cast<unsigned char>(text[2])) != 'm')
        return 0;
    uint64_t v = 0;
    for (size_t i = 3; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
        v = v * 10 + static_cast<uint64_t>(text[i] - '0');
        if (v > 65535) return 0;
    }
    return static_cast<uint32_t>(v);
}

std::vector<PortEntry> SystemPorts(const std::string& sysRoot) {
    std::vector<PortEntry> ports;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sysRoot, ec)) {
        std::string name = entry.path().filename().string();
        uint32_t k = 0, number = 0;
        if (Suffix(name, "ttyS", k) && k < 32) {
            // The 8250 driver makes ttyS0..N whether or not a UART is there.
            std::string type;
            if (ReadWholeFile((entry.path() / "type").string(), type) && std::atoi(type.c_str()) == 0)
                continue;
            number = k + 1;
        } else if (Suffix(name, "ttyUSB", k) && k < 32) {
            number = 33 + k;
        } else if (Suffix(name, "ttyACM", k) && k < 32) {
            number = 65 + k;
        } else {
            continue;
        }
        if (!fs::exists(entry.path() / "device")) continue;
        PortEntry p;
        p.number = number;
        p.name = name;
        p.path = "/dev/" + name;
        p.driver = LinkBase(entry.path() / "device" / "driver");
        p.bus = LinkBase(entry.path() / "device" / "subsystem");
        ports.push_back(p);
    }
    std::sort(ports.begin(), ports.end(),
              [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    return ports;
}

std::vector<PortEntry> PortTable(const std::string& settingsPath) {
    std::vector<PortEntry> ports = SystemPorts();
    if (settingsPath.empty()) return ports;
    const std::vector<PortEntry> system = ports;
    for (const auto& key : GetProfileKeys(settingsPath, "ports")) {
        uint32_t number = ParseComName(key);
        std::string path = GetProfileString(settingsPath, "ports", key, "");
        if (number == 0 || path.empty() || path[0] != '/') continue;
        PortEntry p;
        p.number = number;
        p.name = key;
        p.path = path;
        p.driver = path.rfind("/dev/pts/", 0) == 0 ? "pty" : "settings";
        p.fromSettings = true;
        // A system tty given another number keeps what is known of its driver.
        for (const auto& e : system) {
            if (e.path != path) continue;
            p.driver = e.driver;
            p.bus = e.bus;
        }
        auto same = std::find_if(ports.begin(), ports.end(),
                                 [&](const PortEntry& e) { return e.number == number; });
        if (same != ports.end()) *same = p;
        else ports.push_back(p);
    }
    std::sort(ports.begin(), ports.end(),
              [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    return ports;
}

std::string PortPath(uint32_t number, const std::string& settingsPath) {
    if (number == 0) return {};
    if (!settingsPath.empty()) {
        // The settings file has the last word, and needs no look at the system.
        for (const auto& key : GetProfileKeys(settingsPath, "ports")) {
            if (ParseComName(key) != number) continue;
            std::string path = GetProfileString(settingsPath, "ports", key, "");
            if (!path.empty() && path[0] == '/') return path;
        }
    }
    for (const auto& p : SystemPorts())
        if (p.number == number) return p.path;
    return {};
}

}  // namespace platform
