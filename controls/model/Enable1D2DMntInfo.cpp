#include "controls/model/Enable1D2DMntInfo.h"

#include "description/CmdNameXmlInfo.h"
#include "description/DescriptionText.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"

#include <wx/xml/xml.h>

namespace {
constexpr int kEnableLampSlot = 1;  // the on/off panel of a tab container takes slot 0
}

wxString C1D2DEnableInfo::OnValueList(const CCmdNameXmlInfo& item) const { return item.m_range; }

bool C1D2DEnableInfo::Read(const wxXmlNode* element) {
    if (!ReadSwitch(element)) return false;
    if (!nav::FirstElement(element, wxT("Page"))) return false;
    // The switch stands for the page its node is named after.
    const wxString pageName = pages::NodeAttribute(element, wxT("name"));
    CPageMntXmlInfo* description = m_owner ? m_owner->GetPageDescription() : nullptr;
    CPageXmlInfo* page = description && !pageName.empty() ? description->FindPage(pageName) : nullptr;
    if (!page || page->IsEmpty()) return false;
    if (m_check != 0) LinkToItem(SettingItem(), kEnableLampSlot);
    return true;
}

C1D2DEnableMntInfo::C1D2DEnableMntInfo() { m_header = MakeSwitch(); }

std::unique_ptr<CSwitchPanelInfo> C1D2DEnableMntInfo::MakeSwitch() const { return std::make_unique<C1D2DEnableInfo>(); }

bool C1D2DEnableMntInfo::HitTest(int x, int y) {
    if (ToggleHeaderAt(x, y)) return true;
    for (auto& item : m_items) {
        if (item->m_check != 0 && nav::Contains(item->m_switchRect, x, y)) {
            item->SetOn(item->m_onState != 1);
            m_selected = item.get();
            return true;
        }
        if (nav::Contains(item->m_rect, x, y)) {
            m_selected = item.get();
            return true;
        }
    }
    m_selected = nullptr;
    return false;
}

void C1D2DEnableMntInfo::DoubleClick(int x, int y) {
    m_selected = ItemAt(x, y);
    if (m_panelWindow) m_panelWindow->Repaint(false);
}
