/*
 * Caches pictures by path, and for device cards also two ready-drawn bitmaps per path. A pair is
 * built from the cached image, scaled to the device icon size and drawn on each background. One
 * recursive lock guards the maps and the list of failed paths, since building a pair calls
 * GetImage with the lock already held.
 */
#include "ImageLoadMnt.h"

#include "shell/LayoutMetrics.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <new>

namespace {

// The lowest byte is red: 0x84340C becomes red 0x0C, green 0x34, blue 0x84.
wxColour FromColorRef(unsigned long c) {
    return wxColour((unsigned char)(c & 0xFF), (unsigned char)((c >> 8) & 0xFF), (unsigned char)((c >> 16) & 0xFF));
}

wxBitmap DrawCell(const wxImage& image, wxDC& reference, int width, int height, unsigned long background) {
    wxBitmap bitmap(width, height, reference);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(FromColorRef(background)));
    dc.Clear();
    // An image that did not load leaves a cell of plain background, as scaling it would be
    // invalid.
    if (image.IsOk() && image.GetWidth() > 0 && image.GetHeight() > 0)
        dc.DrawBitmap(wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_HIGH)), 0, 0, true);
    // The bitmap must leave the memory context before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CImageLoadMnt* CImageLoadMnt::Instance() {
    static CImageLoadMnt* instance = new CImageLoadMnt;  // lives until the process ends
    return instance;
}

CImageLoadMnt::CImageLoadMnt() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
}

CImageLoadMnt::~CImageLoadMnt() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pairs.clear();
    m_images.clear();
}

const wxImage* CImageLoadMnt::GetImage(const wxString& path) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_images.find(path);
    if (it != m_images.end()) return it->second.get();
    std::unique_ptr<wxImage> image(new (std::nothrow) wxImage);
    if (!image) return nullptr;
    if (wxFileName::FileExists(path)) {
        wxLogNull quiet;  // a broken picture is simply not drawn
        image->LoadFile(path, wxBITMAP_TYPE_ANY);
    }
    // Failed images are cached as well, so each path is listed once.
    if (!image->IsOk()) m_notFound.push_back(path);
    // Taken before the move; the image itself stays in place, so the pointer holds as long as the
    // cache does.
    const wxImage* result = image.get();
    m_images.emplace(path, std::move(image));
    return result;
}

std::vector<wxString> CImageLoadMnt::PathsNotFound() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_notFound;
}

const ImageDcPair* CImageLoadMnt::GetImageDcPair(const wxString& path) {
    wxDC* reference = m_referenceDc;
    // Nothing is cached here, so a later call succeeds once the context is set.
    if (!reference) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_pairs.find(path);
    if (it != m_pairs.end()) return it->second.get();
    const wxImage* image = GetImage(path);
    if (!image) return nullptr;
    auto pair = std::make_unique<ImageDcPair>();
    // The icon size is read at the first request; a pair already cached keeps its size if the
    // globals change.
    pair->normal = DrawCell(*image, *reference, g_deviceIconWidth, g_deviceIconHeight, 0xF0F0F0);
    pair->selected = DrawCell(*image, *reference, g_deviceIconWidth, g_deviceIconHeight, 0x84340C);
    const ImageDcPair* result = pair.get();
    m_pairs.emplace(path, std::move(pair));
    return result;
}
