#include "pages/ui/CreateObject.h"

#include "pages/ui/ControlBase.h"

#include <new>

namespace {
constexpr size_t kMaxKeywordLength = 259;
}

void DestroyControlObject(CControlBase* control) { delete control; }

CCreateObject& CCreateObject::Instance() {
    // Lives until the program ends, as the rows it makes may.
    static CCreateObject* registry = new CCreateObject;
    return *registry;
}

CControlBase* CCreateObject::Create(const wxChar* keyword) const {
    if (!keyword) return nullptr;
    auto it = m_entries.find(wxString(keyword));
    if (it == m_entries.end() || !it->second.creator) return nullptr;
    return it->second.creator();
}

bool CCreateObject::Add(const wxString& keyword, ControlCreator creator, ControlDestroyer destroyer) {
    if (m_entries.count(keyword)) return false;
    Record record;
    record.name = keyword.Left(kMaxKeywordLength);
    record.creator = creator;
    record.destroyer = destroyer;
    m_entries.emplace(keyword, record);
    ++m_count;
    return true;
}

int RegisterControlType(const wxChar* keyword, ControlCreator creator, ControlDestroyer destroyer) {
    if (!keyword) return 0;
    CCreateObject::Instance().Add(wxString(keyword), creator, destroyer);
    return 1;
}

CControlBase* CreateControl(const wxChar* keyword) {
    if (!keyword) return nullptr;
    CControlMnt::Instance();
    CControlBase* control = CCreateObject::Instance().Create(keyword);
    if (!control) control = new (std::nothrow) CControlBase;
    if (!control) return nullptr;
    control->SetTypeKey(wxString(keyword));
    return control;
}
