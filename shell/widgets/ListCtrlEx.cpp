#include "shell/widgets/ListCtrlEx.h"

#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/SkinLooks.h"

#include <wx/dc.h>
#include <wx/sizer.h>

#include <algorithm>

class CListCtrlEx::CRows : public wxVListBox {
public:
    explicit CRows(CListCtrlEx* owner) : wxVListBox(owner, wxID_ANY), m_owner(owner) {
        SetBackgroundColour(*wxWHITE);
    }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
        bool selected = IsSelected(n) && (HasFocus() || m_owner->m_showSelectionAlways);
        m_owner->DrawRow(dc, rect, n, selected);
    }
    void OnDrawBackground(wxDC&, const wxRect&, size_t) const override {}
    wxCoord OnMeasureItem(size_t) const override { return kRowHeight; }

private:
    CListCtrlEx* m_owner;
};

CListCtrlEx::CListCtrlEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxBORDER_THEME) {
    m_header = new wxHeaderCtrlSimple(this);
    m_list = new CRows(this);
    m_across = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_header, 0, wxEXPAND);
    sizer->Add(m_list, 1, wxEXPAND);
    sizer->Add(m_across, 0, wxEXPAND);
    SetSizer(sizer);
    m_across->Hide();
    SetFont(skin::DefaultFont());
    m_header->Bind(wxEVT_HEADER_END_RESIZE, [this](wxHeaderCtrlEvent& e) {
        if (e.GetColumn() >= 0 && e.GetColumn() < GetColumnCount()) m_columns[e.GetColumn()].width = e.GetWidth();
        UpdateScrollAcross();
        m_list->Refresh();
        e.Skip();
    });
    m_across->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& e) { ScrollAcrossTo(e.GetPosition()); });
    m_across->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) { ScrollAcrossTo(e.GetPosition()); });
    m_across->Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent& e) { ScrollAcrossTo(e.GetPosition()); });
    m_across->Bind(wxEVT_SCROLL_LINEDOWN, [this](wxScrollEvent& e) { ScrollAcrossTo(e.GetPosition()); });
    m_across->Bind(wxEVT_SCROLL_PAGEUP, [this](wxScrollEvent& e) { ScrollAcrossTo(e.GetPosition()); });
    m_across->Bind(wxEVT_SCROLL_PAGEDOWN, [this](wxScrollEvent& e) { ScrollAcrossTo(e.GetPosition()); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        CallAfter([this] { UpdateScrollAcross(); });
    });
}

void CListCtrlEx::Sync() {
    m_list->SetItemCount(m_rows.size());
    m_list->Refresh();
}

void CListCtrlEx::UpdateScrollAcross() {
    int total = 0;
    for (const Column& c : m_columns) total += c.width;
    const int shown = m_list->GetClientSize().x;
    const bool needed = shown > 0 && total > shown;
    if (needed != m_across->IsShown()) {
        m_across->Show(needed);
        Layout();
    }
    if (!needed) {
        ScrollAcrossTo(0);
        return;
    }
    m_across->SetScrollbar(std::min(m_scrollX, total - shown), shown, total, shown);
    ScrollAcrossTo(m_across->GetThumbPosition());
}

void CListCtrlEx::ScrollAcrossTo(int position) {
    position = std::max(0, position);
    if (position == m_scrollX) return;
    m_header->ScrollWindow(m_scrollX - position, 0);
    m_scrollX = position;
    m_list->Refresh();
}

long CListCtrlEx::InsertColumn(long col, const wxString& heading, int width) {
    col = std::clamp<long>(col, 0, GetColumnCount());
    m_columns.insert(m_columns.begin() + col, Column{heading, width});
    m_header->InsertColumn(wxHeaderColumnSimple(heading, width), static_cast<unsigned>(col));
    for (Row& r : m_rows) r.cells.insert(r.cells.begin() + std::min<size_t>(col, r.cells.size()), wxString());
    UpdateScrollAcross();
    m_list->Refresh();
    return col;
}

long CListCtrlEx::InsertItem(long index, const wxString& text) {
    index = std::clamp<long>(index, 0, GetItemCount());
    Row row;
    row.cells.resize(std::max<size_t>(m_columns.size(), 1));
    row.cells[0] = text;
    m_rows.insert(m_rows.begin() + index, row);
    Sync();
    return index;
}

bool CListCtrlEx::SetItemText(long item, int col, const wxString& value) {
    if (item < 0 || item >= GetItemCount() || col < 0) return false;
    Row& r = m_rows[item];
    if (static_cast<size_t>(col) >= r.cells.size()) r.cells.resize(col + 1);
    r.cells[col] = value;
    m_list->RefreshRow(item);
    return true;
}

wxString CListCtrlEx::GetItemText(long item, int col) const {
    if (item < 0 || item >= GetItemCount() || col < 0 || static_cast<size_t>(col) >= m_rows[item].cells.size())
        return wxString();
    return m_rows[item].cells[col];
}

bool CListCtrlEx::SetItemData(long item, long data) {
    if (item < 0 || item >= GetItemCount()) return false;
    m_rows[item].data = data;
    m_list->RefreshRow(item);
    return true;
}

long CListCtrlEx::GetItemData(long item) const {
    return (item < 0 || item >= GetItemCount()) ? 0 : m_rows[item].data;
}

bool CListCtrlEx::DeleteItem(long item) {
    if (item < 0 || item >= GetItemCount()) return false;
    m_rows.erase(m_rows.begin() + item);
    Sync();
    return true;
}

void CListCtrlEx::DeleteAllItems() {
    m_rows.clear();
    Sync();
}

void CListCtrlEx::Select(long item) { m_list->SetSelection(static_cast<int>(item)); }
long CListCtrlEx::GetFirstSelected() const { return m_list->GetSelection(); }

void CListCtrlEx::DrawRow(wxDC& dc, const wxRect& rect, size_t row, bool selected) const {
    const wxColour& back = (row % 2 == 1) ? oddRow : evenRow;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? selectionBack : back));
    dc.DrawRectangle(rect);
    if (row >= m_rows.size()) return;
    const Row& r = m_rows[row];
    dc.SetFont(GetFont());
    int x = rect.x - m_scrollX;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        wxRect cell(x + 2, rect.y + 1, m_columns[c].width - 4, rect.height - 2);
        x += m_columns[c].width;
        wxString value = c < r.cells.size() ? r.cells[c] : wxString();
        if (IsProgressCell(value, m_progressCells)) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(text));
            dc.DrawRectangle(cell);
            wxRect inside = cell;
            inside.Deflate(1);
            int fill = ProgressCellFill(inside.width, static_cast<int>(r.data));
            wxRect filled(inside.x, inside.y, fill, inside.height);
            wxRect rest(inside.x + fill, inside.y, inside.width - fill, inside.height);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(progressFill));
            if (filled.width > 0) dc.DrawRectangle(filled);
            dc.SetBrush(wxBrush(progressRest));
            if (rest.width > 0) dc.DrawRectangle(rest);
            wxString shown = value.Left(value.length() - 1);
            if (selected) {
                dc.SetTextForeground(text);
                dc.DrawLabel(shown, inside, wxALIGN_CENTER);
            } else {
                // The part over the bar in the row's colour, the rest in the text colour.
                if (filled.width > 0) {
                    wxDCClipper clip(dc, filled);
                    dc.SetTextForeground(back);
                    dc.DrawLabel(shown, inside, wxALIGN_CENTER);
                }
                if (rest.width > 0) {
                    wxDCClipper clip(dc, rest);
                    dc.SetTextForeground(text);
                    dc.DrawLabel(shown, inside, wxALIGN_CENTER);
                }
            }
        } else {
            wxDCClipper clip(dc, cell);
            dc.SetTextForeground(selected ? selectedText : text);
            dc.DrawLabel(value, cell, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
    }
}
