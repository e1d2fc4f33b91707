#include "shell/SaveFileRules.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace {

// The patterns of filter entry `index` ("*.xlsx;*.xls"), or empty when there is no such entry.
wxString FilterPatterns(const wxString& wildcard, int index) {
    if (index < 0) return wxString();
    if (!wildcard.Contains(wxT("|"))) return index == 0 ? wildcard : wxString();
    const wxArrayString parts = wxStringTokenize(wildcard, wxT("|"), wxTOKEN_RET_EMPTY_ALL);
    const size_t at = static_cast<size_t>(index) * 2 + 1;
    return at < parts.size() ? parts[at] : wxString();
}

// The extension a single pattern names ("*.xml" gives "xml"), or empty.
wxString PatternExtension(wxString pattern) {
    pattern.Trim(true).Trim(false);
    if (!pattern.StartsWith(wxT("*."))) return wxString();
    const wxString extension = pattern.Mid(2);
    if (extension.empty() || extension.find_first_of(wxT("*?./\\ ")) != wxString::npos) return wxString();
    return extension;
}

}  // namespace

wxString FilterExtension(const wxString& wildcard, int index) {
    return PatternExtension(FilterPatterns(wildcard, index).BeforeFirst(';'));
}

wxString NameExtension(const wxString& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == wxString::npos || dot == 0) return wxString();
    return fileName.Mid(dot + 1);
}

wxString WithFilterExtension(const wxString& path, const wxString& wildcard, int index, SaveFileType type) {
    const wxString extension = FilterExtension(wildcard, index);
    if (extension.empty()) return path;
    wxFileName name(path);
    const wxString fullName = name.GetFullName();
    if (fullName.empty()) return path;
    const wxString own = NameExtension(fullName);
    if (!own.empty()) {
        if (type == SaveFileType::ByExtension) return path;
        for (const wxString& pattern : wxStringTokenize(FilterPatterns(wildcard, index), wxT(";")))
            if (own.CmpNoCase(PatternExtension(pattern)) == 0) return path;
    }
    wxString stem = fullName;
    while (stem.EndsWith(wxT("."))) stem.RemoveLast();
    if (stem.empty()) return path;
    name.SetFullName(stem + wxT(".") + extension);
    return name.GetFullPath();
}
