#include "devices/AnnouncementIntake.h"

CAnnouncementIntake::CAnnouncementIntake(CQXDataStreamMnt& manager, const std::atomic<int32_t>& enabled, Post post,
                                         Tell tell, TranslateFn translate)
    : m_manager(manager),
      m_enabled(enabled),
      m_post(std::move(post)),
      m_tell(std::move(tell)),
      m_translate(translate ? std::move(translate) : DefaultTranslate()) {}

void CAnnouncementIntake::OnDeviceDiscovered(const NetDeviceInfo& info, bool isGroup, uint32_t) {
    if (m_enabled.load() == 0) return;
    if (isGroup) {
        if (m_manager.RefreshNetworkDevice(info)) m_tell(kListChanged);
        return;
    }
    DeviceRecordPtr record = BuildAnnouncedRecord(info);
    m_post([this, record] { Adopt(record); });
}

void CAnnouncementIntake::Adopt(const DeviceRecordPtr& record) {
    if (m_enabled.load() == 0) return;  // a refresh began after the announcement came
    FillAnnouncedInfoTexts(*record, m_translate);
    int changed = 0;
    if (m_manager.AddOrUpdateDevice(record, &changed))
        m_tell(kListChanged);
    else if (changed)
        m_tell(kDeviceChanged);
}
