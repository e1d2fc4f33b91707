#include "rfid/HoppingChannels.h"

#include "shell/Globals.h"
#include "shell/Parse.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace rfidcodec {

namespace {

// The text's UTF-16 code units, so that the order is the same on every platform.
std::u16string Utf16(const wxString& text) {
    std::u16string units;
    for (wxUniChar c : text) {
        const uint32_t v = c.GetValue();
        if (v >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(v));
        }
    }
    return units;
}

bool ChangesTheCommand(const wxString& text) {
    for (wxUniChar c : text) {
        const uint32_t v = c.GetValue();
        if (v < 0x20 || v == 0x7F || c == ';' || c == '@' || c == '#' || c == '|') return true;
    }
    return false;
}

// Split at ",": an empty text between two commas is kept, the one after a
// trailing comma is not.
std::vector<wxString> SplitChannels(const wxString& text) {
    std::vector<wxString> parts;
    if (text.empty()) return parts;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        if (comma == wxString::npos) {
            if (from < text.length()) parts.push_back(text.substr(from));
            break;
        }
        parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return parts;
}

}  // namespace

std::vector<wxString> ParseChannelTable(const std::string& xmlBytes, const wxString& command,
                                        std::vector<wxString>* refused) {
    std::vector<wxString> table;
    wxLogNull quiet;  // a broken file is simply an empty table
    wxMemoryInputStream in(xmlBytes.data(), xmlBytes.size());
    wxXmlDocument doc;
    if (xmlBytes.empty() || !doc.Load(in, wxT("UTF-8")) || !doc.GetRoot() || doc.GetRoot()->GetName() != wxT("cfg"))
        return table;
    const wxXmlNode* element = doc.GetRoot()->GetChildren();
    while (element && !(element->GetType() == wxXML_ELEMENT_NODE && element->GetName() == command))
        element = element->GetNext();
    if (!element) return table;
    for (const wxXmlNode* f = element->GetChildren(); f; f = f->GetNext()) {
        if (f->GetType() != wxXML_ELEMENT_NODE || f->GetName() != wxT("Frequency")) continue;
        for (const wxString& channel : SplitChannels(f->GetAttribute(wxT("value"), wxString()))) {
            if (ChangesTheCommand(channel)) {
                if (refused) refused->push_back(channel);
                continue;
            }
            table.push_back(channel);
        }
    }
    std::sort(table.begin(), table.end(),
              [](const wxString& a, const wxString& b) { return Utf16(a) < Utf16(b); });
    table.erase(std::unique(table.begin(), table.end()), table.end());
    return table;
}

std::vector<wxString> LoadChannelTable(const wxString& path, const wxString& command,
                                       std::vector<wxString>* refused) {
    wxLogNull quiet;
    wxFFile file(path, wxT("rb"));
    std::string bytes;
    if (!file.IsOpened()) return {};
    char buffer[8192];
    size_t got = 0;
    while ((got = file.Read(buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
    return ParseChannelTable(bytes, command, refused);
}

wxString ChannelTablePath() { return ProgramFolder() + wxT("Config/urfhp.xml"); }

ChannelCount ParseChannelCount(const wxString& rangeText, size_t tableSize) {
    ChannelCount count;
    wxString low, high;
    if (SplitRangeText(rangeText, low, high)) {
        count.min = static_cast<int>(std::clamp<long>(LeadingDecimal(low), 0, 1 << 20));
        count.max = static_cast<int>(std::clamp<long>(LeadingDecimal(high), 0, 1 << 20));
    } else {
        count.min = count.max = static_cast<int>(std::clamp<long>(LeadingDecimal(rangeText), 0, 1 << 20));
    }
    count.max = std::min(count.max, static_cast<int>(tableSize));
    return count;
}

ChannelSelection::ChannelSelection(std::vector<wxString> table, ChannelCount count)
    : m_table(std::move(table)), m_count(count) {}

void ChannelSelection::Fill(const wxString& value) {
    m_selected.clear();
    std::vector<wxString> parts;
    SplitString(value, wxT("|"), parts);
    for (const wxString& part : parts) {
        auto it = std::find(m_table.begin(), m_table.end(), part);
        if (it != m_table.end()) m_selected.push_back(static_cast<size_t>(it - m_table.begin()));
    }
}

wxString ChannelSelection::Value() const {
    wxString value;
    for (size_t i = 0; i < m_selected.size(); ++i) {
        if (i) value += wxT('|');
        value += m_table[m_selected[i]];
    }
    return value;
}

bool ChannelSelection::InUse(size_t channel) const {
    return std::find(m_selected.begin(), m_selected.end(), channel) != m_selected.end();
}

std::vector<size_t> ChannelSelection::Available() const {
    std::vector<size_t> free;
    for (size_t i = 0; i < m_table.size(); ++i)
        if (!InUse(i)) free.push_back(i);
    return free;
}

int ChannelSelection::Add(size_t channel) {
    if (channel >= m_table.size() || InUse(channel) || Full()) return -1;
    m_selected.push_back(channel);
    return static_cast<int>(m_selected.size()) - 1;
}

int ChannelSelection::Remove(int position) {
    if (position < 0 || position >= static_cast<int>(m_selected.size())) return -1;
    if (static_cast<int>(m_selected.size()) <= m_count.min) return -1;
    m_selected.erase(m_selected.begin() + position);
    return std::min(position, static_cast<int>(m_selected.size()) - 1);
}

int ChannelSelection::MoveUp(int position) {
    if (position <= 0 || position >= static_cast<int>(m_selected.size())) return -1;
    std::swap(m_selected[position], m_selected[position - 1]);
    return position - 1;
}

int ChannelSelection::MoveDown(int position) {
    if (position < 0 || position + 1 >= static_cast<int>(m_selected.size())) return -1;
    std::swap(m_selected[position], m_selected[position + 1]);
    return position + 1;
}

int ChannelSelection::Clear() {
    if (static_cast<int>(m_selected.size()) == m_count.min) return -1;
    m_selected.clear();
    if (m_table.empty()) return -1;
    m_selected.push_back(0);
    return 0;
}

int ChannelSelection::AddAll() {
    int last = -1;
    // A list already at or past the maximum takes nothing more.
    for (size_t i = 0; i < m_table.size() && !AtMaximum(); ++i)
        if (!InUse(i)) last = Add(i);
    return last;
}

ChannelSelection::Buttons ChannelSelection::States(int availableSelection, int selectedSelection) const {
    Buttons b;
    const int count = static_cast<int>(m_selected.size());
    const bool haveSelected = selectedSelection >= 0 && selectedSelection < count;
    b.addAll = !Available().empty() && !AtMaximum();
    b.add = availableSelection >= 0 && availableSelection < static_cast<int>(Available().size()) && !Full();
    b.clear = count > m_count.min;
    b.remove = b.clear && count > 0;
    b.up = haveSelected && selectedSelection > 0;
    b.down = haveSelected && selectedSelection < count - 1;
    return b;
}

}  // namespace rfidcodec
