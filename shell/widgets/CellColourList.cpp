#include "shell/widgets/CellColourList.h"

#include <wx/dc.h>

#include <algorithm>

CCellColourList::CCellColourList(wxWindow* parent, wxWindowID id, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style | wxLC_REPORT | wxLC_VIRTUAL) {
    if (wxWindow* rows = GetTargetWindow(); rows && rows != this)
        rows->Bind(wxEVT_ERASE_BACKGROUND, &CCellColourList::PaintCellBackgrounds, this);
}

wxColour CCellColourList::CellBackground(long item, long column) const {
    if (item < 0 || item >= GetItemCount() || column < 0 || column >= GetColumnCount()) return wxColour();
    const wxItemAttr* attr = OnGetItemColumnAttr(item, column);
    return attr && attr->HasBackgroundColour() ? attr->GetBackgroundColour() : wxColour();
}

wxRect CCellColourList::CellRect(long item, long column) const {
    wxRect line;
    if (item < 0 || item >= GetItemCount() || column < 0 || column >= GetColumnCount() || !GetItemRect(0, line))
        return wxRect();
    // The toolkit stacks the rows one row height apart from the top of the
    // scrolled area, and the columns from its left edge.
    int x = 0;
    for (long c = 0; c < column; ++c) x += GetColumnWidth(static_cast<int>(c));
    int left = 0, top = 0;
    CalcScrolledPosition(x, static_cast<int>(item) * line.height, &left, &top);
    return wxRect(left, top, GetColumnWidth(static_cast<int>(column)), line.height);
}

void CCellColourList::PaintCellBackgrounds(wxEraseEvent& event) {
    wxDC* dc = event.GetDC();
    wxWindow* rows = GetTargetWindow();
    if (!dc || !rows) {
        event.Skip();
        return;
    }
    // Where no cell has a colour the rows' window shows its own background, as
    // the toolkit's erase would.
    dc->SetBackground(wxBrush(rows->GetBackgroundColour()));
    dc->Clear();
    wxRect line;
    const long count = GetItemCount();
    if (count == 0 || GetColumnCount() == 0 || !GetItemRect(0, line) || line.height <= 0) return;
    // Only the rows the window shows (the erase is clipped to what needs drawing).
    int scrolledX = 0, scrolledY = 0;
    CalcUnscrolledPosition(0, 0, &scrolledX, &scrolledY);
    const long first = std::max(0L, static_cast<long>(scrolledY / line.height));
    const long last = std::min(count - 1, static_cast<long>((scrolledY + rows->GetClientSize().y) / line.height));
    dc->SetPen(*wxTRANSPARENT_PEN);
    for (long item = first; item <= last; ++item)
        for (long column = 0; column < GetColumnCount(); ++column) {
            const wxColour colour = CellBackground(item, column);
            if (!colour.IsOk()) continue;
            dc->SetBrush(wxBrush(colour));
            dc->DrawRectangle(CellRect(item, column));
        }
}
