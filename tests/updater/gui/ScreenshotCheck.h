#pragma once
// Saves a window picture as a test artifact and reads it back: the file must be a
// PNG of the window's size that shows more than a blank face.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/window.h>

#include <set>

namespace shottest {

inline size_t ColourCount(const wxImage& image, size_t enough = 50) {
    std::set<unsigned long> colours;
    const unsigned char* rgb = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight() && colours.size() < enough; i += 7)
        colours.insert((unsigned long)rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    return colours.size();
}

inline wxImage ReadClientArea(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size, 24);
    {
        wxClientDC source(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// The window's client area read from the window itself, once the toolkit has drawn
// it (it draws on its frame clock; a loaded machine may take a while to map and
// draw a new window). Reading the whole screen back instead gives stale pictures
// after the first read in a process.
inline wxImage Picture(wxWindow* window) {
    window->Refresh();
    wxImage image;
    wxStopWatch watch;
    do {
        for (wxStopWatch pause; pause.Time() < 100;) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
            wxMilliSleep(5);
        }
        if (window->IsShownOnScreen()) image = ReadClientArea(window);
    } while ((!image.IsOk() || ColourCount(image) < 5 || watch.Time() < 300) && watch.Time() < 10000);
    return image;
}

inline void SaveChecked(const wxImage& image, const wxString& folder, const wxString& name) {
    ASSERT_TRUE(image.IsOk());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxString dir = wxString::FromUTF8(VENDRIX_TEST_ARTIFACTS_DIR) + wxT("/") + folder;
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = dir + wxT("/") + name;
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    wxImage back;
    ASSERT_TRUE(back.LoadFile(path, wxBITMAP_TYPE_PNG)) << path;
    EXPECT_EQ(back.GetSize(), image.GetSize());
    EXPECT_GE(ColourCount(back), 5u) << "the picture shows hardly anything: " << path;
}

}  // namespace shottest
