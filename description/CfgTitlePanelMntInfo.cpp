/*
 * Builds a navigation tree from an XML file, draws it and turns clicks and page names into a
 * selected node. Load creates the top nodes and Read descends from there, dropping nodes that end
 * up with neither a page nor children. DrawAll works out the scroll bar and lets each Draw record
 * its row rectangles; HitTest relies on them, so clicks count against the last drawing. A chosen
 * node is reported through Announce. Nodes own their children and hold plain pointers to their
 * parents; top-level nodes marked quick are left out of drawing, measuring and clicking.
 */
#include "CfgTitlePanelMntInfo.h"

#include "DescriptionText.h"
#include "DeviceCmdNameMntXmlInfo.h"
#include "PageXmlInfo.h"
#include "TabPageNodeXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>

// A width that is not positive does not count as small; 800 does, 801 does not.
bool IsSmallScreen() { return g_screenWidth > 0 && g_screenWidth < 801; }

namespace {

// A missing owner counts as offline, so KnowsOcr can use the owner after this test without a null
// check of its own.
bool WorksWithoutDevice(const ICommandObject* owner) { return !owner || !owner->IsOnline(); }

bool KnowsOcr(ICommandObject* owner) {
    if (WorksWithoutDevice(owner)) return false;
    CDeviceCmdNameMntXmlInfo* records = owner->GetDeviceCommands();
    return records && records->Find(wxT("INCOCR"));
}

}  // namespace

// ---------------------------------------------------------------- one node

CCfgTitlePanelInfo::CCfgTitlePanelInfo() : m_rowHeight(ScaleToScreen(140)), m_indent(ScaleToScreen(20)) {}

CCfgTitlePanelInfo::~CCfgTitlePanelInfo() = default;

// The owner, panel window and row height must be set before the call: the owner decides the
// offline and OCR cases, and the children copy all three. False tells the caller to discard the
// node.
bool CCfgTitlePanelInfo::Read(const wxXmlNode* element) {
    if (!nav::IsElement(element, wxT("TabNode"))) return false;
    const wxString name = pages::NodeAttribute(element, wxT("name"));
    m_langId = pages::NodeAttribute(element, wxT("langID"));
    m_key = pages::NodeAttribute(element, wxT("key"));
    m_commandName = pages::NodeAttribute(element, wxT("CommandName"));
    if (pages::NodeAttribute(element, wxT("ImgShow"), wxT("show")).CmpNoCase(wxT("hide")) == 0) m_imageFlag = false;
    const wxString ocrLangId = pages::NodeAttribute(element, wxT("ocrlangID"));
    // The OCR text id has to replace the normal one before the caption is looked up below.
    if (!ocrLangId.empty() && KnowsOcr(m_owner)) m_langId = ocrLangId;
    const bool offline = WorksWithoutDevice(m_owner);
    // Offline, such a node is dropped together with everything under it.
    if (offline && pages::NodeAttribute(element, wxT("OffLine"), wxT("0")).CmpNoCase(wxT("1")) == 0) return false;
    m_caption = nav::Caption(m_langId, name);
    const wxString quick = pages::NodeAttribute(element, wxT("quick"), wxT("0"));
    // Offline, a quick node becomes an ordinary row; online, values other than 1 and 2 count as 0.
    m_quick = offline ? 0 : quick == wxT("1") ? 1 : quick == wxT("2") ? 2 : 0;
    m_icon0 = nav::PlainName(pages::NodeAttribute(element, wxT("icon0")));
    m_icon1 = nav::PlainName(pages::NodeAttribute(element, wxT("icon1")));

    for (const wxXmlNode* c = element->GetChildren(); c; c = c->GetNext()) {
        if (nav::IsElement(c, wxT("TabNode"))) {
            auto child = std::make_unique<CCfgTitlePanelInfo>();
            child->m_owner = m_owner;
            child->m_panelWindow = m_panelWindow;
            child->m_parent = this;
            child->m_rowHeight = m_rowHeight;
            child->m_indent = 0;
            // A child that returns false is destroyed here, so an empty branch disappears level by
            // level.
            if (child->Read(c)) m_children.push_back(std::move(child));
        } else if (nav::IsElement(c, wxT("Page"))) {
            // A node opens its page: what was read above it is no longer shown.
            auto page = std::make_unique<CTabPageNodeXmlInfo>(m_owner);
            // A later Page that cannot be read also takes away the one before it. TabNode elements
            // that follow a good page are still added beside it.
            if (page->Read(c)) {
                m_children.clear();
                m_page = std::move(page);
            } else {
                m_page.reset();
            }
        }
    }
    return m_page || !m_children.empty();
}

// Also sets the margins and icon gaps that Draw and MeasureWidth use. A small-screen row of 72
// keeps a band of 72 - 8 - 8 = 56 for its content.
void CCfgTitlePanelInfo::SetBackImages(const wxString& normal, const wxString& selected) {
    const bool small = IsSmallScreen();
    m_marginTop = small ? 8 : 20;
    m_marginBottom = small ? 8 : 10;
    m_marginLeft = m_marginRight = 20;
    m_iconGapBefore = m_iconGapAfter = 20;
    m_backImage = normal;
    m_selectedBackImage = selected;
    for (auto& child : m_children) child->SetBackImages(normal, selected);
}

void CCfgTitlePanelInfo::SetRowMetrics(int rowHeight) {
    m_rowHeight = rowHeight;
    m_indent = 0;
    for (auto& child : m_children) child->SetRowMetrics(rowHeight);
}

void CCfgTitlePanelInfo::SetBackColours(std::uint32_t normal, std::uint32_t selected) {
    m_background = normal;
    m_selectedBackground = selected;
    for (auto& child : m_children) child->SetBackColours(normal, selected);
}

void CCfgTitlePanelInfo::SetTextColours(std::uint32_t normal, std::uint32_t selected) {
    m_text = normal;
    m_selectedText = selected;
    for (auto& child : m_children) child->SetTextColours(normal, selected);
}

// Opens from the root down to this node. With false just this node collapses and its ancestors
// stay as they are.
void CCfgTitlePanelInfo::ExpandUp(bool expand) {
    if (m_parent && expand) m_parent->ExpandUp(expand);
    if (HasChildren()) m_expanded = expand;
}

// An open node with three closed children and rows of 82 gives 82 + 3 * 82 = 328; the children of
// a closed node add nothing.
int CCfgTitlePanelInfo::GetHeight() const {
    int height = m_rowHeight;
    if (m_expanded)
        for (const auto& child : m_children) height += child->GetHeight();
    return height;
}

// Children count even when collapsed, so opening a node does not change the width. With gaps and
// margins of 20 an icon adds its own width plus 80.
int CCfgTitlePanelInfo::MeasureWidth(INavPainter& painter) const {
    int width = painter.MeasureText(nav::MeasuredCaption(m_caption), 500, 0).width;
    int pw = 0, ph = 0;
    if (!m_icon0.empty() && painter.PictureSize(m_icon0, pw, ph))
        width += pw + m_iconGapBefore + m_iconGapAfter + m_marginLeft + m_marginRight;
    for (const auto& child : m_children) width = std::max(width, child->MeasureWidth(painter) + m_indent);
    return width;
}

void CCfgTitlePanelInfo::DrawBackImage(INavPainter& painter, const RowRect& row, bool selected) const {
    const wxString& picture = selected ? m_selectedBackImage : m_backImage;
    int pw = 0, ph = 0;
    if (picture.empty() || !painter.PictureSize(picture, pw, ph)) return;
    const int top = row.top + m_marginTop;
    const int bottom = top + (m_rowHeight - m_marginTop - m_marginBottom);
    const int left = row.left + m_marginLeft;
    const int right = row.right - m_marginRight;
    // The outer 16 pixels on each side keep their width and the middle takes up the rest, so the
    // ends do not distort in a wide panel.
    painter.StretchPicture(picture, {0, 0, 16, ph}, {left, top, left + 16, bottom});
    painter.StretchPicture(picture, {pw - 16, 0, pw, ph}, {right - 16, top, right, bottom});
    // Below 33 pixels nothing is left between the two 16-pixel ends, so there is no middle to
    // stretch.
    if (pw >= 33) painter.StretchPicture(picture, {16, 0, pw - 16, ph}, {left + 16, top, right - 16, bottom});
}

int CCfgTitlePanelInfo::Draw(INavPainter& painter, int x, int y, int right, const CCfgTitlePanelInfo* selected) {
    if (m_quick != 0) return 0;
    const bool isSelected = selected == this;
    const RowRect row{1, y, right, y + m_rowHeight};
    painter.FillRect(row, isSelected ? m_selectedBackground : m_background);
    DrawBackImage(painter, row, isSelected);

    m_rowRect = nav::Deflate({x, y, right, y + m_rowHeight}, 1);
    int at = m_rowRect.left + 4;
    int pw = 0, ph = 0;
    if (HasChildren()) {
        const wxString& expander = m_expanded ? m_expanderExpanded : m_expanderCollapsed;
        painter.PictureSize(expander, pw, ph);
        const int top = m_rowRect.top + (m_rowRect.Height() - ph) / 2;
        painter.DrawPicture(expander, at, top);
        m_expanderRect = {at, top, at + pw, top + ph};
        at += pw + 4;
    }
    const wxString& icon = isSelected ? m_icon1 : m_icon0;
    if (!icon.empty() && painter.PictureSize(icon, pw, ph)) {
        const int band = m_rowRect.Height() - m_marginTop - m_marginBottom;
        painter.DrawPicture(icon, at + m_iconGapBefore + m_marginLeft, m_rowRect.top + m_marginTop + (band - ph) / 2);
        at = 2 * at + m_iconGapBefore + m_marginLeft + m_iconGapAfter + pw;
    }
    RowRect caption{at - (m_iconGapBefore + m_iconGapAfter + m_marginLeft), m_rowRect.top, m_rowRect.right,
                    m_rowRect.bottom};
    // The wrapped text is measured first because its height decides where it starts: in a band of
    // 50, a text 30 high gets 10 above it.
    const TextExtent extent = painter.MeasureText(m_caption, caption.Width(), INavPainter::kWrap | INavPainter::kCentre);
    const int band = m_rowRect.Height() - m_marginTop - m_marginBottom;
    caption.top = m_rowRect.top + m_marginTop + (band - extent.height) / 2;
    caption.bottom = caption.top + extent.height;
    painter.DrawText(m_caption, caption, isSelected ? m_selectedText : m_text, INavPainter::kWrap | INavPainter::kCentre);

    // This is both the offset of the next child and the result, so it grows by what each child
    // returns.
    int height = m_rowHeight;
    if (m_expanded) {
        for (auto& child : m_children)
            height += child->Draw(painter, m_rowRect.left + m_indent, m_rowRect.top + height, m_rowRect.right + 2, selected);
    }
    return height;
}

CCfgTitlePanelInfo* CCfgTitlePanelInfo::HitTest(bool doubleClick, int x, int y) {
    RowRect row = m_rowRect;
    // Extending the row to x = 0 lets a click in the indent hit it.
    row.left = 0;
    // Tested before the row because the expander lies inside it. A double click passes over this
    // test and toggles from anywhere in the row.
    if (!doubleClick && HasChildren() && nav::Contains(m_expanderRect, x, y)) {
        m_expanded = !m_expanded;
        return this;
    }
    if (nav::Contains(row, x, y)) {
        if (doubleClick && HasChildren()) m_expanded = !m_expanded;
        return this;
    }
    if (!m_expanded) return nullptr;
    for (auto& child : m_children)
        if (CCfgTitlePanelInfo* hit = child->HitTest(doubleClick, x, y)) return hit;
    return nullptr;
}

// Searches depth first, a node's own page before its children. tabPage is written only for a match
// nested inside a page, so the caller sets it to null beforehand and can tell the two cases apart.
CCfgTitlePanelInfo* CCfgTitlePanelInfo::FindByPageName(const wxString& name, CPageXmlInfo** tabPage) {
    if (m_page) {
        if (m_page->m_name == name) return this;
        if (CPageXmlInfo* nested = m_page->FindTabPage(name)) {
            *tabPage = nested;
            return this;
        }
    }
    for (auto& child : m_children)
        if (CCfgTitlePanelInfo* found = child->FindByPageName(name, tabPage)) return found;
    return nullptr;
}

// ---------------------------------------------------------------- the list

CCfgTitlePanelMntInfo::CCfgTitlePanelMntInfo() : m_rowHeight(IsSmallScreen() ? 72 : ScaleToScreen(82)) {}

CCfgTitlePanelMntInfo::~CCfgTitlePanelMntInfo() = default;

// m_selected may be null here, after SelectNode with null or a Load that found no ordinary node,
// so the receiver has to expect that.
void CCfgTitlePanelMntInfo::Announce() {
    if (m_notify) m_notify->SendNavigationMessage(kMsgNavNodeChosen, m_selected, 0);
}

// Opens the ancestors and then the node itself, whereas SelectNode opens just the ancestors.
void CCfgTitlePanelMntInfo::Reveal(CCfgTitlePanelInfo* node) {
    if (node->m_parent) node->m_parent->ExpandUp(true);
    if (node->HasChildren()) node->m_expanded = true;
}

bool CCfgTitlePanelMntInfo::Load(const wxString& fileName) {
    auto doc = nav::LoadNavigationFile(fileName);
    // A file that cannot be loaded returns before anything is cleared, so the present tree stays.
    if (!doc) return false;
    // These pointers lead into m_nodes, so they are reset before the nodes are destroyed.
    m_selected = nullptr;
    m_quick1 = m_quick2 = nullptr;
    m_nodes.clear();
    m_scrollOffset = 0;
    for (const wxXmlNode* c = doc->GetRoot()->GetChildren(); c; c = c->GetNext()) {
        if (!nav::IsElement(c, wxT("TabNode"))) continue;
        auto node = std::make_unique<CCfgTitlePanelInfo>();
        node->m_owner = m_owner;
        node->m_panelWindow = m_panelWindow;
        node->m_background = m_background;
        node->m_selectedBackground = m_selectedBackground;
        node->m_text = m_text;
        node->m_selectedText = m_selectedText;
        node->SetBackImages(m_backImage, m_selectedBackImage);
        node->SetRowMetrics(m_rowHeight);
        // The colours and pictures reach the top-level node only: its children,
        // read below, keep the node defaults.
        if (!node->Read(c)) continue;
        if (node->m_quick == 1) m_quick1 = node.get();
        if (node->m_quick == 2) m_quick2 = node.get();
        // The unique_ptr is empty after the move, but the node itself stays where it is on the
        // heap, so this pointer and the quick ones remain valid.
        CCfgTitlePanelInfo* read = node.get();
        m_nodes.push_back(std::move(node));
        // The first ordinary node decides the selection: itself when it has a page, else its first
        // direct child with one, else itself again. Deeper levels are not searched; later nodes
        // are still read.
        if (m_selected || read->m_quick != 0) continue;
        if (read->HasPage()) {
            m_selected = read;
            continue;
        }
        Reveal(read);
        m_selected = read;
        for (auto& child : read->m_children) {
            if (child->HasPage()) {
                m_selected = child.get();
                break;
            }
        }
    }
    if (m_selected) Reveal(m_selected);
    Announce();
    return true;
}

void CCfgTitlePanelMntInfo::UseLightBackground() {
    // Both states get the same grey, so the row colour does not show the selection. The values are
    // stored for the nodes of a later Load as well.
    m_background = m_selectedBackground = NavRgb(240, 240, 240);
    for (auto& node : m_nodes) node->SetBackColours(m_background, m_selectedBackground);
}

void CCfgTitlePanelMntInfo::UseDarkText() {
    m_text = NavRgb(0, 0, 0);
    m_selectedText = NavRgb(255, 255, 255);
    for (auto& node : m_nodes) node->SetTextColours(m_text, m_selectedText);
}

void CCfgTitlePanelMntInfo::SetNodeImages(const wxString& normal, const wxString& selected) {
    m_backImage = normal;
    m_selectedBackImage = selected;
    for (auto& node : m_nodes) node->SetBackImages(normal, selected);
}

int CCfgTitlePanelMntInfo::GetTotalHeight() const {
    int total = 0;
    for (const auto& node : m_nodes)
        if (node->m_quick == 0) total += node->GetHeight();
    return total;
}

int CCfgTitlePanelMntInfo::GetContentWidth(INavPainter& painter) const {
    int width = ScaleToScreen(210);
    for (const auto& node : m_nodes)
        if (node->m_quick == 0) width = std::max(width, node->MeasureWidth(painter));
    return width;
}

void CCfgTitlePanelMntInfo::DrawAll(INavPainter& painter, const RowRect& area) {
    const int total = GetTotalHeight();
    const int view = area.Height();
    int right = area.right;
    int y = area.top;
    // Content exactly as high as the view already gets the bar. A view without height gets none,
    // which also keeps the divisions below from a zero divisor.
    m_scrollBarShown = total >= view && view > 0;
    if (!m_scrollBarShown) {
        m_track = m_thumb = RowRect();
        m_thumbLength = 0;
    } else {
        int pw = 0, ph = 0;
        painter.PictureSize(m_scrollPicture, pw, ph);
        // The thumb is to the view what the view is to the content: a view of 400 on 1000 gives
        // 400 * 400 / 1000 = 160. The wide type keeps the product from overflowing.
        m_thumbLength = static_cast<int>(static_cast<long long>(view) * view / total);
        m_scrollOffset = std::clamp(m_scrollOffset, 0, MaxScrollOffset());
        m_track = {area.right - pw, area.top, area.right, area.bottom};
        m_thumb = {area.right - pw + 1, area.top + m_scrollOffset, area.right - 1,
                   std::min(area.top + m_scrollOffset + m_thumbLength, area.bottom)};
        // m_scrollOffset counts pixels along the track, not of the content. In the example its
        // maximum of 400 - 160 = 240 moves the content up by 240 * 1000 / 400 = 600, which brings
        // the last 400 into view.
        y = area.top - static_cast<int>(static_cast<long long>(m_scrollOffset) * total / view);
        right = area.right - pw;
    }
    // Rows drawn this time record where they are; a row scrolled out of the area
    // (or below a collapsed node) keeps no rectangle a click could still hit.
    std::function<void(CCfgTitlePanelInfo&)> forget = [&](CCfgTitlePanelInfo& node) {
        node.m_rowRect = node.m_expanderRect = RowRect();
        for (auto& child : node.m_children) forget(*child);
    };
    for (auto& node : m_nodes) forget(*node);
    for (auto& node : m_nodes) {
        if (node->m_quick != 0) continue;
        y += node->Draw(painter, area.left, y, right, m_selected);
        if (y >= area.bottom) break;
    }
    DrawScrollBar(painter);
}

void CCfgTitlePanelMntInfo::DrawScrollBar(INavPainter& painter) {
    if (!m_scrollBarShown) return;
    int pw = 0, ph = 0;
    if (!painter.PictureSize(m_scrollPicture, pw, ph)) return;
    const int top = m_thumb.top + 1, bottom = m_thumb.bottom - 1;
    const int height = bottom - top;
    // The end pieces keep their height of 20, and picture rows 20 to 23 are stretched between
    // them. A thumb of 160 loses a pixel at each end, which leaves 158 and a middle of 118.
    if (height > 20) {
        painter.StretchPicture(m_scrollPicture, {0, 0, pw, 20}, {m_thumb.left, top, m_thumb.right, top + 20});
        painter.StretchPicture(m_scrollPicture, {0, 20, pw, 24}, {m_thumb.left, top + 20, m_thumb.right, bottom - 20});
        painter.StretchPicture(m_scrollPicture, {0, ph - 20, pw, ph}, {m_thumb.left, bottom - 20, m_thumb.right, bottom});
    } else if (height > 0) {
        painter.StretchPicture(m_scrollPicture, {0, 10, pw, 14}, {m_thumb.left, top, m_thumb.right, bottom});
    }
}

int CCfgTitlePanelMntInfo::MaxScrollOffset() const { return std::max(0, m_track.Height() - m_thumbLength); }

bool CCfgTitlePanelMntInfo::PointInThumb(int x, int y) const {
    return m_scrollBarShown && nav::Contains(m_thumb, x, y);
}

// The distance is in track pixels. Nothing is redrawn here; the new offset shows with the next
// DrawAll.
void CCfgTitlePanelMntInfo::DragThumb(int dy) {
    if (!m_scrollBarShown) return;
    m_scrollOffset = std::clamp(m_scrollOffset + dy, 0, MaxScrollOffset());
}

void CCfgTitlePanelMntInfo::Wheel(int rotation) {
    if (!m_scrollBarShown || rotation == 0) return;
    // Only the direction of the rotation counts. With a view of 400 on content of 1000, ten track
    // pixels move the content by 25.
    DragThumb(rotation < 0 ? 10 : -10);
}

// A hit is announced even when the node was already selected or just its expander was clicked; a
// miss clears the selection without an announcement.
bool CCfgTitlePanelMntInfo::HitTest(bool doubleClick, int x, int y) {
    for (auto& node : m_nodes) {
        if (node->m_quick != 0) continue;
        if (CCfgTitlePanelInfo* hit = node->HitTest(doubleClick, x, y)) {
            m_selected = hit;
            Announce();
            return true;
        }
    }
    m_selected = nullptr;
    return false;
}

// Null is allowed: it clears the selection, which is announced and repainted like any other
// choice.
void CCfgTitlePanelMntInfo::SelectNode(CCfgTitlePanelInfo* node) {
    if (node && node->m_parent) node->m_parent->ExpandUp(true);
    m_selected = node;
    Announce();
    if (m_panelWindow) m_panelWindow->Repaint(false);
}

CCfgTitlePanelInfo* CCfgTitlePanelMntInfo::SelectByPageName(const wxString& name) {
    for (auto& node : m_nodes) {
        CPageXmlInfo* tabPage = nullptr;
        CCfgTitlePanelInfo* found = node->FindByPageName(name, &tabPage);
        if (!found) continue;
        // A quick node is handed back with selection and expansion unchanged and nothing
        // announced; acting on it is left to the caller.
        if (found->m_quick != 0) return found;
        m_selected = found;
        Reveal(found);
        Announce();
        // A name that matched the node's page itself leaves tabPage null, and the tabs stay as
        // they are.
        if (tabPage && found->m_page && found->m_page->m_page) found->m_page->m_page->SelectTabPage(tabPage);
        return found;
    }
    return nullptr;
}
