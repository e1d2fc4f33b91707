#pragma once
// The window of one settings page: the rows of a page description group by
// group, with a common label column, a vertical scroll bar when the rows do not
// fit, a horizontal one when the page is narrower than its rows, and one tooltip
// control for the rows. The page neither reads nor writes
// settings; it makes its groups' rows, measures, places and scrolls them, and
// passes page entry and exit on to every row.
#include "description/ModelInterfaces.h"
#include "pages/ui/PageLayout.h"
#include "pages/ui/RowHost.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/gdicmn.h>

#include <map>
#include <memory>

class CGroupNameXmlInfo;
class CPageXmlInfo;
class CPrivateMessageEvent;

class CPageDlg : public CHalvorBasePage, public IRowHost {
public:
    // Window templates: 130 and 462 make a child window of the host, 528 a
    // top-level popup with a border over the host.
    enum : int { kTemplateChild = 130, kTemplateChildOther = 462, kTemplatePopup = 528 };
    static constexpr int kLineStep = 20;

    struct Setup {
        CPageXmlInfo* page = nullptr;
        wxRect initial;
        unsigned long background = 0xF0F0F0;  // COLORREF of RGB(240, 240, 240)
        bool showGroupCaptions = true;
        bool hideWhenDeactivated = false;
        bool autoLayout = true;
        int templateId = kTemplateChild;
    };

    // Makes the window and runs its initialisation: every row of the page is
    // made at once. For a popup the page fills a bordered top-level window.
    static CPageDlg* Create(wxWindow* host, const Setup& setup);
    ~CPageDlg() override;

    // ---- page operations
    void RecalcLayout() override;
    bool OnPageLeave() override;
    bool OnPageEnter() override;
    CRowToolTips* GetToolTipCtrl() override { return &m_toolTips; }
    void RefreshLayout();
    bool AllGroupsCollapsed() const;
    int GetLabelColumnWidth() const { return m_columns.labelColumnWidth; }
    int GetValueColumnWidth() const { return m_columns.valueColumnWidth; }
    int GetPreferredWidth();

    // The top-level window that shows the page (the popup, or the host's).
    wxWindow* GetFrame() const;
    // Moves the page (a popup: its window) into a rectangle of the host.
    void PlaceAt(const wxRect& rect);
    // A popup's page at a rectangle of the screen (its frame's client area).
    void PlaceOnScreen(const wxRect& rect);
    // Measures the columns again (a host that sized the page after it was made).
    void RecomputeColumns() { ComputeColumns(); }
    void ShowPage(bool show);
    // Destroys the page's window (a popup with its frame). The rows' objects
    // stay with their setting items.
    void DestroyPage();
    // A tab container that shows the page wants to hear of every new layout.
    void SetNotifyParentOnRelayout(bool on) { m_notifyParent = on; }

    // ---- state (tests read it)
    CPageXmlInfo* GetPageDescription() const { return m_pageDescription; }
    bool IsInitialised() const { return m_initialised; }
    int GetMinimumWidth() const { return m_columns.minimumWidth; }
    int GetLayoutWidth() const { return m_columns.layoutWidth; }
    int GetContentHeight() const { return m_columns.contentHeight; }
    int GetScrollPosition() const { return m_vpos; }
    const ScrollBarState& GetScrollBar() const { return m_bar; }
    bool IsScrollBarShown() const { return m_barShown; }
    int GetScrollPositionAcross() const { return m_hpos; }
    const ScrollBarState& GetScrollBarAcross() const { return m_hbar; }
    bool IsScrollBarAcrossShown() const { return m_hbarShown; }
    bool HidesWhenDeactivated() const { return m_hideWhenDeactivated; }
    bool ShowsGroupCaptions() const { return m_showCaptions; }
    int GetTemplateId() const { return m_templateId; }
    int GetFullLayoutCount() const { return m_fullLayouts; }
    // Rows whose windows are still to be made (they are far from the view).
    int CountRowsWaitingForWindows() const;

    // Input as the window receives it (the handlers and tests call these).
    void Scroll(ScrollRequest request, int trackPosition = 0);
    void ScrollAcross(ScrollRequest request, int trackPosition = 0);
    // Scrolls the least that brings a rectangle of the page's rows (page
    // coordinates) into the visible part; its top and left edges first when it
    // is larger than that part.
    void ScrollIntoView(const wxRect& rect);
    void Wheel(int rotation);
    // A tilted wheel: the rows move across while the page shows its bar across.
    void WheelAcross(int rotation);
    void Deactivated();

    // Measures texts in the rows' font on this window.
    TextMeasurer Measurer();

private:
    CPageDlg(wxWindow* parent, const Setup& setup);
    bool Initialise();
    void ComputeColumns();
    void UpdateScrollRange(int total);
    // The horizontal bar: range the layout width, page the client width, shown
    // while the rows are wider than the page.
    void UpdateScrollAcross();
    void SetScrollPosition(int position);
    void SetScrollPositionAcross(int position);
    void ScrollChildren(int dx, int dy);
    void OnPrivateMessage(CPrivateMessageEvent& e);
    // Lays a group out at x, y (page coordinates); returns its height.
    int PlaceGroup(CGroupNameXmlInfo* group, int x, int y, int width);
    // Makes the waiting windows of the rows in groups within a screen of the
    // visible part: a long page makes only the windows the user can reach soon.
    void MakeWindowsNearView();

    CPageXmlInfo* m_pageDescription;
    wxRect m_lastClient;
    int m_hpos = 0;
    int m_vpos = 0;
    CRowToolTips m_toolTips;
    wxRect m_initial;
    bool m_initialised = false;
    PageColumns m_columns;
    bool m_showCaptions;
    bool m_hideWhenDeactivated;
    int m_templateId;
    ScrollBarState m_bar;
    bool m_barShown = false;
    ScrollBarState m_hbar;
    bool m_hbarShown = false;
    bool m_notifyParent = false;
    int m_fullLayouts = 0;
    bool m_makingWindows = false;
    std::unique_ptr<class CPageWheelFilter> m_wheelFilter;
    // The windows of a plain group's rows live in a panel of their own: the
    // toolkit's cost of adding a window grows with its siblings, and a scroll
    // moves one panel per group instead of every row.
    std::map<CGroupNameXmlInfo*, wxWindow*> m_groupPanels;
};
