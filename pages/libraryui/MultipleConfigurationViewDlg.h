#pragma once
// The library view: every set of the device's configuration library side by
// side on a grid, one column per set and one row per value, with a copy bar
// above. Every edit goes into the set's item and is sent to the device at once.
#include "pages/library/LibraryViewModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>
#include <map>
#include <vector>

class CCancelButton;
class CPrivateMessageEvent;
class wxChoice;
class wxGrid;
class wxStaticText;

enum : int {
    WM_LIBRARY_ITEM_CHANGED = 3342,   // wParam the column (set + 1), lParam the item or 0
    WM_LIBRARY_GROUP_CHANGED = 3341,  // wParam the column, lParam the image group item
};

class CMultipleConfigurationViewDlg : public CHalvorBasePage {
public:
    enum : int {
        kTemplate = 433,
        kGrid = 1750,
        kSourceList = 1876,
        kTargetList = 1879,
        kCopyButton = 1022,
        kSourceLabel = 1878,
        kTargetLabel = 1880,
    };
    CMultipleConfigurationViewDlg(wxWindow* parent, CMultipleConfigurationMnt* library);
    ~CMultipleConfigurationViewDlg() override;

    void RecalcLayout() override;
    void FillSourceList();

    // The handlers (events and tests call these).
    void OnSourceChanged();
    void OnCopy();
    void OnItemChanged(int column, const CCmdNameXmlInfo* item);
    void OnImageGroupChanged(int column);
    void RefreshCells();
    // A click at `inCell` (relative to the cell's top-left corner).
    void OnCellClick(int row, int column, const wxPoint& inCell);

    wxGrid* Grid() const { return m_grid; }
    wxChoice* SourceList() const { return m_source; }
    wxChoice* TargetList() const { return m_target; }
    CCmdNameXmlInfo* CellItem(int row, int column) const;
    libraryview::CellKind CellKindAt(int row, int column) const;
    // Where the on/off picture of a toggle cell is drawn, relative to the cell.
    static wxRect TogglePictureRect(const wxSize& cell);

    // How the code selection of a set is edited (the page cell's click); true
    // when the user confirmed. Without one the code selection dialog runs.
    using CodeSelectionRunner = std::function<bool(wxWindow*, CMultipleConfigurationMnt*, bool oneD, int set)>;
    static void SetCodeSelectionRunner(CodeSelectionRunner runner);

private:
    void BuildGrid();
    void ApplyCellKind(int row, int column);
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void OnPaint(wxPaintEvent& e);

    CMultipleConfigurationMnt* m_library;
    libraryview::CLibraryViewModel m_model;
    std::vector<libraryview::GridRow> m_rows;
    std::vector<libraryview::CopyEntry> m_sourceEntries, m_targetEntries;
    wxGrid* m_grid = nullptr;
    wxChoice* m_source = nullptr;
    wxChoice* m_target = nullptr;
    wxStaticText* m_sourceLabel = nullptr;
    wxStaticText* m_targetLabel = nullptr;
    CCancelButton* m_copy = nullptr;
    int m_labelWidth = 0, m_buttonWidth = 0, m_rowHeight = 0;
};
