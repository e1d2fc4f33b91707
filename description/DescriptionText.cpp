/*
 * Builds file paths below the program folder, loads description XML from them and offers small
 * text checks to the readers. LoadDescription takes its path from ConfigFilePath and reports each
 * failure as null, so a caller needs one check and can then use the root directly. The helpers
 * share no state.
 */
#include "DescriptionText.h"

#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "shell/Parse.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace pages {

namespace {

// The name is checked before it is joined to the folder; a rejected one gives an empty path, which
// LoadDescription turns into null.
wxString FolderFilePath(const char* folder, const wxString& name) {
    std::string plain = name.utf8_string();
    if (!platform::IsPlainFileName(plain)) return wxString();
    std::string path = platform::JoinPath(platform::JoinPath(platform::ProgramDir(), folder), plain);
    return wxString::FromUTF8(path);
}

}  // namespace

wxString ConfigFilePath(const wxString& name) { return FolderFilePath("Config", name); }
wxString ImageFilePath(const wxString& name) { return FolderFilePath("Images", name); }

std::unique_ptr<wxXmlDocument> LoadDescription(const wxString& name, const wxString& root) {
    wxString path = ConfigFilePath(name);
    if (path.empty()) return nullptr;
    std::string content;
    if (!platform::ReadWholeFile(path.utf8_string(), content)) return nullptr;
    auto doc = std::make_unique<wxXmlDocument>();
    {
        wxLogNull quiet;
        // The stream reads from the string's buffer without copying it, so content must outlive
        // the load.
        wxMemoryInputStream in(content.data(), content.size());
        if (!doc->Load(in, wxT("UTF-8"))) return nullptr;
    }
    const wxXmlNode* top = doc->GetRoot();
    if (!top || top->GetName() != root) return nullptr;
    return doc;
}

wxString NodeAttribute(const wxXmlNode* element, const wxString& name, const wxString& defaultValue) {
    if (!element) return defaultValue;
    return element->GetAttribute(name, defaultValue);
}

// "12" and "-5" pass; "", "+", "1.5" and " 7" do not. Size is not checked, so a passing text may
// still overflow an int.
bool IsNumberText(const wxString& text) {
    size_t i = 0, n = text.length();
    if (i < n && (text[i] == wxT('-') || text[i] == wxT('+'))) ++i;
    if (i == n) return false;
    for (; i < n; ++i)
        if (text[i] < wxT('0') || text[i] > wxT('9')) return false;
    return true;
}

std::vector<wxString> SplitBar(const wxString& text, wxChar separator) {
    std::vector<wxString> parts;
    SplitString(text, wxString(separator), parts);
    return parts;
}

}  // namespace pages
