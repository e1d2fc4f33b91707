#include "imaging/ui/ImageFileSave.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>

#include "imaging/FailedRead.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/FileUtil.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"

namespace {

constexpr uint64_t kNeededFreeBytes = 1073741824;

bool WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.utf8_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

ToolSettings CurrentToolSettings() {
    if (CLanguageXmlInfo* active = CLanguageXmlInfo::Active()) return active->m_toolSettings;
    ToolSettings s;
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
        uint8_t* row = out.data() + kGrayBmpHeaderSize + stride * size_t(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = rgb + 3 * (size_t(y) * size_t(w) + size_t(x));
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

void DrawCodeOverlays(wxDC& dc, const CodeOverlaySet& o, const wxRect& picture) {
    if (o.imageWidth < 1 || o.imageHeight < 1 || picture.IsEmpty()) return;
    const double sx = double(picture.width) / o.imageWidth, sy = double(picture.height) / o.imageHeight;
    auto at = [&](const CodePoint& p) { return wxPoint(picture.x + int(p.x * sx), picture.y + int(p.y * sy)); };
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(0, 120, 255), 2));
    for (const DbnnPolygon& poly : o.polygons) {
        wxPoint pts[4];
        for (int i = 0; i < 4; ++i) pts[i] = at(poly.corners[i]);
        dc.DrawPolygon(4, pts);
    }
    dc.SetPen(wxPen(wxColour(0, 220, 0), 3));
    dc.SetTextForeground(wxColour(0, 160, 0));
    dc.SetTextBackground(wxColour(255, 255, 255));
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    for (const CodeInfo& code : o.codes) {
        wxPoint pts[4];
        for (int i = 0; i < 4; ++i) pts[i] = at(code.corners[i]);
        dc.DrawPolygon(4, pts);
        wxString label = code.dataText + wxT("\n") + code.symbologyName + wxT("  ") + code.timeText;
        if (!code.moduleWidthText.empty()) label += wxT("  PPM ") + code.moduleWidthText;
        if (code.quality || code.contrast || code.snr || code.definition || code.stained)
            label += wxString::Format(wxT("\nQ%d C%d SNR%d D%d S%d"), code.quality, code.contrast, code.snr,
                                      code.definition, code.stained);
        const wxPoint corner = at(CodePoint{code.box[0], code.box[3]});
        dc.DrawLabel(label, wxRect(corner.x, corner.y + 4, picture.width, picture.height));
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}
