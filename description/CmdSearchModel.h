#pragma once
// The command search of a device's settings: the page captions of the
// navigation files, the tree of pages, groups and settings, and the matching of
// a search text against mnemonics and captions. The dialog (CCmdSearchDlg) is
// reached through ICmdSearchView, so the search runs without a display.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <map>
#include <vector>

class CCmdNameXmlInfo;
class CGroupNameXmlInfo;
class wxXmlNode;

// A node of the settings tree: a page or group node (no item) or a setting.
struct SearchTreeNode {
    wxString text;
    bool bold = true;
    CCmdNameXmlInfo* item = nullptr;
    std::vector<SearchTreeNode> children;
};

// A row of the result list.
struct SearchResult {
    wxString text;
    CCmdNameXmlInfo* item = nullptr;
};

// The search dialog as the search drives it.
class ICmdSearchView {
public:
    virtual ~ICmdSearchView() = default;
    virtual wxString GetSearchText() = 0;
    virtual void SetSearchText(const wxString& text) = 0;
    virtual void DeleteAllResults() = 0;
    // The new row becomes the list's first.
    virtual void InsertFirstResult(const SearchResult& result) = 0;
    virtual void SetResultsRedraw(bool on) = 0;
    virtual void ShowTree(const std::vector<SearchTreeNode>& roots) = 0;
    // Selects the tree's first root node (the tree scrolls back to its top).
    virtual void SelectFirstRoot() = 0;
    virtual void HideSearch() = 0;
    // Message 1980 to the window that shows the settings; nothing without one.
    virtual void ShowSetting(const wxString& pageName, CCmdNameXmlInfo* item) = 0;
};

class CCmdSearchModel {
public:
    // The navigation files whose captions the search reads, in order.
    static std::vector<wxString> NavigationFiles(bool rfidReader);
    // Action rows the tree leaves out: they hold no setting to find.
    static bool IsLeftOutOfTree(const wxString& controlType);

    // Reads every navigation file's captions and builds the tree.
    void Initialise(ICmdSearchView& view);
    bool LoadNavigationTexts(const wxString& fileName);
    // The caption stored for the page name, else the name itself.
    wxString PageCaption(const wxString& pageName) const;
    std::vector<SearchTreeNode> BuildTree();
    // Every setting whose command name holds the upper-cased text, or whose caption
    // holds it in any letter case, in the order the list shows them (the reverse
    // of the walk).
    std::vector<SearchResult> FindMatches(const wxString& text);

    // The dialog's handlers.
    void Search(ICmdSearchView& view);
    void OnTreeSelect(ICmdSearchView& view, CCmdNameXmlInfo* item);
    void OpenResult(ICmdSearchView& view, CCmdNameXmlInfo* item);
    void OnDeactivate(ICmdSearchView& view);

    ICommandObject* m_commandObject = nullptr;
    std::map<wxString, wxString> m_pageCaptions;

private:
    void AddCaption(const wxString& key, const wxString& langId);
    void ReadNodeTexts(const wxXmlNode* first);
    static wxString ItemCaption(const CCmdNameXmlInfo& item);
    static wxString GroupCaption(const CGroupNameXmlInfo& group);
};
