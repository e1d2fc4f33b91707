#pragma once
// The tab strip of a navigation file: a flat row of tabs, each opening one page
// of the page description. The list reads the file, chooses a common tab width,
// lays the tabs out in rows, draws them and finds the tab under a point; the
// strip window (CTabNodeStatic) only paints the list and forwards clicks.
#include "description/NavigationModel.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class CTabPageNodeXmlInfo;
class wxXmlNode;

class CTabNodeInfo {
public:
    CTabNodeInfo();
    virtual ~CTabNodeInfo();
    CTabNodeInfo(const CTabNodeInfo&) = delete;
    CTabNodeInfo& operator=(const CTabNodeInfo&) = delete;

    // True when the element is a TabNode whose first Page child resolves.
    bool Read(const wxXmlNode* element);
    // The caption's width, blanks counted as "0", + ScaleToScreen(20).
    int MeasureWidth(const TextMeasurer& measure) const;
    // Draws the tab into its rectangle; returns its height.
    int Draw(INavPainter& painter, const CTabNodeInfo* selected) const;
    // The tab's page resolved and still shows something.
    bool IsShown() const;
    // "full", in any letter case: the page fills the container's width.
    bool IsFullLayout() const { return m_layout.CmpNoCase(wxT("full")) == 0; }

    wxString m_layout;
    wxString m_caption;
    wxString m_key;
    RowRect m_rect;
    int m_height;
    std::unique_ptr<CTabPageNodeXmlInfo> m_page;
    ICommandObject* m_pageOwner = nullptr;
    INavigationWindow* m_stripWindow = nullptr;
    std::uint32_t m_normalBackground = NavRgb(240, 240, 240);
    std::uint32_t m_selectedBackground = NavRgb(12, 52, 132);
    std::uint32_t m_normalText = NavRgb(12, 52, 132);
    std::uint32_t m_selectedText = NavRgb(255, 255, 255);
};

class CTabNodeMntInfo {
public:
    CTabNodeMntInfo();
    virtual ~CTabNodeMntInfo();
    CTabNodeMntInfo(const CTabNodeMntInfo&) = delete;
    CTabNodeMntInfo& operator=(const CTabNodeMntInfo&) = delete;

    // Reads Config/<fileName>; the host sets page owner, notify and strip window
    // first. False, with the tabs unchanged, when the file cannot be used.
    bool Load(const wxString& fileName);
    // Selects the shown tab under the point and announces it; a point between
    // tabs clears the selection without a message (false).
    bool HitTest(int x, int y);
    void Layout(int left, int top, int right, int bottom);
    void DrawAll(INavPainter& painter);
    // Selects and announces the first shown tab whose page has that name.
    bool SelectByPageName(const wxString& name);
    // The strip's height for a width: every tab counts, shown or not.
    int GetNeededHeight(int width) const;
    // 300, scaled on wide screens.
    static int PreferredWidth();

    std::vector<std::unique_ptr<CTabNodeInfo>> m_nodes;
    CTabNodeInfo* m_selected = nullptr;
    ICommandObject* m_pageOwner = nullptr;
    INavigationNotify* m_notify = nullptr;
    INavigationWindow* m_stripWindow = nullptr;
    // Measures captions on one line in the default font (the window's measurer).
    TextMeasurer m_measure;
    int m_tabWidth = 0;
    int m_rowGap;
    int m_sideGap;

private:
    void Announce();
};
