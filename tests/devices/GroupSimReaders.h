#pragma once
// Simulated networked readers that announce group blocks: a master "Line A" with
// a listed member online (its own announcement writes its MAC address in other
// letters than the master's list) and one listed member offline, a member
// "Line B" whose master is not online, and a reader in no group.
#include "devices/GroupTreeModel.h"
#include "sim/DiscoverySim.h"

#include <sstream>

#include <string>
#include <vector>

namespace groupsim {

inline constexpr const char* kMasterMac = "02:00:00:00:05:01";
inline constexpr const char* kMemberMac = "02:00:00:00:05:0a";  // listed as ...:0A by the master
inline constexpr const char* kOfflineMac = "02:00:00:00:05:09";
inline constexpr const char* kLoneMac = "02:00:00:00:05:03";
inline constexpr const char* kAbsentMasterMac = "02:00:00:00:05:0F";
inline constexpr const char* kUngroupedMac = "02:00:00:00:05:04";

inline sim::SimNetDevice GroupReader(const std::string& serial, const std::string& mac, const std::string& address,
                                     std::vector<std::pair<std::string, std::string>> group) {
    sim::SimNetDevice d = sim::MakeTextDevice("ZEPH-FR500", serial, mac, address);
    d.groupFields = {{"Serial Number", serial}, {"MAC Address", mac}};
    for (auto& field : group) d.groupFields.push_back(std::move(field));
    return d;
}

inline std::vector<sim::SimNetDevice> GroupReaders() {
    return {
        GroupReader("GR-M", kMasterMac, "127.0.0.31",
                    {{"Gr Name", "Line A"}, {"Gr En", "1"}, {"Gr Role", "1"},
                     {"Gr slave", "<GR-S,02:00:00:00:05:0A,127.0.0.32>,<GR-OFF,02:00:00:00:05:09,127.0.0.39>"}}),
        GroupReader("GR-S", kMemberMac, "127.0.0.32",
                    {{"Gr Name", "Line A"}, {"Gr En", "1"}, {"Gr Role", "2"}, {"Gr Mst MAC", kMasterMac}}),
        GroupReader("GR-L", kLoneMac, "127.0.0.33",
                    {{"Gr Name", "Line B"}, {"Gr En", "1"}, {"Gr Role", "2"}, {"Gr Mst MAC", kAbsentMasterMac}}),
        GroupReader("GR-U", kUngroupedMac, "127.0.0.34", {{"Gr En", "0"}}),
    };
}

// The tree as text: "name{MAC flags ...}" per top-level node, where a device is
// its MAC address, '*' when it counts as master and '-' when it is offline.
inline std::string Shape(const CGroupCtrlNodeMntInfo& tree) {
    std::ostringstream out;
    for (const auto& top : tree.roots) {
        if (out.tellp() > 0) out << ' ';
        out << top->data.name.utf8_string() << '{';
        for (size_t i = 0; i < top->children.size(); ++i) {
            const CGroupCtrlNodeInfo& c = *top->children[i];
            out << (i ? " " : "") << c.data.mac.utf8_string() << (c.IsMaster() ? "*" : "") << (c.online ? "" : "-");
        }
        out << '}';
    }
    return out.str();
}

// The tree those readers make, in the shape the tests print.
inline constexpr const char* kGroupShape =
    "Line A{02:00:00:00:05:01* 02:00:00:00:05:0a 02:00:00:00:05:09-} Line B{02:00:00:00:05:03} "
    "未分组设备{02:00:00:00:05:04}";

}  // namespace groupsim
