/*
 * Gathers length queries as map keys, sends them joined in one request and stores each
 * acknowledged reply under its query text. Online lookups before QueryAll find registered queries
 * with empty text.
 */
#include "CmdGetRangeLenMnt.h"

#include <vector>

void CCmdGetRangeLenMnt::AddCommand(const wxString& query) { m_replies.emplace(query, wxString()); }

void CCmdGetRangeLenMnt::QueryAll() {
    if (!m_cmdObject) return;
    wxString request;
    for (const auto& [query, reply] : m_replies) request += query + wxT(";");
    std::vector<CommandReplyItem> items;
    m_cmdObject->SendCommand(request, wxString(), items, false);
    for (const CommandReplyItem& item : items) {
        // A query that isn't acknowledged keeps its earlier text, empty at first.
        if (item.status != kReplyAck) continue;
        auto it = m_replies.find(item.name);
        if (it != m_replies.end()) it->second = item.value;
    }
}

std::optional<wxString> CCmdGetRangeLenMnt::GetReply(const wxString& query) const {
    if (!m_cmdObject || !m_cmdObject->IsOnline()) return query;
    auto it = m_replies.find(query);
    if (it == m_replies.end()) return std::nullopt;
    return it->second;
}
