#pragma once
// Failed reads and the names of saved images, without windows: recognising the
// device's failed-read message among decode results, the shared state of a burst
// of failed-read images, the folder and file names of saved images (decoded data
// made safe for a file name) and the free-space check of the image folder.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "connection/QXDeviceDataStream.h"

// True when `hexText` holds exactly the packet's data bytes as upper-case
// hexadecimal digit pairs. A packet without data bytes matches only an empty text.
bool BytesMatchHexText(const DecodeResult* packet, const wxString& hexText);

// The failed-read message (T1) and the message with its terminating suffix (T2).
struct FailedReadTexts {
    bool enabled = false;
    wxString message;
    wxString withSuffix;
};
FailedReadTexts MakeFailedReadTexts(bool enabled, const wxString& message, bool suffixEnabled, const wxString& suffix);

// The device's answer to "NGRENA*,SET*;TSUENA*,SET*" (items acknowledged only).
struct FailedReadSettings {
    int enabled = 0;
    wxString message;
    int suffixEnabled = 0;
    wxString suffix;
};
struct FailedReadAnswerItem {
    wxString name, value;
    bool acked = false;
};
FailedReadSettings ReadFailedReadAnswer(const std::vector<FailedReadAnswerItem>& items);

// The list is a failed read when every packet matches T1 or T2; `failedPackets`
// gets the positions of the packets that match, in order.
bool MatchFailedReads(const PacketList& list, const FailedReadTexts& texts, std::vector<size_t>* failedPackets);

// Process-wide state of failed-read bursts, shared by every open device window.
class FailedReadBurst {
public:
    static FailedReadBurst& Instance();
    bool Running() const { return m_running.load() != 0; }
    void SetRunning(bool on) { m_running = on ? 1 : 0; }
    wxString Folder() const;
    void SetFolder(const wxString& name);

private:
    std::atomic<int> m_running{0};
    mutable std::mutex m_lock;
    wxString m_folder;
};

// "NG" for a burst of one image, else the local date and time "YYYY-MM-DD_hh-mm-ss".
wxString FailedReadFolderName(int imagesPerBurst, const wxDateTime& when);

// Decoded data made into a part of a file name: the characters ? \ / * " : | < >
// and control characters become spaces, leading '-' and '.' become '_', and the
// text is cut on a character boundary to at most `maxBytes` bytes of UTF-8.
wxString SafeFileNamePart(const wxString& data, size_t maxBytes);

// What naming a saved image needs.
struct SavedImageName {
    wxString folder;            // the image folder, without trailing separator
    wxString failedReadFolder;  // empty unless the image belongs to a failed read
    wxDateTime when;
    long tick = 0;
    wxString data;              // decoded data, empty for none
    bool dataInName = true;     // [cfg] BARCODE_SAVE
    int imageType = 1;          // [cfg] ImageType: 0 JPEG, 2 PNG, 3 TIFF, else BMP
};
// Longest file name in bytes that the file systems we write to accept.
constexpr size_t kFileNameLimitBytes = 255;
// The full path of a saved image. Data of 1 to 199 characters is added after
// "_barcode_", cut so that the file name stays within `nameLimitBytes`.
wxString BuildSavedImagePath(const SavedImageName& n, size_t nameLimitBytes = kFileNameLimitBytes);
// ".jpg", ".png", ".tiff" or ".bmp".
wxString SavedImageExtension(int imageType);

// Free bytes on the file system that holds `path` (the nearest folder of it that
// exists); tests replace the probe. Nothing when the file system cannot be asked.
using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::string& path)>;
void SetFreeSpaceProbe(FreeSpaceProbe probe);
// True when more than `bytes` bytes are free where `path` lies; false for an
// empty path or a file system that does not answer.
bool HasFreeDiskSpace(const wxString& path, uint64_t bytes);
