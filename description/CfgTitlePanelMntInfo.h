#pragma once
// The title column of a device's settings: the top-level nodes of the main
// navigation file, each with a picture and a caption, children shown below an
// expanded node, a picture scroll bar when the nodes are taller than the
// column. The list reads the tree, chooses the default node, draws, records
// where each row went and answers clicks; CCfgTitlePanelStatic paints it.
#include "description/NavigationModel.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class CTabPageNodeXmlInfo;
class wxXmlNode;

class CCfgTitlePanelInfo {
public:
    CCfgTitlePanelInfo();
    virtual ~CCfgTitlePanelInfo();
    CCfgTitlePanelInfo(const CCfgTitlePanelInfo&) = delete;
    CCfgTitlePanelInfo& operator=(const CCfgTitlePanelInfo&) = delete;

    // Reads the node and its subtree; true when it has a page or a child.
    bool Read(const wxXmlNode* element);
    void SetBackImages(const wxString& normal, const wxString& selected);
    void SetRowMetrics(int rowHeight);
    void SetBackColours(std::uint32_t normal, std::uint32_t selected);
    void SetTextColours(std::uint32_t normal, std::uint32_t selected);
    // Expands the parent chain (when `expand`) and this node when it has children.
    void ExpandUp(bool expand);
    int GetHeight() const;
    int MeasureWidth(INavPainter& painter) const;
    // Draws the row (and the expanded children) from (x, y) to `right`; returns the height drawn.
    int Draw(INavPainter& painter, int x, int y, int right, const CCfgTitlePanelInfo* selected);
    void DrawBackImage(INavPainter& painter, const RowRect& row, bool selected) const;
    // The node (or expanded child) a click hits, or null.
    CCfgTitlePanelInfo* HitTest(bool doubleClick, int x, int y);
    // This node or one below it whose page has the name, or whose page holds a
    // tab page of that name (then `tabPage` is set).
    CCfgTitlePanelInfo* FindByPageName(const wxString& name, class CPageXmlInfo** tabPage);
    bool HasChildren() const { return !m_children.empty(); }
    bool HasPage() const { return m_page != nullptr; }

    CCfgTitlePanelInfo* m_parent = nullptr;
    INavigationWindow* m_panelWindow = nullptr;
    wxString m_langId, m_caption, m_key, m_commandName;
    wxString m_icon0, m_icon1;  // plain picture names of the Images folder, else empty
    bool m_imageFlag = true;
    int m_quick = 0;
    int m_rowHeight;
    std::vector<std::unique_ptr<CCfgTitlePanelInfo>> m_children;
    std::unique_ptr<CTabPageNodeXmlInfo> m_page;
    ICommandObject* m_owner = nullptr;
    bool m_expanded = false;
    RowRect m_rowRect;
    RowRect m_expanderRect;
    wxString m_expanderCollapsed = wxT("right.png");
    wxString m_expanderExpanded = wxT("down.png");
    int m_indent;
    std::uint32_t m_background = NavRgb(43, 64, 89), m_selectedBackground = NavRgb(30, 43, 57);
    std::uint32_t m_text = NavRgb(255, 255, 255), m_selectedText = NavRgb(131, 199, 243);
    wxString m_backImage, m_selectedBackImage;
    int m_marginTop = 0, m_marginBottom = 0, m_marginLeft = 0, m_marginRight = 0;
    int m_iconGapBefore = 0, m_iconGapAfter = 0;
};

class CCfgTitlePanelMntInfo {
public:
    CCfgTitlePanelMntInfo();
    virtual ~CCfgTitlePanelMntInfo();
    CCfgTitlePanelMntInfo(const CCfgTitlePanelMntInfo&) = delete;
    CCfgTitlePanelMntInfo& operator=(const CCfgTitlePanelMntInfo&) = delete;

    // Reads Config/<fileName>; the host configures and sets owner, notify and
    // panel window first. False, with the nodes unchanged, for an unusable file.
    bool Load(const wxString& fileName);
    void UseLightBackground();
    void UseDarkText();
    void SetNodeImages(const wxString& normal, const wxString& selected);
    int GetTotalHeight() const;
    int GetContentWidth(INavPainter& painter) const;
    // Draws the normal nodes and the scroll bar into the area, recording rows,
    // track and thumb.
    void DrawAll(INavPainter& painter, const RowRect& area);
    void DrawScrollBar(INavPainter& painter);
    bool HitTest(bool doubleClick, int x, int y);
    // Message 1180: select the node, expanding what is above it.
    void SelectNode(CCfgTitlePanelInfo* node);
    CCfgTitlePanelInfo* SelectByPageName(const wxString& name);

    // The scroll thumb: a point on it, a drag by dy, a wheel turn (negative
    // towards the user), each clamped to the track.
    bool PointInThumb(int x, int y) const;
    void DragThumb(int dy);
    void Wheel(int rotation);
    int MaxScrollOffset() const;

    CCfgTitlePanelInfo* m_quick1 = nullptr;
    CCfgTitlePanelInfo* m_quick2 = nullptr;
    std::vector<std::unique_ptr<CCfgTitlePanelInfo>> m_nodes;
    int m_rowHeight;
    CCfgTitlePanelInfo* m_selected = nullptr;
    ICommandObject* m_owner = nullptr;
    INavigationNotify* m_notify = nullptr;
    INavigationWindow* m_panelWindow = nullptr;
    bool m_scrollBarShown = false;
    wxString m_scrollPicture = wxT("tabScorll.png");
    RowRect m_track, m_thumb;
    int m_thumbLength = 0;
    int m_scrollOffset = 0;
    std::uint32_t m_background = NavRgb(43, 64, 89), m_selectedBackground = NavRgb(30, 43, 57);
    std::uint32_t m_text = NavRgb(255, 255, 255), m_selectedText = NavRgb(131, 199, 243);
    wxString m_backImage, m_selectedBackImage;

private:
    void Announce();
    // Expands the chain above the node and the node itself when it has children.
    static void Reveal(CCfgTitlePanelInfo* node);
};

// Screens below 801 pixels are small: shorter rows and margins.
bool IsSmallScreen();
