/*
 * Takes one arrived device through its batch update on a worker thread. Run calls RunDevice, which
 * opens and identifies the device, waits for a row if it has none, picks the due step from the
 * marks kept for its serial number, and finds its project model. ChangeModel runs first if the
 * project asks for it, then UpdateFirmware or UpdateConfiguration, never both in one run.
 * CRemoteDeviceInfoMnt is shared between the jobs and holds the marks, the rows and the fetched
 * server data. Each path through RunDevice gives its row back before it returns.
 */
#include "server/update/BurnDeviceJob.h"

#include "batch/BatchPageModel.h"
#include "connection/SaveCfg.h"
#include "description/PageMntXmlInfo.h"
#include "server/update/RemoteDeviceInfoMnt.h"
#include "serverdata/include/QxData.h"
#include "shell/LanguageXmlInfo.h"

#include <atomic>
#include <thread>

namespace {

wxString InfoFailedText() { return TranslateText(wxT("ID_ERROR_GET_DEVICE_INFO"), wxString(L"获取设备信息失败!")); }
wxString UpdateOkText() { return TranslateText(wxT("ID_DEVICE_UPGRADE_OK"), wxString(L"更新成功.")); }
wxString UpdateFailedText() { return TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_END_"), wxString(L"更新失败.")); }

// A command counts as acknowledged only when the reply pointer is not null and the reply count is
// above zero; the gotReply flag is not consulted.
bool SendAcknowledged(CSaveCfg& cfg, const wxString& text) {
    int count = 0;
    bool gotReply = false;
    const std::wstring command = text.ToStdWstring();
    return cfg.SendCommand(command.c_str(), L"", &count, &gotReply, true) != nullptr && count > 0;
}

}  // namespace

// Stops at the first command that is not acknowledged, so the server gets a type change record
// only after both were.
bool SendModelChangeCommands(CSaveCfg& cfg, const wxString& projectNo, const wxString& model,
                             const wxString& newModel, const wxString& serial) {
    if (!SendAcknowledged(cfg, wxT("PINFEN1"))) return false;
    // The device takes the unlock before it accepts the new name.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!SendAcknowledged(cfg, wxT("PDNEDT") + newModel)) return false;
    Qx_AddTypeChangeRecord(projectNo.wc_str(), model.wc_str(), newModel.wc_str(), serial.wc_str());
    return true;
}

CBurnDeviceJob::~CBurnDeviceJob() = default;

// Also remembers that this run has written a text, which UpdateFirmware needs so that a rename
// result is not replaced by the "no operation" text.
void CBurnDeviceJob::SetState(const wxString& text) {
    m_stateWritten = true;
    m_host.SetRowText(m_row, 1, text);
}

// Pass false for `close` when the device was closed before; RunDevice also passes false after a
// completed update. The row is released last because another waiting job may take it from then on,
// so no text may be written to it afterwards.
void CBurnDeviceJob::Finish(CSaveCfg& cfg, bool close) {
    if (close) cfg.CloseDevice(0);
    CRemoteDeviceInfoMnt::Instance()->ReleaseRow(m_row);
}

// RunDevice has many early returns. Ending the run here gives them all the same order: the record
// is freed first, and only then does the flag allow the job to be deleted.
void CBurnDeviceJob::Run(void* argument) {
    RunDevice(argument);
    m_record.reset();
    m_finished.store(true);
}

void CBurnDeviceJob::RunDevice(void* argument) {
    m_record.reset(static_cast<DeviceRecord*>(argument));
    CRemoteDeviceInfoMnt* mnt = CRemoteDeviceInfoMnt::Instance();
    if (!m_record) {
        mnt->ReleaseRow(m_row);
        return;
    }
    CSaveCfg cfg(m_record.get());
    // The query runs only if the open succeeded. A device that fails here has not yet waited for a
    // row, so it cannot keep one from a device that answers.
    if (cfg.OpenDevice(m_record.get(), 1) == 0 || cfg.QueryDeviceInfo(m_record.get()) == 0) {
        Finish(cfg, true);
        return;
    }
    // A device that came while every row was held shows in the next row that frees.
    if (m_row < 0) m_row = mnt->WaitForFreeRow();

    m_serial = m_record->serialNumber;
    m_host.SetRowText(m_row, 0, BatchDeviceLabel(*m_record));
    // Firmware comes before configuration. A serial without marks gets firmware, one with the
    // firmware mark gets configuration on its next arrival, and one with both marks is only
    // reported as handled.
    const bool firmwareDue = !mnt->HasMark(m_serial, CRemoteDeviceInfo::kFirmware);
    const bool configurationDue = !firmwareDue && !mnt->HasMark(m_serial, CRemoteDeviceInfo::kConfiguration);
    if (!firmwareDue && !configurationDue) {
        cfg.CloseDevice(0);
        SetState(TranslateText(wxT("IDD_DLG_BAT_DEVICE_EXIST"), wxString(L"设备已经操作过.")));
        Finish(cfg, false);
        return;
    }
    m_projectModel = m_host.FindProjectModel(m_record->productName);
    if (!m_projectModel) {
        cfg.CloseDevice(0);
        SetState(TranslateText(wxT("ID_TEXT_DEVICE_NoUpdatePermissions"), wxString(L"没有更新权限!")));
        Finish(cfg, false);
        return;
    }

    m_model = TextOfModel(m_projectModel->model, std::size(m_projectModel->model));
    m_newModel = TextOfModel(m_projectModel->new_model, std::size(m_projectModel->new_model));
    // Several jobs share the project's records and only ever set this flag.
    std::atomic_ref<int32_t> isNewModel(m_projectModel->is_new_model);
    // With the names A1 and B2 the flag becomes 1. With equal names, or with either one empty, it
    // stays as the record holds it, and it may already be 1.
    if (!m_model.empty() && !m_newModel.empty() && m_model != m_newModel) isNewModel.store(1);
    // A project model without a new name keeps its own.
    if (m_newModel.empty()) m_newModel = m_model;
    if (isNewModel.load() == 1 && !ChangeModel(cfg)) {
        Finish(cfg, true);
        return;
    }

    const int32_t bit = firmwareDue ? CRemoteDeviceInfo::kFirmware : CRemoteDeviceInfo::kConfiguration;
    // The mark is set before the work and cleared on failure, so the next arrival of this serial
    // repeats a failed step but moves on from a completed one.
    mnt->SetMark(m_serial, bit);
    const bool done = firmwareDue ? UpdateFirmware(cfg) : UpdateConfiguration(cfg);
    if (!done) mnt->ClearMark(m_serial, bit);
    Finish(cfg, !done);
}

bool CBurnDeviceJob::ChangeModel(CSaveCfg& cfg) {
    // A device renamed on an earlier arrival reports the new name and is still found in the model
    // table, so it must pass here without being renamed again.
    if (m_newModel == m_record->productName) return true;
    if (!IsPlainModelName(m_newModel)) {
        SetState(InfoFailedText());
        return false;
    }
    if (!m_host.SendModelChange(cfg, m_model, m_newModel, m_serial)) {
        SetState(UpdateFailedText());
        return false;
    }
    // The record still holds the name read before the change, so the text shows old name, arrow,
    // new name.
    SetState(wxString::Format(wxT("%s=>%s %s"), m_record->productName, m_newModel, UpdateOkText()));
    return true;
}

bool CBurnDeviceJob::Permitted(int kind) {
    // Other jobs may use the same project record, hence the atomic read. The quota is asked for
    // the project's source model, not for the new name.
    const int32_t need = std::atomic_ref<int32_t>(m_projectModel->need_count).load();
    switch (CheckUpdatePermission(kind, m_host.ProjectNo(), m_model, m_serial, need)) {
    case UpdatePermission::Permitted:
        return true;
    case UpdatePermission::NoPermission:
        SetState(TranslateText(wxT("ID_TEXT_DEVICE_NoUpdatePermissions"), wxString(L"没有更新权限!")));
        return false;
    case UpdatePermission::Exceeded:
        SetState(TranslateText(wxT("ID_TEXT_DEVICE_ExcessQuantity"), wxString(L"超出允许更新数量!")));
        return false;
    }
    return false;
}

bool CBurnDeviceJob::UpdateFirmware(CSaveCfg& cfg) {
    if (!Permitted(CRemoteDeviceInfo::kFirmware)) return false;
    CRemoteDeviceInfoMnt* mnt = CRemoteDeviceInfoMnt::Instance();
    const wxString projectNo = m_host.ProjectNo();
    if (!mnt->Fetch(projectNo, m_model, CRemoteDeviceInfo::kFirmware)) {
        SetState(InfoFailedText());
        return false;
    }
    const unsigned char* bytes = nullptr;
    int32_t length = 0;
    wxString location;
    mnt->GetFirmware(projectNo, m_model, &bytes, &length, &location);
    CQXDeviceDataStream* connection = cfg.Connection();
    CRpcBaseSocket* transport = connection ? connection->Transport() : nullptr;
    if (!transport) {
        SetState(InfoFailedText());
        return false;
    }
    // A successful fetch may still bring no package. That ends the step as not done, and a rename
    // result already in the row stays visible.
    if (!bytes || length <= 0) {
        // The server names no firmware for this model.
        if (!m_stateWritten) SetState(TranslateText(wxT("ID_FRDTEXT_OPT"), wxString(L"无操作")));
        return false;
    }
    const int type = PackageTypeOfLocation(location);
    // The package comes unsigned over plain HTTP: it must read as a package of its
    // type before a byte of it goes to the device.
    auto info = std::make_unique<qxds_kernel_info>();
    uint32_t error = 0;
    if (transport->KernelDataInfo(bytes, uint32_t(length), type, info.get(), &error) == 0) {
        SetState(UpdateFailedText() + wxT(":"));
        return false;
    }

    SetState(TranslateText(wxT("ID_TEXT_DEVICE_StartUpdate"), wxString(L"开始更新")));
    // Shared ownership keeps the status record valid for the running download even if the dialog
    // drops its own reference.
    auto progress = std::make_shared<RowDownloadProgress>();
    // A negative row has no place in the list, so progress is neither registered nor removed for
    // it.
    if (m_row >= 0) m_host.SetRowProgress(m_row, progress);
    const int result =
        transport->UpdateFirmwareData(bytes, uint32_t(length), type, QXDS_PART_ALL, &progress->status, nullptr);
    // Taken out before the result is written, because a later timer tick would put its own
    // progress text into the row.
    if (m_row >= 0) m_host.RemoveRowProgress(m_row);
    if (result == 0) {
        SetState(UpdateFailedText() + wxT(":"));
        return false;
    }
    Qx_AddFirmwareRecord(projectNo.wc_str(), m_model.wc_str(), m_serial.wc_str(), location.wc_str());
    SetState(UpdateOkText());
    return true;
}

bool CBurnDeviceJob::UpdateConfiguration(CSaveCfg& cfg) {
    if (!Permitted(CRemoteDeviceInfo::kConfiguration)) return false;
    CRemoteDeviceInfoMnt* mnt = CRemoteDeviceInfoMnt::Instance();
    const wxString projectNo = m_host.ProjectNo();
    CRemoteDeviceInfo::ValueMap values;
    wxString location;
    // The order matters: GetConfiguration reads what Fetch has brought. An empty set of values
    // counts as a failure, so nothing is written for it.
    if (!mnt->Fetch(projectNo, m_model, CRemoteDeviceInfo::kConfiguration) ||
        !mnt->GetConfiguration(projectNo, m_model, &location, values) || values.empty()) {
        SetState(InfoFailedText());
        return false;
    }
    // The server's values go to the device as a settings file the user loads
    // would: one that could add commands of its own refuses the whole file.
    for (const auto& [name, value] : values) {
        // The loop finishes before the device's settings are read or written, so one refused value
        // ends the step with the settings untouched.
        if (!CSaveCfg::AcceptsFileValue(name, value)) {
            SetState(InfoFailedText());
            return false;
        }
    }
    if (cfg.ReadDeviceSettings() != 1) {
        SetState(InfoFailedText());
        return false;
    }
    cfg.GetPageDescription()->Load(cfg.GetPageInfoFileName(), 1);
    // Given only after the read, which fills the same map with the device's values.
    cfg.SetPendingValues(std::vector<std::pair<wxString, wxString>>(values.begin(), values.end()));
    cfg.ApplyLoadedValuesToItems();
    SetState(TranslateText(wxT("ID_BAT_SAVING"), wxString(L"正在保存。。。")));
    cfg.MarkItemsForWrite();
    // The success text and the server's record follow only a completed write; a failed one returns
    // false, and RunDevice then clears the configuration mark.
    if (!cfg.WriteSettingsToDevice(true, false, false)) {
        SetState(UpdateFailedText());
        return false;
    }
    SetState(TranslateText(wxT("ID_SAVE_OK"), wxString(L"保存成功!")));
    Qx_AddXmlRecord(projectNo.wc_str(), m_model.wc_str(), m_serial.wc_str(), location.wc_str());
    return true;
}
