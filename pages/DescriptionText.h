#pragma once
// Small text and file helpers shared by the description readers: the path of a
// description file, loading it with its root checked, element texts, number
// parsing and the value-list expansion of ranges.
#include <wx/string.h>

#include <memory>
#include <vector>

class wxXmlDocument;
class wxXmlNode;

namespace pages {

// The text of a key in the language table, or `defaultText`.
wxString Translate(const wxString& key, const wxString& defaultText);

// <program>/Config/<name>; empty when the name is not a plain file name (it
// comes from description files and must not lead out of the folder).
wxString ConfigFilePath(const wxString& name);
// <program>/Images/<name> under the same rule.
wxString ImageFilePath(const wxString& name);

// Loads Config/<name> as UTF-8 XML; null when it cannot be read, has no root or
// the root is not named `root`.
std::unique_ptr<wxXmlDocument> LoadDescription(const wxString& name, const wxString& root);

// The content of the element's first child (its text), or the empty text.
wxString NodeText(const wxXmlNode* element);
// An attribute, or `defaultValue` when absent.
wxString NodeAttribute(const wxXmlNode* element, const wxString& name, const wxString& defaultValue = wxString());

// The leading decimal number of a text (optional sign), 0 without one;
// saturates instead of overflowing.
long LeadingNumber(const wxString& text);
// True when the whole text is a decimal integer (optional sign).
bool IsNumberText(const wxString& text);

// Splits at the first "-", which must not be the first character; false (and
// the outputs untouched) when there is none.
bool SplitRangeText(const wxString& text, wxString& low, wxString& high);

// Splits at "|": an empty part before a separator is kept, nothing is produced
// after a final separator, an empty text gives no part.
std::vector<wxString> SplitBar(const wxString& text, wxChar separator = wxT('|'));

// Splits the list at "|" and expands each numeric "a-b" part into every number
// from a to b. False when the list is empty or would grow past the limit below.
bool ExpandValueList(const wxString& list, wxString& first, wxString& last, std::vector<wxString>& values);
// As ExpandValueList, and the display list joined by "|" in which the key part
// of each element (before a "(" or ":") is replaced by its translated text.
bool TranslateValueList(const wxString& list, wxString& first, wxString& last, wxString& display);

// Ranges come from devices and files; an expansion larger than this is refused
// rather than allocated.
constexpr size_t kMaxExpandedValues = 65536;

}  // namespace pages
