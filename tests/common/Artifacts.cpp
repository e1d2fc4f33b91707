#include "Artifacts.h"

#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace testenv {
namespace {

void NeedPngHandler() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

}  // namespace

std::string ArtifactDir(const std::string& area) {
    std::string dir = std::string(VENDRIX_TEST_ARTIFACTS_DIR) + "/" + area;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

::testing::AssertionResult IsReadablePng(const std::string& path, const wxSize& expected) {
    return IsReadablePng(path, expected, expected);
}

::testing::AssertionResult IsReadablePng(const std::string& path, const wxSize& smallest, const wxSize& largest) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec) return ::testing::AssertionFailure() << path << ": no such file";
    if (bytes == 0) return ::testing::AssertionFailure() << path << ": empty file";
    NeedPngHandler();
    wxImage back;
    {
        wxLogNull quiet;  // the reason is reported here, not in a log box
        if (!back.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG) || !back.IsOk())
            return ::testing::AssertionFailure() << path << ": not a readable PNG (" << bytes << " bytes)";
    }
    const wxSize size = back.GetSize();
    if (size.x < smallest.x || size.y < smallest.y || size.x > largest.x || size.y > largest.y) {
        auto failure = ::testing::AssertionFailure();
        failure << path << ": " << size.x << " x " << size.y << " pixels, expected " << smallest.x << " x "
                << smallest.y;
        if (largest != smallest) failure << " to " << largest.x << " x " << largest.y;
        return failure;
    }
    return ::testing::AssertionSuccess();
}

bool SaveArtifact(const wxImage& image, const std::string& area, const std::string& name) {
    const std::string path = ArtifactDir(area) + "/" + name;
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) {
        ADD_FAILURE() << path << ": no picture to save";
        return false;
    }
    NeedPngHandler();
    std::error_code ec;
    std::filesystem::remove(path, ec);  // nothing of an earlier run may pass for this one
    // Written under a name of this process and checked there, then moved into
    // place: two runs of one test never read each other's half-written file.
    const std::string temporary = path + ".part" + std::to_string(::getpid());
    if (!image.SaveFile(wxString::FromUTF8(temporary), wxBITMAP_TYPE_PNG)) {
        std::filesystem::remove(temporary, ec);
        ADD_FAILURE() << path << ": the picture could not be saved";
        return false;
    }
    ::testing::AssertionResult written = IsReadablePng(temporary, image.GetSize());
    std::error_code moved;
    if (written) std::filesystem::rename(temporary, path, moved);
    if (!written || moved) {
        std::filesystem::remove(temporary, ec);
        if (written) ADD_FAILURE() << path << ": " << moved.message();
        else ADD_FAILURE() << written.message();
        return false;
    }
    return true;
}

}  // namespace testenv
