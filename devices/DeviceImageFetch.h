#pragma once
// Fetching every image a reader stored, through the command object of the open
// configuration window: the count query, then one UIMTAN request per image, each
// image item written as a grey BMP file into the chosen folder.
#include "devices/StoredImageReply.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>

class CSaveCfg;
struct WaitProgress;

class CDeviceImageFetch {
public:
    CDeviceImageFetch(CSaveCfg* cfg, const wxString& folder) : m_cfg(cfg), m_folder(folder) {}

    // The whole fetch; progress in thousandths. 0 without a command object or when
    // the count query got no answer (the user is told), else 1.
    int32_t Run(WaitProgress* progress);
    // One image request; true when its reply was walked to its end.
    bool FetchOne();

    int FilesWritten() const { return m_written; }
    int ImagesSkipped() const { return m_skipped; }
    int Count() const { return m_count; }

private:
    void WriteImage(const StoredImageInfo& info, const uint8_t* data, size_t size);

    CSaveCfg* m_cfg;
    wxString m_folder;
    int m_count = 0;
    int m_written = 0;
    int m_skipped = 0;  // image items of a size that makes no BMP, or files that failed
    uint32_t m_lastTick = 0;
    bool m_anyTick = false;
};

// The dialog's task for a wait dialog: `argument` is a CDeviceImageFetch.
int32_t DeviceImageFetchTask(intptr_t argument, std::atomic<int32_t>* cancel, WaitProgress* progress);
