#include "connection/BatchDeviceItem.h"
#include "connection/AtomicField.h"

void ResetUpdateStatus(qxds_update_status& status) {
    StoreField(status.progress.prepare_percent, 0u);
    StoreField(status.progress.parameters_percent, 0u);
    StoreField(status.progress.send_percent, 0u);
    StoreField(status.progress.complete_percent, 0u);
    StoreField(status.progress.step, 0u);
    StoreField(status.image_index, 0u);
    for (uint8_t& type : status.image_types) StoreField(type, uint8_t{0});
    StoreField(status.waiting_for_reset, uint8_t{0});
    StoreField(status.rate_switched, uint8_t{0});
}

qxds_update_status ReadUpdateStatus(const qxds_update_status& status) {
    qxds_update_status copy{};
    copy.progress.prepare_percent = LoadField(status.progress.prepare_percent);
    copy.progress.parameters_percent = LoadField(status.progress.parameters_percent);
    copy.progress.send_percent = LoadField(status.progress.send_percent);
    copy.progress.complete_percent = LoadField(status.progress.complete_percent);
    copy.progress.step = LoadField(status.progress.step);
    copy.image_index = LoadField(status.image_index);
    for (size_t i = 0; i < sizeof copy.image_types; ++i) copy.image_types[i] = LoadField(status.image_types[i]);
    copy.waiting_for_reset = LoadField(status.waiting_for_reset);
    copy.rate_switched = LoadField(status.rate_switched);
    return copy;
}

BatchDeviceItem::BatchDeviceItem(const DeviceRecord& device) : m_device(std::make_unique<DeviceRecord>()) {
    m_device->CopyFrom(device);
    std::lock_guard<std::mutex> lock(m_lock);
    present.store(1);
}

wxString BatchDeviceItem::Read(const wxString& field) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return wxString(field.wc_str());
}

void BatchDeviceItem::Write(wxString& field, const wxString& text) {
    wxString copy(text.wc_str());
    std::lock_guard<std::mutex> lock(m_lock);
    field.swap(copy);
}

wxString BatchDeviceItem::Title() const { return Read(m_title); }
void BatchDeviceItem::SetTitle(const wxString& text) { Write(m_title, text); }
wxString BatchDeviceItem::StateText() const { return Read(m_stateText); }
void BatchDeviceItem::SetStateText(const wxString& text) { Write(m_stateText, text); }
wxString BatchDeviceItem::ErrorDetail() const { return Read(m_errorDetail); }
void BatchDeviceItem::SetErrorDetail(const wxString& text) { Write(m_errorDetail, text); }

void BatchDeviceItem::BeginJob() {
    resultCode.store(0);
    m_end.store(0);
    running.store(1);
}

void BatchDeviceItem::Finish(bool succeeded) {
    m_end.store(succeeded ? kEndFinished | kEndSucceeded : kEndFinished);
}
