#include "app/StartupSteps.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <sys/stat.h>

void CreateProgramFolders(const std::string& programDir) {
    for (const char* name : {"dump", "auth", "tmp", "log"})
        ::mkdir(platform::JoinPath(programDir, name).c_str(), 0755);
}

SettingsFolderChoice ChooseSettingsFolder(const std::string& programDir, const std::string& overrideDir) {
    SettingsFolderChoice choice;
    if (!overrideDir.empty()) {
        platform::MakeDirectories(overrideDir);
        choice.folder = overrideDir;
    } else {
        choice.folder = platform::SettingsDirFor(programDir);
    }
    choice.moved = choice.folder != programDir;
    const std::string target = platform::JoinPath(choice.folder, "zeph.ini");
    if (choice.moved && !platform::FileExists(target)) {
        std::string lang =
            platform::GetProfileString(platform::JoinPath(programDir, "zeph.ini"), "cfg", "lang", "cn");
        if (lang.size() > 259) lang.clear();
        platform::WriteProfileString(target, "cfg", "lang", lang);
    }
    return choice;
}

std::string ReadProgramFileVersion() {
#ifdef VENDRIX_FILE_VERSION
    return VENDRIX_FILE_VERSION;
#else
    return "1.0.0.5";
#endif
}
