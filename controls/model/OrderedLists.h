#pragma once
// The two order values of the settings pages, without windows: an ordered
// choice of symbology ids ("3F12F5F") and a permutation of fixed types whose
// permitted orders a table file lists, each under its key.
#include <wx/string.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct SymbologyOrderEntry {
    wxString name;
    int id = 0;
    bool chosen = false;
};

class SymbologyOrder {
public:
    // Entries for the permitted ids of the range ("1-4|8") in range order; ids
    // the name lookup calls "Unknown" get none but still count as permitted.
    void Init(const wxString& range, const std::function<wxString(int)>& nameOf);
    // Marks the ids of the value chosen in value order; ids without an entry
    // (and repeated ones) are dropped.
    void Load(const wxString& value);

    // Entry indexes not chosen, in entry order.
    std::vector<int> Available() const;
    // Entry indexes chosen, in value order.
    const std::vector<int>& Chosen() const { return m_chosen; }
    const std::vector<SymbologyOrderEntry>& Entries() const { return m_entries; }
    int PermittedCount() const { return m_permitted; }

    // The entry appended to the chosen ones; false when already chosen.
    bool Choose(int entry);
    // The chosen row at `pos` taken out; false when there is none.
    bool Unchoose(int pos);
    // The chosen row at `pos` one place up or down; false at the end.
    bool MoveUp(int pos);
    bool MoveDown(int pos);
    bool Clear();
    // More may be chosen while the chosen ones are not more than the permitted ids.
    bool CanChoose() const { return static_cast<int>(m_chosen.size()) <= m_permitted; }

    // "%dF" for each chosen id in order.
    wxString Build() const;

private:
    std::vector<SymbologyOrderEntry> m_entries;
    std::vector<int> m_chosen;
    int m_permitted = 0;
};

// The orders table of a "MDCFUNCONTROL" row: the types (shown name, number) and
// the permitted orders (sequence "2,1,3", key).
struct OrderTable {
    std::vector<std::pair<wxString, wxString>> types;   // name, value
    std::vector<std::pair<wxString, wxString>> orders;  // seq, key
};

// The table file for the item's maximum: "allmsp5.xml" above 5, else "allmsp.xml".
wxString OrderTableFileName(int maximum);
// Config/<name> read as a "cfg" document; an unreadable file or another root
// leaves the table empty and gives false. Type names go through `translate`.
bool LoadOrderTable(const wxString& name, OrderTable& table,
                    const std::function<wxString(const wxString&)>& translate);

struct OrderRow {
    wxString text;
    long number = 0;
};

// The rows of the order listed under the key; none when the key is not listed.
std::vector<OrderRow> OrderRowsOf(const OrderTable& table, const wxString& value);
// The key of the rows' order; none when the table does not list the order.
std::optional<wxString> KeyOfOrder(const OrderTable& table, const std::vector<OrderRow>& rows);
// Moves the row at `pos` by `step` (-1 up, +1 down) and gives the key of the new
// order. An order the table does not list is undone and gives none, so the
// value and the shown order stay as they were.
std::optional<wxString> MoveOrderRow(const OrderTable& table, std::vector<OrderRow>& rows, int pos, int step);
