#pragma once
// The windows of a group and of its rows: a group makes its caption row, then
// each setting item binds its row, made by keyword through the registry.
#include "description/ModelInterfaces.h"

class CCmdNameXmlInfo;
class CGroupNameXmlInfo;
class wxWindow;

// What a group caption row (keyword "GROUPNAME") offers the group that makes
// it: its options before Create, and the width of its expand button after.
class IGroupCaption {
public:
    virtual ~IGroupCaption() = default;
    virtual void SetExpandButton(bool on) = 0;
    virtual void SetSeparatorLine(bool on) = 0;
    virtual bool ShowsExpandButton() const = 0;
    virtual int GetExpandButtonWidth() const = 0;
};

// The item's row: made by its keyword, bound in this order: page, item, group,
// row rectangle (position left and right, top 0, the row's own height), the
// position's top as vertical place, indent; then Create and the tooltip; the
// row may show only while events show the item, its label takes the item's
// colour, and a hidden item's row starts hidden. True when the item has a row.
// With `deferWindows` a row kind that allows it leaves its windows for later
// (CControlBase::MakeWindows).
bool BindControl(CCmdNameXmlInfo& item, CGroupNameXmlInfo* group, wxWindow* parent, const RowRect& position,
                 bool deferWindows = false);

// The caption and the rows of a group, made once (later calls answer true).
bool CreateGroupControls(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position,
                         bool deferWindows = false);
// The caption row; the position's top moves below it.
bool CreateGroupTitle(CGroupNameXmlInfo& group, wxWindow* parent, RowRect& position, bool firstGroup);
// Tab groups make their caption and tab container (the on/off panel of a
// TabGroupName group, the tab strip of a TabGroupNameEx group).
bool CreateGroupTabPages(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position);
bool CreateGroupTabPagesEx(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position);
