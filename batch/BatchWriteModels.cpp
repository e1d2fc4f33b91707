/*
 * Writes settings to the devices of a batch run, taken either from a source device read on the
 * pool or from a saved settings file. Each StartDeviceJob takes a row and queues a job that owns
 * its device record; the job supplies a BatchWritePlan and leaves the rest to RunBatchWrite, which
 * identifies the device, applies the plan's values and writes them. On the copy page the jobs meet
 * at m_sourceState: the source job sets it under m_sourceLock, and targets sleep on
 * m_sourceChanged until it leaves kSourceWaiting. On the file page settings must be loaded before
 * Start, as jobs read them without a lock.
 */
#include "batch/BatchWriteModels.h"

#include "connection/DeviceInfo.h"
#include "description/PageMntXmlInfo.h"
#include "platform/FileUtil.h"
#include "shell/LanguageXmlInfo.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <chrono>

namespace {

wxString GetInfoFailedText() {
    return TranslateText(wxT("ID_ERROR_GET_DEVICE_INFO"), wxString(L"获取设备信息失败!"));
}

class CSaveDataToDeviceJob final : public CJob {
public:
    CSaveDataToDeviceJob(CDeviceBatchCopyModel& page, int row) : m_page(page), m_row(row) {}
    void Run(void* argument) override {
        // The void pointer carries ownership of the record, so it is wrapped first and freed on
        // whatever path Run ends.
        std::unique_ptr<DeviceRecord> record(static_cast<DeviceRecord*>(argument));
        // Wait for the source before anything else, as the row shows the wait.
        BatchWritePlan plan = m_page.TargetPlan();
        m_page.Rows().SetText(m_row, 0, wxString());
        m_page.Rows().SetText(m_row, 1, wxString());
        // The plan is already made, so the callback only hands out a copy; RunBatchWrite calls it
        // before returning, which keeps the captured reference valid.
        RunBatchWrite(m_page, m_row, std::move(record), [&plan] { return plan; });
    }

private:
    CDeviceBatchCopyModel& m_page;
    int m_row;
};

// Every path through Run ends in SourceRead or SourceFailed. A path without either would leave the
// targets waiting for their whole timeout.
class CDeviceCopySrcJob final : public CJob {
public:
    explicit CDeviceCopySrcJob(CDeviceBatchCopyModel& page) : m_page(page) {}
    void Run(void* argument) override {
        std::unique_ptr<DeviceRecord> record(static_cast<DeviceRecord*>(argument));
        if (!record) {
            m_page.SourceFailed();
            return;
        }
        CSaveCfg::ValueMap values;
        bool read = false;
        {
            CSaveCfg cfg(record.get());
            if (cfg.OpenDevice(record.get(), 0) != 0) {
                cfg.SetReadTimeout(CBatchPageModel::kJobReadTimeoutMs);
                if (cfg.ReadDeviceSettings() == 1) {
                    // The page description is loaded after the settings are read and before item
                    // values are collected; RunBatchWrite loads it at the same point for a target.
                    cfg.GetPageDescription()->Load(cfg.GetPageInfoFileName(), 1);
                    read = cfg.CollectItemValues(values);
                }
            }
            // Reached after a failed open too. The enclosing block then destroys the session, so
            // the source is closed before the targets are woken.
            cfg.CloseDevice(0);
        }
        if (read) {
            m_page.SourceRead(values);
            return;
        }
        // The source's own row tells why nothing is written.
        const int row = m_page.TakeRowSlot();
        m_page.Rows().SetText(row, 0, BatchDeviceLabel(*record));
        m_page.Rows().SetText(row, 1, TranslateText(wxT("ID_BAT_SOURCE_READ_ERROR"),
                                                    wxString(L"读取要复制的设备的设置失败!")));
        m_page.ReleaseRowSlot(row);
        m_page.SourceFailed();
    }

private:
    CDeviceBatchCopyModel& m_page;
};

class CSaveCfgDataToDeviceJob final : public CJob {
public:
    CSaveCfgDataToDeviceJob(CDeviceBatchFileCopyModel& page, int row) : m_page(page), m_row(row) {}
    void Run(void* argument) override {
        std::unique_ptr<DeviceRecord> record(static_cast<DeviceRecord*>(argument));
        // The callback runs inside RunBatchWrite, so the name-check box is read when the job runs,
        // not when it was queued: a change during a run counts for jobs that have not come this
        // far.
        RunBatchWrite(m_page, m_row, std::move(record), [this] {
            BatchWritePlan plan;
            plan.values = m_page.Settings();
            plan.referenceName = m_page.DeviceType();
            plan.matchName = m_page.matchName.load() != 0;
            return plan;
        });
    }

private:
    CDeviceBatchFileCopyModel& m_page;
    int m_row;
};

}  // namespace

// A lone IPPSET failure passes, but {"IPPSET", "IPPSET"} or IPPSET with another command does not,
// nor does an unsuccessful write with an empty list.
bool BatchWriteSucceeded(bool written, const std::vector<wxString>& failures) {
    return written || (failures.size() == 1 && failures.front() == wxT("IPPSET"));
}

// With the built-in texts a first failure "ABC" gives "命令 :[ABC],保存失败!"; an empty list gives only
// "保存失败!".
wxString BatchWriteFailureText(const std::vector<wxString>& failures) {
    wxString text;
    if (!failures.empty())
        text << TranslateText(wxT("ID_SAVE_ERROR_CMD"), wxString(L"命令")) << wxT(" :[") << failures.front()
             << wxT("],");
    text << TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败!"));
    return text;
}

void RunBatchWrite(CBatchPageModel& page, int row, std::unique_ptr<DeviceRecord> record,
                   const std::function<BatchWritePlan()>& planOf) {
    if (!record) {
        // No session exists yet to look after the row, so its slot is given back by hand.
        page.ReleaseRowSlot(row);
        return;
    }
    const BatchWritePlan plan = planOf();
    // The session takes over the record. `device` below refers into it and is still read after
    // Close, so the record has to last as long as the session does.
    CBatchDeviceSession session(page, row, record.release());
    CSaveCfg& cfg = session.Cfg();
    DeviceRecord& device = session.Record();
    if (!session.Open()) return;

    if (cfg.QueryDeviceInfo(&device) == 0) {
        session.Close();
        session.SetText(1, GetInfoFailedText());
        return;
    }
    // A base station without its scanner is known by the base's identity.
    if (device.hasBase && device.productName.empty()) {
        // From here on the base's name and serial number stand for the device in the seen check,
        // the row label and the name match.
        device.readerPresent = 0;
        device.productName = device.baseName;
        device.serialNumber = device.baseSerialNumber;
        device.firmwareVersion = device.baseFirmwareVersion;
    }
    // Neither a scanner nor a base gave a name. The row is blanked and nothing is marked as seen.
    if (device.productName.empty()) {
        session.Close();
        session.SetText(1, wxString());
        return;
    }
    const wxString identity = session.Identity();
    const wxString label = BatchDeviceLabel(device);
    // State 1 tells the user that the device was already handled; state 2 closes without touching
    // the row. Neither may go through `fail` below, which would erase a mark this job did not set.
    switch (page.GetDeviceSeenState(device.serialNumber, identity)) {
    case 1:
        session.Close();
        session.SetText(0, label);
        session.SetText(1, TranslateText(wxT("IDD_DLG_BAT_DEVICE_EXIST"), wxString(L"设备已经操作过!")));
        return;
    case 2:
        session.Close();
        return;
    default:
        // Marked before the write starts, so the device already counts as seen while this job
        // works on it; `fail` takes the mark back.
        page.MarkDeviceSeen(device.serialNumber, identity);
        session.SetText(0, label);
        break;
    }

    // For failures after the mark was set: forgetting the device lets a later job in the same run
    // try it again.
    auto fail = [&](const wxString& text) {
        session.Close();
        session.SetText(1, text);
        page.ForgetDevice(device.serialNumber, identity);
    };
    // Checked only after identification, so the row already carries the device's label beside the
    // reason. This check and the name match come before the settings are read, so a refused device
    // is spared that exchange.
    if (!plan.unavailableText.empty()) return fail(plan.unavailableText);
    if (plan.matchName && device.productName != plan.referenceName)
        return fail(TranslateText(wxT("ID_ERROR_DEVICE_NAME_MATCH"), wxString(L"设备名称不匹配!")));
    if (cfg.ReadDeviceSettings() != 1) return fail(GetInfoFailedText());

    cfg.GetPageDescription()->Load(cfg.GetPageInfoFileName(), 1);
    // Given only now: reading the device fills the same map with its own values.
    cfg.SetPendingValues(std::vector<std::pair<wxString, wxString>>(plan.values.begin(), plan.values.end()));
    // The order matters: pending values go into the items, the items are marked, and only then
    // does the write run.
    cfg.ApplyLoadedValuesToItems();
    session.SetText(1, TranslateText(wxT("ID_BAT_SAVING"), wxString(L"正在保存。。。")));
    cfg.MarkItemsForWrite();
    const bool written = cfg.WriteSettingsToDevice(true, false, false);
    const std::vector<wxString> failures = cfg.GetFailureList();
    if (!BatchWriteSucceeded(written, failures)) return fail(BatchWriteFailureText(failures));
    session.Close();
    session.SetText(1, TranslateText(wxT("ID_SAVE_OK"), wxString(L"保存成功!")));
    page.MarkDeviceSeen(device.serialNumber, identity);
}

// ---------------------------------------------------------------- copy

void CDeviceBatchCopyModel::Start(const DeviceRecord& source, bool connectedMode) {
    // The source job frees its record, so it gets a copy and the caller keeps its own.
    auto copy = std::make_unique<DeviceRecord>();
    copy->CopyFrom(source);
    {
        // Reset before any job is submitted; otherwise a target could find kSourceReady from the
        // previous run and write the old values.
        std::lock_guard<std::mutex> lock(m_sourceLock);
        m_sourceState = kSourceWaiting;
        m_values.clear();
        m_sourceProductName = source.productName;
        m_sourceLabel = BatchDeviceLabel(source);
    }
    Rows().ClearAll();
    // Submitted ahead of the targets, since each of those occupies a pool worker while it waits
    // for this job's result.
    Submit(std::make_unique<CDeviceCopySrcJob>(*this), std::move(copy));
    // The serial number lets the run leave the source out of its own targets.
    BeginRun(connectedMode, source.serialNumber);
}

int CDeviceBatchCopyModel::StartDeviceJob(std::unique_ptr<DeviceRecord> record) {
    // The row is taken before the job is queued, so a job still waiting for a worker already has
    // its place in the list.
    Submit(std::make_unique<CSaveDataToDeviceJob>(*this, TakeRowSlot()), std::move(record));
    return 0;
}

wxString CDeviceBatchCopyModel::SourceProductName() const {
    std::lock_guard<std::mutex> lock(m_sourceLock);
    return m_sourceProductName;
}

int CDeviceBatchCopyModel::SourceState() const {
    std::lock_guard<std::mutex> lock(m_sourceLock);
    return m_sourceState;
}

CSaveCfg::ValueMap CDeviceBatchCopyModel::SourceValues() const {
    std::lock_guard<std::mutex> lock(m_sourceLock);
    return m_values;
}

void CDeviceBatchCopyModel::SourceRead(const CSaveCfg::ValueMap& values) {
    {
        // Values and state change under one lock, so whoever sees kSourceReady also sees the
        // complete values.
        std::lock_guard<std::mutex> lock(m_sourceLock);
        m_values = values;
        m_sourceState = kSourceReady;
    }
    // Several targets may be waiting, so all are woken.
    m_sourceChanged.notify_all();
}

void CDeviceBatchCopyModel::SourceFailed() {
    {
        std::lock_guard<std::mutex> lock(m_sourceLock);
        m_sourceState = kSourceFailed;
    }
    m_sourceChanged.notify_all();
}

int CDeviceBatchCopyModel::WaitForSource(int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_sourceLock);
    // The predicate makes a source that is already settled return at once and ignores spurious
    // wakeups; on a timeout the state is still kSourceWaiting.
    m_sourceChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return m_sourceState != kSourceWaiting; });
    return m_sourceState;
}

BatchWritePlan CDeviceBatchCopyModel::TargetPlan(int timeoutMs) const {
    BatchWritePlan plan;
    // Must come before the lock below: WaitForSource locks the same non-recursive mutex. A timeout
    // and a failed source are treated alike, both giving an unavailable text.
    const int state = WaitForSource(timeoutMs);
    std::lock_guard<std::mutex> lock(m_sourceLock);
    plan.referenceName = m_sourceProductName;
    plan.matchName = matchName.load() != 0;
    if (state == kSourceReady) {
        plan.values = m_values;
    } else {
        // Writing without the source's values would write the target's own
        // settings back and call that a success.
        // The text table's entry is not a format: only its "%s" is replaced.
        plan.unavailableText = TranslateText(wxT("ID_BAT_SOURCE_NOT_READ"), wxString(L"未能读取设备%s的设置,未保存!"));
        plan.unavailableText.Replace(wxT("%s"), m_sourceLabel, false);
    }
    return plan;
}

// ---------------------------------------------------------------- settings file

bool ReadBatchSettingsFile(const wxString& path, wxString& deviceType, CSaveCfg::ValueMap& settings) {
    std::string content;
    if (!platform::ReadWholeFile(path.utf8_string(), content)) return false;
    // The stream reads `content` in place without copying it, so the string must outlive the
    // parsing.
    wxMemoryInputStream in(content.data(), content.size());
    wxXmlDocument doc;
    {
        wxLogNull quiet;  // the page shows its own message
        if (!doc.Load(in, wxT("UTF-8"))) return false;
    }
    const wxXmlNode* root = doc.GetRoot();
    if (!root || (root->GetName() != wxT("Tambel") && root->GetName() != wxT("Tamble"))) return false;
    // Set before the remaining checks can fail. An unreadable file, bad XML or a wrong root
    // returns earlier and leaves it unchanged.
    deviceType = root->GetAttribute(wxT("DeviceType"), wxEmptyString);
    if (!root->GetChildren()) return false;

    // The command object's own reading of a settings file, for a device of the
    // file's type: it refuses values that would break or add to a request frame.
    CDeviceInfo fileModel;
    // The reader keeps a pointer to this local model, so the model is declared first and destroyed
    // last.
    fileModel.m_key = fileModel.m_name = fileModel.m_typeName = deviceType;
    CSaveCfg reader(nullptr);
    reader.SetOfflineModel(&fileModel);
    if (!reader.ReadSettingsDocument(doc)) return false;
    // Assigned only after the whole document was accepted, so a refused file cannot leave half its
    // values behind.
    settings = reader.GetValueMap();
    return true;
}

bool CDeviceBatchFileCopyModel::LoadSettingsFile(const wxString& path) {
    return ReadBatchSettingsFile(path, m_deviceType, m_settings);
}

void CDeviceBatchFileCopyModel::Start(bool connectedMode) {
    Rows().ClearAll();
    // No device is the source here, so the empty serial number excludes none.
    BeginRun(connectedMode, wxString());
}

int CDeviceBatchFileCopyModel::StartDeviceJob(std::unique_ptr<DeviceRecord> record) {
    Submit(std::make_unique<CSaveCfgDataToDeviceJob>(*this, TakeRowSlot()), std::move(record));
    return 0;
}
