#include "shell/widgets/MenuEx.h"

#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/SkinLooks.h"
#include "shell/widgets/ToolkitEscape.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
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

namespace {
// A pop-up window has no menu bar: whatever flag a level's items were converted
// with (a menu built directly and converted as a whole carries the top-level
// flag), they are measured by their text and painted as pop-up items.
CMenuEx::Item AsPopupItem(const CMenuEx::Item& item) {
    CMenuEx::Item shown = item;
    shown.topLevel = false;
    return shown;
}
}  // namespace

// One level of an open menu: its items, the highlighted one and the open sub-menu.
// The first level is a transient pop-up (a click elsewhere or a lost focus closes
// the menu); sub-menus are plain pop-ups that never take the focus from it.
class CMenuExLevel {
public:
    CMenuExLevel(wxWindow* self, CMenuEx* menu, CMenuExPopup* root) : m_self(self), m_menu(menu), m_root(root) {}
    virtual ~CMenuExLevel() = default;

    void Build() {
        m_self->SetBackgroundStyle(wxBG_STYLE_PAINT);
        wxClientDC measure(m_self);
        int width = 0, y = 0;
        for (const CMenuEx::Item& item : m_menu->Items()) {
            wxSize s = m_menu->MeasureItem(measure, AsPopupItem(item));
            m_rects.emplace_back(0, y, s.x, s.y);
            width = std::max(width, s.x + 24);
            y += s.y;
        }
        for (wxRect& r : m_rects) r.width = width;
        m_self->SetClientSize(width, std::max(y, 1));
        m_self->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxBufferedPaintDC dc(m_self);
            Paint(dc);
        });
    }

    void Paint(wxDC& dc) const {
        dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
        dc.Clear();
        for (size_t i = 0; i < m_rects.size(); ++i)
            m_menu->DrawItem(dc, m_rects[i], AsPopupItem(m_menu->Items()[i]), static_cast<int>(i) == m_hot);
        // A thin frame in the separator colour sets the pop-up off from a dialog of the same grey.
        dc.SetPen(wxPen(wxColour(217, 217, 217)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(m_self->GetClientSize()));
    }

    // The level (this or an open sub-menu) under a screen point, and the item index.
    CMenuExLevel* LevelAt(const wxPoint& screen, int& index) {
        if (m_subLevel) {
            CMenuExLevel* hit = m_subLevel->LevelAt(screen, index);
            if (hit) return hit;
        }
        // Pop-ups stand where they were placed; their origin is known before the
        // window system has mapped them.
        wxPoint p = screen - m_self->GetScreenPosition();
        if (!wxRect(m_self->GetClientSize()).Contains(p)) return nullptr;
        index = -1;
        for (size_t i = 0; i < m_rects.size(); ++i)
            if (m_rects[i].Contains(p)) index = static_cast<int>(i);
        return this;
    }

    void SetHot(int index);

    wxRect ItemScreenRect(size_t index) const {
        if (index >= m_rects.size()) return wxRect();
        wxRect r = m_rects[index];
        r.SetTopLeft(m_self->GetScreenPosition() + r.GetTopLeft());
        return r;
    }

    void CloseChild();

    wxWindow* m_self;
    CMenuEx* m_menu;
    CMenuExPopup* m_root;
    CMenuExLevel* m_subLevel = nullptr;
    std::vector<wxRect> m_rects;
    int m_hot = -1;
};

class CMenuExSubLevel : public wxPopupWindow, public CMenuExLevel {
public:
    CMenuExSubLevel(wxWindow* parent, CMenuEx* menu, CMenuExPopup* root)
        : wxPopupWindow(parent), CMenuExLevel(this, menu, root) {
        Build();
    }
};

class CMenuExPopup : public wxPopupTransientWindow, public CMenuExLevel {
public:
    explicit CMenuExPopup(CMenuEx* menu) : wxPopupTransientWindow(menu->Owner()), CMenuExLevel(this, menu, this) {
        Build();
        OnToolkitEscape(this, [this] { Escape(); });
    }

    // Escape closes the innermost open level, as it does in a pop-up menu: an
    // open sub-menu, else the menu.
    void Escape() {
        CMenuExLevel* level = this;
        while (level->m_subLevel && level->m_subLevel->m_subLevel) level = level->m_subLevel;
        if (level->m_subLevel) level->CloseChild();
        else DismissAndNotify();
    }

    void Hover(const wxPoint& screen) {
        int index = -1;
        CMenuExLevel* level = LevelAt(screen, index);
        if (level) level->SetHot(index);
    }

    void ClickScreen(const wxPoint& screen) {
        int index = -1;
        CMenuExLevel* level = LevelAt(screen, index);
        if (!level || index < 0) return;
        const CMenuEx::Item& item = level->m_menu->Items()[index];
        if (item.id <= 0 || item.grayed) return;
        if (wxWindow* owner = m_menu->Owner()) wxQueueEvent(owner, new wxCommandEvent(wxEVT_MENU, item.id));
        Dismiss();
        CloseChild();
    }

protected:
    // A press in an open sub-menu belongs to the menu, not outside it.
    bool ProcessLeftDown(wxMouseEvent& e) override {
        auto* source = wxDynamicCast(e.GetEventObject(), wxWindow);
        wxPoint screen = (source ? source : this)->GetScreenPosition() + e.GetPosition();
        int index = -1;
        CMenuExLevel* level = m_subLevel ? m_subLevel->LevelAt(screen, index) : nullptr;
        if (!level) return false;
        ClickScreen(screen);
        return true;
    }
    void OnDismiss() override {
        CloseChild();
        CallAfter([this] { Destroy(); });
    }
};

void CMenuExLevel::SetHot(int index) {
    if (index == m_hot) return;
    m_hot = index;
    m_self->Refresh(false);
    CloseChild();
    if (index >= 0 && m_menu->Items()[index].subMenu && !m_menu->Items()[index].grayed) {
        wxRect r = ItemScreenRect(index);
        auto* child = new CMenuExSubLevel(m_root, m_menu->Items()[index].subMenu, m_root);
        child->Position(wxPoint(r.GetRight() + 1, r.y), wxSize(0, 0));
        child->Show();
        child->Bind(wxEVT_MOTION, [child](wxMouseEvent& e) {
            child->m_root->Hover(child->GetScreenPosition() + e.GetPosition());
        });
        child->Bind(wxEVT_LEFT_UP, [child](wxMouseEvent& e) {
            child->m_root->ClickScreen(child->GetScreenPosition() + e.GetPosition());
        });
        m_subLevel = child;
    }
}

void CMenuExLevel::CloseChild() {
    if (!m_subLevel) return;
    m_subLevel->CloseChild();
    m_subLevel->m_self->Hide();
    m_subLevel->m_self->Destroy();
    m_subLevel = nullptr;
}

CMenuExPopup* ShowMenuExPopup(CMenuEx* menu, const wxPoint& screenPos) {
    auto* popup = new CMenuExPopup(menu);
    popup->Bind(wxEVT_MOTION, [popup](wxMouseEvent& e) { popup->Hover(popup->GetScreenPosition() + e.GetPosition()); });
    popup->Bind(wxEVT_LEFT_UP, [popup](wxMouseEvent& e) {
        popup->ClickScreen(popup->GetScreenPosition() + e.GetPosition());
    });
    popup->Position(screenPos, wxSize(0, 0));
    popup->Popup();
    return popup;
}

CMenuExPopup* CMenuEx::TrackPopupMenu(const wxPoint& screenPos) { return ShowMenuExPopup(this, screenPos); }

void MenuExPopupHover(CMenuExPopup* popup, const wxPoint& screenPos) { popup->Hover(screenPos); }
void MenuExPopupClick(CMenuExPopup* popup, const wxPoint& screenPos) { popup->ClickScreen(screenPos); }
wxRect MenuExPopupItemRect(CMenuExPopup* popup, size_t index) { return popup->ItemScreenRect(index); }
wxRect MenuExPopupChildItemRect(CMenuExPopup* popup, size_t index) {
    return popup->m_subLevel ? popup->m_subLevel->ItemScreenRect(index) : wxRect();
}
wxWindow* MenuExPopupWindow(CMenuExPopup* popup) { return popup; }
wxWindow* MenuExPopupChildWindow(CMenuExPopup* popup) { return popup->m_subLevel ? popup->m_subLevel->m_self : nullptr; }
CMenuExPopup* MenuExPopupFromWindow(wxWindow* window) { return dynamic_cast<CMenuExPopup*>(window); }
const CMenuEx* MenuExPopupMenu(CMenuExPopup* popup, bool subMenu) {
    const CMenuExLevel* level = subMenu ? popup->m_subLevel : popup;
    return level ? level->m_menu : nullptr;
}

wxImage MenuExPopupSnapshot(CMenuExPopup* popup, bool subMenu) {
    const CMenuExLevel* level = subMenu ? popup->m_subLevel : popup;
    if (!level) return wxImage();
    wxBitmap bitmap(level->m_self->GetClientSize(), 24);
    {
        wxMemoryDC dc(bitmap);
        level->Paint(dc);
    }
    return bitmap.ConvertToImage();
}
