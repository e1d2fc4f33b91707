#pragma once
// The save-file choice of the console and log windows: the program's save dialog
// (the type's extension added, a replace question); false when the user cancelled.
#include "shell/widgets/SaveFileDialog.h"

#include <wx/string.h>

inline bool ChooseSaveFile(wxWindow* parent, const wxString& filter, wxString& path) {
    const wxString chosen = ChooseFileToSave(parent, filter, SaveFileType::Fixed);
    if (chosen.empty()) return false;
    path = chosen;
    return true;
}
