#include "batch/NetLogDownloadModel.h"

#include "batch/BrisyncRules.h"
#include "connection/SaveCfg.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "shell/Utilities.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

class CNetLogDownloadMntJob final : public CNetBatchMntJob {
public:
    using CNetBatchMntJob::CNetBatchMntJob;
};

class CNetLogDownloadJob final : public CNetDeviceJob {
public:
    using CNetDeviceJob::CNetDeviceJob;
};

constexpr size_t kMaxPathChars = 260;
constexpr uint32_t kAnnouncedOverhead = 8;  // the announced length counts the log plus 8

wxString FileNamePart(const wxString& deviceText) {
    wxString part = SafeFileNamePart(deviceText);
    while (part.Replace(wxT(".."), wxT("_."))) {
    }
    return part;
}

std::tm LogLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Bytes in the files "<base>_0.QXlog", "<base>_1.QXlog", ... up to the first missing.
uint64_t LogFileBytes(const wxString& base) {
    uint64_t sum = 0;
    for (int n = 0;; ++n) {
        struct stat st {};
        if (::stat(wxString::Format(wxT("%s_%d.QXlog"), base, n).utf8_string().c_str(), &st) != 0) break;
        sum += static_cast<uint64_t>(st.st_size);
    }
    return sum;
}

}  // namespace

const uint8_t CNetLogDownloadModel::kLogRequest[15] = {0x7E, 0x01, '0', '0', '0', '0', '@', 'L',
                                                       'O',  'G',  'Q', 'R', 'Y', ';', 0x03};

wxString LogBaseName(const wxString& folder, const wxString& product, const wxString& serial, const std::tm& when) {
    return wxString::Format(wxT("%s/%s_%s_%04d-%02d-%02d_%02d-%02d-%02d"), folder, FileNamePart(product),
                            FileNamePart(serial), when.tm_year + 1900, when.tm_mon + 1, when.tm_mday,
                            when.tm_hour, when.tm_min, when.tm_sec);
}

CNetLogDownloadModel::CNetLogDownloadModel(CBatchJobQueue* queue, IBatchItemList* list)
    : CNetBatchModel(queue, list), m_clock(LogLocalNow) {}

void CNetLogDownloadModel::LoadPathSetting() {
    const wxString value = wxString::FromUTF8(
        platform::GetProfileString(ToolSettingsPath().utf8_string(), "LOG", "path", ""));
    if (!value.empty() && value.length() < kMaxPathChars) path = value;
}

void CNetLogDownloadModel::SavePathSetting() const {
    platform::WriteProfileString(ToolSettingsPath().utf8_string(), "LOG", "path", path.utf8_string());
}

void CNetLogDownloadModel::ChooseFolder(const wxString& folder) {
    path = folder;
    SavePathSetting();
}

bool CNetLogDownloadModel::PrepareStart() {
    if (IsRunning()) return false;
    if (path.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_LOG_DATA_ERROR1"), wxString(L"日志存储目录不能为空!")));
        return false;
    }
    // Only the last level is made; a folder that cannot be made fails each
    // reader's download when its file cannot be written.
    ::mkdir(path.utf8_string().c_str(), 0777);
    SavePathSetting();
    return true;
}

std::unique_ptr<CJob> CNetLogDownloadModel::MakeManagerJob() {
    return std::make_unique<CNetLogDownloadMntJob>(this);
}
std::unique_ptr<CJob> CNetLogDownloadModel::MakeDeviceJob() { return std::make_unique<CNetLogDownloadJob>(this); }

bool CNetLogDownloadModel::WorkOnDevice(BatchDeviceItem& item) {
    DeviceRecord& device = *item.Device();
    CSaveCfg command;
    CloseOnExit closer{command};
    if (!command.OpenLogPort(&device) || !command.Connection()) {
        item.resultCode.store(kBatchConnectFailed);
        return false;
    }
    const wxString base = LogBaseName(path, device.productName, device.serialNumber, m_clock());
    CQXDeviceDataStream& connection = *command.Connection();
    if (connection.WriteChunked(kLogRequest, sizeof kLogRequest, true) != 1) {
        item.resultCode.store(kBatchReadFailed);
        return false;
    }
    uint32_t announced = 0;
    const bool received = connection.DownloadLog(base, &announced) == 1;
    // A log that ends before the length the device announced is not a log: its
    // files stay for a look, but the row says it failed.
    if (!received || announced < kAnnouncedOverhead || LogFileBytes(base) < announced - kAnnouncedOverhead) {
        item.resultCode.store(kBatchLogFailed);
        return false;
    }
    return true;
}
