#pragma once
// The save-file choice of the console and log windows: the system's save dialog
// with an overwrite prompt; false when the user cancelled.
#include <wx/filedlg.h>
#include <wx/string.h>

inline bool ChooseSaveFile(wxWindow* parent, const wxString& filter, wxString& path) {
    wxFileDialog dialog(parent, wxString(), wxString(), wxString(), filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath();
    return true;
}
