#include "pages/ui/TabPageNodeDlg.h"

#include "description/PageMntXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/ui/PageDlg.h"

#include <wx/weakref.h>

#include <map>
#include <utility>

namespace {

// The node's hold on its page window: destroyed with the node that made it.
class CPageWindowHolder : public IOwnedWindow {
public:
    CPageWindowHolder(CPageDlg* page, bool owned) : m_page(page), m_owned(owned) {}
    ~CPageWindowHolder() override {
        if (m_owned && m_page && !m_page->IsBeingDeleted()) m_page->DestroyPage();
    }
    CPageDlg* Page() const { return m_page.get(); }

private:
    wxWeakRef<CPageDlg> m_page;
    bool m_owned;
};

constexpr unsigned long kPanelGrey = 0xEFEFEF;  // RGB(239, 239, 239)

// A page's rows are made once, by the first window that shows the page: two nodes
// that name the same page (a title-column node and a quick entry, which without a
// device are both in the column) show one window, or the second would show none
// of the rows. The window goes with the node that made it.
std::map<std::pair<const CPageXmlInfo*, int>, wxWeakRef<CPageDlg>>& PageWindows() {
    static std::map<std::pair<const CPageXmlInfo*, int>, wxWeakRef<CPageDlg>> windows;
    return windows;
}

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
    // Entries of page windows gone with their nodes go first: a page description
    // made later may take the same address.
    std::erase_if(PageWindows(), [](const auto& entry) { return !entry.second; });
    const auto key = std::make_pair(static_cast<const CPageXmlInfo*>(pageInfo), kind);
    const auto found = PageWindows().find(key);
    if (CPageDlg* page = found != PageWindows().end() ? found->second.get() : nullptr;
        page && !page->IsBeingDeleted() && page->GetPageDescription() == pageInfo) {
        node.m_pageWindow = std::make_unique<CPageWindowHolder>(page, false);
        page->ShowPage(true);
        page->Update();
        return page;
    }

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
    node.m_pageWindow = std::make_unique<CPageWindowHolder>(page, true);
    // Looked up again: making the page's rows made the pages of its tabs, whose
    // calls drop the entries of windows gone, and no entry is held across that.
    PageWindows()[key] = page;
    if (placeNow) {
        page->PlaceAt(rect);
        page->ShowPage(true);
    } else {
        page->ShowPage(false);
    }
    page->Update();
    return page;
}
