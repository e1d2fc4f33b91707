#include "batch/NetConfigCopyModel.h"

#include "batch/BatchWriteModels.h"
#include "connection/UpgradeTexts.h"
#include "description/PageMntXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"

namespace {

class CConfigCopyMntJob final : public CNetBatchMntJob {
public:
    using CNetBatchMntJob::CNetBatchMntJob;
};

class CNetDeviceConfigJob final : public CNetDeviceJob {
public:
    using CNetDeviceJob::CNetDeviceJob;
};

}  // namespace

bool CNetConfigCopyModel::PrepareStart() {
    if (IsRunning()) return false;
    if (path.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR"), wxT("文件不能为空?")));
        return false;
    }
    if (!LoadSettingsFile(path)) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_INVALID"), wxT("无效文件!")));
        return false;
    }
    return true;
}

bool CNetConfigCopyModel::LoadSettingsFile(const wxString& file) {
    wxString type;
    const bool read = ReadBatchSettingsFile(file, type, m_commandValues);
    m_fileDeviceType = ReduceModelName(type);
    return read;
}

std::unique_ptr<CJob> CNetConfigCopyModel::MakeManagerJob() { return std::make_unique<CConfigCopyMntJob>(this); }
std::unique_ptr<CJob> CNetConfigCopyModel::MakeDeviceJob() { return std::make_unique<CNetDeviceConfigJob>(this); }

bool CNetConfigCopyModel::WorkOnDevice(BatchDeviceItem& item) {
    if (matchName && !PassesNameCheck(item, m_fileDeviceType)) return false;
    DeviceRecord& device = *item.Device();
    CSaveCfg command;
    CloseOnExit closer{command};
    if (!command.OpenDevice(&device, 1)) {
        item.resultCode.store(kBatchConnectFailed);
        return false;
    }
    command.SetReadTimeout(4000);
    if (!command.QueryDeviceInfo(&device) || command.ReadDeviceSettings() != 1) {
        item.resultCode.store(kBatchReadFailed);
        return false;
    }
    command.GetPageDescription()->Load(command.GetPageInfoFileName(), 1);
    // Handed over only now: reading the device fills the same map with its own
    // values, which would otherwise replace the file's.
    command.SetPendingValues(
        std::vector<std::pair<wxString, wxString>>(m_commandValues.begin(), m_commandValues.end()));
    command.ApplyLoadedValuesToItems();
    command.MarkItemsForWrite();
    const bool written = command.WriteSettingsToDevice(true, false, false);
    const std::vector<wxString>& failures = command.GetFailureList();
    if (BatchWriteSucceeded(written, failures)) return true;
    if (!failures.empty())
        item.SetErrorDetail(TranslateText(wxT("ID_SAVE_ERROR_CMD"), wxString(L"命令")) + wxT(" :[") +
                            failures.front() + wxT("] "));
    item.resultCode.store(kBatchWriteFailed);
    return false;
}
