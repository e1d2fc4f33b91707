#include "shell/widgets/MenuEx.h"

#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/SkinLooks.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/popupwin.h>

#include <map>

namespace {
std::map<int, std::function<wxMenu*()>>& Resources() {
    static std::map<int, std::function<wxMenu*()>> resources;
    return resources;
}
wxColour Rgb(unsigned long rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
}  // namespace

CMenuEx::CMenuEx(wxWindow* owner) : m_owner(owner) {}
CMenuEx::~CMenuEx() = default;

void CMenuEx::RegisterMenuResource(int resourceId, std::function<wxMenu*()> build) {
    Resources()[resourceId] = std::move(build);
}

bool CMenuEx::LoadMenuUnconverted(int resourceId) {
    auto it = Resources().find(resourceId);
    if (it == Resources().end() || !it->second) return false;
    wxMenu* menu = it->second();
    if (!menu) return false;
    Attach(menu);
    return true;
}

bool CMenuEx::LoadMenu(int resourceId) {
    if (!LoadMenuUnconverted(resourceId)) return false;
    MakeOwnerDraw(true);
    return true;
}

void CMenuEx::Attach(wxMenu* menu) {
    m_menu.reset(menu);
    m_attached = menu;
}

void CMenuEx::MakeOwnerDraw(bool topLevel) {
    m_items.clear();
    m_subMenus.clear();
    if (!m_attached) return;
    for (wxMenuItem* mi : m_attached->GetMenuItems()) {
        Item item;
        item.topLevel = topLevel;
        item.text = mi->GetItemLabel().Left(1024);
        item.grayed = !mi->IsEnabled();
        if (mi->IsSeparator()) {
            item.id = 0;
        } else if (mi->IsSubMenu()) {
            item.id = -1;
            auto sub = std::make_unique<CMenuEx>(m_owner);
            sub->m_attached = mi->GetSubMenu();
            sub->MakeOwnerDraw(false);
            item.subMenu = sub.get();
            m_subMenus.push_back(std::move(sub));
        } else {
            item.id = mi->GetId();
        }
        m_items.push_back(item);
    }
}

CMenuEx* CMenuEx::SubMenu(size_t index) const {
    return index < m_items.size() ? m_items[index].subMenu : nullptr;
}

bool CMenuEx::SetItemText(int id, const wxString& text) {
    bool found = false;
    for (Item& item : m_items)
        if (item.id == id && id > 0) {
            item.text = text;
            found = true;
            break;
        }
    for (auto& sub : m_subMenus)
        if (sub->SetItemText(id, text)) return true;
    return found;
}

void CMenuEx::EnableItem(int id, bool enable) {
    for (Item& item : m_items)
        if (item.id == id && id > 0) item.grayed = !enable;
    for (auto& sub : m_subMenus) sub->EnableItem(id, enable);
}

wxSize CMenuEx::MeasureItem(wxDC& dc, const Item& item) const {
    dc.SetFont(skin::MenuFont());
    wxString shown = item.text;
    shown.Replace(wxT("\t"), wxT("    "));
    wxSize text = dc.GetTextExtent(shown);
    return MenuItemSize(item.topLevel, item.id == 0, item.text.length(), text);
}

void CMenuEx::DrawItem(wxDC& dc, const wxRect& rect, const Item& item, bool highlighted) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (item.id == 0) {
        dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
        dc.DrawRectangle(rect);
        dc.SetPen(wxPen(wxColour(217, 217, 217), 1));
        int y = rect.y + rect.height / 2;
        dc.DrawLine(rect.x, y, rect.GetRight() + 1, y);
        return;
    }
    MenuItemPaint paint = MenuItemColours(item.topLevel, highlighted, item.grayed);
    if (paint.fill) {
        dc.SetBrush(wxBrush(Rgb(paint.fillRgb)));
        dc.DrawRectangle(rect);
    }
    dc.SetFont(skin::MenuFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(Rgb(paint.textRgb));
    wxString label = item.text.BeforeFirst('\t');
    wxString accel = item.text.Contains(wxT("\t")) ? item.text.AfterFirst('\t') : wxString();
    if (item.topLevel) {
        dc.DrawLabel(label, rect, wxALIGN_CENTER);
        return;
    }
    wxRect textRect(rect.x + 14, rect.y + 8, rect.width - 14, rect.height - 8);
    dc.DrawText(label, textRect.x, textRect.y);
    if (!accel.empty()) dc.DrawText(accel, rect.GetRight() + 1 - 14 - dc.GetTextExtent(accel).x, textRect.y);
}

// ---- pop-up windows ----

class CMenuExPopup : public wxPopupTransientWindow {
public:
    CMenuExPopup(CMenuEx* menu, CMenuExPopup* root) : wxPopupTransientWindow(menu->Owner()), m_menu(menu), m_root(root ? root : this) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        wxClientDC measure(this);
        int width = 0, y = 0;
        for (const CMenuEx::Item& item : menu->Items()) {
            wxSize s = menu->MeasureItem(measure, item);
            m_rects.emplace_back(0, y, s.x, s.y);
            width = std::max(width, s.x + 24);
            y += s.y;
        }
        for (wxRect& r : m_rects) r.width = width;
        SetClientSize(width, std::max(y, 1));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxBufferedPaintDC dc(this);
            dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
            dc.Clear();
            for (size_t i = 0; i < m_rects.size(); ++i)
                m_menu->DrawItem(dc, m_rects[i], m_menu->Items()[i], static_cast<int>(i) == m_hot);
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { m_root->Hover(ClientToScreen(e.GetPosition())); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { m_root->ClickScreen(ClientToScreen(e.GetPosition())); });
    }

    // The level (this or an open child) under a screen point, and the item index.
    CMenuExPopup* LevelAt(const wxPoint& screen, int& index) {
        if (m_child) {
            CMenuExPopup* hit = m_child->LevelAt(screen, index);
            if (hit) return hit;
        }
        wxPoint p = ScreenToClient(screen);
        if (!wxRect(GetClientSize()).Contains(p)) return nullptr;
        index = -1;
        for (size_t i = 0; i < m_rects.size(); ++i)
            if (m_rects[i].Contains(p)) index = static_cast<int>(i);
        return this;
    }

    void Hover(const wxPoint& screen) {
        int index = -1;
        CMenuExPopup* level = LevelAt(screen, index);
        if (!level) return;
        level->SetHot(index);
    }

    void SetHot(int index) {
        if (index == m_hot) return;
        m_hot = index;
        Refresh(false);
        CloseChild();
        if (index >= 0 && m_menu->Items()[index].subMenu && !m_menu->Items()[index].grayed) {
            wxRect r = ItemScreenRect(index);
            m_child = new CMenuExPopup(m_menu->Items()[index].subMenu, m_root);
            m_child->Position(wxPoint(r.GetRight() + 1, r.y), wxSize(0, 0));
            m_child->Show();
        }
    }

    void ClickScreen(const wxPoint& screen) {
        int index = -1;
        CMenuExPopup* level = LevelAt(screen, index);
        if (!level || index < 0) return;
        const CMenuEx::Item& item = level->m_menu->Items()[index];
        if (item.id <= 0 || item.grayed) return;
        wxCommandEvent event(wxEVT_MENU, item.id);
        if (wxWindow* owner = m_menu->Owner()) wxQueueEvent(owner, event.Clone());
        m_root->Dismiss();
        m_root->CloseChild();
    }

    wxRect ItemScreenRect(size_t index) const {
        if (index >= m_rects.size()) return wxRect();
        wxRect r = m_rects[index];
        r.SetTopLeft(ClientToScreen(r.GetTopLeft()));
        return r;
    }
    CMenuExPopup* Child() const { return m_child; }

protected:
    // A press in an open sub-menu belongs to the menu, not outside it.
    bool ProcessLeftDown(wxMouseEvent& e) override {
        auto* source = wxDynamicCast(e.GetEventObject(), wxWindow);
        wxPoint screen = (source ? source : this)->ClientToScreen(e.GetPosition());
        int index = -1;
        CMenuExPopup* level = m_child ? m_child->LevelAt(screen, index) : nullptr;
        if (!level) return false;
        ClickScreen(screen);
        return true;
    }
    void OnDismiss() override {
        CloseChild();
        if (this == m_root) CallAfter([this] { Destroy(); });
    }

private:
    void CloseChild() {
        if (!m_child) return;
        m_child->CloseChild();
        m_child->Hide();
        m_child->Destroy();
        m_child = nullptr;
    }
    CMenuEx* m_menu;
    CMenuExPopup* m_root;
    CMenuExPopup* m_child = nullptr;
    std::vector<wxRect> m_rects;
    int m_hot = -1;
};

CMenuExPopup* ShowMenuExPopup(CMenuEx* menu, const wxPoint& screenPos) {
    auto* popup = new CMenuExPopup(menu, nullptr);
    popup->Position(screenPos, wxSize(0, 0));
    popup->Popup();
    return popup;
}

CMenuExPopup* CMenuEx::TrackPopupMenu(const wxPoint& screenPos) { return ShowMenuExPopup(this, screenPos); }

void MenuExPopupHover(CMenuExPopup* popup, const wxPoint& screenPos) { popup->Hover(screenPos); }
void MenuExPopupClick(CMenuExPopup* popup, const wxPoint& screenPos) { popup->ClickScreen(screenPos); }
wxRect MenuExPopupItemRect(CMenuExPopup* popup, size_t index) { return popup->ItemScreenRect(index); }
CMenuExPopup* MenuExPopupChild(CMenuExPopup* popup) { return popup->Child(); }
wxWindow* MenuExPopupWindow(CMenuExPopup* popup) { return popup; }
