/*
 * Helpers for reading navigation files and for pixel geometry. The file helpers walk wxXml nodes
 * and skip whatever is not an element, and answer null, empty or false for a null node or a
 * refused name. None of them keeps state.
 */
#include "NavigationModel.h"

#include "DescriptionText.h"
#include "platform/FileUtil.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"

#include <wx/xml/xml.h>

namespace nav {

std::unique_ptr<wxXmlDocument> LoadNavigationFile(const wxString& name, bool requireChild) {
    auto doc = pages::LoadDescription(name, wxT("MainCfg"));
    if (!doc) return nullptr;
    // Blank text and comments are child nodes too, so the root must hold a real element to count
    // as filled.
    if (requireChild && !FirstElement(doc->GetRoot())) return nullptr;
    return doc;
}

wxString Caption(const wxString& langId, const wxString& name) { return TranslateText(langId, name); }

long NumberAttribute(const wxXmlNode* element, const wxString& attribute, const wxString& defaultValue) {
    // The default goes through the same parse as the attribute, so it has to be decimal text as
    // well.
    return LeadingDecimal(pages::NodeAttribute(element, attribute, defaultValue));
}

bool IsElement(const wxXmlNode* node, const wxString& name) {
    return node && node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

wxXmlNode* FirstElement(const wxXmlNode* parent, const wxString& name) {
    if (!parent) return nullptr;
    for (wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        if (name.empty() || c->GetName() == name) return c;
    }
    return nullptr;
}

wxString PlainName(const wxString& name) {
    if (name.empty() || !platform::IsPlainFileName(name.utf8_string())) return wxString();
    return name;
}

wxString MeasuredCaption(const wxString& caption) {
    wxString text = caption;
    text.Replace(wxT(" "), wxT("0"));
    return text;
}

// Right and bottom are exclusive: a rectangle from 10 to 20 holds x = 10 to 19, so two rectangles
// sharing an edge never both hit.
bool Contains(const RowRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Nothing is clamped: a width of 10 deflated by 6 gives left 6 and right 4, which IsEmpty reports
// as empty.
RowRect Deflate(const RowRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace nav
