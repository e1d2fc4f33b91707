/*
 * Keeps one process-wide list of names behind a mutex: the setter replaces the whole list and the
 * getter hands out a copy.
 */
#include "description/JsFunMnt.h"

#include "shell/Parse.h"

CJsFunMnt& CJsFunMnt::Instance() {
    static CJsFunMnt instance;
    return instance;
}

void CJsFunMnt::SetFunctionList(const wxString& text) {
    std::vector<wxString> pieces;
    SplitString(text, wxT("|"), pieces);
    std::vector<std::wstring> names;
    names.reserve(pieces.size());
    for (const wxString& p : pieces) names.push_back(p.ToStdWstring());
    // Splitting and converting finish before the lock is taken, so a reader waits only for the
    // swap.
    std::lock_guard<std::mutex> lock(m_lock);
    m_names.swap(names);
}

std::vector<std::wstring> CJsFunMnt::GetFunctionList() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_names;
}
