#pragma once
// File and text helpers shared by the description readers: the path of a
// description file, loading it with its root checked, attributes, numbers and
// list splitting. Texts, numbers and value lists come from the shell's helpers
// (shell/LanguageXmlInfo.h, shell/Parse.h, shell/Utilities.h).
#include <wx/string.h>

#include <memory>
#include <vector>

class wxXmlDocument;
class wxXmlNode;

namespace pages {

// <program>/Config/<name>; empty when the name is not a plain file name (it
// comes from description files and must not lead out of the folder).
wxString ConfigFilePath(const wxString& name);
// <program>/Images/<name> under the same rule.
wxString ImageFilePath(const wxString& name);

// Loads Config/<name> as UTF-8 XML; null when it cannot be read, has no root or
// the root is not named `root`.
std::unique_ptr<wxXmlDocument> LoadDescription(const wxString& name, const wxString& root);

// An attribute, or `defaultValue` when absent.
wxString NodeAttribute(const wxXmlNode* element, const wxString& name, const wxString& defaultValue = wxString());

// True when the whole text is a decimal integer (optional sign).
bool IsNumberText(const wxString& text);

// The parts of a text separated by `separator` (SplitString's rule: an empty part
// before a separator is kept, none after a final one).
std::vector<wxString> SplitBar(const wxString& text, wxChar separator = wxT('|'));

}  // namespace pages
