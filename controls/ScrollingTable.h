#pragma once
// A table editor that scrolls its rows vertically: bar requests, the wheel
// (one line per message) and resizing move the rows; after a change of the
// rows the table shows its end.
#include "pages/ui/PageLayout.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CScrollingTable : public CHalvorBasePage {
public:
    CScrollingTable(wxWindow* parent, int id);

    // A request on the vertical bar (bar, wheel and tests end here).
    void ScrollRequestVertical(ScrollRequest request, int trackPosition = 0);
    int GetScrollPosition() const { return m_bar.position; }
    const ScrollBarState& Bar() const { return m_bar; }

protected:
    // The height of everything the table holds; the bar's range follows it.
    virtual int ContentHeight() const = 0;
    // The rows placed again for the current position.
    virtual void PlaceRows() = 0;
    // The range updated from the content and the end shown.
    void ShowEnd();

private:
    void ScrollTo(int position);
    ScrollBarState m_bar;
};
