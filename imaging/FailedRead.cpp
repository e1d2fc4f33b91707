/*
 * Recognises a device's failed-read message among decode results, builds the paths of saved images
 * and checks that the disk has room. The two texts from MakeFailedReadTexts are what
 * MatchFailedReads compares with the packets. FailedReadBurst keeps one state for the process: an
 * atomic flag and a folder name behind a mutex. The free-space probe is process-wide too, and
 * while none is set HasFreeDiskSpace asks statvfs.
 */
#include "imaging/FailedRead.h"

#include <sys/statvfs.h>

#include <wx/filename.h>

#include "platform/CodePage.h"

namespace {

FreeSpaceProbe& Probe() {
    static FreeSpaceProbe probe;
    return probe;
}

// Gives nothing when statvfs fails. Both factors are widened before the product, so it is formed
// in 64 bits.
std::optional<uint64_t> StatvfsProbe(const std::string& path) {
    struct statvfs s {};
    if (statvfs(path.c_str(), &s) != 0) return std::nullopt;
    // What an ordinary user may still write, as the saving runs as one.
    return uint64_t(s.f_bavail) * uint64_t(s.f_frsize);
}

size_t Utf8Length(wxUniChar c) {
    const uint32_t v = c.GetValue();
    return v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : 4;
}

size_t Utf8Length(const wxString& s) {
    size_t n = 0;
    for (wxUniChar c : s) n += Utf8Length(c);
    return n;
}

}  // namespace

// Compares each byte as two digits in place, so 0x4E must stand as "4E". The length check comes
// first and keeps index 2 * i + 1 inside the text.
bool BytesMatchHexText(const DecodeResult* packet, const wxString& hexText) {
    if (!packet) return false;
    static const char kDigits[] = "0123456789ABCDEF";
    const std::vector<uint8_t>& bytes = packet->dataBytes;
    if (hexText.length() != bytes.size() * 2) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (hexText[2 * i] != wxUniChar(kDigits[bytes[i] >> 4]) || hexText[2 * i + 1] != wxUniChar(kDigits[bytes[i] & 15]))
            return false;
    }
    return true;
}

FailedReadTexts MakeFailedReadTexts(bool enabled, const wxString& message, bool suffixEnabled, const wxString& suffix) {
    FailedReadTexts t;
    t.enabled = enabled;
    t.message = message;
    // Without a suffix both texts are equal, and MatchFailedReads then skips the second
    // comparison.
    t.withSuffix = suffixEnabled ? message + suffix : message;
    return t;
}

FailedReadSettings ReadFailedReadAnswer(const std::vector<FailedReadAnswerItem>& items) {
    FailedReadSettings s;
    for (const FailedReadAnswerItem& item : items) {
        if (!item.acked) continue;
        long v = 0;
        if (item.name == wxT("NGRENA")) s.enabled = item.value.ToLong(&v) ? int(v) : 0;
        else if (item.name == wxT("NGRSET")) s.message = item.value;
        else if (item.name == wxT("TSUENA")) s.suffixEnabled = item.value.ToLong(&v) ? int(v) : 0;
        else if (item.name == wxT("TSUSET")) s.suffix = item.value;
    }
    return s;
}

bool MatchFailedReads(const PacketList& list, const FailedReadTexts& texts, std::vector<size_t>* failed) {
    // Cleared before the early return, so positions from an earlier list do not survive a disabled
    // or empty call.
    if (failed) failed->clear();
    if (!texts.enabled || list.empty()) return false;
    bool result = true;
    for (size_t i = 0; i < list.size(); ++i) {
        if (BytesMatchHexText(list[i], texts.message)) {
            if (failed) failed->push_back(i);
            continue;
        }
        result = false;
        if (texts.withSuffix != texts.message && BytesMatchHexText(list[i], texts.withSuffix)) {
            if (failed) failed->push_back(i);
            result = true;
        }
    }
    return result;
}

FailedReadBurst& FailedReadBurst::Instance() {
    static FailedReadBurst burst;
    return burst;
}

wxString FailedReadBurst::Folder() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_folder;
}

void FailedReadBurst::SetFolder(const wxString& name) {
    std::lock_guard<std::mutex> g(m_lock);
    m_folder = name;
}

wxString FailedReadFolderName(int imagesPerBurst, const wxDateTime& when) {
    if (imagesPerBurst == 1) return wxT("NG");
    return wxString::Format(wxT("%04d-%02d-%02d_%02d-%02d-%02d"), when.GetYear(), int(when.GetMonth()) + 1,
                            when.GetDay(), when.GetHour(), when.GetMinute(), when.GetSecond());
}

// Replaces first and measures afterwards, because a control character such as U+0085 shrinks from
// two bytes to one when it becomes a space. "..a?b" gives "__a b".
wxString SafeFileNamePart(const wxString& data, size_t maxBytes) {
    wxString out;
    size_t bytes = 0;
    bool leading = true;
    for (wxUniChar c : data) {
        const uint32_t v = c.GetValue();
        if (v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || wxString(wxT("?\\/*\":|<>")).Find(c) != wxNOT_FOUND)
            c = wxUniChar(' ');
        // The flag stays set after a replacement, so a whole run of leading dots or dashes is
        // changed; the first other character, a space included, ends it.
        if (leading && (c == wxUniChar('-') || c == wxUniChar('.'))) c = wxUniChar('_');
        else leading = false;
        const size_t n = Utf8Length(c);
        if (bytes + n > maxBytes) break;
        bytes += n;
        out += c;
    }
    return out;
}

wxString SavedImageExtension(int imageType) {
    switch (imageType) {
    case 0: return wxT(".jpg");
    case 2: return wxT(".png");
    case 3: return wxT(".tiff");
    default: return wxT(".bmp");
    }
}

wxString BuildSavedImagePath(const SavedImageName& n, size_t nameLimitBytes) {
    const wxDateTime& t = n.when;
    const wxString stamp = wxString::Format(wxT("%04d-%02d-%02d_%02d-%02d-%02d_%ld"), t.GetYear(), int(t.GetMonth()) + 1,
                                            t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond(), n.tick);
    wxString folder = n.folder;
    wxString name = stamp;
    if (!n.failedReadFolder.empty()) {
        folder += wxT("/") + n.failedReadFolder;
        name = wxT("NG_") + stamp;
    }
    const wxString ext = SavedImageExtension(n.imageType);
    // Longer data is left out, not cut; this bound counts characters, while nameLimitBytes counts
    // bytes.
    if (n.dataInName && !n.data.empty() && n.data.length() <= 199) {
        const wxString prefix = wxT("_barcode_");
        // The stamp "2024-01-02_03-04-05_123" takes 23 bytes, the prefix 9 and ".bmp" 4, so a
        // limit of 255 leaves 219 bytes for the data.
        const size_t used = Utf8Length(name) + Utf8Length(prefix) + Utf8Length(ext);
        if (used < nameLimitBytes) name += prefix + SafeFileNamePart(n.data, nameLimitBytes - used);
    }
    return folder + wxT("/") + name + ext;
}

void SetFreeSpaceProbe(FreeSpaceProbe probe) { Probe() = std::move(probe); }

bool HasFreeDiskSpace(const wxString& path, uint64_t bytes) {
    wxString trimmed = path;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty()) return false;
    // The folder may not be made yet: ask the nearest one that exists.
    wxFileName at = wxFileName::DirName(trimmed);
    while (!at.DirExists() && at.GetDirCount() > 0) at.RemoveLastDir();
    const std::string where = platform::WideToUtf8(at.GetPath().ToStdWstring());
    // Only statvfs gets "/" for an empty path; a replaced probe sees the empty string.
    const std::optional<uint64_t> free = Probe() ? Probe()(where) : StatvfsProbe(where.empty() ? "/" : where);
    return free && *free > bytes;
}
