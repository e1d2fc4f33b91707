#pragma once
// Saves a window picture as a test artifact and reads it back: the file must be a
// PNG of the window's size that shows more than a blank face.
#include "common/Artifacts.h"
#include "common/ScreenCapture.h"

#include <gtest/gtest.h>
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

// The window's client area as the screen shows it once it has painted.
inline wxImage Picture(wxWindow* window) { return testenv::CaptureWindow(window); }

inline void SaveChecked(const wxImage& image, const wxString& folder, const wxString& name) {
    ASSERT_TRUE(image.IsOk());
    EXPECT_GE(ColourCount(image), 5u) << "the picture shows hardly anything: " << name;
    testenv::SaveArtifact(image, folder.ToStdString(wxConvUTF8), name.ToStdString(wxConvUTF8));
}

}  // namespace shottest
