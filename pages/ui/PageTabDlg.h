#pragma once
// The tab page containers a tab group makes in its place on a page: CPageTabDlg
// shows the on/off panel of a TabGroupName group and opens an item's page as a
// popup; CPageTabExDlg shows the tab strip of a TabGroupNameEx group with the
// chosen tab's page below it. Both are named by the group's Value (their
// navigation file) and answer the page operations, so the page around them
// measures, lays out, enters and leaves them like a group of rows.
#include "description/ModelInterfaces.h"
#include "pages/ui/NavWidget.h"
#include "pages/ui/RowHost.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CGroupNameXmlInfo;
class CPageDlg;
class CPanel1D2DInfo;
class CPanel1D2DStatic;
class CPrivateMessageEvent;
class CTabContainerLink;
class CTabNodeInfo;
class CTabNodeStatic;

// What both containers share: the group, the rows' tooltips, the link through
// which the group lays the container out.
class CPageTabContainer : public CHalvorBasePage, public IRowHost {
public:
    enum : int { kTemplate = 461, kNavigationControl = 1008 };

    ~CPageTabContainer() override;
    // The dialog initialisation; false (and never laid out) without a group.
    virtual bool Initialise() = 0;
    CRowToolTips* GetToolTipCtrl() override { return &m_toolTips; }
    bool IsInitialised() const { return m_initialised; }
    CGroupNameXmlInfo* GetGroup() const { return m_group; }
    // The container as its group keeps it (the group destroys it through it).
    IGroupTabContainer* Link();

    // What the group asks.
    virtual int GetContainerHeight() = 0;
    virtual int GetLabelColumnWidth() = 0;
    virtual int GetInnerPageWidth() { return 0; }
    virtual bool SelectTabByPageName(const wxString& /*name*/) { return false; }
    virtual CCmdNameXmlInfo* FindCommand(const wxString& /*name*/) { return nullptr; }
    virtual void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& /*map*/) {}
    virtual void RestoreDefaults() {}
    virtual void RefreshLayout() {}
    virtual bool AllGroupsCollapsed() const = 0;

protected:
    CPageTabContainer(wxWindow* parent, CGroupNameXmlInfo* group, const wxRect& initial);
    // Steps 1 and 2 of the initialisation: a group, and the tooltip control.
    bool BeginInitialise();
    void OnPaintBackground(wxPaintEvent&);

    CGroupNameXmlInfo* m_group;
    CRowToolTips m_toolTips;
    wxRect m_initial;
    bool m_initialised = false;
    CWindowNavigationNotify m_notify;

private:
    friend class CTabContainerLink;
    CTabContainerLink* m_link = nullptr;
};

class CPageTabDlg : public CPageTabContainer {
public:
    CPageTabDlg(wxWindow* parent, CGroupNameXmlInfo* group, const wxRect& initial);
    ~CPageTabDlg() override;

    bool Initialise() override;
    void RecalcLayout() override;
    int GetContainerHeight() override;
    int GetLabelColumnWidth() override { return 160; }
    // The least width at which the panel shows every caption whole.
    int GetInnerPageWidth() override;
    bool AllGroupsCollapsed() const override { return false; }
    bool SelectTabByPageName(const wxString& name) override;
    CCmdNameXmlInfo* FindCommand(const wxString& name) override;
    void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) override;
    void RestoreDefaults() override;

    CPanel1D2DStatic* GetPanel() const { return m_panel; }
    // Opens the item's page as a popup centred on the screen; null without one.
    CPageDlg* OpenItemPage(CPanel1D2DInfo* item);

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    CPanel1D2DStatic* m_panel = nullptr;
};

class CPageTabExDlg : public CPageTabContainer {
public:
    CPageTabExDlg(wxWindow* parent, CGroupNameXmlInfo* group, const wxRect& initial);
    ~CPageTabExDlg() override;

    bool Initialise() override;
    void RecalcLayout() override;
    bool OnPageLeave() override;
    bool OnPageEnter() override;
    void RefreshLayout() override;
    bool AllGroupsCollapsed() const override;
    int GetContainerHeight() override;
    int GetLabelColumnWidth() override;
    int GetInnerPageWidth() override;
    bool SelectTabByPageName(const wxString& name) override;

    CTabNodeStatic* GetStrip() const { return m_strip; }
    CPageDlg* GetCurrentPage() const;
    CTabNodeInfo* GetCurrentTab() const { return m_currentTab; }
    // Message 1183: shows the tab's page (a tab whose page shows nothing keeps
    // the previous tab and page).
    void ShowTab(CTabNodeInfo* tab);

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    CTabNodeStatic* m_strip = nullptr;
    wxWeakRef<CPageDlg> m_currentPage;
    CTabNodeInfo* m_currentTab = nullptr;
    int m_labelColumnWidth = 0;
};

// The group's caption and container (TabGroupName: the on/off panel, its
// caption shown; TabGroupNameEx: the tab strip, its caption hidden).
bool CreateTabPageContainer(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position, bool extended);
