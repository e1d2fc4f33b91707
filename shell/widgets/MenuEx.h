#pragma once
// Menus in the program's colours. GTK draws its own menus, so a CMenuEx is shown
// as the program's own pop-up window: items measured and painted as owner-drawn
// menu items (separators, highlighted, grayed, top-level faces), sub-menus opening
// to the right. A chosen item reaches the owner window as wxEVT_MENU with its id.
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

class CMenuExPopup;

// wx menu items take ids below 0x7FFF: a command of the command range (32768 up)
// is carried by its menu item less this base, and comes back as the item's id.
constexpr int kMenuItemIdBase = 20000;

class CMenuEx {
public:
    struct Item {
        int id = 0;            // 0 separator, -1 an item that opens a sub-menu
        wxString text;         // with the tab-separated accelerator part
        bool topLevel = false;
        bool grayed = false;
        int reserved[4] = {-1, -1, -1, -1};
        CMenuEx* subMenu = nullptr;
    };

    explicit CMenuEx(wxWindow* owner);
    ~CMenuEx();
    CMenuEx(const CMenuEx&) = delete;
    CMenuEx& operator=(const CMenuEx&) = delete;

    // The program's menu resources: a builder per resource id.
    static void RegisterMenuResource(int resourceId, std::function<wxMenu*()> build);
    // Loads, attaches and converts the resource; false when it is missing.
    bool LoadMenu(int resourceId);
    // Attaches the resource without converting it.
    bool LoadMenuUnconverted(int resourceId);
    // Takes a menu (owned from now on).
    void Attach(wxMenu* menu);
    void MakeOwnerDraw(bool topLevel);
    // Replaces the text of the item with this id here and in the sub-menus; true
    // when an item was found.
    bool SetItemText(int id, const wxString& text);
    // Enables or grays an item (here and in the sub-menus).
    void EnableItem(int id, bool enable);

    const std::vector<Item>& Items() const { return m_items; }
    CMenuEx* SubMenu(size_t index) const;
    wxWindow* Owner() const { return m_owner; }

    wxSize MeasureItem(wxDC& dc, const Item& item) const;
    void DrawItem(wxDC& dc, const wxRect& rect, const Item& item, bool highlighted) const;

    // Shows the menu at a screen position; the chosen id goes to the owner.
    CMenuExPopup* TrackPopupMenu(const wxPoint& screenPos);

private:
    wxWindow* m_owner;
    std::vector<std::unique_ptr<CMenuEx>> m_subMenus;
    std::vector<Item> m_items;
    std::unique_ptr<wxMenu> m_menu;
    wxMenu* m_attached = nullptr;  // a sub-menu of the parent's menu
};

// The pop-up window of an open menu (it destroys itself when the menu closes).
CMenuExPopup* ShowMenuExPopup(CMenuEx* menu, const wxPoint& screenPos);
// Driving a shown pop-up by screen positions, as the mouse does.
void MenuExPopupHover(CMenuExPopup* popup, const wxPoint& screenPos);
void MenuExPopupClick(CMenuExPopup* popup, const wxPoint& screenPos);
// Item rectangles (screen coordinates) of the first level and of its open sub-menu.
wxRect MenuExPopupItemRect(CMenuExPopup* popup, size_t index);
wxRect MenuExPopupChildItemRect(CMenuExPopup* popup, size_t index);
wxWindow* MenuExPopupWindow(CMenuExPopup* popup);
wxWindow* MenuExPopupChildWindow(CMenuExPopup* popup);
// The pop-up a window is (null for any other window), and the menu shown by its
// first level or by its open sub-menu (null when none is open).
CMenuExPopup* MenuExPopupFromWindow(wxWindow* window);
const CMenuEx* MenuExPopupMenu(CMenuExPopup* popup, bool subMenu);
// What a level of the pop-up paints, as a picture.
wxImage MenuExPopupSnapshot(CMenuExPopup* popup, bool subMenu);
