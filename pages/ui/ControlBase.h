#pragma once
// The common base of every setting row: a label and a value window bound to one
// setting item. The page and the setting item drive every row through these
// operations without knowing its kind; a keyword that no row registered gives a
// plain CControlBase, a row of one row height that shows nothing.
//
// A row writes nothing to the device: what the user enters goes to the item's
// SetValue. The row's windows are children of the page; they are tracked weakly,
// so a row whose page window was destroyed first simply has no windows left.
#include "description/ModelInterfaces.h"
#include "pages/ui/ControlLayout.h"
#include "shell/widgets/Label.h"

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <memory>
#include <set>

class CCmdNameXmlInfo;
class CGroupNameXmlInfo;
class ISettingLink;

class CControlBase : public ISettingControl {
public:
    CControlBase();
    ~CControlBase() override;
    CControlBase(const CControlBase&) = delete;
    CControlBase& operator=(const CControlBase&) = delete;

    // ---- the row operations, in the order the pages know them
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    virtual bool RefreshEditor();
    virtual bool StopEditor();
    bool ReloadOptions() override;
    void SetChangedMark(bool changed) override;
    void ShowValue(int kind) override;
    void SetLabelText(const wxString& text) override;
    void ShowCurrentValue() override;
    void SyncState() override {}
    virtual bool Create();
    int MeasureLabel(const TextMeasurer& measure) override;
    virtual bool AddRowToolTip();
    virtual wxWindow* GetValueWindow() const;
    virtual void FocusValue();
    void SetHot() override;
    void ClearHot() override;
    void SetLabelWidth(int width) override { m_labelWidth = width; }
    void SetRowWidth(int width) override { m_rowWidth = width; }
    virtual bool AlwaysTrue() const { return true; }
    virtual void Layout(const RowRect& rect);

    // ---- windows made when needed
    // A row kind whose height does not depend on its windows, and whose
    // operations all hold without them, lets a long page make its windows only
    // when the row comes near the visible part of the page.
    virtual bool DefersWindows() const { return false; }
    // The row's windows wait: Create is left for MakeWindows.
    void DeferWindows() { m_windowsPending = true; }
    bool WindowsPending() const { return m_windowsPending; }
    // Makes the waiting windows, gives them what was asked of the row while
    // they waited (caption, changed mark, shown, enabled) and places them.
    // Returns false when nothing waited.
    bool MakeWindows();

    // ---- the rest of the setting item's view of the row
    bool IsShown() const override { return m_shown; }
    void SetShownByEvents(bool shown) override { m_mayShow = shown; }
    bool RelayoutParent() override;
    int GetRowHeight() const override { return m_rowHeight; }
    int GetValueWidth() const override { return m_valueWidth; }
    void SetGeometry(int rowPosition, int xOrigin, int layoutWidth) override;
    void LayoutAt(const RowRect& area) override;
    bool GetPageClientRect(RowRect& rect) const override;

    // The next free window id, also kept as the row's window id.
    int AllocateWindowId();
    // The tooltip of one window of the row on the page's tooltip control.
    bool AddToolTip(wxWindow* window, const wxString& text);

    // The frame of the row for a layout: a given rectangle sets the row's left
    // and right edges; an empty one stands for the page's client area from the
    // row's left edge. The label starts at the indent, the value column 10
    // pixels after the label width.
    struct RowFrame {
        int left = 0, right = 0, top = 0, height = 0, labelX = 0, valueX = 0;
    };
    RowFrame TakeRowFrame(const RowRect& rect);
    // Places a row window (page coordinates), repainted.
    static void PlaceWindow(wxWindow* window, const WindowBox& box);
    // The rows' font (the shared default font).
    static wxFont RowFont();

    // ---- binding (the setting item, in the order it binds a row)
    void SetPage(wxWindow* page) { m_page = page; }
    void SetItem(CCmdNameXmlInfo* item);
    void SetGroup(CGroupNameXmlInfo* group) { m_group = group; }
    void SetRowRect(const RowRect& r) { m_row = r; }
    void SetRowPosition(int y) { m_rowPosition = y; }
    void SetIndent(int indent) { m_indent = indent; }
    void SetTypeKey(const wxString& key) { m_typeKey = key; }
    void SetLabelBackground(std::uint32_t colorRef);

    wxWindow* GetPage() const { return m_page.get(); }
    CCmdNameXmlInfo* GetItem() const { return m_item; }
    CGroupNameXmlInfo* GetGroup() const { return m_group; }
    const wxString& GetTypeKey() const { return m_typeKey; }
    const RowRect& GetRowRect() const { return m_row; }
    int GetRowPosition() const { return m_rowPosition; }
    int GetIndent() const { return m_indent; }
    int GetLabelWidth() const { return m_labelWidth; }
    int GetRowWidth() const { return m_rowWidth; }
    int GetWindowId() const { return m_windowId; }
    bool MayShow() const { return m_mayShow; }
    bool HasChangedMark() const;
    CLabel* GetLabel() const { return m_label.get(); }
    // The link through which the row's widgets write to the item.
    ISettingLink* GetLink() const { return m_link.get(); }

protected:
    // The label window with the item's caption (first window of a row).
    CLabel* CreateLabel(const wxString& text);
    void SetValueWindow(wxWindow* window) { m_valueWindow = window; }
    wxWindow* ValueWindow() const { return m_valueWindow.get(); }
    void SetRowHeight(int height) { m_rowHeight = height; }
    void SetValueWidth(int width) { m_valueWidth = width; }
    void SetShownFlag(bool shown) { m_shown = shown; }
    // Kinds that enable their own windows keep the row's enabled state here.
    void SetEnabledFlag(bool enabled) { m_enabled = enabled; }
    // Destroys a row window that still exists.
    static void DestroyWindow(wxWindow* window);

private:
    wxWeakRef<wxWindow> m_page;  // the page may be destroyed before the row
    wxWeakRef<wxWindow> m_valueWindow;
    int m_windowId = 0;
    wxString m_typeKey;
    RowRect m_row;
    int m_rowPosition = 0;
    int m_xOrigin = 0;
    int m_layoutWidth = 0;
    int m_indent = 28;
    CCmdNameXmlInfo* m_item = nullptr;
    CGroupNameXmlInfo* m_group = nullptr;
    wxWeakRef<CLabel> m_label;
    int m_rowHeight;
    int m_valueWidth;
    int m_rowWidth = 100;
    bool m_mayShow = true;
    bool m_shown = true;
    bool m_enabled = true;
    bool m_windowsPending = false;
    bool m_pendingMark = false;
    wxString m_pendingLabel;
    int m_labelWidth = 0;
    std::uint32_t m_labelBackground = 0xF0F0F0;  // RGB(240, 240, 240)
    std::unique_ptr<ISettingLink> m_link;
};

// The label of the hot row (at most one in the program), or none.
extern wxWeakRef<CLabel> g_hotLabel;
// Every window id handed out to rows in this run; ids are never given back.
extern std::set<int> g_controlWindowIds;

// Created once before the first row; it answers nothing.
class CControlMnt {
public:
    virtual ~CControlMnt() = default;
    static CControlMnt& Instance();
};
