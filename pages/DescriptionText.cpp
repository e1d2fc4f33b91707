#include "DescriptionText.h"

#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <climits>

namespace pages {

wxString Translate(const wxString& key, const wxString& defaultText) {
    // The language table joins here once the shell offers it; until then every
    // key gives its built-in text.
    (void)key;
    return defaultText;
}

namespace {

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
        wxMemoryInputStream in(content.data(), content.size());
        if (!doc->Load(in, wxT("UTF-8"))) return nullptr;
    }
    const wxXmlNode* top = doc->GetRoot();
    if (!top || top->GetName() != root) return nullptr;
    return doc;
}

wxString NodeText(const wxXmlNode* element) {
    if (!element) return wxString();
    const wxXmlNode* child = element->GetChildren();
    if (!child) return wxString();
    if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
        return child->GetContent();
    return wxString();
}

wxString NodeAttribute(const wxXmlNode* element, const wxString& name, const wxString& defaultValue) {
    if (!element) return defaultValue;
    return element->GetAttribute(name, defaultValue);
}

long LeadingNumber(const wxString& text) {
    size_t i = 0, n = text.length();
    while (i < n && (text[i] == wxT(' ') || text[i] == wxT('\t'))) ++i;
    bool negative = false;
    if (i < n && (text[i] == wxT('-') || text[i] == wxT('+'))) {
        negative = text[i] == wxT('-');
        ++i;
    }
    long long v = 0;
    for (; i < n && text[i] >= wxT('0') && text[i] <= wxT('9'); ++i) {
        v = v * 10 + (text[i] - wxT('0'));
        if (v > LONG_MAX) v = LONG_MAX;
    }
    return static_cast<long>(negative ? -v : v);
}

bool IsNumberText(const wxString& text) {
    size_t i = 0, n = text.length();
    if (i < n && (text[i] == wxT('-') || text[i] == wxT('+'))) ++i;
    if (i == n) return false;
    for (; i < n; ++i)
        if (text[i] < wxT('0') || text[i] > wxT('9')) return false;
    return true;
}

bool SplitRangeText(const wxString& text, wxString& low, wxString& high) {
    int pos = text.Find(wxT('-'));
    if (pos <= 0) return false;
    low = text.Left(pos);
    high = text.Mid(pos + 1);
    return true;
}

std::vector<wxString> SplitBar(const wxString& text, wxChar separator) {
    std::vector<wxString> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(separator, start);
        if (pos == wxString::npos) {
            if (start < text.length()) parts.push_back(text.Mid(start));
            break;
        }
        parts.push_back(text.Mid(start, pos - start));
        start = pos + 1;
    }
    return parts;
}

bool ExpandValueList(const wxString& list, wxString& first, wxString& last, std::vector<wxString>& values) {
    values.clear();
    for (const wxString& part : SplitBar(list)) {
        wxString low, high;
        if (SplitRangeText(part, low, high) && IsNumberText(low) && IsNumberText(high)) {
            long a = LeadingNumber(low), b = LeadingNumber(high);
            if (b >= a && static_cast<unsigned long long>(b - a) >= kMaxExpandedValues - values.size())
                return false;
            for (long v = a; v <= b; ++v) values.push_back(wxString::Format(wxT("%ld"), v));
        } else {
            values.push_back(part);
        }
        if (values.size() > kMaxExpandedValues) return false;
    }
    if (values.empty()) return false;
    first = values.front();
    last = values.back();
    return true;
}

bool TranslateValueList(const wxString& list, wxString& first, wxString& last, wxString& display) {
    std::vector<wxString> values;
    if (!ExpandValueList(list, first, last, values)) return false;
    display.clear();
    for (size_t i = 0; i < values.size(); ++i) {
        const wxString& v = values[i];
        size_t cut = v.find_first_of(wxT("(:"));
        wxString key = cut == wxString::npos ? v : v.Left(cut);
        wxString rest = cut == wxString::npos ? wxString() : v.Mid(cut);
        if (i) display += wxT('|');
        display += Translate(key, key) + rest;
    }
    return true;
}

}  // namespace pages
