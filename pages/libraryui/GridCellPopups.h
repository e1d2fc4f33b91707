#pragma once
// The library grid's cells that edit their value in a small pop-up: the LED cell
// (the device's LED picture panel) and the pre-processing cell (the image
// pre-processing editor). The cell draws its text, remembers where it was drawn
// and, on a click in a set's column, runs its pop-up over itself; OK keeps what
// the editor wrote into the set's item and tells the view (3342), anything else
// puts the value back. The editors belong to the setting controls, which install
// the pop-ups that host them at start-up.
#include "pages/library/LibraryViewModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/grid.h>

#include <functional>
#include <memory>

class CCmdNameXmlInfo;
class COKButton;

// The pop-up: one hosted editor over an OK button. Derived pop-ups make the
// editor (CreateContent) and place it (MoveContent).
class CGridCtrlBaseDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 456 };
    // `cell` is the cell's rectangle on the screen.
    CGridCtrlBaseDlg(wxWindow* grid, const wxRect& cell, int row, int column, CCmdNameXmlInfo* item);

    // Makes the editor, sizes and places the pop-up (once; also run when the
    // dialog initialises). Without an item the pop-up stays empty.
    void Prepare();
    // OK: the edited value stays in the item.
    void Accept();

    void RecalcLayout() override;
    wxWindow* Content() const { return m_content; }
    COKButton* OkButton() const { return m_ok; }
    CCmdNameXmlInfo* Item() const { return m_item; }
    wxSize ContentSize() const { return {m_contentWidth, m_contentHeight}; }

protected:
    virtual bool CreateContent() { return false; }
    virtual void MoveContent(int left, int top, int right, int bottom);

    wxWindow* m_grid;
    wxRect m_cell;
    int m_row, m_column;
    int m_contentWidth = 100, m_contentHeight = 100;
    wxWindow* m_content = nullptr;
    CCmdNameXmlInfo* m_item;

private:
    COKButton* m_ok = nullptr;
    bool m_prepared = false;
};

// Makes the pop-up of a cell kind (LED or pre-processing) for the item.
using GridPopupFactory = std::function<std::unique_ptr<CGridCtrlBaseDlg>(
    wxWindow* grid, const wxRect& cell, int row, int column, CCmdNameXmlInfo* item)>;
void SetGridPopupFactory(libraryview::CellKind kind, GridPopupFactory factory);

// The text cell of an item whose editor opens in a pop-up.
class CGridCellPopupBase : public wxGridCellStringRenderer {
public:
    CGridCellPopupBase(CCmdNameXmlInfo* item, libraryview::CellKind kind) : m_item(item), m_kind(kind) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override;
    // A click on the cell: runs the pop-up (set columns only); on OK the cell
    // shows the new value and 3342 goes to the view. True when confirmed.
    bool OnClick(wxGrid* grid, int row, int column, wxWindow* view);
    // The rectangle of the last drawing (grid coordinates, empty before one).
    const wxRect& CellRect() const { return m_rect; }
    CCmdNameXmlInfo* Item() const { return m_item; }

protected:
    // The cell's text after OK.
    virtual wxString TextAfterEdit() const = 0;
    CCmdNameXmlInfo* m_item;

private:
    libraryview::CellKind m_kind;
    wxRect m_rect;
};

// The LED cell: shows the value itself; the pop-up hosts the LED picture panel.
class CGridCellLed : public CGridCellPopupBase {
public:
    explicit CGridCellLed(CCmdNameXmlInfo* item) : CGridCellPopupBase(item, libraryview::CellKind::Led) {}
    wxGridCellRenderer* Clone() const override { return new CGridCellLed(m_item); }

protected:
    wxString TextAfterEdit() const override;
};

// The pre-processing cell: shows the value's text; the pop-up hosts the editor.
class CGridCtrlPreproImage : public CGridCellPopupBase {
public:
    explicit CGridCtrlPreproImage(CCmdNameXmlInfo* item)
        : CGridCellPopupBase(item, libraryview::CellKind::PreImage) {}
    wxGridCellRenderer* Clone() const override { return new CGridCtrlPreproImage(m_item); }

protected:
    wxString TextAfterEdit() const override;
};
