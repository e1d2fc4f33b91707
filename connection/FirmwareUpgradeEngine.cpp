#include "FirmwareUpgradeEngine.h"

#include "FirmwareDownloader.h"
#include "LuaFn.h"
#include "RpcBaseSocket.h"
#include "devicelink/include/QxDataStream.h"
#include "platform/ArchiveCheck.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"

#include <cjson/cJSON.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

FirmwareUpgradeEngine* g_engine = nullptr;

std::string Utf8(const wxString& s) { return std::string(s.utf8_str().data()); }
wxString FromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

bool DeleteTreeBelow(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return errno == ENOENT;
    bool ok = true;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            ok = DeleteTreeBelow(path) && ok;
            if (::rmdir(path.c_str()) != 0) ok = false;
        } else {
            // A read-only file goes too; unlink never follows a link.
            if (::unlink(path.c_str()) != 0) {
                ::chmod(path.c_str(), st.st_mode | S_IWUSR);
                if (::unlink(path.c_str()) != 0) ok = false;
            }
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

bool DeleteDirectoryTree(const wxString& folder, bool removeFolder) {
    std::string path = Utf8(folder);
    if (path.empty()) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;
    if (!S_ISDIR(st.st_mode)) return false;  // never walk through a link to a folder
    bool ok = DeleteTreeBelow(path);
    if (removeFolder && ::rmdir(path.c_str()) != 0) ok = false;
    return ok;
}

bool IsIfpPackagePath(const wxString& path) {
    int dot = path.Find('.', true);
    return dot != wxNOT_FOUND && path.Mid(dot + 1).IsSameAs(wxT("ifp"), false);
}

wxString GetUpgradeErrorText(int code) {
    static const struct { int code; const wchar_t* key; } keys[] = {
        {1, L"ID_UPGRADE_ERROR_JSON"},
        {2, L"ID_UPGRADE_ERROR_QRYSYS"},
        {3, L"ID_UPGRADE_ERROR_BASQSY"},
        {4, L"ID_UPGRADE_ERROR_IFPCHK"},
        {5, L"ID_UPGRADE_ERROR_PRODUCT_MISMATCH"},
        {6, L"ID_UPGRADE_ERROR_HARDWARE_MISMATCH"},
        {7, L"ID_UPGRADE_ERROR_CPU_MISMATCH"},
        {8, L"ID_UPGRADE_ERROR_STORAGE_MISMATCH"},
        {9, L"ID_UPGRADE_ERROR_RAWOS_MISMATCH"},
        {10, L"ID_UPGRADE_ERROR_KERNEL_MISMATCH"},
        {11, L"ID_UPGRADE_ERROR_MCU_MISMATCH"},
        {CLuaFn::kNoState, L"ID_UPGRADE_ERROR_LUA_INIT"},
        {CLuaFn::kLoadFailed, L"ID_UPGRADE_ERROR_LUA"},
        {CLuaFn::kRunFailed, L"ID_UPGRADE_ERROR_LUA_EXE"},
        {CLuaFn::kNoNumber, L"ID_UPGRADE_ERROR_LUA_RESULT"},
    };
    for (const auto& k : keys)
        if (k.code == code) return TranslateText(k.key, wxEmptyString);
    return wxEmptyString;
}

FirmwareUpgradeEngine& FirmwareUpgradeEngine::Instance() {
    if (!g_engine) g_engine = new FirmwareUpgradeEngine;
    return *g_engine;
}

void FirmwareUpgradeEngine::Destroy() {
    delete g_engine;
    g_engine = nullptr;
}

FirmwareUpgradeEngine::FirmwareUpgradeEngine() {
    m_workFolder = FromUtf8(platform::JoinPath(platform::SettingsDir(), "QXFirmware"));
    DeleteDirectoryTree(m_workFolder, false);
    platform::MakeDirectories(Utf8(m_workFolder));
}

FirmwareUpgradeEngine::~FirmwareUpgradeEngine() { DeleteDirectoryTree(m_workFolder, false); }

void FirmwareUpgradeEngine::ClearWorkFolder() { DeleteDirectoryTree(m_workFolder, false); }

bool FirmwareUpgradeEngine::UnpackPackage(const wxString& packagePath, const TaskRunner& runner) {
    if (!IsIfpPackagePath(packagePath)) return false;
    m_packagePath = packagePath;
    auto task = [this] { return UnpackTask(); };
    return runner ? runner(task) : task() != 0;
}

int FirmwareUpgradeEngine::UnpackTask() {
    if (m_packagePath.empty()) return 0;
    m_configurationPath.clear();
    m_configurationText.clear();
    DeleteDirectoryTree(m_workFolder, false);
    platform::MakeDirectories(Utf8(m_workFolder));

    const std::string unpack =
        platform::JoinPath(Utf8(m_workFolder), std::to_string(platform::GetTickMs()));
    const std::string package = Utf8(m_packagePath);
    auto fail = [&] {
        DeleteDirectoryTree(FromUtf8(unpack), false);
        return 0;
    };
    if (!platform::MakeDirectories(unpack)) return 0;
    // A member that is absolute, climbs out with ".." or is a link could make the
    // archiver write outside the unpack folder.
    if (!platform::ArchiveMembersAreSafe(m_archiver, package, m_unpackTimeoutMs)) return fail();

    // The archiver's exit code is looked at: a damaged archive is no package.
    platform::SpawnOptions options;
    options.quiet = true;
    auto rc = platform::RunProcess(m_archiver, {"x", "-o" + unpack, "-y", "--", package}, m_unpackTimeoutMs,
                                   options);
    if (!rc || *rc != 0) return fail();

    DIR* d = ::opendir(unpack.c_str());
    if (!d) return fail();
    wxString script, configuration, firmware, extension;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        std::string path = unpack + "/" + name;
        struct stat st {};
        // Only plain files count; a link could point anywhere.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        wxString lower = FromUtf8(name).Lower();
        if (lower == wxT("upgrade.lua")) {
            script = FromUtf8(path);
        } else if (lower == wxT("cfg.json")) {
            configuration = FromUtf8(path);
        } else if (lower.Contains(wxT("firmware"))) {
            int dot = lower.Find('.');
            if (dot != wxNOT_FOUND && lower.Left(dot) == wxT("firmware")) {
                firmware = FromUtf8(path);
                extension = lower.Mid(dot + 1);
            }
        }
    }
    ::closedir(d);
    if (!script.empty()) m_scriptPath = script;
    if (!firmware.empty()) {
        m_firmwarePath = firmware;
        m_firmwareExtension = extension;
    }
    m_configurationPath = configuration;
    if (script.empty() || firmware.empty() || configuration.empty() || !LoadConfiguration()) return fail();
    return 1;
}

bool FirmwareUpgradeEngine::LoadConfiguration() {
    std::string bytes;
    if (!platform::ReadWholeFile(Utf8(m_configurationPath), bytes) || bytes.empty()) return false;
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    m_configurationHex = wxString::FromAscii(hex.c_str());
    m_configurationText = wxString(platform::CodePageToWide(bytes, platform::AnsiCodePage()));
    std::string utf8 = Utf8(m_configurationText);
    cJSON* json = cJSON_Parse(utf8.c_str());
    if (!json) return false;
    cJSON_Delete(json);
    return true;
}

bool FirmwareUpgradeEngine::RunUpgradeScript(const wxString& qrysys, const wxString& basqsy,
                                             const wxString& ifpchk, int* errorCode) {
    CLuaFn lua;
    int result = lua.Open() ? lua.CallCheckUpGrade(m_scriptPath, qrysys, basqsy, ifpchk, m_configurationText)
                            : CLuaFn::kNoState;
    lua.Close();
    if (result == 0) return true;
    if (errorCode) *errorCode = result;
    return false;
}

int FirmwareUpgradeEngine::GetFirmwareKernelInfo(const wxString& packagePath, qxds_kernel_info* info) {
    if (packagePath != m_packagePath || m_firmwarePath.empty()) return 0;
    const std::u16string path = platform::WideToUtf16(m_firmwarePath.ToStdWstring());
    uint32_t error = 0;
    return qxds_get_kernel_info(path.c_str(), info, &error);
}

int FirmwareUpgradeEngine::Upgrade(CRpcBaseSocket* transport, const wxString& packagePath,
                                   qxds_update_status* status) {
    if (!transport || packagePath != m_packagePath || m_firmwarePath.empty()) return 0;
    const bool network = transport->Record() && transport->Record()->connectionType == kConnectionNetwork;
    const uint32_t bufferSize = network ? 0 : transport->DownloadBufferSize();
    return DownloadFirmwareFile(transport, m_firmwarePath, status, network ? transport->DownloadFrameSize() : 0,
                                bufferSize);
}
