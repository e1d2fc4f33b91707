#pragma once
// The folder tree of the calibration tool: a folder's BMP files and, recursively,
// its subfolders. Hidden (dot) folders are skipped and symbolic links are not
// followed; read-only folders are listed. Entries are sorted by name so that the
// tree and the file numbers are the same on every run.
#include <vector>

#include <wx/string.h>

struct CalibrationTreeNode {
    wxString name;
    bool folder = true;
    int fileNumber = -1;  // 1-based position in the file list; -1 for folders
    std::vector<CalibrationTreeNode> children;
};

// The root node (named after the folder's last part) and the file paths in tree
// order (a folder's files before its subfolders).
CalibrationTreeNode ScanCalibrationFolder(const wxString& folder, std::vector<wxString>& files);
