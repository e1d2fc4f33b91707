#pragma once
// Puts a downloaded update package in place: the package that the download left in
// the staging folder is checked, unpacked there with the 7-Zip program, and every
// unpacked file is moved into the program folder with one rename each. No installed
// file is ever half-written, and a program that runs from the folder keeps its old
// file while the new one takes its name.
#include <cstdint>
#include <functional>
#include <string>

class CUpdateInstaller {
public:
    using Log = std::function<void(const std::string& line)>;

    CUpdateInstaller(std::string programDir, std::string stagingDir);

    void SetArchiver(const std::string& program) { m_archiver = program; }
    void SetUnpackTimeoutMs(uint32_t ms) { m_unpackTimeoutMs = ms; }

    // Installs the package `fileName` whose body the download wrote to
    // "<staging>/<fileName>.update". True only when every step succeeded; each step
    // that fails is logged and ends the installation. The package file is deleted
    // once it is installed.
    bool Install(const std::string& fileName, const Log& log);

private:
    bool Unpack(const std::string& package, const std::string& folder, const std::string& fileName, const Log& log);
    bool MoveIntoPlace(const std::string& unpacked, const Log& log);

    std::string m_programDir;
    std::string m_stagingDir;
    std::string m_archiver = "7zz";
    uint32_t m_unpackTimeoutMs = 300000;
};
