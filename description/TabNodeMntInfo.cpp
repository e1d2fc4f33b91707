/*
 * Runs a strip of tabs, each of which opens a settings page. Load reads the nodes, sizes all tabs
 * to the widest caption and announces the first one; Layout then wraps them into rows. Layout,
 * drawing, clicks and selection by name each ask IsShown afresh, so a tab comes and goes with its
 * page's rows. Choosing a tab sets m_selected and then tells the host through Announce.
 */
#include "TabNodeMntInfo.h"

#include "DescriptionText.h"
#include "PageXmlInfo.h"
#include "TabPageNodeXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <wx/xml/xml.h>

#include <algorithm>

CTabNodeInfo::CTabNodeInfo() : m_height(ScaleToScreen(20) + g_controlHeight) {}

CTabNodeInfo::~CTabNodeInfo() = default;

bool CTabNodeInfo::Read(const wxXmlNode* element) {
    if (!nav::IsElement(element, wxT("TabNode"))) return false;
    const wxString name = pages::NodeAttribute(element, wxT("name"));
    const wxString langId = pages::NodeAttribute(element, wxT("langID"));
    m_key = pages::NodeAttribute(element, wxT("key"));
    m_layout = pages::NodeAttribute(element, wxT("layout"));
    m_caption = nav::Caption(langId, name);
    // Only the first Page child counts, even when a later one would resolve.
    if (const wxXmlNode* pageElement = nav::FirstElement(element, wxT("Page"))) {
        auto page = std::make_unique<CTabPageNodeXmlInfo>(m_pageOwner);
        // Handed over only after a successful read, so a non-null m_page means a page that was
        // read.
        if (page->Read(pageElement)) m_page = std::move(page);
    }
    return m_page != nullptr;
}

int CTabNodeInfo::MeasureWidth(const TextMeasurer& measure) const {
    // Without a measurer the text counts as 0 wide and only the padding remains; Load's minimum
    // tab width then decides.
    const int text = measure ? measure(nav::MeasuredCaption(m_caption)).width : 0;
    return text + ScaleToScreen(20);
}

bool CTabNodeInfo::IsShown() const { return m_page && m_page->m_page && m_page->m_page->HasShownRows(); }

int CTabNodeInfo::Draw(INavPainter& painter, const CTabNodeInfo* selected) const {
    const bool isSelected = selected == this;
    const std::uint32_t background = isSelected ? m_selectedBackground : m_normalBackground;
    const std::uint32_t text = isSelected ? m_selectedText : m_normalText;
    RowRect frame{m_rect.left + ScaleToScreen(4), m_rect.top, m_rect.right, m_rect.bottom};
    painter.RoundRect(frame, 10, background, NavRgb(217, 217, 217));
    const TextExtent extent = painter.MeasureText(m_caption, frame.Width(), INavPainter::kWrap | INavPainter::kCentre);
    RowRect caption = frame;
    // Both edges move by the same amount, so the caption keeps its height and only shifts down.
    const int down = (m_height - extent.height) / 2;
    caption.top += down;
    caption.bottom += down;
    // Wrapped text centres only across: the move above centres it down the tab.
    painter.DrawText(m_caption, caption, text, INavPainter::kWrap | INavPainter::kCentre);
    return m_height;
}

CTabNodeMntInfo::CTabNodeMntInfo() : m_rowGap(ScaleToScreen(8)), m_sideGap(ScaleToScreen(10)) {}

CTabNodeMntInfo::~CTabNodeMntInfo() = default;

int CTabNodeMntInfo::PreferredWidth() { return ScaleToScreen(300); }

void CTabNodeMntInfo::Announce() {
    if (m_notify) m_notify->SendNavigationMessage(kMsgNavNodeChosen, m_selected, 0);
}

bool CTabNodeMntInfo::Load(const wxString& fileName) {
    auto doc = nav::LoadNavigationFile(fileName);
    if (!doc) return false;
    // Cleared before the nodes it may point to are destroyed.
    m_selected = nullptr;
    m_nodes.clear();
    m_tabWidth = ScaleToScreen(100);
    for (const wxXmlNode* c = doc->GetRoot()->GetChildren(); c; c = c->GetNext()) {
        if (!nav::IsElement(c, wxT("TabNode"))) continue;
        auto node = std::make_unique<CTabNodeInfo>();
        node->m_pageOwner = m_pageOwner;
        node->m_stripWindow = m_stripWindow;
        if (!node->Read(c)) continue;
        // Read returned true, so m_page is set and can be dereferenced.
        if (m_notify) m_notify->PreparePageWindow(*node->m_page);
        m_tabWidth = std::max(m_tabWidth, node->MeasureWidth(m_measure));
        if (!m_selected) m_selected = node.get();
        m_nodes.push_back(std::move(node));
    }
    // Added once, after the widest tab is known; Layout takes part of it back as space between
    // neighbours.
    m_tabWidth += m_sideGap;
    // Sent even when no node was kept, with a null selection, so the receiver has to accept null.
    Announce();
    return true;
}

void CTabNodeMntInfo::Layout(int left, int top, int right, int) {
    int x = left;
    int y = top + m_rowGap / 2;
    for (auto& node : m_nodes) {
        // A hidden tab takes no place and keeps its old rectangle, which is harmless because
        // HitTest skips hidden tabs too.
        if (!node->IsShown()) continue;
        node->m_rect = {x + m_sideGap / 3, y, x + m_tabWidth - m_sideGap / 3, y + node->m_height};
        x += m_tabWidth;
        // Wraps when the next tab would not fit. With tabs of 110 in a width of 300, x is 220
        // after the second, and 330 passes the edge, so a row holds two.
        if (right < x + m_tabWidth) {
            x = left;
            y += node->m_height + m_rowGap / 2;
        }
    }
}

void CTabNodeMntInfo::DrawAll(INavPainter& painter) {
    for (auto& node : m_nodes)
        if (node->IsShown()) node->Draw(painter, m_selected);
}

bool CTabNodeMntInfo::HitTest(int x, int y) {
    for (auto& node : m_nodes) {
        if (!node->IsShown() || !nav::Contains(node->m_rect, x, y)) continue;
        m_selected = node.get();
        Announce();
        return true;
    }
    // A miss drops the selection without announcing it, whereas SelectByPageName leaves the
    // selection alone when nothing matches.
    m_selected = nullptr;
    return false;
}

bool CTabNodeMntInfo::SelectByPageName(const wxString& name) {
    for (auto& node : m_nodes) {
        if (!node->IsShown() || node->m_page->m_name != name) continue;
        m_selected = node.get();
        Announce();
        return true;
    }
    return false;
}

int CTabNodeMntInfo::GetNeededHeight(int width) const {
    if (m_nodes.empty()) return m_rowGap;
    // At least one column, so the division below cannot be by zero in a strip narrower than a tab.
    const int columns = m_tabWidth < 1 ? 1 : std::max(1, width / m_tabWidth);
    // Hidden tabs are counted as well, so the result can exceed what Layout uses. Five nodes in
    // two columns give (5 + 1) / 2 = 3 rows.
    const int count = static_cast<int>(m_nodes.size());
    const int rows = (count + columns - 1) / columns;
    return m_rowGap + rows * (m_rowGap / 2 + m_nodes.front()->m_height);
}
