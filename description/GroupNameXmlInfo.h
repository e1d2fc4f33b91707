#pragma once
// A group of setting rows on a page, or a tab group whose pages show as tabs.
// The windows of a group (caption, rows, tab containers) belong to the window
// layer; the model keeps the items, the flags and the ASSEMBLY value rules.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CCmdNameXmlInfo;
class CNumberNameXmlInfo;
class CPageXmlInfo;
class wxXmlNode;

class CGroupNameXmlInfo {
public:
    CGroupNameXmlInfo();
    virtual ~CGroupNameXmlInfo();
    CGroupNameXmlInfo(const CGroupNameXmlInfo&) = delete;
    CGroupNameXmlInfo& operator=(const CGroupNameXmlInfo&) = delete;

    // Read from the element's children; true when the group has an item
    // (respectively a tab page).
    bool Read(wxXmlNode* firstChild, int tag);
    bool ReadTabGroup(wxXmlNode* firstChild, int tag);
    bool ReadTabGroupEx(wxXmlNode* firstChild, int tag);

    // Case-insensitive, tab pages first.
    CCmdNameXmlInfo* FindCommand(const wxString& name) const;
    CPageXmlInfo* FindTabPage(const wxString& name) const;
    void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) const;

    // Layout of the group's windows: the caption row, then its rows one below
    // the other (rows 6 pixels apart), or its tab container.
    virtual void Layout(int top, int left, int width, const RowRect& area);
    int GetHeight() const;
    int GetRowsHeight() const;
    // The widest label of the rows (measured once, then cached) and the widest
    // value window (40 for a row without control).
    int GetLabelWidth(const TextMeasurer& measure);
    int GetValueWidth() const;
    // Expands or collapses the rows; rows hidden by events stay hidden.
    bool Show(bool expand);
    bool Enable(bool enabled);

    bool HasShownRow(const CCmdNameXmlInfo* trigger, int flag) const;
    void RestoreDefaults();
    void ComposeAssemblyValue();
    bool ApplyAssemblyRange(const wxString& range);
    // The parts take their values from the ASSEMBLY item's values (the inverse
    // of ComposeAssemblyValue), so that editing one part keeps the others.
    void LoadAssemblyParts();
    // Shows or hides the caption row after events (the group's "shown" flag).
    void ShowCaption(bool show);
    bool IsEmptyGroup() const;

    void Clear();

    wxString m_name;
    wxString m_captionKey;
    int m_itemsPerRepetition = 0;
    std::vector<CCmdNameXmlInfo*> m_items;            // owned
    ISettingControl* m_titleControl = nullptr;        // owned; set by the window layer
    // The tab containers exist only as windows; the window layer gives the
    // group its container and sets the flag of its kind.
    IGroupTabContainer* m_tabContainer = nullptr;     // owned (DestroyContainer)
    bool m_hasTabContainer = false;
    bool m_hasTabContainerEx = false;
    bool m_expanded = true;
    bool m_shown = true;
    CPageXmlInfo* m_page = nullptr;
    ICommandObject* m_cmdObject = nullptr;
    int m_labelWidth = 0;
    std::vector<CPageXmlInfo*> m_tabPages;            // owned
    bool m_isTabGroup = false;
    bool m_isTabGroupEx = false;
    bool m_showTitle = true;
    std::uint32_t m_colour = 0xF0F0F0;
    int m_indent = 8;
    bool m_nested = false;
    CCmdNameXmlInfo* m_ownerItem = nullptr;
    CNumberNameXmlInfo* m_number = nullptr;           // owned
    class CPageMntXmlInfo* m_description = nullptr;    // set while reading

private:
    // Value (the name) and langID (the caption key), shared by every kind of group.
    bool ReadHeading(const wxXmlNode* element);
    bool ReadTabPages(wxXmlNode* firstChild, int tag, bool withAttributes);
};
