#pragma once
// Report list with 32-pixel rows, alternating row colours and cells that draw a
// progress bar (a cell whose text ends with "%" shows the row's percentage).
// Columns wider together than the list scroll across with a scroll bar below.
#include "shell/widgets/SkinEnv.h"

#include <wx/headerctrl.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/vlbox.h>

#include <vector>

class CListCtrlEx : public wxPanel {
public:
    CListCtrlEx(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    long InsertColumn(long col, const wxString& heading, int width = 100);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    long InsertItem(long index, const wxString& text);
    bool SetItemText(long item, int col, const wxString& text);
    wxString GetItemText(long item, int col = 0) const;
    // The row's percentage (0..100) for its progress cells.
    bool SetItemData(long item, long data);
    long GetItemData(long item) const;
    bool DeleteItem(long item);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    void Select(long item);
    long GetFirstSelected() const;
    void SetShowSelectionAlways(bool on) { m_showSelectionAlways = on; }
    void EnableProgressCells(bool on) { m_progressCells = on; }

    // Draws one row into a context (used by the list and by tests).
    void DrawRow(wxDC& dc, const wxRect& rect, size_t row, bool selected) const;

    // Colours of the list.
    wxColour oddRow = skin::FromColorRef(0xFFFFFF);
    wxColour evenRow = skin::FromColorRef(0xEEEEEE);
    wxColour text = skin::FromColorRef(0x000000);
    wxColour selectedText = skin::FromColorRef(0xFFFFFF);
    wxColour selectionBack = skin::FromColorRef(0xC56A31);
    wxColour progressFill = skin::FromColorRef(0xDF7B29);
    wxColour progressRest = skin::FromColorRef(0xC0C013);

    static constexpr int kRowHeight = 32;

private:
    class CRows;
    struct Row {
        std::vector<wxString> cells;
        long data = 0;
    };
    struct Column {
        wxString heading;
        int width;
    };
    void Sync();
    // The scroll bar across follows the columns' total width and the list's own.
    void UpdateScrollAcross();
    void ScrollAcrossTo(int position);
    wxHeaderCtrlSimple* m_header = nullptr;
    CRows* m_list = nullptr;
    wxScrollBar* m_across = nullptr;
    int m_scrollX = 0;  // pixels of the columns scrolled out at the left
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    bool m_showSelectionAlways = true;
    bool m_progressCells = true;
};
