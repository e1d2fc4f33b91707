#include "updater/Update/UpdateInstaller.h"

#include "updater/Update/TambleUpdateRules.h"
#include "platform/ArchiveCheck.h"
#include "platform/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

namespace {

std::string Bracketed(const std::string& text, const std::string& name) { return std::string(text) + " [" + name + "]"; }

std::string WithReason(const std::string& line, int error) { return line + ": " + std::strerror(error); }

// Lists the tree below `root` (relative names, parents before their children).
// False when it holds anything but folders and plain files.
bool ListTree(const std::string& root, const std::string& relative, std::vector<std::string>& folders,
              std::vector<std::string>& files, std::string& odd) {
    const std::string path = relative.empty() ? root : root + "/" + relative;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        odd = relative;
        return false;
    }
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string child = relative.empty() ? name : relative + "/" + name;
        struct stat st {};
        if (::lstat((root + "/" + child).c_str(), &st) != 0) {
            ok = false;
            odd = child;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            folders.push_back(child);
            if (!ListTree(root, child, folders, files, odd)) {
                ok = false;
                break;
            }
        } else if (S_ISREG(st.st_mode)) {
            files.push_back(child);
        } else {
            ok = false;
            odd = child;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

void RemoveTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") RemoveTree(path + "/" + name);
            }
            ::closedir(dir);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

bool SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

CUpdateInstaller::CUpdateInstaller(std::string programDir, std::string stagingDir)
    : m_programDir(std::move(programDir)), m_stagingDir(std::move(stagingDir)) {
    while (m_programDir.size() > 1 && m_programDir.back() == '/') m_programDir.pop_back();
}

bool CUpdateInstaller::Install(const std::string& fileName, const Log& log) {
    const std::string package = m_stagingDir + "/" + fileName;
    // An older copy of the package (from an earlier update) gives way first.
    if (::access(package.c_str(), F_OK) == 0 && ::unlink(package.c_str()) != 0) {
        log(WithReason(Bracketed("Failed to delete file", fileName), errno));
        return false;
    }
    if (::rename((package + ".update").c_str(), package.c_str()) != 0) {
        log(WithReason(Bracketed("Rename the file failed", fileName), errno));
        return false;
    }
    log(Bracketed("Download the file successfully", fileName));

    const std::string unpacked = m_stagingDir + "/unpacked";
    RemoveTree(unpacked);
    bool ok = Unpack(package, unpacked, fileName, log) && MoveIntoPlace(unpacked, log);
    RemoveTree(unpacked);
    if (::unlink(package.c_str()) != 0) {
        log(WithReason(Bracketed("Failed to delete file", fileName), errno));
        ok = false;
    }
    // The staging folder goes when nothing else (a partial earlier download) is left in it.
    ::rmdir(m_stagingDir.c_str());
    return ok;
}

bool CUpdateInstaller::Unpack(const std::string& package, const std::string& folder, const std::string& fileName,
                              const Log& log) {
    if (!platform::ArchiveMembersAreSafe(m_archiver, package, m_unpackTimeoutMs)) {
        log(Bracketed("The package is damaged, or names a member outside the program folder or a link; "
                      "nothing was installed",
                      fileName));
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        log(WithReason(Bracketed("Failed to unpack the package", fileName), errno));
        return false;
    }
    platform::SpawnOptions options;
    options.quiet = true;
    auto rc = platform::RunProcess(m_archiver, {"x", "-o" + folder, "-y", "--", package}, m_unpackTimeoutMs, options);
    if (!rc) {
        log(Bracketed("Failed to unpack the package: the 7-Zip program did not start or did not end in time; "
                      "nothing was installed",
                      fileName));
        return false;
    }
    if (*rc != 0) {
        log(Bracketed("Failed to unpack the package (7-Zip exit code " + std::to_string(*rc) +
                          "); nothing was installed",
                      fileName));
        return false;
    }
    return true;
}

bool CUpdateInstaller::MoveIntoPlace(const std::string& unpacked, const Log& log) {
    std::vector<std::string> folders, files;
    std::string odd;
    if (!ListTree(unpacked, "", folders, files, odd)) {
        log(Bracketed("The package holds a member that is neither a file nor a folder; nothing was installed", odd));
        return false;
    }
    // Every target is checked before the first file moves, so a package that cannot
    // be installed leaves the program folder as it was.
    for (const std::string& name : folders) {
        const std::string first = name.substr(0, name.find('/'));
        struct stat st {};
        if (first == kStagingFolderName ||
            (::stat((m_programDir + "/" + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))) {
            log(Bracketed("A file of the program folder stands where the package has a folder; nothing was installed",
                          name));
            return false;
        }
    }
    for (const std::string& name : files) {
        struct stat st {};
        if (name.substr(0, name.find('/')) == kStagingFolderName ||
            (::lstat((m_programDir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            log(Bracketed("A folder of the program folder stands where the package has a file; nothing was installed",
                          name));
            return false;
        }
    }
    for (const std::string& name : files) {
        if (!SyncPath(unpacked + "/" + name, O_RDONLY)) {
            log(WithReason(Bracketed("Failed to unpack the package", name), errno));
            return false;
        }
    }
    std::set<std::string> touched = {m_programDir};
    for (const std::string& name : folders) {
        const std::string target = m_programDir + "/" + name;
        if (::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST) {
            log(WithReason(Bracketed("Failed to create the folder", name), errno));
            return false;
        }
        touched.insert(ParentOf(target));
    }
    for (const std::string& name : files) {
        const std::string target = m_programDir + "/" + name;
        if (::rename((unpacked + "/" + name).c_str(), target.c_str()) != 0) {
            log(WithReason(Bracketed("Failed to replace the file", name), errno));
            return false;
        }
        touched.insert(ParentOf(target));
    }
    for (const std::string& folder : touched) SyncPath(folder, O_RDONLY | O_DIRECTORY);
    return true;
}
