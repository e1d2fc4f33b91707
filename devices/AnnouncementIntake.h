#pragma once
// The home page's intake of discovery announcements, without windows. An
// announcement arrives on discovery's queue thread, where it only becomes a
// record; the user-interface thread translates its texts and merges it into the
// device manager. A group block goes to the manager at once: the manager puts a
// new version of the device's record in its place, so no page ever reads a
// record while it changes.
#include "connection/HomePageServices.h"
#include "connection/QXDataStreamMnt.h"
#include "devices/HomeRules.h"

#include <atomic>
#include <functional>

class CAnnouncementIntake : public IFoundDeviceHandler {
public:
    enum Outcome { kListChanged, kDeviceChanged };
    // Runs a call on the user-interface thread later.
    using Post = std::function<void(std::function<void()> call)>;
    // What the page hears: from discovery's thread after a group block, from the
    // user-interface thread after a merge.
    using Tell = std::function<void(Outcome outcome)>;

    // While `enabled` is 0 (a refresh rewrites the lists) announcements are
    // dropped, also those already on their way to the user-interface thread.
    // `translate` empty: the program's texts.
    CAnnouncementIntake(CQXDataStreamMnt& manager, const std::atomic<int32_t>& enabled, Post post, Tell tell,
                        TranslateFn translate = {});

    // Discovery's queue thread.
    void OnDeviceDiscovered(const NetDeviceInfo& info, bool isGroup, uint32_t argument) override;

private:
    void Adopt(const DeviceRecordPtr& record);

    CQXDataStreamMnt& m_manager;
    const std::atomic<int32_t>& m_enabled;
    Post m_post;
    Tell m_tell;
    TranslateFn m_translate;
};
