#pragma once
// The process-wide engine for ".ifp" firmware packages: an archive holding the
// firmware file, the check script "upgrade.lua" and the configuration
// "cfg.json". It unpacks a package with the 7-Zip program, lets the script decide
// whether the package suits the device, and downloads the firmware file over the
// device's transport.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>

struct qxds_kernel_info;
struct qxds_update_status;
class CRpcBaseSocket;

class FirmwareUpgradeEngine {
public:
    // Runs a task the way a modal wait dialog does and tells whether it ended with
    // success. The window layer installs one that shows the dialog; without it the
    // task runs in place.
    using TaskRunner = std::function<bool(const std::function<int()>& task)>;

    static FirmwareUpgradeEngine& Instance();
    // Deletes the engine at program exit (the work folder is emptied).
    static void Destroy();

    bool UnpackPackage(const wxString& packagePath, const TaskRunner& runner = {});
    bool RunUpgradeScript(const wxString& qrysys, const wxString& basqsy, const wxString& ifpchk,
                          int* errorCode);
    int GetFirmwareKernelInfo(const wxString& packagePath, qxds_kernel_info* info);
    int Upgrade(CRpcBaseSocket* transport, const wxString& packagePath, qxds_update_status* status);
    wxString GetConfigurationHex() const { return m_configurationHex; }
    void ClearWorkFolder();

    const wxString& WorkFolder() const { return m_workFolder; }
    const wxString& PackagePath() const { return m_packagePath; }
    const wxString& ScriptPath() const { return m_scriptPath; }
    const wxString& ConfigurationPath() const { return m_configurationPath; }
    const wxString& ConfigurationText() const { return m_configurationText; }
    const wxString& FirmwarePath() const { return m_firmwarePath; }
    const wxString& FirmwareExtension() const { return m_firmwareExtension; }

    // The 7-Zip program (a name looked up in PATH, or a path); tests may point it elsewhere.
    void SetArchiverProgram(const std::string& program) { m_archiver = program; }
    // Longest time the archiver may take before the unpack counts as failed.
    void SetUnpackTimeoutMs(uint32_t ms) { m_unpackTimeoutMs = ms; }

    FirmwareUpgradeEngine(const FirmwareUpgradeEngine&) = delete;
    FirmwareUpgradeEngine& operator=(const FirmwareUpgradeEngine&) = delete;

private:
    FirmwareUpgradeEngine();
    ~FirmwareUpgradeEngine();

    int UnpackTask();
    bool LoadConfiguration();

    wxString m_workFolder;
    wxString m_packagePath;
    wxString m_scriptPath;
    wxString m_configurationPath;
    wxString m_configurationText;
    wxString m_configurationHex;
    wxString m_firmwarePath;
    wxString m_firmwareExtension;
    std::string m_archiver = "7zz";
    uint32_t m_unpackTimeoutMs = 120000;
};

// Translated text of a package check error code; empty for unknown codes.
wxString GetUpgradeErrorText(int code);
// True when the text after the last "." is "ifp", in any case.
bool IsIfpPackagePath(const wxString& path);
// Deletes everything below the folder (and the folder itself with the flag).
// Symbolic links are removed as links: nothing outside the folder is touched.
bool DeleteDirectoryTree(const wxString& folder, bool removeFolder);
