#pragma once
// Folders of a benchmark run: a fresh one under /tmp, and the program and settings
// folders inside it that the program's code reads and writes.
#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <string>

namespace benchfolders {

inline std::string MakeTemporary() {
    char pattern[] = "/tmp/vendrix-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

// A fresh folder with program/Config and settings/ set as the program's folders.
inline std::string PrepareProgramFolders() {
    const std::string root = MakeTemporary();
    platform::SetProgramDir(root + "/program");
    platform::SetSettingsDir(root + "/settings");
    platform::MakeDirectories(root + "/program/Config");
    platform::MakeDirectories(root + "/settings");
    return root;
}

}  // namespace benchfolders
