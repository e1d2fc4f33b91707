#include "devices/GroupCtrl.h"

#include "devices/DrawSupport.h"
#include "devices/GroupTreeBuilder.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr int kBarWidth = 12;  // when the arrow pictures are missing

wxSize PictureSize(const wxString& name, int fallback) {
    const wxImage* p = ProgramPicture(name);
    return p ? wxSize(p->GetWidth(), p->GetHeight()) : wxSize(fallback, fallback);
}

void DrawPicture(wxDC& dc, const wxString& name, const wxRect& to) {
    if (const wxImage* p = ProgramPicture(name)) DrawPictureStretched(dc, *p, to);
}

void ClearPaintState(CGroupCtrlNodeInfo& node) {
    node.rowRect = node.expanderRect = wxRect();
    std::fill(std::begin(node.buttonShown), std::end(node.buttonShown), false);
    for (auto& c : node.children) ClearPaintState(*c);
}

wxString ButtonText(int code) {
    switch (code) {
    case CGroupCtrl::kDelete: return TranslateText(wxT("IDDELETE"), wxString(L"删除"));
    case CGroupCtrl::kSetMaster: return TranslateText(wxT("ID_TEXT_GROUP_DEVICE_MASTER"), wxString(L"设置主设备"));
    case CGroupCtrl::kRename: return TranslateText(wxT("ID_TEXT_GROUP_RENAME_GROUP"), wxString(L"重命名"));
    case CGroupCtrl::kAddDevices: return TranslateText(wxT("ID_TEXT_DLG_DEVICE_ADD"), wxString(L"添加设备"));
    case CGroupCtrl::kAttributes: return TranslateText(wxT("ID_STRING_DeviceAttribute"), wxString(L"编辑属性"));
    default: return wxString();
    }
}

}  // namespace

CGroupCtrl::CGroupCtrl(wxWindow* parent, wxWindowID id, CQXDataStreamMnt* manager)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_manager(manager) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_font = g_defaultFont.IsOk() ? g_defaultFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetFontPixelHeight(m_font, 14);
    m_groupFont = m_font.Bold();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        PaintBuffered(this, m_back, [this](wxDC& dc, const wxSize& size) { RenderTo(dc, size); });
    });
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { LeftDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture()) ReleaseMouse();
        m_dragging = 0;
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { LeftDoubleClick(e.GetPosition()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { Wheel(e.GetWheelRotation()); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = 0; });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (!m_dragging) return;
        const bool vertical = m_dragging == 1;
        const wxPoint p = e.GetPosition();
        MoveBar(vertical ? m_v : m_h, vertical, vertical ? p.y - m_last.y : p.x - m_last.x);
        m_last = p;
        Repaint();
    });
}

void CGroupCtrl::RunLocked(const std::function<void()>& work) {
    if (m_manager)
        m_manager->RunLocked(work);
    else
        work();
}

void CGroupCtrl::Repaint() {
    ++m_repaints;
    Refresh(false);
}

void CGroupCtrl::Notify(int message, CGroupCtrlNodeInfo* node, intptr_t action) {
    if (m_holder.owner) SendPrivateMessage(m_holder.owner, message, reinterpret_cast<intptr_t>(node), action);
}

// ---- editing

CGroupCtrlNodeInfo* CGroupCtrl::AddDeviceToGroup(const CDeviceGroupNodeXmlInfo& description,
                                                 CGroupCtrlNodeInfo* target) {
    if (!target) return nullptr;
    CGroupCtrlNodeInfo* top = target;
    while (top->parent) top = top->parent;
    if (top->ContainsSameDevice(description)) return nullptr;
    CGroupCtrlNodeInfo* group = target->IsGroup() ? target : target->parent;
    if (!group) return nullptr;
    group->expanded = true;
    CGroupCtrlNodeInfo* node = nullptr;
    RunLocked([&] { node = group->AddChild(description); });
    m_holder.selected = node;
    if (!node->IsGroup()) {
        node->online = 1;
        if (node->data.device) m_pendingLeave.erase(node->data.device);
    }
    Repaint();
    return node;
}

void CGroupCtrl::DeleteNode(CGroupCtrlNodeInfo* node) {
    if (!node) return;
    std::vector<DeviceRecordPtr> members;
    node->CollectMembers(members);
    m_pendingLeave.insert(members.begin(), members.end());
    m_holder.RemoveNode(node);
    Repaint();
}

void CGroupCtrl::SetMaster(CGroupCtrlNodeInfo* node) {
    if (!node || node->IsGroup()) return;
    CGroupCtrlNodeInfo* top = node;
    while (top->parent) top = top->parent;
    RunLocked([&] {
        top->ClearMaster();
        node->data.masterMark = 1;
        if (node->data.device) WriteGroupMark(*node->data.device, true);
    });
    Repaint();
}

// ---- paint

int CGroupCtrl::NodeWidth(wxDC& dc, const CGroupCtrlNodeInfo& node) const {
    wxString text = node.label;
    text.Replace(wxT(" "), wxT("0"));
    dc.SetFont(node.IsGroup() ? m_groupFont : m_font);
    int widest = 0;
    for (const wxString& line : wxSplit(text, '\n')) widest = std::max(widest, dc.GetTextExtent(line).x);
    int w = node.rowHeight + widest;
    if (node.expanded)
        for (const auto& c : node.children) w = std::max(w, NodeWidth(dc, *c) + CGroupCtrlNodeInfo::kIndent);
    return w;
}

int CGroupCtrl::MaxOffset(const Bar& bar, bool vertical) {
    return vertical ? std::max(0, bar.track.height - bar.thumb.height) : std::max(0, bar.track.width - bar.thumb.width);
}

void CGroupCtrl::MoveBar(Bar& bar, bool vertical, int by) {
    bar.offset = std::clamp(bar.offset + by, 0, MaxOffset(bar, vertical));
}

void CGroupCtrl::RenderTo(wxDC& dc, const wxSize& size) {
    dc.SetBrush(wxBrush(FromColorRef(0xF0F0F0)));
    dc.SetPen(wxPen(FromColorRef(0xF0F0F0)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    for (auto& top : m_holder.roots) ClearPaintState(*top);

    int contentH = 0, contentW = ScaleToScreen(200);
    for (const auto& top : m_holder.roots) {
        contentH += top->SubtreeHeight();
        contentW = std::max(contentW, NodeWidth(dc, *top));
    }
    const wxSize up = PictureSize(wxT("NodeUp.png"), kBarWidth), down = PictureSize(wxT("NodeDown.png"), kBarWidth);
    const wxSize left = PictureSize(wxT("spin_left.png"), kBarWidth),
                 right = PictureSize(wxT("spin_right.png"), kBarWidth);
    const int vW = std::max(up.x, down.x), hH = std::max(left.y, right.y);
    bool vShown = contentH > size.y;
    const bool hShown = contentW > size.x - (vShown ? vW : 0);
    if (hShown) vShown = contentH > size.y - hH;
    if (!vShown) m_v.offset = 0;
    if (!hShown) m_h.offset = 0;
    m_v.shown = vShown;
    m_h.shown = hShown;
    const int viewW = size.x - (vShown ? vW : 0), viewH = size.y - (hShown ? hH : 0);
    if (vShown) {
        m_v.first = wxRect(viewW, 0, vW, up.y);
        m_v.second = wxRect(viewW, viewH - down.y, vW, down.y);
        m_v.track = wxRect(viewW, up.y, vW, std::max(1, viewH - up.y - down.y));
        const int len = std::min(m_v.track.height, m_v.track.height * viewH / std::max(1, contentH));
        m_v.offset = std::clamp(m_v.offset, 0, m_v.track.height - len);
        m_v.thumb = wxRect(viewW, m_v.track.y + m_v.offset, vW, len);
    }
    if (hShown) {
        m_h.first = wxRect(0, viewH, left.x, hH);
        m_h.second = wxRect(viewW - right.x, viewH, right.x, hH);
        m_h.track = wxRect(left.x, viewH, std::max(1, viewW - left.x - right.x), hH);
        const int len = std::min(m_h.track.width, m_h.track.width * viewW / std::max(1, contentW));
        m_h.offset = std::clamp(m_h.offset, 0, m_h.track.width - len);
        m_h.thumb = wxRect(m_h.track.x + m_h.offset, viewH, len, hH);
    }
    const int shiftY = vShown ? m_v.offset * contentH / m_v.track.height : 0;
    const int shiftX = hShown ? m_h.offset * contentW / m_h.track.width : 0;

    dc.SetClippingRegion(0, 0, viewW, viewH);
    int y = -shiftY;
    for (auto& top : m_holder.roots) {
        if (y >= viewH) break;  // wholly below: keeps the numbers of its last painting
        const bool duplicate =
            CGroupCtrlNodeMntInfo::NumberTree(*top, m_holder.showNumbers) && top->options.markDuplicateMasters;
        y += DrawNode(dc, *top, -shiftX, y, duplicate);
    }
    dc.DestroyClippingRegion();
    if (vShown) DrawBar(dc, m_v, true);
    if (hShown) DrawBar(dc, m_h, false);
    if (m_separator) {
        dc.SetPen(wxPen(FromColorRef(0x787878)));
        dc.DrawLine(5, 0, size.x - 5, 0);
    }
}

void CGroupCtrl::DrawBar(wxDC& dc, const Bar& bar, bool vertical) {
    if (vertical) {
        DrawPicture(dc, wxT("NodeUp.png"), bar.first);
        DrawPicture(dc, wxT("NodeDown.png"), bar.second);
        if (const wxImage* thumb = ProgramPicture(wxT("NodeScroll.png")))
            DrawScrollThumb(dc, *thumb, bar.thumb, 4, 21);
        else {
            dc.SetBrush(wxBrush(FromColorRef(0x514D49)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(bar.thumb);
        }
        return;
    }
    DrawPicture(dc, wxT("spin_left.png"), bar.first);
    DrawPicture(dc, wxT("spin_right.png"), bar.second);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FromColorRef(0xB6B6B6)));
    dc.DrawRectangle(bar.track);
    dc.SetBrush(wxBrush(FromColorRef(0x514D49)));
    dc.DrawRectangle(bar.thumb);
}

int CGroupCtrl::DrawNode(wxDC& dc, CGroupCtrlNodeInfo& node, int left, int top, bool duplicate) {
    DrawRow(dc, node, left, top, duplicate);
    int h = node.rowHeight;
    if (node.expanded)
        for (auto& c : node.children) h += DrawNode(dc, *c, left + CGroupCtrlNodeInfo::kIndent, top + h, duplicate);
    return h;
}

void CGroupCtrl::DrawRow(wxDC& dc, CGroupCtrlNodeInfo& node, int left, int top, bool duplicate) {
    const GroupNodeStyle& s = node.style;
    const int width = GetClientSize().x - (m_v.shown ? m_v.first.width : 0);
    const wxRect row(0, top, width, node.rowHeight);
    node.rowRect = row;
    const bool selected = &node == m_holder.selected;
    const bool marked = duplicate && node.IsMaster();
    uint32_t rowColour = s.rowBack;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (selected && !marked) {
        rowColour = s.selected;
        dc.SetBrush(wxBrush(FromColorRef(s.rowBack)));
        dc.DrawRectangle(row);
        dc.SetBrush(wxBrush(FromColorRef(s.selected)));
        dc.SetPen(wxPen(FromColorRef(s.selected)));
        dc.DrawRoundedRectangle(wxRect(8, top, std::max(0, width - 16), node.rowHeight), 5);
    } else {
        rowColour = marked ? (selected ? s.duplicateFillSelected : s.duplicateFill) : s.rowBack;
        dc.SetBrush(wxBrush(FromColorRef(rowColour)));
        dc.DrawRectangle(row);
    }
    const bool group = node.IsGroup();
    uint32_t text = selected ? (group ? s.groupTextSelected : s.deviceTextSelected) : (group ? s.groupText : s.deviceText);
    if (!group && !node.online) text = s.offlineText;

    // Buttons of the selected node.
    if (selected) {
        const GroupTreeOptions& o = node.options;
        const bool device = !group, online = device && node.online && node.data.device;
        bool* shown = node.buttonShown;
        shown[kDelete] = o.showButtons;
        shown[kMoveUp] = shown[kMoveDown] = o.showButtons && node.parent;
        shown[kMoveInto] = o.showMoveArrow && device &&
                           !(o.otherTree && node.data.device && o.otherTree->Holder().ContainsDevice(node.data.device.get()));
        shown[kSetMaster] = o.showButtons && online;
        shown[kRename] = o.showButtons && group && !node.children.empty();
        shown[kAttributes] = o.showButtons && online && node.IsMaster() && node.data.device->netInfo.HasGroupSettings();
        shown[kAddDevices] = o.showButtons && group;
    }

    int x = left + 16;
    if (!node.children.empty()) {
        const wxString name = node.expanded ? (selected ? s.expandedSelected : s.expanded)
                                            : (selected ? s.collapsedSelected : s.collapsed);
        const wxSize e = PictureSize(name, 12);
        node.expanderRect = wxRect(x, top + (node.rowHeight - e.y) / 2, e.x, e.y);
        DrawPicture(dc, name, node.expanderRect);
        x += e.x + 4;
    }
    if (!node.data.picture.empty()) {
        const int side = node.rowHeight - 2;
        const wxRect square(x, top + 1, side, side);
        if (group || node.online) {
            DrawPicture(dc, node.data.picture, square);
            if (node.data.device && node.data.device->netInfo.configToolConnected == 1)
                DrawPicture(dc, wxT("busy.png"), wxRect(square.x, square.y + side * 2 / 3, side / 3, side / 3));
            if (node.IsMaster())
                DrawPicture(dc, wxT("mainDevice.png"), wxRect(square.x + side / 3, square.y + side / 3, side / 3, side / 3));
        } else {
            // An offline member: the picture, its master mark and the grey overlay,
            // composed on the row's colour.
            wxBitmap composed(side, side, 24);
            {
                wxMemoryDC m(composed);
                m.SetBackground(wxBrush(FromColorRef(rowColour)));
                m.Clear();
                const wxRect all(0, 0, side, side);
                DrawPicture(m, node.data.picture, all);
                if (node.IsMaster()) DrawPicture(m, wxT("mainDevice.png"), wxRect(side / 3, side / 3, side / 3, side / 3));
                DrawPicture(m, wxT("t.png"), all);
            }
            wxImage img = composed.ConvertToImage();
            const wxColour c = FromColorRef(rowColour);
            const unsigned char r0 = img.GetRed(0, 0), g0 = img.GetGreen(0, 0), b0 = img.GetBlue(0, 0);
            for (int py = 0; py < side; ++py)
                for (int px = 0; px < side; ++px) {
                    const bool edge = px == side - 1 || py == side - 1;
                    if (edge || (img.GetRed(px, py) == r0 && img.GetGreen(px, py) == g0 && img.GetBlue(px, py) == b0))
                        img.SetRGB(px, py, c.Red(), c.Green(), c.Blue());
                }
            dc.DrawBitmap(wxBitmap(img), square.x, square.y);
        }
        x += side + 6;
    }

    wxString label = node.label;
    label.Replace(wxT("\r"), wxEmptyString);
    if (node.number != 0 && node.showNumber) label = wxString::Format(wxT("%d.%s"), node.number, label);
    if (group) label += wxString::Format(wxT(" (%d)"), static_cast<int>(node.children.size()));
    dc.SetFont(group ? m_groupFont : m_font);
    dc.SetTextForeground(FromColorRef(text));
    const wxSize extent = dc.GetMultiLineTextExtent(label);
    dc.DrawLabel(label, wxRect(x, top, extent.x, node.rowHeight), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    if (!selected) return;

    // The buttons, one 16 pixels after the other.
    static const int order[] = {kSetMaster, kDelete, kAttributes, kMoveDown, kMoveUp, kRename, kAddDevices};
    const int buttonH = node.rowHeight - 2 < 31 ? node.rowHeight - 2 : 24;
    dc.SetFont(m_font);
    int total = 0;
    std::vector<std::pair<int, int>> widths;
    for (int code : order) {
        if (!node.buttonShown[code]) continue;
        int w = 0;
        if (code == kMoveUp || code == kMoveDown)
            w = PictureSize(code == kMoveUp ? wxT("move-up.png") : wxT("move-down.png"), 16).x;
        else
            w = std::max(100, dc.GetTextExtent(ButtonText(code)).x + 20);
        widths.emplace_back(code, w);
        total += w + 16;
    }
    int bx = x + extent.x + 60;
    if (bx + total > width) bx = std::max(x + extent.x, width - total);
    for (const auto& [code, w] : widths) {
        const wxRect r(bx, top + (node.rowHeight - buttonH) / 2, w, buttonH);
        node.buttonRects[code] = r;
        if (code == kMoveUp || code == kMoveDown) {
            dc.SetBrush(wxBrush(FromColorRef(s.selected)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(r);
            DrawPicture(dc, code == kMoveUp ? wxT("move-up.png") : wxT("move-down.png"), r);
        } else {
            if (const wxImage* face = ProgramPicture(wxT("groupBtn.png"))) {
                DrawPictureStretched(dc, *face, r);
            } else {
                dc.SetBrush(wxBrush(FromColorRef(s.buttonFrame)));
                dc.SetPen(wxPen(FromColorRef(s.selected)));
                dc.DrawRoundedRectangle(r, s.buttonRadius);
            }
            dc.SetTextForeground(FromColorRef(s.buttonText));
            dc.DrawLabel(ButtonText(code), r, wxALIGN_CENTER);
        }
        bx += w + 16;
    }
    if (node.buttonShown[kMoveInto]) {
        const wxSize a = PictureSize(wxT("groupright.png"), 16);
        node.buttonRects[kMoveInto] = wxRect(width - 20 - a.x, top + (node.rowHeight - a.y) / 2, a.x, a.y);
        DrawPicture(dc, wxT("groupright.png"), node.buttonRects[kMoveInto]);
    }
}

// ---- mouse

CGroupCtrlNodeInfo* CGroupCtrl::HitNode(CGroupCtrlNodeInfo& node, const wxPoint& p) {
    if (node.rowRect.Contains(p)) return &node;
    if (node.expanded)
        for (auto& c : node.children)
            if (CGroupCtrlNodeInfo* hit = HitNode(*c, p)) return hit;
    return nullptr;
}

CGroupCtrlNodeInfo* CGroupCtrl::Hit(const wxPoint& p) {
    for (auto& top : m_holder.roots)
        if (CGroupCtrlNodeInfo* hit = HitNode(*top, p)) return hit;
    return nullptr;
}

void CGroupCtrl::LeftDown(const wxPoint& p) {
    for (int which : {1, 2}) {
        Bar& bar = which == 1 ? m_v : m_h;
        if (bar.shown && bar.thumb.Contains(p)) {
            m_dragging = which;
            m_last = p;
            if (!HasCapture()) CaptureMouse();
            return;
        }
    }
    if (m_v.shown && (m_v.first.Contains(p) || m_v.second.Contains(p))) {
        MoveBar(m_v, true, m_v.first.Contains(p) ? -DeviceRowHeight() : DeviceRowHeight());
        Repaint();
        return;
    }
    if (m_h.shown && (m_h.first.Contains(p) || m_h.second.Contains(p))) {
        MoveBar(m_h, false, m_h.first.Contains(p) ? -10 : 10);
        Repaint();
        return;
    }
    CGroupCtrlNodeInfo* node = Hit(p);
    if (!node) {
        if (!m_holder.selected) return;
        m_holder.selected = nullptr;
        Notify(WM_GROUP_NODE_CLICK, nullptr, 0);
        Repaint();
        return;
    }
    if (!node->children.empty() && node->expanderRect.Contains(p)) node->expanded = !node->expanded;
    int action = 0;
    for (int code = 1; code < CGroupCtrlNodeInfo::kButtons && !action; ++code)
        if (node->buttonShown[code] && node->buttonRects[code].Contains(p)) action = code;
    m_holder.selected = node;
    Notify(WM_GROUP_NODE_CLICK, node, action);
    Repaint();
}

void CGroupCtrl::LeftDoubleClick(const wxPoint& p) {
    CGroupCtrlNodeInfo* node = Hit(p);
    if (!node) {
        if (!m_holder.selected) return;
        m_holder.selected = nullptr;
        Notify(WM_GROUP_NODE_DCLICK, nullptr, 0);
        Repaint();
        return;
    }
    if (!node->children.empty()) node->expanded = !node->expanded;
    Notify(WM_GROUP_NODE_DCLICK, node, 0);
    Repaint();
}

void CGroupCtrl::Wheel(int rotation) {
    if (!m_v.shown || rotation == 0) return;
    MoveBar(m_v, true, rotation < 0 ? 10 : -10);
    Repaint();
}

void BuildGroupTree(const DeviceRecordList& records, CGroupCtrl& control, bool addUngrouped) {
    control.RunLocked([&] { BuildGroupTree(records, control.Holder(), addUngrouped); });
    control.Refresh(false);
}
