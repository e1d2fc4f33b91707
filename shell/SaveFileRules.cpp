#include "shell/SaveFileRules.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

wxString FilterExtension(const wxString& wildcard, int index) {
    if (index < 0) return wxString();
    wxString pattern;
    if (!wildcard.Contains(wxT("|"))) {
        if (index != 0) return wxString();
        pattern = wildcard;
    } else {
        const wxArrayString parts = wxStringTokenize(wildcard, wxT("|"), wxTOKEN_RET_EMPTY_ALL);
        const size_t at = static_cast<size_t>(index) * 2 + 1;
        if (at >= parts.size()) return wxString();
        pattern = parts[at];
    }
    pattern = pattern.BeforeFirst(';').Trim(true).Trim(false);
    if (!pattern.StartsWith(wxT("*."))) return wxString();
    const wxString extension = pattern.Mid(2);
    if (extension.empty() || extension.find_first_of(wxT("*?./\\ ")) != wxString::npos) return wxString();
    return extension;
}

wxString WithFilterExtension(const wxString& path, const wxString& wildcard, int index) {
    const wxString extension = FilterExtension(wildcard, index);
    if (extension.empty()) return path;
    wxFileName name(path);
    if (name.GetFullName().empty() || !name.GetExt().empty()) return path;
    wxString stem = name.GetFullName();
    while (stem.EndsWith(wxT("."))) stem.RemoveLast();
    if (stem.empty()) return path;
    name.SetFullName(stem + wxT(".") + extension);
    return name.GetFullPath();
}
