#include "controls/model/OrderedLists.h"

#include "description/DescriptionText.h"
#include "shell/Parse.h"

#include <wx/xml/xml.h>

#include <algorithm>

void SymbologyOrder::Init(const wxString& range, const std::function<wxString(int)>& nameOf) {
    m_entries.clear();
    m_chosen.clear();
    std::vector<wxString> ids;
    ExpandNumberList(range, ids);
    m_permitted = static_cast<int>(ids.size());
    for (const wxString& text : ids) {
        const int id = static_cast<int>(LeadingDecimal(text));
        const wxString name = nameOf(id);
        if (name != wxT("Unknown")) m_entries.push_back({name, id, false});
    }
}

void SymbologyOrder::Load(const wxString& value) {
    for (SymbologyOrderEntry& e : m_entries) e.chosen = false;
    m_chosen.clear();
    std::vector<wxString> parts;
    SplitString(value, wxT("F"), parts);
    for (const wxString& part : parts) {
        if (part.empty()) continue;
        const int id = static_cast<int>(LeadingDecimal(part));
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].id != id) continue;
            if (!m_entries[i].chosen) {
                m_entries[i].chosen = true;
                m_chosen.push_back(static_cast<int>(i));
            }
            break;
        }
    }
}

std::vector<int> SymbologyOrder::Available() const {
    std::vector<int> out;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].chosen) out.push_back(static_cast<int>(i));
    return out;
}

bool SymbologyOrder::Choose(int entry) {
    if (entry < 0 || entry >= static_cast<int>(m_entries.size()) || m_entries[entry].chosen) return false;
    m_entries[entry].chosen = true;
    m_chosen.push_back(entry);
    return true;
}

bool SymbologyOrder::Unchoose(int pos) {
    if (pos < 0 || pos >= static_cast<int>(m_chosen.size())) return false;
    m_entries[m_chosen[pos]].chosen = false;
    m_chosen.erase(m_chosen.begin() + pos);
    return true;
}

bool SymbologyOrder::MoveUp(int pos) {
    if (pos <= 0 || pos >= static_cast<int>(m_chosen.size())) return false;
    std::swap(m_chosen[pos], m_chosen[pos - 1]);
    return true;
}

bool SymbologyOrder::MoveDown(int pos) {
    if (pos < 0 || pos + 1 >= static_cast<int>(m_chosen.size())) return false;
    std::swap(m_chosen[pos], m_chosen[pos + 1]);
    return true;
}

bool SymbologyOrder::Clear() {
    if (m_chosen.empty()) return false;
    while (!m_chosen.empty()) Unchoose(static_cast<int>(m_chosen.size()) - 1);
    return true;
}

wxString SymbologyOrder::Build() const {
    wxString value;
    for (int entry : m_chosen) value += wxString::Format(wxT("%dF"), m_entries[entry].id);
    return value;
}

wxString OrderTableFileName(int maximum) { return maximum > 5 ? wxT("allmsp5.xml") : wxT("allmsp.xml"); }

bool LoadOrderTable(const wxString& name, OrderTable& table,
                    const std::function<wxString(const wxString&)>& translate) {
    table.types.clear();
    table.orders.clear();
    auto doc = pages::LoadDescription(name, wxT("cfg"));
    if (!doc) return false;
    for (const wxXmlNode* part = doc->GetRoot()->GetChildren(); part; part = part->GetNext()) {
        if (part->GetType() != wxXML_ELEMENT_NODE) continue;
        const bool types = part->GetName() == wxT("types");
        if (!types && part->GetName() != wxT("values")) continue;
        for (const wxXmlNode* e = part->GetChildren(); e; e = e->GetNext()) {
            if (e->GetType() != wxXML_ELEMENT_NODE) continue;
            if (types && e->GetName() == wxT("type"))
                table.types.emplace_back(translate(pages::NodeAttribute(e, wxT("ID"))),
                                         pages::NodeAttribute(e, wxT("value")));
            else if (!types && e->GetName() == wxT("value"))
                table.orders.emplace_back(pages::NodeAttribute(e, wxT("seq")), pages::NodeAttribute(e, wxT("key")));
        }
    }
    return true;
}

std::vector<OrderRow> OrderRowsOf(const OrderTable& table, const wxString& value) {
    std::vector<OrderRow> rows;
    auto order = std::find_if(table.orders.begin(), table.orders.end(),
                              [&](const auto& o) { return o.second == value; });
    if (order == table.orders.end()) return rows;
    std::vector<wxString> parts;
    SplitString(order->first, wxT(","), parts);
    for (const wxString& part : parts) {
        OrderRow row;
        for (const auto& [name, number] : table.types)
            if (number == part) {
                row.text = name;
                break;
            }
        row.number = LeadingDecimal(part);
        rows.push_back(row);
    }
    return rows;
}

std::optional<wxString> KeyOfOrder(const OrderTable& table, const std::vector<OrderRow>& rows) {
    wxString seq;
    for (const OrderRow& row : rows) {
        if (!seq.empty()) seq += wxT(",");
        seq += wxString::Format(wxT("%ld"), row.number);
    }
    for (const auto& [s, key] : table.orders)
        if (s == seq) return key;
    return std::nullopt;
}

std::optional<wxString> MoveOrderRow(const OrderTable& table, std::vector<OrderRow>& rows, int pos, int step) {
    const int to = pos + step;
    if (pos < 0 || to < 0 || pos >= static_cast<int>(rows.size()) || to >= static_cast<int>(rows.size()))
        return std::nullopt;
    std::swap(rows[pos], rows[to]);
    std::optional<wxString> key = KeyOfOrder(table, rows);
    if (!key) std::swap(rows[pos], rows[to]);
    return key;
}
