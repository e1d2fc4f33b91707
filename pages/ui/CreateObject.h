#pragma once
// The control registry: control-type keyword -> creator of one row class. Each
// library of rows offers one registration function that the program and the
// test programs call before the first page is built; the first registration of
// a keyword wins. A keyword nobody registered gives a plain CControlBase.
#include <wx/string.h>

#include <map>

class CControlBase;

using ControlCreator = CControlBase* (*)();
using ControlDestroyer = void (*)(CControlBase*);

// The destroyer every registration passes (the registry keeps it, unused).
void DestroyControlObject(CControlBase* control);

class CCreateObject {
public:
    struct Record {
        wxString name;  // at most 259 characters
        ControlCreator creator = nullptr;
        ControlDestroyer destroyer = nullptr;
    };

    virtual ~CCreateObject() = default;
    static CCreateObject& Instance();

    // Null for a null or unregistered keyword, else what its creator returns.
    CControlBase* Create(const wxChar* keyword) const;
    // False when the keyword is already registered (the first one stays).
    bool Add(const wxString& keyword, ControlCreator creator, ControlDestroyer destroyer);
    bool IsRegistered(const wxString& keyword) const { return m_entries.count(keyword) != 0; }
    int Count() const { return m_count; }

private:
    CCreateObject() = default;
    std::map<wxString, Record> m_entries;  // exact, case-sensitive keys
    int m_count = 0;
};

// 0 for a null keyword, else 1 (also when the keyword was registered before).
int RegisterControlType(const wxChar* keyword, ControlCreator creator, ControlDestroyer destroyer);
// The row for a keyword: its registered class, or a plain CControlBase; the
// type key is the keyword. Null only for a null keyword (or no memory).
CControlBase* CreateControl(const wxChar* keyword);
