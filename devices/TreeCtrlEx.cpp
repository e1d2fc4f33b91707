#include "devices/TreeCtrlEx.h"

#include "devices/DrawSupport.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {
constexpr uint32_t kTreeBackground = 0xF0F0F0, kSelection = 0x84340C, kBand = 0xE6E6E6;
}

CTreeCtrlEx::CTreeCtrlEx(wxWindow* parent, wxWindowID id, CQXDataStreamMnt* manager)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_content(manager),
      m_bandHeight(ScaleToScreen(16)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxFont base = g_defaultFont.IsOk() ? g_defaultFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_nodeFont = base;
    SetFontPixelHeight(m_nodeFont, 16);
    m_branchFont = m_nodeFont;
    Bind(wxEVT_PAINT, &CTreeCtrlEx::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { LeftDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture()) ReleaseMouse();
        m_dragging = false;
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { LeftDoubleClick(e.GetPosition()); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { RightUp(e.GetPosition()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { Wheel(e.GetWheelRotation()); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (!m_dragging) return;
        m_content.scrollOffset = std::clamp(m_content.scrollOffset + e.GetPosition().y - m_last.y, 0, MaxOffset());
        m_last = e.GetPosition();
        Refresh(false);
    });
}

void CTreeCtrlEx::SetNotifyWindow(wxWindow* window) {
    m_content.SetNotify([window](int message, CTreeCtrlNodeInfo* node, intptr_t lParam, bool sent) {
        if (!window) return;
        if (sent)
            SendPrivateMessage(window, message, reinterpret_cast<intptr_t>(node), lParam);
        else
            PostPrivateMessage(window, message, reinterpret_cast<intptr_t>(node), lParam);
    });
}

int CTreeCtrlEx::NodeHeight(const CTreeCtrlNodeInfo& node) const {
    int h = m_content.RowHeight();
    if (node.expanded)
        for (const auto& child : node.children) h += NodeHeight(*child);
    return h;
}

int CTreeCtrlEx::ListHeight(const TreeNodeList& list) const {
    int h = 0;
    for (const auto& node : list) h += NodeHeight(*node);
    return h;
}

int CTreeCtrlEx::MaxOffset() const { return std::max(0, m_content.trackRect.height - m_content.thumbRect.height); }

void CTreeCtrlEx::OnPaint(wxPaintEvent&) {
    PaintBuffered(this, m_back, [this](wxDC& dc, const wxSize& size) { RenderTo(dc, size); });
}

void CTreeCtrlEx::RenderTo(wxDC& dc, const wxSize& size) {
    CTreeCtrlNodeMntInfo& c = m_content;
    dc.SetBrush(wxBrush(FromColorRef(kTreeBackground)));
    dc.SetPen(wxPen(FromColorRef(kTreeBackground), 1));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int viewHeight = size.y;
    c.totalHeight = ListHeight(c.Online()) + ListHeight(c.Offline()) + m_bandHeight;
    wxRect content(0, 0, size.x, size.y);
    const wxImage* up = ProgramPicture(wxT("NodeUp.png"));
    const wxImage* down = ProgramPicture(wxT("NodeDown.png"));
    const int barWidth = up ? up->GetWidth() : 12;
    if (c.totalHeight < viewHeight) {
        c.needsScroll = false;
    } else {
        c.needsScroll = true;
        const int upH = up ? up->GetHeight() : 12, downH = down ? down->GetHeight() : 12;
        c.upRect = wxRect(size.x - barWidth, 0, barWidth, upH);
        c.downRect = wxRect(size.x - barWidth, size.y - downH, barWidth, downH);
        c.trackRect = wxRect(size.x - barWidth, upH, barWidth, std::max(1, size.y - downH - upH));
        const int thumbTop = c.trackRect.y + c.scrollOffset;
        const int thumbBottom =
            std::min<int>(thumbTop + int64_t(c.trackRect.height) * viewHeight / c.totalHeight, c.trackRect.GetBottom() + 1);
        c.thumbRect = wxRect(c.trackRect.x + 1, thumbTop, barWidth - 2, std::max(0, thumbBottom - thumbTop));
        content.y -= int(int64_t(c.scrollOffset) * c.totalHeight / c.trackRect.height);
        content.width = size.x - barWidth;
    }
    const int bottom = size.y;
    int top = content.y;
    for (auto& node : c.Online()) {
        if (top >= bottom) break;
        top += DrawNode(dc, *node, content.x, top, content.GetRight() + 1, bottom);
    }
    m_bandLeft = content.x + (c.needsScroll ? barWidth : 0);
    dc.SetBrush(wxBrush(FromColorRef(kBand)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(m_bandLeft, top, content.GetRight() + 1 - m_bandLeft, m_bandHeight);
    top += m_bandHeight;
    for (auto& node : c.Offline()) {
        if (top >= bottom) break;
        top += DrawNode(dc, *node, content.x, top, content.GetRight() + 1, bottom);
    }
    if (c.needsScroll) {
        if (up) DrawPictureStretched(dc, *up, c.upRect);
        if (down) DrawPictureStretched(dc, *down, c.downRect);
        if (const wxImage* thumb = ProgramPicture(wxT("NodeScroll.png")))
            DrawScrollThumb(dc, *thumb, wxRect(c.thumbRect.x, c.thumbRect.y + 1, c.thumbRect.width, c.thumbRect.height - 2),
                            4, 21);
    }
}

int CTreeCtrlEx::DrawNode(wxDC& dc, CTreeCtrlNodeInfo& node, int left, int top, int right, int bottom) {
    if (top > bottom) return 0;
    const int R = m_content.RowHeight();
    const wxRect row(left, top, right - left, R);
    const bool selected = m_content.Selected() == &node;
    if (top + R <= 0) {
        node.rowRect = wxRect(row).Deflate(1);
        node.locateRect = node.renameRect = wxRect();
    } else {
        if (selected) {
            dc.SetBrush(wxBrush(FromColorRef(kSelection)));
            dc.SetPen(wxPen(FromColorRef(kSelection), 1));
            dc.DrawRoundedRectangle(row.x + 8, row.y, row.width - 16, row.height, 5);
            dc.SetTextForeground(*wxWHITE);
        } else {
            dc.SetBrush(wxBrush(FromColorRef(kTreeBackground)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(1, row.y, right - 1, row.height);
            dc.SetTextForeground(*wxBLACK);
        }
        const wxRect r = wxRect(row).Deflate(1);
        node.rowRect = r;
        int x = r.x + 16;
        const wxImage* collapsed = ProgramPicture(selected ? wxT("right1.png") : wxT("right.png"));
        if (!node.children.empty()) {
            const wxImage* status = node.rootStatus == kRootOnline    ? ProgramPicture(wxT("tree_online.png"))
                                    : node.rootStatus == kRootOffline ? ProgramPicture(wxT("tree_offline.png"))
                                                                      : nullptr;
            if (status) dc.DrawBitmap(wxBitmap(*status), x - status->GetWidth(), r.y + (r.height - status->GetHeight()) / 2, true);
            const wxImage* glyph = node.expanded ? ProgramPicture(selected ? wxT("down1.png") : wxT("down.png")) : collapsed;
            if (glyph) {
                node.expanderRect = wxRect(x, r.y + (r.height - glyph->GetHeight()) / 2, glyph->GetWidth(), glyph->GetHeight());
                dc.DrawBitmap(wxBitmap(*glyph), node.expanderRect.x, node.expanderRect.y, true);
                x += glyph->GetWidth() + 2;
            }
        } else if (!node.HasTag()) {
            node.expanderRect = wxRect();
            x += (collapsed ? collapsed->GetWidth() : 16) + 2;
        }
        if (!node.picturePath.empty()) {
            const int s = r.height - 4;
            const ImageDcPair* pair = CImageLoadMnt::Instance()->GetImageDcPair(node.picturePath);
            if (pair) {
                const wxBitmap& b = selected ? pair->selected : pair->normal;
                if (b.IsOk()) dc.DrawBitmap(wxBitmap(b.ConvertToImage().Scale(s, s)), x, r.y, false);
            } else if (const wxImage* picture = ProgramPicture(node.picturePath)) {
                dc.DrawBitmap(wxBitmap(picture->Scale(s, s)), x, r.y, true);
            }
            if (node.kind == kNodeNetwork && node.record && node.record->netInfo.configToolConnected == 1)
                if (const wxImage* busy = ProgramPicture(wxT("busy.png")))
                    dc.DrawBitmap(wxBitmap(busy->Scale(std::max(1, s / 3), std::max(1, s / 3))), x, r.y + 2 * s / 3, true);
            if (node.kind == kNodeNetwork && node.master)
                if (const wxImage* marker = ProgramPicture(wxT("mainDevice.png")))
                    dc.DrawBitmap(wxBitmap(marker->Scale(std::max(1, s / 3), std::max(1, s / 3))), x + 2 * s / 3,
                                  r.y + 2 * s / 3, true);
            x += s + 2;
        }
        // Icons first, so that the text stops before them.
        int iconRight = r.GetRight() + 1 - 10;
        node.renameRect = node.locateRect = wxRect();
        if (node.HasRenameIcon()) {
            if (const wxImage* icon = ProgramPicture(selected ? node.renameSelectedPicture : node.renamePicture)) {
                node.renameRect = wxRect(iconRight - icon->GetWidth(), r.y + (r.height - icon->GetHeight()) / 2,
                                         icon->GetWidth(), icon->GetHeight());
                dc.DrawBitmap(wxBitmap(*icon), node.renameRect.x, node.renameRect.y, true);
                iconRight = node.renameRect.x - 10;
            }
        }
        if (node.HasLocateIcon()) {
            if (const wxImage* icon = ProgramPicture(selected ? node.locateSelectedPicture : node.locatePicture)) {
                node.locateRect = wxRect(iconRight - icon->GetWidth(), r.y + (r.height - icon->GetHeight()) / 2,
                                         icon->GetWidth(), icon->GetHeight());
                dc.DrawBitmap(wxBitmap(*icon), node.locateRect.x, node.locateRect.y, true);
            }
        }
        dc.SetFont(node.HasTag() ? m_nodeFont : m_branchFont);
        wxString text = node.text;
        text.Replace(wxT("\r\n"), wxT("\n"));
        const wxSize extent = dc.GetMultiLineTextExtent(text);
        dc.DrawText(text, x, r.y + (r.height - extent.y) / 2);
    }
    int used = R;
    if (node.expanded)
        for (auto& child : node.children) {
            if (top + used > bottom) break;
            used += DrawNode(dc, *child, node.rowRect.x + 10, top + used, node.rowRect.GetRight() + 1 + 2, bottom);
        }
    return used;
}

void CTreeCtrlEx::LeftDown(const wxPoint& p) {
    CTreeCtrlNodeMntInfo& c = m_content;
    auto startDrag = [&] {
        if (!HasCapture()) CaptureMouse();
        m_dragging = true;
        m_last = p;
    };
    if (c.needsScroll && c.thumbRect.Contains(p)) {
        startDrag();
        return;
    }
    if (c.needsScroll && c.downRect.Contains(p) && c.scrollOffset < MaxOffset()) {
        c.scrollOffset = std::min(c.scrollOffset + c.RowHeight(), MaxOffset());
        Refresh(false);
        return;
    }
    if (c.needsScroll && c.upRect.Contains(p) && c.scrollOffset > 0) {
        c.scrollOffset = std::max(c.scrollOffset - c.RowHeight(), 0);
        Refresh(false);
        return;
    }
    if (c.HitTest(c.Online(), p, 0) || c.HitTest(c.Offline(), p, 0)) {
        Refresh(false);
        if (c.needsScroll) startDrag();
    }
}

void CTreeCtrlEx::LeftDoubleClick(const wxPoint& p) {
    if (m_content.HitTest(m_content.Online(), p, 1) || m_content.HitTest(m_content.Offline(), p, 1)) Refresh(false);
}

void CTreeCtrlEx::RightUp(const wxPoint& p) {
    if (m_content.HitTest(m_content.Online(), p, 2) || m_content.HitTest(m_content.Offline(), p, 2)) Refresh(false);
}

void CTreeCtrlEx::Wheel(int rotation) {
    if (!m_content.needsScroll) return;
    m_content.scrollOffset = std::clamp(m_content.scrollOffset + (rotation < 0 ? 10 : -10), 0, MaxOffset());
    Refresh(false);
}
