#include "batch/BatchFactoryModel.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"

#include <future>

namespace {

class CFactoryJob final : public CJob {
public:
    CFactoryJob(CDeviceBatchFactoryModel& page, int row) : m_page(page), m_row(row) {}
    void Run(void* argument) override {
        CBatchDeviceSession session(m_page, m_row, static_cast<DeviceRecord*>(argument));
        if (!argument || !session.Open()) return;
        CSaveCfg& cfg = session.Cfg();
        DeviceRecord& device = session.Record();
        if (cfg.QueryDeviceInfo(&device) == 0) {
            session.Close();
            session.SetText(1, TranslateText(wxT("ID_ERROR_GET_DEVICE_INFO"), wxString(L"获取设备信息失败!")));
            return;
        }
        const wxString identity = session.Identity();
        switch (m_page.GetDeviceSeenState(device.serialNumber, identity)) {
        case 1:
            session.SetText(1, TranslateText(wxT("IDD_DLG_BAT_DEVICE_EXIST"), wxString(L"设备已经操作过!")));
            session.Close();
            return;
        case 2:
            session.Close();
            return;
        default:
            break;
        }
        if (!m_page.AskConfirm(device)) {
            session.Close();  // asked again when it is attached again
            return;
        }
        m_page.MarkDeviceSeen(device.serialNumber, identity);
        session.SetText(0, BatchDeviceLabel(device));
        int count = 0;
        bool gotReply = false;
        const ReplyItem* items = cfg.SendCommand(L"FACDEF", L"", &count, &gotReply, true);
        session.Close();
        // A refusal is a failure; a device that restarts before it answers has
        // most likely taken the command.
        if (gotReply && !items) {
            session.SetText(1, TranslateText(wxT("ID_BAT_FACTORY_FAIL"), wxString(L"恢复出厂默认失败!")));
            m_page.ForgetDevice(device.serialNumber, identity);
            return;
        }
        session.SetText(1, TranslateText(wxT("IDD_DLG_BAT_FACTORY_OK"), wxString(L"恢复出厂默认成功.")));
        m_page.MarkDeviceSeen(device.serialNumber, identity);
    }

private:
    CDeviceBatchFactoryModel& m_page;
    int m_row;
};

}  // namespace

void CDeviceBatchFactoryModel::Start(bool connectedMode) {
    BeginRun(connectedMode, wxString());
}

int CDeviceBatchFactoryModel::StartDeviceJob(std::unique_ptr<DeviceRecord> record) {
    Submit(std::make_unique<CFactoryJob>(*this, TakeRowSlot()), std::move(record));
    return 0;
}

bool CDeviceBatchFactoryModel::AskConfirm(const DeviceRecord& record) {
    if (!confirm) return true;
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    UiServices().PostToUi([this, answer, &record] { answer->set_value(confirm(record)); });
    return result.get();
}
