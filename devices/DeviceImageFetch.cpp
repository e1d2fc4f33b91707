#include "devices/DeviceImageFetch.h"

#include "connection/ReplyFrames.h"
#include "connection/SaveCfg.h"
#include "platform/FileUtil.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/dialogs/WaitTask.h"

#include <wx/datetime.h>

#include <string_view>

void CDeviceImageFetch::WriteImage(const StoredImageInfo& info, const uint8_t* data, size_t size) {
    std::vector<uint8_t> bmp;
    if (!BuildStoredImageBmp(info, data, size, bmp)) {
        ++m_skipped;
        return;
    }
    // Two images of one reply are written within the same millisecond; each needs
    // its own name, or the second would replace the first.
    uint32_t tick = platform::GetTickMs();
    if (m_anyTick && tick <= m_lastTick) tick = m_lastTick + 1;
    m_lastTick = tick;
    m_anyTick = true;
    const wxDateTime now = wxDateTime::Now();
    const wxString path = StoredImageFileName(m_folder, info.code, now.GetYear(), int(now.GetMonth()) + 1,
                                              now.GetDay(), tick);
    const std::string_view bytes(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    if (platform::WriteFileAtomically(path.utf8_string(), bytes)) ++m_written;
    else ++m_skipped;
}

bool CDeviceImageFetch::FetchOne() {
    CQXDeviceDataStream* stream = m_cfg ? m_cfg->Connection() : nullptr;
    if (!stream) return false;
    std::wstring frame;
    if (!BuildSingleCommandFrame(L"UIMTAN", frame)) return false;
    if (!stream->WriteCommand(frame.c_str(), static_cast<int>(frame.size()), true)) return false;
    PacketList packets;
    if (!stream->ReadBinaryReply(&packets)) return false;
    return WalkImageReply(stream->ReceivedBytes(), stream->ReceivedLength(),
                          [this](const StoredImageInfo& info, const uint8_t* data, size_t size) {
                              WriteImage(info, data, size);
                          });
}

int32_t CDeviceImageFetch::Run(WaitProgress* progress) {
    auto done = [progress](int32_t result) {
        if (progress) progress->position = 1000;
        return result;
    };
    if (progress) progress->showPosition = 1;
    if (!m_cfg) return done(0);
    wxString value;
    bool gotReply = false;
    m_cfg->QueryValue(wxT("UIMQTS"), wxT("*"), value, &gotReply, wxT("@"), false);
    if (!gotReply) {
        UiServices().MessageBox(TranslateText(wxT("ID_DEVICE_IMAGE_UPLOAD_NO_COUNT"),
                                              wxT("设备没有回答存储图像数量的查询，没有取得图像。")),
                                wxT("Vendrix"), MB_OK | MB_ICONWARNING);
        return done(0);
    }
    long count = 0;
    m_count = value.ToLong(&count) && count > 0 ? int(std::min<long>(count, INT32_MAX)) : 0;
    for (int i = 0; i < m_count; ++i) {
        FetchOne();
        if (progress) progress->position = int32_t(int64_t{1000} * (i + 1) / m_count);
    }
    return done(1);
}

int32_t DeviceImageFetchTask(intptr_t argument, std::atomic<int32_t>*, WaitProgress* progress) {
    return reinterpret_cast<CDeviceImageFetch*>(argument)->Run(progress);
}
