/*
 * Shows the tab pages of a group inside a settings page, either as a panel whose entries open
 * their page in a window of its own or as a strip with the chosen tab's page below it. The group
 * reaches both forms through a link object that outlives the window if the window goes first.
 * Clicks and layout changes arrive as private messages, and the strip form answers a new choice by
 * swapping its page and having the windows around it lay themselves out again. Creation runs in a
 * fixed order: construct the window, give its link to the group, then initialise, which loads the
 * entries.
 */
#include "pages/ui/PageTabDlg.h"

#include "description/GroupNameXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "description/TabNodeMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/ui/GroupWindows.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/PageLayout.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"
#include "pages/ui/TabPageNodeDlg.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr unsigned long kContainerBrush = 0xEFEFEF;  // RGB(239, 239, 239)
constexpr int kTabToolTipWidth = 200;

}  // namespace

// The container as its group keeps and lays it out. The group owns the link;
// the window may go first (with the page around it), the link then answers
// with nothing.
class CTabContainerLink : public IGroupTabContainer {
public:
    explicit CTabContainerLink(CPageTabContainer* window) : m_window(window) {}
    // Called from the window's destructor. From then on sizes answer 0, lookups answer null or
    // false, and page entry and exit answer true.
    void Detach() { m_window = nullptr; }

    // Ends the link as well as the window, so the group must not use its pointer afterwards. The
    // window's own pointer is cleared first; otherwise its destructor would call Detach on a link
    // that is already deleted. A window already being deleted is not destroyed a second time.
    void DestroyContainer() override {
        if (m_window) {
            m_window->m_link = nullptr;
            if (!m_window->IsBeingDeleted()) m_window->Destroy();
        }
        delete this;
    }
    void Place(int x, int y, int width, int height) override {
        if (!m_window) return;
        // Negative sizes are raised to 0 because the toolkit reads -1 as a request for a default
        // size. The layout is then run explicitly, so the contents follow even when the size has
        // not changed.
        m_window->SetSize(x, y, std::max(0, width), std::max(0, height));
        m_window->RecalcLayout();
        m_window->Refresh();
    }
    int GetPreferredHeight() override { return m_window ? m_window->GetContainerHeight() : 0; }
    int GetHeight() const override { return m_window ? m_window->GetContainerHeight() : 0; }
    int GetLabelWidth(const TextMeasurer&) override { return m_window ? m_window->GetLabelColumnWidth() : 0; }
    int GetInnerPageWidth() override { return m_window ? m_window->GetInnerPageWidth() : 0; }
    void Show(bool show) override {
        if (m_window) m_window->Show(show);
    }
    void Enable(bool enabled) override {
        if (m_window) m_window->Enable(enabled);
    }
    bool OnPageEnter() override { return m_window ? m_window->OnPageEnter() : true; }
    bool OnPageLeave() override { return m_window ? m_window->OnPageLeave() : true; }
    bool SelectTabByPageName(const wxString& name) override {
        return m_window && m_window->SelectTabByPageName(name);
    }
    CCmdNameXmlInfo* FindCommand(const wxString& name) override {
        return m_window ? m_window->FindCommand(name) : nullptr;
    }
    void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) override {
        if (m_window) m_window->CollectCommands(map);
    }
    void RestoreDefaults() override {
        if (m_window) m_window->RestoreDefaults();
    }

private:
    CPageTabContainer* m_window;
};

// ---------------------------------------------------------------- common part

CPageTabContainer::CPageTabContainer(wxWindow* parent, CGroupNameXmlInfo* group, const wxRect& initial)
    : CHalvorBasePage(parent, kTemplate, initial.GetPosition(), initial.GetSize(), wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_group(group),
      m_initial(initial),
      m_notify(this) {
    SetBackgroundColor(kContainerBrush);
    // With this style the system does not erase the background, so the paint handler below has to
    // fill the whole window.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPageTabContainer::OnPaintBackground, this);
}

CPageTabContainer::~CPageTabContainer() {
    m_toolTips.Destroy();
    // The window only detaches the link and does not delete it; the group still holds it and ends
    // it through DestroyContainer.
    if (m_link) m_link->Detach();
}

// Makes the link on first use and returns the same one afterwards, so a window never has two links
// that would each try to destroy it.
IGroupTabContainer* CPageTabContainer::Link() {
    if (!m_link) m_link = new CTabContainerLink(this);
    return m_link;
}

// The shared first step of both Initialise methods. They use m_group without a test of their own,
// so they must stop when this returns false.
bool CPageTabContainer::BeginInitialise() {
    if (!m_group) return false;
    m_toolTips.Create();
    m_toolTips.SetMaxTipWidth(kTabToolTipWidth);
    m_toolTips.Activate(true);
    return true;
}

void CPageTabContainer::OnPaintBackground(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
    dc.Clear();
}

// ---------------------------------------------------------------- on/off panel

CPageTabDlg::CPageTabDlg(wxWindow* parent, CGroupNameXmlInfo* group, const wxRect& initial)
    : CPageTabContainer(parent, group, initial) {
    m_panel = new CPanel1D2DStatic(this, kNavigationControl);
    Bind(wxEVT_PRIVATE_MESSAGE, &CPageTabDlg::OnPrivateMessage, this);
}

CPageTabDlg::~CPageTabDlg() = default;

bool CPageTabDlg::Initialise() {
    if (!BeginInitialise()) return false;
    CPanel1D2DMntInfo& list = m_panel->List();
    // The list gets its owner, notification target and window before Load, so that they are in
    // place while the entries are read.
    list.m_owner = m_group->m_cmdObject;
    list.m_notify = &m_notify;
    list.m_panelWindow = m_panel;
    m_panel->Load(nav::PlainName(m_group->m_name));
    m_initialised = true;
    RecalcLayout();
    return true;
}

void CPageTabDlg::RecalcLayout() {
    if (m_panel) m_panel->SetSize(GetClientSize());
}

int CPageTabDlg::GetContainerHeight() { return m_panel ? m_panel->List().GetPanelHeight() : 0; }

bool CPageTabDlg::SelectTabByPageName(const wxString& name) {
    return m_panel && m_panel->List().SelectByPageName(name);
}

CCmdNameXmlInfo* CPageTabDlg::FindCommand(const wxString& name) {
    return m_panel ? m_panel->List().FindCommand(name) : nullptr;
}

void CPageTabDlg::CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) {
    if (m_panel) m_panel->List().CollectCommands(map);
}

void CPageTabDlg::RestoreDefaults() {
    if (m_panel) m_panel->List().RestoreDefaults();
}

int CPageTabDlg::GetInnerPageWidth() {
    if (!m_panel) return 0;
    // The text is measured outside a paint event, which is why this takes a client device context
    // on the panel.
    wxClientDC dc(m_panel);
    CDcNavPainter painter(dc);
    return m_panel->List().LeastWidth(painter);
}

// Opens the page of a panel entry centred on the display that holds this container. Returns null
// when the entry has no page or the page could not be made.
CPageDlg* CPageTabDlg::OpenItemPage(CPanel1D2DInfo* item) {
    if (!item || !item->m_page) return nullptr;
    // Made hidden and shown once it stands where it belongs (no flash at the
    // container's place and size).
    CPageDlg* page = GetPageDlg(*item->m_page, this, 0, 1, false);
    if (!page) return nullptr;
    // Entry runs before the sizes are read, so whatever the rows change on entry is included in
    // the measurements.
    page->OnPageEnter();
    // As wide as the settings pane makes the same page (the columns with the rows'
    // indent and what a row puts beside its value: a spin, a switch), and never
    // narrower than the page lays its rows out.
    const int width = std::max({page->GetValueColumnWidth() + page->GetLabelColumnWidth() + 20, page->GetPreferredWidth(),
                                page->GetMinimumWidth()});
    const int height = page->GetContentHeight() + 4;
    wxBusyCursor wait;
    // The lookup finds nothing when the container lies outside every display; display 0 is used
    // then.
    int display = wxDisplay::GetFromWindow(this);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    const PopupPlacement at = PlacePopupPage(screen.width, screen.height, width, height);
    // The placement is relative to the display's corner, so its origin is added. On a second
    // display starting at x = 1920 and 1920 wide, a page 410 wide gets left 755 and stands at
    // 2675.
    page->PlaceOnScreen(wxRect(screen.x + at.left, screen.y + at.top, at.width, at.height));
    page->ShowPage(true);
    page->GetFrame()->Raise();
    return page;
}

void CPageTabDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case kMsgPanelItemHit:
        // The message carries the entry as a pointer in its first parameter and the part that was
        // hit in the second. Hits on other parts open nothing.
        if (e.GetLParam() == kHitFrame) OpenItemPage(reinterpret_cast<CPanel1D2DInfo*>(e.GetWParam()));
        break;
    case kMsgPageRelayout:
    case kMsgNavNodeChosen:
        break;  // answered, nothing to do
    default:
        e.Skip();
    }
}

// ---------------------------------------------------------------- tab strip

CPageTabExDlg::CPageTabExDlg(wxWindow* parent, CGroupNameXmlInfo* group, const wxRect& initial)
    : CPageTabContainer(parent, group, initial) {
    m_strip = new CTabNodeStatic(this, kNavigationControl);
    Bind(wxEVT_PRIVATE_MESSAGE, &CPageTabExDlg::OnPrivateMessage, this);
}

// Lets go of the current page before the base classes take the window and its children down.
CPageTabExDlg::~CPageTabExDlg() { m_currentPage = nullptr; }

CPageDlg* CPageTabExDlg::GetCurrentPage() const { return m_currentPage.get(); }

bool CPageTabExDlg::Initialise() {
    if (!BeginInitialise()) return false;
    CTabNodeMntInfo& list = m_strip->List();
    list.m_pageOwner = m_group->m_cmdObject;
    list.m_notify = &m_notify;
    list.m_stripWindow = m_strip;
    // The load announces the first tab: its page is shown during the load.
    list.Load(nav::PlainName(m_group->m_name));
    m_strip->MarkLayoutNeeded();
    // The first page was made while the list was loading, before the strip was complete, so its
    // columns are measured again. RecalcLayout returns at once until m_initialised is set, which
    // means that layouts requested during the load have no effect and the call below does the
    // first real one.
    if (CPageDlg* page = GetCurrentPage()) page->RecomputeColumns();
    m_initialised = true;
    RecalcLayout();
    return true;
}

// Changes to another tab, or puts everything back when that tab yields no page. A null tab or the
// current one is ignored, so choosing the same tab twice does not make its page leave and enter
// again.
void CPageTabExDlg::ShowTab(CTabNodeInfo* tab) {
    if (!tab || tab == m_currentTab) return;
    CTabNodeInfo* previous = m_currentTab;
    m_currentTab = tab;
    CPageDlg* previousPage = GetCurrentPage();
    // The old page is hidden and left before the new one is made. Its answer to leaving is not
    // consulted, so it cannot hold back the change.
    if (previousPage) {
        previousPage->ShowPage(false);
        previousPage->OnPageLeave();
    }
    CPageDlg* page = tab->m_page && tab->IsShown() ? GetPageDlg(*tab->m_page, this, 0, 2, true) : nullptr;
    if (!page) {
        // A tab whose page shows nothing: the previous tab and page stay.
        m_currentTab = previous;
        // The strip has already marked the new tab by now, so its selection is set back too;
        // otherwise it would highlight a tab whose page is not the one on view.
        m_strip->List().m_selected = previous;
        m_strip->Refresh(false);
        if (previousPage) {
            previousPage->ShowPage(true);
            previousPage->OnPageEnter();
        }
        return;
    }
    // Replaced only once the new page exists, so the failure path above still finds the old page
    // in place.
    m_currentPage = page;
    page->SetNotifyParentOnRelayout(true);
    page->OnPageEnter();
    SendPrivateMessage(page, kMsgPageRelayout, 0, 0);
    // The container's height follows the content of its current page, so a new tab can move
    // everything around it. The parent gets a message, and the two windows outside it are laid out
    // directly where they are of the base type. The page is asked once more afterwards because
    // these layouts may have changed its size.
    wxWindow* parent = GetParent();
    if (parent) {
        SendPrivateMessage(parent, kMsgPageRelayout, 0, 0);
        wxWindow* outer = parent->GetParent();
        if (auto* host = dynamic_cast<CHalvorBase*>(outer)) host->RecalcLayout();
        if (outer)
            if (auto* host = dynamic_cast<CHalvorBase*>(outer->GetParent())) host->RecalcLayout();
    }
    SendPrivateMessage(page, kMsgPageRelayout, 0, 0);
    RecalcLayout();
}

// Puts the strip at the top and gives the page the rest. With unscaled margins, a client of 600 x
// 400 leaves an area of 388 from y = 2; a strip 30 high leaves the page 358 from y = 32.
void CPageTabExDlg::RecalcLayout() {
    if (!m_initialised || !m_strip) return;
    const wxSize client = GetClientSize();
    wxRect area(0, ScaleToScreen(2), client.x, client.y - ScaleToScreen(2) - ScaleToScreen(10));
    const int stripHeight = m_strip->GetNeededHeight(area.width);
    m_strip->SetSize(area.x, area.y, area.width, stripHeight);
    m_strip->MarkLayoutNeeded();
    m_strip->Refresh(false);
    area.y += stripHeight;
    area.height -= stripHeight;
    CPageDlg* page = GetCurrentPage();
    if (!page) return;
    wxRect target = area;
    if (!m_currentTab || !m_currentTab->IsFullLayout()) {
        const int preferred = page->GetPreferredWidth();
        // A page narrower than the area is centred: a preferred width of 410 in 600 gives x = 95.
        // A tab with full layout, or a page that needs more than the area, takes the whole width.
        if (preferred < area.width) {
            target.x = area.x + (area.width - preferred) / 2;
            target.width = preferred;
        }
    }
    // Automatic layout is off while the size changes, so the page is laid out once by the explicit
    // call and not also by the resize.
    page->SetAutoRelayout(false);
    page->SetSize(target.x, target.y, target.width, std::max(0, target.height));
    page->SetAutoRelayout(true);
    page->RecalcLayout();
}

bool CPageTabExDlg::OnPageLeave() {
    if (CPageDlg* page = GetCurrentPage()) page->OnPageLeave();
    return true;
}

bool CPageTabExDlg::OnPageEnter() {
    if (CPageDlg* page = GetCurrentPage()) page->OnPageEnter();
    return true;
}

void CPageTabExDlg::RefreshLayout() {
    if (!m_group) return;
    if (CPageDlg* page = GetCurrentPage()) page->RefreshLayout();
}

// Without a current page there is no group left open, so the answer is true.
bool CPageTabExDlg::AllGroupsCollapsed() const {
    CPageDlg* page = GetCurrentPage();
    return page ? page->AllGroupsCollapsed() : true;
}

int CPageTabExDlg::GetContainerHeight() {
    CPageDlg* page = GetCurrentPage();
    // The strip's height is asked for at the present client width, so the result can change when
    // the container is resized.
    const int strip = m_strip ? m_strip->GetNeededHeight(GetClientSize().x) : 0;
    return TabStripContainerHeight(page != nullptr, strip, page ? page->GetContentHeight() : 0, ScaleToScreen(280));
}

int CPageTabExDlg::GetLabelColumnWidth() {
    // The first width other than 0 is kept and stays the same when another tab is chosen. A result
    // of 0 is not kept, so an early call before any page exists is repeated later.
    if (m_labelColumnWidth != 0) return m_labelColumnWidth;
    CPageDlg* page = GetCurrentPage();
    int width = page ? page->GetLabelColumnWidth() : 0;
    if (m_strip) width = std::max(width, m_strip->GetPreferredWidth());
    m_labelColumnWidth = width;
    return width;
}

int CPageTabExDlg::GetInnerPageWidth() {
    CPageDlg* page = GetCurrentPage();
    return page ? page->GetLabelColumnWidth() + page->GetValueColumnWidth() : 0;
}

bool CPageTabExDlg::SelectTabByPageName(const wxString& name) {
    return m_strip && m_strip->List().SelectByPageName(name);
}

void CPageTabExDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case kMsgNavNodeChosen:
        ShowTab(reinterpret_cast<CTabNodeInfo*>(e.GetWParam()));
        break;
    case kMsgPageRelayout:
        RefreshLayout();
        break;
    // The page has just laid itself out and reports it, so only the strip is redrawn. Calling
    // RecalcLayout here would lay the page out again and bring the same report back.
    case kMsgPageRelaidOut:
        m_strip->MarkLayoutNeeded();
        m_strip->Refresh(false);
        break;
    default:
        e.Skip();
    }
}

// ---------------------------------------------------------------- made by the group

bool CreateTabPageContainer(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position,
                            bool extended) {
    if (group.m_tabPages.empty()) return false;
    // A title window means the group has been built already; the call then succeeds without making
    // a second container.
    if (group.m_titleControl) return true;
    // Must come before CreateGroupTitle, which receives the group with this flag already set.
    if (extended) group.m_showTitle = false;
    if (!CreateGroupTitle(group, parent, position, firstGroup)) return false;
    const wxRect rect(position.left, position.top, std::max(0, position.Width()), std::max(0, position.Height()));
    CPageTabContainer* container = extended ? static_cast<CPageTabContainer*>(new CPageTabExDlg(parent, &group, rect))
                                            : new CPageTabDlg(parent, &group, rect);
    // The link is stored before Initialise because loading a strip shows its first tab, which
    // makes the surrounding windows lay out while the group may be asked for its container's
    // height.
    group.m_tabContainer = container->Link();
    if (extended) group.m_hasTabContainerEx = true;
    else group.m_hasTabContainer = true;
    container->Initialise();
    container->SetSize(rect);
    container->Refresh();
    container->Show();
    return true;
}
