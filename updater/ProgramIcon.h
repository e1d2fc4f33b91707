#pragma once
// The program's icon for the programs that run beside the main program: the
// picture the main program shows as its icon, "Images/bitmap128.png" of the
// program folder, in the sizes title bars and window lists use.
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

// The folder this program runs from, with its trailing separator.
inline wxString RunningProgramFolder() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep();
}

// Empty when the picture is missing or unreadable: the window keeps no icon.
inline wxIconBundle ProgramIconBundle(const wxString& programFolder) {
    wxIconBundle bundle;
    const wxString path = wxFileName(programFolder, wxString()).GetPathWithSep() + wxT("Images/bitmap128.png");
    if (!wxFileName::FileExists(path)) return bundle;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet;
    const wxImage picture(path, wxBITMAP_TYPE_PNG);
    if (!picture.IsOk()) return bundle;
    for (int size : {16, 32, 48, 64}) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(picture.Scale(size, size, wxIMAGE_QUALITY_HIGH)));
        bundle.AddIcon(icon);
    }
    return bundle;
}
