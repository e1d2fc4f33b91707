#pragma once
// Row operations that several kinds of rows share: rows whose value window is
// an embedded editor dialog, rows that show no value, and the scroll positions
// of scrolling editors.
#include "description/CmdNameXmlInfo.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageLayout.h"

class CHalvorBase;
class wxWindow;

#include <functional>

// The editor covers the row from the label indent to the rectangle's right
// edge, the row's height high. A given rectangle sets the row's left edge; an
// empty one stands for the page's client area.
void LayoutEmbeddedDialog(CControlBase& row, wxWindow* editor, const RowRect& rect);
// The same, doing nothing while the row has no page.
void LayoutEmbeddedDialogIfParent(CControlBase& row, wxWindow* editor, const RowRect& rect);
// The editor's page entry and page leave, when it exists; true.
bool RefreshEmbeddedEditor(CHalvorBase* editor);
bool StopEmbeddedEditor(CHalvorBase* editor);
// The item's range as the device sent it: reading the description turns a
// range with "|" into an expanded value list, which loses tagged parts.
wxString RawRangeText(const CCmdNameXmlInfo& item);
// The value-showing operation of rows that show no value: only the changed
// mark is cleared.
void ClearChangedMarkOnShow(CControlBase& row);
// The new position of a scrolling editor's bar: lines of 10 pixels, pages, the
// thumb, top and bottom, kept between the minimum and the maximum - page + 1;
// -1 for requests that move nothing.
int CalcScrollPos(const ScrollBarState& bar, ScrollRequest request, int trackPosition);
// The vertical bar's requests and the wheel (a line per message) of a scrolling
// editor into `request` (request, thumb position); `passWheelOn` lets the wheel
// message go on to the parent as well.
void BindVerticalScrolling(wxWindow* editor, std::function<void(ScrollRequest, int)> request, bool passWheelOn);

// Rows of one button per option (option groups, button groups) share these.
// Enables or disables every button that still exists.
template <class Buttons>
bool EnableButtons(const Buttons& buttons, bool enabled) {
    for (auto& b : buttons)
        if (b) b->Enable(enabled);
    return true;
}
// One tool tip per button with the item's command name; false without item,
// page or tool-tip window.
template <class Buttons>
bool AddButtonToolTips(CControlBase& row, const Buttons& buttons) {
    CCmdNameXmlInfo* item = row.GetItem();
    if (!item) return false;
    bool added = true;
    for (auto& b : buttons)
        if (b) added = row.AddToolTip(b.get(), item->m_commandName) && added;
    return added;
}
