#pragma once
// The length queries that page items name in CmdGetLen, asked of the device in
// one request after the pages are loaded.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <map>
#include <optional>

class CCmdGetRangeLenMnt {
public:
    explicit CCmdGetRangeLenMnt(ICommandObject* cmdObject = nullptr) : m_cmdObject(cmdObject) {}
    virtual ~CCmdGetRangeLenMnt() = default;

    void AddCommand(const wxString& query);
    void QueryAll();
    // Offline (or without command object) the query itself; online the stored
    // reply, or none for a query never registered.
    std::optional<wxString> GetReply(const wxString& query) const;

    ICommandObject* m_cmdObject;

private:
    std::map<wxString, wxString> m_replies;
};
