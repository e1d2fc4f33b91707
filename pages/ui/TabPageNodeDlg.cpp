#include "pages/ui/TabPageNodeDlg.h"

#include "description/PageMntXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/ui/PageDlg.h"

#include <wx/weakref.h>

namespace {

// The node's hold on its page window: destroyed with the node.
class CPageWindowHolder : public IOwnedWindow {
public:
    explicit CPageWindowHolder(CPageDlg* page) : m_page(page) {}
    ~CPageWindowHolder() override {
        if (m_page && !m_page->IsBeingDeleted()) m_page->DestroyPage();
    }
    CPageDlg* Page() const { return m_page.get(); }

private:
    wxWeakRef<CPageDlg> m_page;
};

constexpr unsigned long kPanelGrey = 0xEFEFEF;  // RGB(239, 239, 239)

}  // namespace

CPageDlg* GetPageDlg(CTabPageNodeXmlInfo& node, wxWindow* parent, int, int kind, bool placeNow) {
    if (auto* holder = dynamic_cast<CPageWindowHolder*>(node.m_pageWindow.get())) {
        if (CPageDlg* page = holder->Page()) {
            page->ShowPage(true);
            page->Update();
            return page;
        }
    }
    if (!node.m_cmdObject || !parent) return nullptr;
    CPageMntXmlInfo* description = node.m_cmdObject->GetPageDescription();
    CPageXmlInfo* pageInfo = description ? description->FindPage(node.m_name) : nullptr;
    if (!pageInfo) return nullptr;

    CPageDlg::Setup setup;
    setup.page = pageInfo;
    const wxRect rect(wxPoint(0, 0), parent->GetClientSize());
    setup.initial = rect;
    if (kind == 1) {
        setup.showGroupCaptions = false;
        setup.hideWhenDeactivated = true;
        setup.background = kPanelGrey;
        setup.templateId = CPageDlg::kTemplatePopup;
    } else if (kind == 2) {
        setup.hideWhenDeactivated = true;
        setup.background = kPanelGrey;
    }
    CPageDlg* page = CPageDlg::Create(parent, setup);
    node.m_pageWindow = std::make_unique<CPageWindowHolder>(page);
    if (placeNow) {
        page->PlaceAt(rect);
        page->ShowPage(true);
    } else {
        page->ShowPage(false);
    }
    page->Update();
    return page;
}
