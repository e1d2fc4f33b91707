#include "batch/DeviceUpgradeModel.h"

#include "batch/KernelInfoText.h"
#include "connection/BatchDeviceItem.h"
#include "connection/SaveCfg.h"
#include "connection/UpgradeTexts.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <system_error>

namespace {

// The path of the last run of this program run; the user-interface thread only.
wxString& LastPathText() {
    static wxString path;
    return path;
}

// Largest download block the device may ask for.
constexpr long long kMaxBlockSize = 512000;
// Modules of a progress record and the last step line of a finished module.
constexpr uint32_t kMaxModules = sizeof(qxds_update_status::image_types);
constexpr uint32_t kLastStepLine = 4;

wxString InvalidFileText() { return TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_INVALID"), wxT("无效文件!")); }
wxString NoKernelText() { return TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_INVALID"), wxT("不含 Kernel 文件!")); }

// Closes the command object whichever way the download step is left.
struct CloseDeviceOnExit {
    CSaveCfg& command;
    ~CloseDeviceOnExit() { command.CloseDevice(0); }
};

}  // namespace

PackageFit CheckPackageOnDevice(CSaveCfg& command, const wxString& path, int* scriptCode) {
    wxString system, base, packageCheck;
    if (!command.QueryUpgradeInfo(system, base, packageCheck)) return PackageFit::NoAnswer;
    if (!IsIfpPackagePath(path)) {
        // A device that answers the package check takes .ifp packages only.
        return packageCheck.empty() ? PackageFit::Suits : PackageFit::IfpOnly;
    }
    auto& engine = FirmwareUpgradeEngine::Instance();
    if (!engine.RunUpgradeScript(system, base, packageCheck, scriptCode)) return PackageFit::ScriptRefused;
    wxString value;
    bool gotReply = false;
    if (command.QueryValue(wxT("BUFQRY"), wxT("*"), value, &gotReply, wxT("@"), true)) {
        const long long size = std::wcstoll(value.wc_str(), nullptr, 10);
        CRpcBaseSocket* transport = command.Connection() ? command.Connection()->Transport() : nullptr;
        if (size >= 1 && size <= kMaxBlockSize && transport)
            transport->SetDownloadBufferSize(static_cast<uint32_t>(size));
    }
    if (!packageCheck.empty()) {
        wxString ignored;
        command.QueryValue(wxT("IFPCFG"), engine.ConfigurationText(), ignored, &gotReply, wxT("@"), false);
    }
    return PackageFit::Suits;
}

CDeviceUpgradeModel::CDeviceUpgradeModel() : path(LastPathText()) {}

CDeviceUpgradeModel::~CDeviceUpgradeModel() { JoinWorker(); }

wxString CDeviceUpgradeModel::LastPath() { return LastPathText(); }

void CDeviceUpgradeModel::JoinWorker() {
    if (m_worker.joinable()) m_worker.join();
}

bool CDeviceUpgradeModel::AcceptChosenFile(const wxString& file) {
    if (!IsIfpPackagePath(file) && !ReadKernelInfo(file, &m_kernelInfo)) {
        ShowMessageBox(InvalidFileText());
        return false;
    }
    path = file;
    return true;
}

CDeviceUpgradeModel::Check CDeviceUpgradeModel::CheckAndStart(const FirmwareUpgradeEngine::TaskRunner& unpack) {
    if (IsRunning()) return Check::Refused;
    JoinWorker();
    m_errorText.clear();
    if (path.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR"), wxT("文件不能为空?")));
        return Check::Refused;
    }
    // A copy: every press checks against the name the opener gave.
    m_reducedName = ReduceModelName(m_compareName);

    const bool package = IsIfpPackagePath(path);
    if (package) {
        auto& engine = FirmwareUpgradeEngine::Instance();
        bool read = engine.UnpackPackage(path, unpack);
        if (read) {
            std::memset(&m_kernelInfo, 0, sizeof m_kernelInfo);
            read = engine.GetFirmwareKernelInfo(path, &m_kernelInfo) == 1;
        }
        if (!read) {
            ShowMessageBox(NoKernelText());
            return Check::Refused;
        }
    } else if (!ReadKernelInfo(path, &m_kernelInfo)) {
        ShowMessageBox(NoKernelText());
        return Check::Refused;
    }

    // Only bin images and zfp packages name their device; the question is asked
    // when that name does not contain the device's reduced name.
    const wxString deviceName = PackageDeviceName(m_kernelInfo);
    if (!deviceName.empty() && !deviceName.Contains(m_reducedName)) {
        const int answer = ShowMessageBox(
            TranslateText(wxT("ID_DEVICE_UPGRADE_FILE_UNMATCH"), wxT("文件名与设备名不匹配，是否继续升级？")),
            MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            if (package) FirmwareUpgradeEngine::Instance().ClearWorkFolder();
            return Check::Declined;
        }
    }

    LastPathText() = path;
    m_runPath = path;
    std::memset(&m_progress, 0, sizeof m_progress);
    m_result.store(0);
    m_lastStep = -1;
    m_running.store(1, std::memory_order_release);
    try {
        m_worker = std::thread([this] { UpgradeThread(); });
    } catch (const std::system_error&) {
        // Without a worker the run ends at once as failed.
        m_running.store(0, std::memory_order_release);
    }
    return Check::Started;
}

void CDeviceUpgradeModel::UpgradeThread() {
    m_running.store(1, std::memory_order_release);
    const bool ok = UpgradeDevice();
    // A failed package run leaves nothing behind in the engine's own folder.
    if (!ok && IsIfpPackagePath(m_runPath))
        DeleteDirectoryTree(FirmwareUpgradeEngine::Instance().WorkFolder(), true);
    m_result.store(ok ? 1 : 0);
    m_running.store(0, std::memory_order_release);
}

bool CDeviceUpgradeModel::UpgradeDevice() {
    if (!m_record) return false;
    CSaveCfg command;
    CloseDeviceOnExit closer{command};
    if (!command.OpenDevice(m_record, 1)) return false;
    m_deviceOpened.store(1);

    int code = 0;
    switch (CheckPackageOnDevice(command, m_runPath, &code)) {
    case PackageFit::Suits: break;
    case PackageFit::NoAnswer: return false;
    case PackageFit::ScriptRefused: m_errorText = GetUpgradeErrorText(code); return false;
    case PackageFit::IfpOnly:
        m_errorText = TranslateText(wxT("ID_UPGRADE_ERROR_FIRMWARE"), wxT("不支持的固件格式,仅支持ifp格式固件"));
        return false;
    }

    CQXDeviceDataStream* connection = command.Connection();
    return connection && connection->UpdateFirmware(m_runPath.wc_str(), &m_progress, 0) == 1;
}

wxString CDeviceUpgradeModel::BuildProgressText(const qxds_update_status& status) {
    const uint32_t current = std::min(status.image_index, kMaxModules - 1);
    const uint32_t step = std::min(status.progress.step, kLastStepLine);
    wxString text;
    for (uint32_t m = 0; m <= current; ++m) {
        text << GetUpgradeModuleText(status.image_types[m]) << wxT("\r\n");
        const uint32_t last = m < current ? kLastStepLine : step;
        for (uint32_t s = 0; s <= last; ++s) text << wxT("\t") << GetUpgradeStepText(static_cast<int>(s)) << wxT("\r\n");
    }
    return text;
}

int CDeviceUpgradeModel::BarPosition(const qxds_update_status& status) {
    const uint32_t percents[] = {status.progress.prepare_percent, status.progress.parameters_percent,
                                 status.progress.send_percent, status.progress.complete_percent};
    const uint32_t step = status.progress.step;
    const uint64_t position = step < 4 ? uint64_t{percents[step]} * 10 : 0;
    if (position > kBarUpper) return 0;
    return std::clamp(static_cast<int>(position), kBarLower, kBarUpper);
}

wxString CDeviceUpgradeModel::Verdict() const {
    if (m_result.load() != 0)
        return TranslateText(wxT("ID_DEVICE_UPGRADE_OK"), wxT("更新成功.")) + wxT("\r\n") +
               TranslateText(wxT("ID_DEVICE_UPGRADE_NOTE"), wxT("注意: 要等待设备重启成功后才可以移除设备."));
    const wxString failed = TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_END_"), wxT("更新失败."));
    return m_errorText.empty() ? failed : m_errorText + wxT("\r\n") + failed;
}

CDeviceUpgradeModel::Tick CDeviceUpgradeModel::OnTimer() {
    Tick tick;
    // Seen before the progress record is read: a run that has ended has also
    // written its last progress.
    const bool ended = !IsRunning();
    const qxds_update_status status = ReadUpdateStatus(m_progress);
    if (status.image_index != m_lastModule || static_cast<int64_t>(status.progress.step) != m_lastStep) {
        m_lastModule = status.image_index;
        m_lastStep = status.progress.step;
        tick.textChanged = true;
        tick.progressText = BuildProgressText(status);
    }
    tick.barPosition = BarPosition(status);
    if (ended) {
        JoinWorker();
        tick.finished = true;
        tick.verdict = Verdict();
    }
    return tick;
}
