#include "controls/Enable1D2DControl.h"

#include "description/CmdNameXmlInfo.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <new>

C1D2DEnableStatic::C1D2DEnableStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CNavWidget(parent, id, pos, size) {
    m_list.m_panelWindow = this;
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        Press(e.GetPosition());
        e.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { DoubleClick(e.GetPosition()); });
}

bool C1D2DEnableStatic::Press(const wxPoint& at) {
    if (!m_list.HitTest(at.x, at.y)) return false;
    Refresh(false);
    return true;
}

void C1D2DEnableStatic::DoubleClick(const wxPoint& at) { m_list.DoubleClick(at.x, at.y); }

void C1D2DEnableStatic::PaintContent(wxDC& dc, const wxSize& client, bool resized) {
    if (resized) m_list.Layout(0, 0, client.x, client.y);
    CDcNavPainter painter(dc);
    painter.FillRect({0, 0, client.x, client.y}, NavRgb(235, 235, 235));
    m_list.DrawAll(painter);
    DrawPanelCorners(painter, client);
}

CControlBase* C1D2DEnableControl::CreateInstance() { return new (std::nothrow) C1D2DEnableControl; }

C1D2DEnableControl::C1D2DEnableControl() {
    SetRowHeight(ScaleToScreen(180));
    SetValueWidth(ScaleToScreen(300));
}

C1D2DEnableControl::~C1D2DEnableControl() = default;

wxString C1D2DEnableControl::PanelFileName(const CCmdNameXmlInfo& item) {
    return nav::PlainName(TranslateText(item.m_langId, item.m_friendlyText));
}

C1D2DEnableStatic* C1D2DEnableControl::GetPanel() const { return dynamic_cast<C1D2DEnableStatic*>(ValueWindow()); }

bool C1D2DEnableControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    const RowRect& row = GetRowRect();
    auto* panel = new C1D2DEnableStatic(GetPage(), AllocateWindowId(), wxPoint(row.left, row.top),
                                        wxSize(std::max(0, row.Width()), std::max(0, row.Height())));
    C1D2DEnableMntInfo& list = panel->List();
    list.m_owner = item->m_cmdObject;
    list.m_panelWindow = panel;
    list.Load(PanelFileName(*item));
    SetValueWindow(panel);
    SetRowHeight(list.GetPanelHeight());
    // The tiles keep the width their captions need: the row asks its page for at
    // least that, and a page in a narrower pane (the quick view's in a small main
    // window) scrolls across to it instead of squeezing the tiles.
    wxClientDC dc(panel);
    CDcNavPainter painter(dc);
    SetValueWidth(std::max(GetValueWidth(), list.LeastWidth(painter)));
    return true;
}

void C1D2DEnableControl::Layout(const RowRect& rect) {
    C1D2DEnableStatic* panel = GetPanel();
    if (!GetPage() || !panel) return;
    const RowFrame f = TakeRowFrame(rect);
    PlaceWindow(panel, {f.left + GetIndent(), f.top, (f.right - f.left) - GetIndent(), GetRowHeight()});
}
