#pragma once
// Support of the updater tests: packages made at test time with the 7-Zip program
// (and hostile ones written by tests/sim/make_archive.py), snapshots of a folder,
// and a test server that serves them.
#include "PmsServer.h"

#include <map>
#include <string>
#include <vector>

namespace updatetest {

using Files = std::map<std::string, std::string>;  // relative path -> content

// Writes the files into a fresh folder and packs them with "7zz a" into `package`
// (its extension picks the format).
void MakePackage(const std::string& package, const Files& files);
// make_archive.py OUT zip|tar MEMBER... (see the script).
void MakeRawArchive(const std::string& archive, const std::string& kind, const std::vector<std::string>& members);

// Every plain file below the folder with its content (paths relative, "/"-separated);
// folders appear as "<path>/" with an empty content.
Files Snapshot(const std::string& folder);
// The member names of "7zz l -slt -ba" (folders with a trailing "/").
std::vector<std::string> ListedMembers(const std::string& package);
std::string ReadFile(const std::string& path);

// Serves the file at the path "/pkg/<name>" of the server; the address to fetch.
std::string ServePackage(pmstest::PmsServer& server, const std::string& file, const std::string& name);
// Keeps libcurl away from any proxy the environment names: the servers are local.
void BypassProxies();

}  // namespace updatetest
