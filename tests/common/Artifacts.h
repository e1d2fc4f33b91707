#pragma once
// Pictures the window tests keep for a look (build/test-artifacts/<area>/). Every
// picture is read back once saved: a file that is missing, empty, unreadable or of
// another size than the picture fails the running test.
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <string>

namespace testenv {

// build/test-artifacts/<area>, made when missing.
std::string ArtifactDir(const std::string& area);
// Saves the picture as <area>/<name> (a PNG) and checks the file; a failure is
// added to the running test. True when the file holds the picture.
bool SaveArtifact(const wxImage& image, const std::string& area, const std::string& name);
// A PNG file (saved by this process or another one) that reads back whole at the
// given size, or at a size between the smallest and the largest given.
::testing::AssertionResult IsReadablePng(const std::string& path, const wxSize& expected);
::testing::AssertionResult IsReadablePng(const std::string& path, const wxSize& smallest, const wxSize& largest);

}  // namespace testenv
