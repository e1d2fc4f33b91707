#pragma once
// Command renaming: newer devices know some settings under new names, while the
// page descriptions keep the old ones (transCmd.xml).
#include <wx/string.h>

#include <map>

class CTransCmdInfo {
public:
    virtual ~CTransCmdInfo() = default;
    // The program's table, loaded on the first call.
    static CTransCmdInfo& Instance();

    // The new name, or the empty text for a name not in the table.
    const wxString& Map(const wxString& oldName) const;
    bool Load();
    void Clear() { m_names.clear(); }

private:
    std::map<wxString, wxString> m_names;
    wxString m_empty;
};
