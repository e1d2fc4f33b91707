#pragma once
// The commands that are never written to a saved settings file, from
// Config/OutSaveCmd.xml (root "Command", one "CommandName" element per command).
#include <wx/string.h>

#include <set>

class COutSaveCmdMnt {
public:
    // Created and loaded on first use.
    static COutSaveCmdMnt& Instance();

    // Reads the file; a missing file, one that does not parse or a root of another
    // name leaves the set empty (nothing is excluded). True when it was read.
    bool Load();
    // Exact, case-sensitive.
    bool IsExcluded(const wxString& name) const { return m_names.count(name) != 0; }
    const std::set<wxString>& Names() const { return m_names; }

private:
    std::set<wxString> m_names;
};
