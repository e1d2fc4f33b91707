#pragma once
// The symbology table (Symbologies.xml): the name and kind of every code type
// number a device reports.
#include <wx/string.h>

#include <map>

class CSymbologies {
public:
    virtual ~CSymbologies() = default;

    // Empties the table and reads the file; false when it cannot be read or its
    // root is not "setting". Of repeated numbers the first entry wins.
    bool Load();
    // The listed name, or "Unknown".
    wxString GetName(int number) const;
    // Listed with kind 2 (a 2-D code type).
    bool IsTypeTwo(int number) const;

    const std::map<int, wxString>& Names() const { return m_names; }

private:
    std::map<int, wxString> m_names;
    std::map<int, int> m_kinds;  // only code types whose kind is given
};
