#pragma once
// Every picture of the program's look is read once and kept for the life of the
// program, so that owner-drawn widgets can ask for it by path on every paint.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class wxDC;

// A device-card picture drawn once on the normal and once on the selected background.
struct ImageDcPair {
    wxBitmap normal;    // on 0xF0F0F0
    wxBitmap selected;  // on 0x84340C (COLORREF)
};

class CImageLoadMnt {
public:
    // The program's cache, created on first use (on the user-interface thread).
    static CImageLoadMnt* Instance();

    CImageLoadMnt();
    virtual ~CImageLoadMnt();
    CImageLoadMnt(const CImageLoadMnt&) = delete;
    CImageLoadMnt& operator=(const CImageLoadMnt&) = delete;

    // The image for exactly this path text, read on the first request. A missing
    // file or one that is not a picture gives an image that is not Ok() (size 0),
    // kept too: the file is never read again. The cache keeps ownership.
    const wxImage* GetImage(const wxString& path);
    // The two backgrounds of a device-card cell; null while no reference context is set.
    const ImageDcPair* GetImageDcPair(const wxString& path);
    // The paths asked for that gave no picture, in the order first asked (what a
    // test reads to see pictures the program looked for in vain).
    std::vector<wxString> PathsNotFound();

    // Set once by the home page to the device context of its device list.
    std::atomic<wxDC*> m_referenceDc{nullptr};

private:
    std::map<wxString, std::unique_ptr<wxImage>> m_images;
    std::vector<wxString> m_notFound;
    std::recursive_mutex m_lock;
    std::map<wxString, std::unique_ptr<ImageDcPair>> m_pairs;
};
