#pragma once
// The script functions the connected device offers, as it reported them in its
// answer to the function query. The device read fills the list on its worker
// thread; the script editor reads it on the user-interface thread.
#include <wx/string.h>

#include <mutex>
#include <string>
#include <vector>

class CJsFunMnt {
public:
    static CJsFunMnt& Instance();
    // Empties the list and fills it with the '|'-separated pieces of the text (an
    // empty piece between two separators counts, one after a final separator not).
    void SetFunctionList(const wxString& text);
    std::vector<std::wstring> GetFunctionList() const;

private:
    CJsFunMnt() = default;
    mutable std::mutex m_lock;
    std::vector<std::wstring> m_names;
};
