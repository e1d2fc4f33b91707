/*
 * Works out widths, heights and scroll positions for settings pages, their popups and their tab
 * containers, as plain arithmetic that keeps no state of its own between calls. The column pass
 * starts from the widths its caller hands in and also writes its results into the rows and
 * captions. The other functions hand back numbers and leave the placing and scrolling to their
 * callers.
 */
#include "pages/ui/PageLayout.h"

#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageXmlInfo.h"

#include <algorithm>

namespace {
constexpr int kLabelGap = 10;
constexpr int kWidthMargin = 20;
constexpr int kPreferredMargin = 90;
constexpr int kLayoutCaptionGap = 6;
}  // namespace

// Without a page `current` comes back unchanged. The least width never shrinks from one pass to
// the next, since the tests below only raise the value handed in.
PageColumns ComputePageColumns(CPageXmlInfo* page, const TextMeasurer& measure, PageColumns current,
                               bool showCaptions) {
    if (!page) return current;
    int label = 0, value = 0, indent = 0;
    for (CGroupNameXmlInfo* group : page->m_groups) {
        label = std::max(label, group->GetLabelWidth(measure));
        value = std::max(value, group->GetValueWidth());
        if (group->m_titleControl) indent = std::max(indent, group->m_indent);
    }
    current.labelColumnWidth = label + kLabelGap;
    current.valueColumnWidth = value;
    // Labels of 120 and values of 200 need 330, more than the default 300, so both widths become
    // 350. An indent of 15 still fits into that (345), while an indent of 40 raises both to 370.
    if (current.minimumWidth < label + kLabelGap + value)
        current.minimumWidth = current.layoutWidth = label + kLabelGap + value + kWidthMargin;
    // A group's rows start at its indent: a page laid out at its least width (in a
    // pane narrower than its rows) holds them whole where the indent passes the margin.
    if (current.minimumWidth < indent + label + kLabelGap + value)
        current.minimumWidth = current.layoutWidth = indent + label + kLabelGap + value;
    // Starts from zero because `current` may carry the sum of an earlier pass. The captions get
    // their width only now, when the least width is final.
    current.contentHeight = 0;
    for (CGroupNameXmlInfo* group : page->m_groups) {
        if (group->m_titleControl) group->m_titleControl->SetRowWidth(current.minimumWidth);
        for (CCmdNameXmlInfo* item : group->m_items)
            if (item->m_control) item->m_control->SetLabelWidth(label);
        // A group that is not shown or has no title window adds no height, though its rows have
        // still received the label width.
        if (group->m_titleControl && group->m_shown) {
            if (showCaptions) current.contentHeight += group->m_titleControl->GetRowHeight() + kLayoutCaptionGap;
            current.contentHeight += group->GetRowsHeight();
        }
    }
    return current;
}

int PreferredPageWidth(CPageXmlInfo* page, const TextMeasurer& measure) {
    if (!page) return 400;
    int label = 0, value = 0;
    for (CGroupNameXmlInfo* group : page->m_groups) {
        label = std::max(label, group->GetLabelWidth(measure));
        value = std::max(value, group->GetValueWidth());
    }
    return label + value + kPreferredMargin;
}

int SumGroupHeights(CPageXmlInfo* page, bool* hasExtendedTabs) {
    int total = 0;
    bool extended = false;
    if (page) {
        for (CGroupNameXmlInfo* group : page->m_groups) {
            total += group->GetHeight();
            if (group->m_tabContainer && group->m_isTabGroupEx) extended = true;
        }
    }
    if (hasExtendedTabs) *hasExtendedTabs = extended;
    return total;
}

int ScrollPositionFor(ScrollRequest request, const ScrollBarState& bar, int trackPosition, int lineStep) {
    switch (request) {
        case ScrollRequest::LineUp: return std::max(bar.position - lineStep, bar.minimum);
        // With maximum 999 and page 300 the limit is 700, so a page down from 500 stops at 700 and
        // not at 800.
        case ScrollRequest::LineDown: return std::min(bar.position + lineStep, bar.Limit());
        case ScrollRequest::PageUp: return std::max(bar.position - bar.page, bar.minimum);
        case ScrollRequest::PageDown: return std::min(bar.position + bar.page, bar.Limit());
        case ScrollRequest::ThumbTrack: return trackPosition;
        case ScrollRequest::Top: return bar.minimum;
        case ScrollRequest::Bottom: return bar.Limit();
        default: return -1;
    }
}

PopupPlacement PlacePopupPage(int screenWidth, int screenHeight, int width, int height) {
    PopupPlacement p;
    // The size is cut before it is centred: a page 1200 wide on a screen of 1000 gets width 1000
    // and left 0.
    p.width = std::min(width, screenWidth);
    p.height = std::min(height, screenHeight);
    p.left = screenWidth / 2 - p.width / 2;
    p.top = screenHeight / 2 - p.height / 2;
    if (p.left + p.width > screenWidth) p.left = screenWidth - p.width - 20;
    if (p.top + p.height > screenHeight) p.top = screenHeight - p.height - 20;
    p.left = std::max(0, p.left);
    p.top = std::max(0, p.top);
    return p;
}

int TabStripContainerHeight(bool hasPage, int stripHeight, int pageContentHeight, int minimum) {
    if (!hasPage) return 0;
    // A strip of 30 and content of 400 give 470; content of 100 gives 170, which a minimum of 280
    // overrides.
    return std::max(minimum, stripHeight + pageContentHeight + 40);
}
