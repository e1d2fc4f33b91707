#include "batch/NetUpgradeModel.h"

#include "batch/BatchUpgradeModel.h"
#include "batch/KernelInfoText.h"
#include "connection/SaveCfg.h"
#include "connection/UpgradeTexts.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"

#include <wx/log.h>

namespace {

class CUpgradeMntJob final : public CNetBatchMntJob {
public:
    using CNetBatchMntJob::CNetBatchMntJob;
};

class CNetDeviceUpgradeJob final : public CNetDeviceJob {
public:
    using CNetDeviceJob::CNetDeviceJob;
};

}  // namespace

bool CNetUpgradeModel::AcceptChosenFile(const wxString& file) {
    if (!IsIfpPackagePath(file) && !ReadKernelInfo(file, &m_kernelInfo)) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_INVALID"), wxT("无效文件!")));
        return false;
    }
    path = file;
    return true;
}

bool CNetUpgradeModel::PrepareStart(const FirmwareUpgradeEngine::TaskRunner& unpack) {
    if (IsRunning()) return false;
    if (path.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR"), wxT("文件不能为空?")));
        return false;
    }
    return ReadRunPackageInfo(path, unpack, &m_kernelInfo);
}

void CNetUpgradeModel::Start(const DeviceRecordList& chosen) {
    // Set afresh at every start: a package that names no device (.pak, .pk2,
    // .efp) gives an empty name, which no named device matches, rather than the
    // name an earlier package left.
    m_expectedName = ReduceModelName(PackageDeviceName(m_kernelInfo));
    m_runPath = path;
    StartRun(chosen);
}

std::unique_ptr<CJob> CNetUpgradeModel::MakeManagerJob() { return std::make_unique<CUpgradeMntJob>(this); }
std::unique_ptr<CJob> CNetUpgradeModel::MakeDeviceJob() { return std::make_unique<CNetDeviceUpgradeJob>(this); }

bool CNetUpgradeModel::WorkOnDevice(BatchDeviceItem& item) {
    if (matchName && m_kernelInfo.package_kind != QXDS_PACKAGE_ZFP && !PassesNameCheck(item, m_expectedName))
        return false;
    DeviceRecord& device = *item.Device();
    CSaveCfg command;
    CloseOnExit closer{command};
    if (!command.OpenDevice(&device, 1)) {
        item.resultCode.store(kBatchUpgradeFailed);
        return false;
    }
    wxString system, base, packageCheck;
    if (!command.QueryUpgradeInfo(system, base, packageCheck)) {
        item.resultCode.store(kBatchReadFailed);
        return false;
    }
    if (IsIfpPackagePath(m_runPath)) {
        int code = 0;
        if (!FirmwareUpgradeEngine::Instance().RunUpgradeScript(system, base, packageCheck, &code)) {
            item.resultCode.store(code);
            return false;
        }
    } else if (!packageCheck.empty()) {
        // A reader that answers the package check takes .ifp packages only.
        item.resultCode.store(kBatchIfpOnly);
        return false;
    }
    CQXDeviceDataStream* connection = command.Connection();
    if (connection && connection->UpdateFirmware(m_runPath.wc_str(), &item.progress, 0) == 1) return true;
    item.resultCode.store(kBatchUpgradeFailed);
    wxLogDebug("+++++++++++++++++ UpdateKernel error");
    return false;
}
