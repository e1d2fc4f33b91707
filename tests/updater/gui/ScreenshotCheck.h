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

// The window's client area read from the window itself. (Reading the whole screen
// back gives stale pictures after the first read in a process.)
inline wxImage Picture(wxWindow* window) {
    // The toolkit draws on its frame clock: let it draw what changed last.
    window->Refresh();
    for (wxStopWatch watch; watch.Time() < 300;) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size, 24);
    {
        wxClientDC source(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return bitmap.ConvertToImage();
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
    std::set<unsigned long> colours;
    const unsigned char* rgb = back.GetData();
    for (int i = 0; i < back.GetWidth() * back.GetHeight() && colours.size() < 50; i += 7)
        colours.insert((unsigned long)rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    EXPECT_GE(colours.size(), 5u) << "the picture shows hardly anything: " << path;
}

}  // namespace shottest
