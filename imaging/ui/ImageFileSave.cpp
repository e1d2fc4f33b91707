/*
 * Writes a picture to the image folder and supplies the tool settings that steer this.
 * SaveImageFile checks the picture, the free space and the failed-read limit, builds the target
 * path, writes a ".part" file beside it and renames that file only once it is complete. JPEG, PNG
 * and TIFF go through wxImage; other type numbers become grey BMP bytes built here.
 */
#include "imaging/ui/ImageFileSave.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>

#include "imaging/FailedRead.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/FileUtil.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiThread.h"
#include "shell/Utilities.h"

namespace {

constexpr uint64_t kNeededFreeBytes = 1073741824;

bool WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.utf8_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so a disk that fills up at the end may show only
    // in its result.
    return std::fclose(f) == 0 && written;
}

}  // namespace

ToolSettings CurrentToolSettings() {
    ToolSettings s;
    if (CLanguageXmlInfo* active = CLanguageXmlInfo::Active()) {
        // The user-interface thread edits the active record in place: the image
        // panel's worker takes the copy published when the settings were last
        // loaded or saved.
        if (IsUiThread()) return active->m_toolSettings;
        if (PublishedToolSettings(s)) return s;
    }
    // Reached without an active record, or on another thread when no copy has been published.
    LoadToolSettings(s);
    return s;
}

std::vector<uint8_t> GreyBmpBytes(const wxImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    const size_t stride = DibRowStride(w, 8);
    std::vector<uint8_t> out(kGrayBmpHeaderSize + stride * size_t(h), 0);
    BuildGrayBmpHeader(out.data(), uint32_t(stride * size_t(h)), w, h, 8);
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up: with h = 3, y = 0 goes to stored row 2. Bytes beyond w keep
        // the zero the vector was filled with.
        uint8_t* row = out.data() + kGrayBmpHeaderSize + stride * size_t(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = rgb + 3 * (size_t(y) * size_t(w) + size_t(x));
            // The weights add up to 256, so white stays 255 after the shift.
            row[x] = uint8_t((p[0] * 77 + p[1] * 151 + p[2] * 28) >> 8);
        }
    }
    return out;
}

bool SaveImageFile(bool failedRead, const wxString& data, wxString* savedPath, const wxImage& image,
                   const ToolSettings& s) {
    if (!image.IsOk()) return false;
    wxString folder = s.imagePath;
    while (folder.length() > 1 && (folder.EndsWith(wxT("/")) || folder.EndsWith(wxT("\\")))) folder.RemoveLast();
    if (!HasFreeDiskSpace(folder, kNeededFreeBytes)) return false;
    if (failedRead) {
        // The count rises before the check: with ngCount 2 the third failed read is refused, and 0
        // sets no limit.
        const int count = ++g_failedReadImageCount;
        if (s.ngCount != 0 && count > s.ngCount) return false;
    }
    SavedImageName name;
    name.folder = folder;
    name.failedReadFolder = failedRead ? FailedReadBurst::Instance().Folder() : wxString();
    name.when = wxDateTime::Now();
    name.tick = long(platform::GetTickMs());
    name.data = data;
    name.dataInName = s.saveBarcodes != 0;
    name.imageType = s.imageType;
    const wxString path = BuildSavedImagePath(name);
    if (!platform::MakeDirectories(std::string(wxFileName(path).GetPath().utf8_str()))) return false;

    const wxString part = path + wxT(".part");
    bool ok = false;
    if (s.imageType == 0 || s.imageType == 2 || s.imageType == 3) {
        wxImage out = image;
        wxBitmapType type = wxBITMAP_TYPE_PNG;
        if (s.imageType == 0) {
            type = wxBITMAP_TYPE_JPEG;
            out.SetOption(wxIMAGE_OPTION_QUALITY, s.imageQuality);
        } else if (s.imageType == 3) {
            type = wxBITMAP_TYPE_TIFF;
        }
        if (!wxImage::FindHandler(type)) wxInitAllImageHandlers();
        wxLogNull quiet;
        ok = out.SaveFile(part, type);
    } else {
        ok = WriteBytes(part, GreyBmpBytes(image));
    }
    if (!ok || !wxRenameFile(part, path, true)) {
        wxRemoveFile(part);
        return false;
    }
    if (savedPath) *savedPath = path;
    return true;
}
