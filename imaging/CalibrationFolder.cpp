/*
 * Builds the tree of BMP files below a folder and the flat list of their paths in one recursive
 * walk. Because both grow together, a file's number is the list's length just after its path was
 * added. Folders that cannot be read yield fewer entries or none, without an error for the caller.
 */
#include "imaging/CalibrationFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // With the error_code overloads a failure ends the loop instead of throwing, and the entries
    // read so far are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

bool IsBmpName(const fs::path& name) {
    std::string ext = name.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".bmp";
}

void AddFolder(const fs::path& folder, CalibrationTreeNode& node, std::vector<wxString>& files) {
    const std::vector<fs::directory_entry> entries = SortedEntries(folder);
    // Files get their own pass before the subfolders: a.bmp, z.bmp and b/c.bmp are numbered 1, 2
    // and 3.
    for (const fs::directory_entry& e : entries) {
        std::error_code ec;
        const fs::file_status status = e.symlink_status(ec);
        if (ec || !fs::is_regular_file(status) || !IsBmpName(e.path().filename())) continue;
        files.push_back(wxString::FromUTF8(e.path().string()));
        CalibrationTreeNode file;
        file.name = wxString::FromUTF8(e.path().filename().string());
        file.folder = false;
        file.fileNumber = static_cast<int>(files.size());
        node.children.push_back(file);
    }
    for (const fs::directory_entry& e : entries) {
        std::error_code ec;
        // The link itself is examined, not its target, so a link back to a parent folder cannot
        // cause endless recursion.
        const fs::file_status status = e.symlink_status(ec);
        const std::string name = e.path().filename().string();
        if (ec || !fs::is_directory(status) || name.empty() || name[0] == '.') continue;
        CalibrationTreeNode sub;
        sub.name = wxString::FromUTF8(name);
        AddFolder(e.path(), sub, files);
        node.children.push_back(std::move(sub));
    }
}

}  // namespace

CalibrationTreeNode ScanCalibrationFolder(const wxString& folder, std::vector<wxString>& files) {
    files.clear();
    CalibrationTreeNode root;
    wxString trimmed = folder;
    while (trimmed.length() > 1 && trimmed.EndsWith("/")) trimmed.RemoveLast();
    // "/data/cal/" was trimmed to "/data/cal" and gives "cal"; "/" keeps its own text.
    root.name = trimmed.Contains("/") && trimmed != "/" ? trimmed.AfterLast('/') : trimmed;
    if (root.name.empty()) root.name = folder;
    AddFolder(fs::path(std::string(trimmed.utf8_str())), root, files);
    return root;
}
