/*
 * Shows the configuration library as an editable grid with a caption column and one column per
 * set, below a bar that copies one set to another. The rows are built once and hold pointers to
 * the library's items, so editors, renderers and click handling all work on the same items. A
 * changed cell writes its item and posts a private message, which OnPrivateMessage hands on to the
 * model. Refresh requests from the model or the library come in as messages too and only rewrite
 * the cell texts and repaint.
 */
#include "pages/libraryui/MultipleConfigurationViewDlg.h"

#include "pages/libraryui/GridCellPopups.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "pages/libraryui/MultipleBarcodeAttributeDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

using libraryview::CellKind;

const wxColour kCellColour(240, 240, 240);
const wxColour kCaptionColour(235, 235, 235);

// The runner sits in one static shared by all views. It stays empty until SetCodeSelectionRunner
// fills it, and OnCellClick then uses it in place of the built-in dialog.
CMultipleConfigurationViewDlg::CodeSelectionRunner& CodeSelection() {
    static CMultipleConfigurationViewDlg::CodeSelectionRunner runner;
    return runner;
}

const wxImage* Picture(const wxChar* name) { return CImageLoadMnt::Instance()->GetImage(skin::ImagePath(name)); }

// The size of the "on" picture serves for both states, for drawing and for testing clicks. Without
// a usable picture it is 40 by 20, which is also the size of the rectangle drawn instead.
wxSize PictureSize() {
    const wxImage* on = Picture(wxT("turnon.png"));
    return on && on->IsOk() ? wxSize(on->GetWidth(), on->GetHeight()) : wxSize(40, 20);
}

// The command name picks the message: an image group number ends in OnImageGroupChanged, anything
// else, a null item included, in OnItemChanged. The item travels as a raw pointer, so it must
// still exist when the message is handled.
void PostChange(wxWindow* view, int column, const CCmdNameXmlInfo* item) {
    const bool group = item && item->m_commandName == wxT("IMAGEGROUPNO");
    PostPrivateMessage(view, group ? WM_LIBRARY_GROUP_CHANGED : WM_LIBRARY_ITEM_CHANGED, column,
                       reinterpret_cast<intptr_t>(item));
}

// The in-place number edit: the program's range edit bound to the cell's item.
class CItemNumberEditor : public wxGridCellTextEditor {
public:
    CItemNumberEditor(CCmdNameXmlInfo* item, wxWindow* view) : m_item(item), m_view(view) {}
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override {
        auto* edit = new CRangeEdit(parent, id);
        // A minimum and maximum that are both 0 mean that the item sets no range, and the edit is
        // left as created. A range of 0 to 10 is applied.
        if (m_item && !(m_item->m_minimum == 0 && m_item->m_maximum == 0))
            edit->SetRange(m_item->m_minimum, m_item->m_maximum);
        SetControl(edit);
        wxGridCellEditor::Create(parent, id, handler);
    }
    void ApplyEdit(int row, int col, wxGrid* grid) override {
        // If the guard was not entered, the cell, the message and the item are all left alone. It
        // stays in scope until the item has taken its value.
        const libraryview::CEndEditGuard guard;
        if (!guard.Entered()) return;
        wxGridCellTextEditor::ApplyEdit(row, col, grid);
        // The base class has just put the typed text into the cell, so the value is read back from
        // there.
        const wxString value = grid->GetCellValue(row, col);
        PostPrivateMessage(m_view, WM_LIBRARY_ITEM_CHANGED, col, reinterpret_cast<intptr_t>(m_item));
        if (m_item) m_item->SetValue(value, value);
    }
    // A clone points at the same item and view; the editor owns neither and deletes neither.
    wxGridCellEditor* Clone() const override { return new CItemNumberEditor(m_item, m_view); }

private:
    CCmdNameXmlInfo* m_item;
    wxWindow* m_view;
};

// The in-place drop-down list: the entries the cell's item allows.
class CItemListEditor : public wxGridCellChoiceEditor {
public:
    CItemListEditor(CCmdNameXmlInfo* item, wxWindow* view) : m_item(item), m_view(view) {}
    void BeginEdit(int row, int col, wxGrid* grid) override {
        int selected = -1;
        // The entries are fetched from the item at the start of each edit, so the list follows the
        // item and not the text in the cell.
        m_entries = libraryview::ComboEntries(*m_item, &selected);
        Combo()->Clear();
        for (const auto& entry : m_entries) Combo()->Append(entry.text);
        if (selected >= 0) Combo()->SetSelection(selected);
        // EndEdit compares the final choice with this position to tell a real change from a list
        // that was opened and closed again.
        m_start = selected;
        (void)row;
        (void)col;
        (void)grid;
        Combo()->SetFocus();
    }
    bool EndEdit(int, int, const wxGrid*, const wxString&, wxString* newval) override {
        m_chosen = Combo()->GetSelection();
        // Returning false tells the grid that nothing changed, and it then does not call
        // ApplyEdit. That covers no selection, an index past the entries and the same entry again:
        // with a start of 2, choosing 2 writes nothing and choosing 3 goes through.
        if (m_chosen < 0 || m_chosen >= int(m_entries.size()) || m_chosen == m_start) return false;
        if (newval) *newval = m_entries[size_t(m_chosen)].text;
        return true;
    }
    void ApplyEdit(int row, int col, wxGrid* grid) override {
        // The grid gets here only after EndEdit returned true, so m_chosen is a valid index into
        // m_entries. The item receives both the entry's number, as decimal text, and its caption;
        // the cell shows the caption alone.
        const auto& entry = m_entries[size_t(m_chosen)];
        m_item->SetValue(wxString::Format(wxT("%ld"), entry.number), entry.text);
        grid->SetCellValue(row, col, entry.text);
        PostChange(m_view, col, m_item);
    }
    wxGridCellEditor* Clone() const override { return new CItemListEditor(m_item, m_view); }
    // Chooses an entry as the user would (tests).
    int m_chosen = -1;

private:
    CCmdNameXmlInfo* m_item;
    wxWindow* m_view;
    std::vector<libraryview::ComboEntry> m_entries;
    int m_start = -1;
};

// The on/off picture of a toggle cell, drawn over the cell's text.
class CToggleRenderer : public wxGridCellStringRenderer {
public:
    explicit CToggleRenderer(const CCmdNameXmlInfo* item) : m_item(item) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override {
        // The wxGridCellRenderer base paints just the background. The string renderer's Draw would
        // also write the cell's text, which would show around the picture.
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        dc.SetBrush(wxBrush(kCellColour));
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Deflate changes the rectangle it is called on, so it works on a copy; rect is still
        // needed whole to place the picture.
        wxRect inner = rect;
        dc.DrawRectangle(inner.Deflate(2));
        // The state is read from the item at each draw, so a flipped toggle needs a repaint and no
        // new renderer.
        const bool on = m_item && libraryview::ToggleStatesOf(*m_item).on;
        const wxImage* picture = Picture(on ? wxT("turnon.png") : wxT("turnoff.png"));
        // This is the same cell-relative rectangle that OnCellClick tests; moved by the cell's
        // corner it gives the drawing position.
        wxRect at = CMultipleConfigurationViewDlg::TogglePictureRect(rect.GetSize());
        at.Offset(rect.GetTopLeft());
        if (picture && picture->IsOk()) {
            dc.DrawBitmap(wxBitmap(*picture), at.GetTopLeft(), true);
        } else {
            dc.SetBrush(wxBrush(on ? wxColour(61, 171, 170) : wxColour(160, 160, 160)));
            dc.DrawRectangle(at);
        }
    }
    wxGridCellRenderer* Clone() const override { return new CToggleRenderer(m_item); }

private:
    const CCmdNameXmlInfo* m_item;
};

}  // namespace

CMultipleConfigurationViewDlg::CMultipleConfigurationViewDlg(wxWindow* parent, CMultipleConfigurationMnt* library)
    : CHalvorBasePage(parent, kTemplate), m_library(library), m_model(library) {
    SetBackgroundColour(kCellColour);
    m_sourceLabel = new wxStaticText(this, kSourceLabel, TranslateLabel(wxT("ID_CFG_MUL_SRC"), wxString(L"源配置")));
    m_targetLabel =
        new wxStaticText(this, kTargetLabel, TranslateLabel(wxT("ID_CFG_MUL_DST_COPY"), wxString(L"复制到配置")));
    m_source = new wxChoice(this, kSourceList);
    m_target = new wxChoice(this, kTargetList);
    m_copy = new CCancelButton(this, kCopyButton, TranslateText(wxT("ID_CFG_MUL_COPY"), wxString(L"复制")));
    m_grid = new wxGrid(this, kGrid, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    ApplyDefaultFont();
    // The model's refresh request takes the same message path as the library's notifier below, so
    // both end in RefreshCells.
    m_model.refresh = [this] { PostPrivateMessage(this, WM_LIBRARY_REFRESH, 0, 0); };
    BuildGrid();

    // The measuring comes after ApplyDefaultFont so that it uses the final font. Labels 90 and 120
    // wide give a label column of 140; a button text of 40 by 16 gives a button 70 wide and a row
    // height of 26.
    const wxSize source = m_sourceLabel->GetBestSize(), target = m_targetLabel->GetBestSize();
    m_labelWidth = std::max(source.x, target.x) + 20;
    const wxSize button = GetTextExtent(m_copy->GetLabel());
    m_buttonWidth = button.x + 30;
    m_rowHeight = button.y + 10;
    // This fills the target list as well, because it ends in OnSourceChanged, and then does the
    // first layout, which needs the three measures taken above.
    FillSourceList();

    m_source->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSourceChanged(); });
    m_copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); });
    Bind(wxEVT_PRIVATE_MESSAGE, &CMultipleConfigurationViewDlg::OnPrivateMessage, this);
    Bind(wxEVT_PAINT, &CMultipleConfigurationViewDlg::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
        const wxRect cell = m_grid->CellToRect(e.GetRow(), e.GetCol());
        // The click position is relative to the visible window while CellToRect ignores scrolling,
        // so the click is converted first. With the grid scrolled down by 100, a click at y 30 in
        // a cell that starts at 120 becomes 130 - 120 = 10.
        const wxPoint logical = m_grid->CalcUnscrolledPosition(e.GetPosition());
        OnCellClick(e.GetRow(), e.GetCol(), logical - cell.GetTopLeft());
        // Skipping lets the grid do its own part of the click, such as moving the cursor to the
        // cell.
        e.Skip();
    });
    // A toggle changes by a click on its picture, so no text editor may open over it.
    m_grid->Bind(wxEVT_GRID_EDITOR_SHOWN, [this](wxGridEvent& e) {
        if (CellKindAt(e.GetRow(), e.GetCol()) == CellKind::Toggle) e.Veto();
    });
    // Library values changed elsewhere (a settings file, the enable switches).
    if (m_library) m_library->SetViewNotifier([this] { PostPrivateMessage(this, WM_LIBRARY_REFRESH, 0, 0); });
}

CMultipleConfigurationViewDlg::~CMultipleConfigurationViewDlg() {
    // The notifier captures this view, so it is withdrawn before the view goes. The library
    // therefore has to outlive the view.
    if (m_library) m_library->SetViewNotifier(nullptr);
    m_model.Close();
}

// The runner applies to all views at once; an empty function brings the built-in dialog back.
void CMultipleConfigurationViewDlg::SetCodeSelectionRunner(CodeSelectionRunner runner) {
    CodeSelection() = std::move(runner);
}

wxRect CMultipleConfigurationViewDlg::TogglePictureRect(const wxSize& cell) {
    const wxSize picture = PictureSize();
    // The picture is centred vertically but kept at least 2 pixels from the top. A picture 20 high
    // sits at y 5 in a cell 30 high, and at y 2 in a cell 22 high, where centring alone would give
    // 1.
    return wxRect(2, std::max(2, (cell.y - picture.y) / 2), picture.x, picture.y);
}

void CMultipleConfigurationViewDlg::BuildGrid() {
    m_grid->EnableDragGridSize(false);
    m_grid->SetDefaultCellBackgroundColour(kCellColour);
    m_grid->SetDefaultCellTextColour(*wxBLACK);
    m_grid->EnableGridLines(true);
    m_rows = m_library ? libraryview::BuildRows(*m_library) : std::vector<libraryview::GridRow>{};
    // Without a library or without rows the grid gets no table, and the empty m_rows makes
    // CellItem return null for any cell.
    if (m_rows.empty()) return;
    // Column 0 holds the captions, so set 0 is in column 1 and a library of 3 sets needs 4
    // columns.
    m_grid->CreateGrid(int(m_rows.size()), m_library->Count() + 1);
    m_grid->SetSelectionMode(wxGrid::wxGridSelectCells);
    m_grid->SetRowLabelSize(0);
    m_grid->SetColLabelSize(0);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        m_grid->SetCellValue(int(r), 0, m_rows[r].caption);
        m_grid->SetCellBackgroundColour(int(r), 0, kCaptionColour);
        m_grid->SetReadOnly(int(r), 0);
        for (int c = 1; c <= m_library->Count(); ++c) ApplyCellKind(int(r), c);
    }
    // The widths come from the cell contents, so this has to follow the filling. Passing false
    // keeps the fitted widths from becoming minimum widths.
    m_grid->AutoSizeColumns(false);
}

// Maps a grid cell to the set's item: column 1 is items[0]. The caption column, a row out of range
// and a set beyond the row's items give null, so callers have to expect it.
CCmdNameXmlInfo* CMultipleConfigurationViewDlg::CellItem(int row, int column) const {
    if (row < 0 || row >= int(m_rows.size()) || column < 1) return nullptr;
    const auto& items = m_rows[size_t(row)].items;
    return size_t(column - 1) < items.size() ? items[size_t(column - 1)] : nullptr;
}

CellKind CMultipleConfigurationViewDlg::CellKindAt(int row, int column) const {
    if (row < 0 || row >= int(m_rows.size()) || column < 1) return CellKind::Plain;
    return libraryview::KindOf(m_rows[size_t(row)], size_t(column - 1));
}

void CMultipleConfigurationViewDlg::ApplyCellKind(int row, int column) {
    CCmdNameXmlInfo* item = CellItem(row, column);
    // BuildGrid calls this only when there are rows, which takes a library, so m_library is not
    // tested here.
    m_grid->SetCellValue(row, column, libraryview::CellText(*m_library, item));
    m_grid->SetCellBackgroundColour(row, column, kCellColour);
    m_grid->SetCellTextColour(row, column, *wxBLACK);
    // A missing item makes the cell Plain whatever its row says, so no branch below creates a
    // renderer or editor with a null item.
    const CellKind kind = item ? CellKindAt(row, column) : CellKind::Plain;
    m_grid->SetReadOnly(row, column, !libraryview::EditsInPlace(kind));
    // The grid takes over each new renderer or editor and frees it by its reference count. Every
    // cell gets its own object because each one is tied to one item.
    switch (kind) {
    case CellKind::Toggle:
        m_grid->SetCellRenderer(row, column, new CToggleRenderer(item));
        break;
    case CellKind::Led:
        m_grid->SetCellRenderer(row, column, new CGridCellLed(item));
        break;
    case CellKind::PreImage:
        m_grid->SetCellRenderer(row, column, new CGridCtrlPreproImage(item));
        break;
    case CellKind::Combo:
        m_grid->SetCellEditor(row, column, new CItemListEditor(item, this));
        break;
    case CellKind::Numeric:
    case CellKind::Default:
        m_grid->SetCellEditor(row, column, new CItemNumberEditor(item, this));
        break;
    default:
        break;
    }
}

void CMultipleConfigurationViewDlg::RefreshCells() {
    for (size_t r = 0; r < m_rows.size(); ++r)
        for (int c = 1; c <= (m_library ? m_library->Count() : 0); ++c)
            if (CCmdNameXmlInfo* item = CellItem(int(r), c))
                m_grid->SetCellValue(int(r), c, libraryview::CellText(*m_library, item));
    // Toggle pictures are drawn from the items and not from the cell text, so the whole grid is
    // repainted.
    m_grid->ForceRefresh();
}

void CMultipleConfigurationViewDlg::OnCellClick(int row, int column, const wxPoint& inCell) {
    CCmdNameXmlInfo* item = CellItem(row, column);
    if (!item) return;
    switch (CellKindAt(row, column)) {
    case CellKind::Toggle: {
        const wxRect cell = m_grid->CellToRect(row, column);
        // Only a click on the picture flips the value. With a picture of 40 by 20 in a cell 30
        // high, that is x 2 to 41 and y 5 to 24.
        if (!TogglePictureRect(cell.GetSize()).Contains(inCell)) return;
        libraryview::FlipToggle(*item);
        m_grid->SetCellValue(row, column, libraryview::CellText(*m_library, item));
        PostPrivateMessage(this, WM_LIBRARY_ITEM_CHANGED, column, reinterpret_cast<intptr_t>(item));
        break;
    }
    case CellKind::Led:
    case CellKind::PreImage: {
        // GetCellRenderer returns a counted reference, so the DecRef below has to run whether or
        // not the cast succeeds.
        wxGridCellRenderer* renderer = m_grid->GetCellRenderer(row, column);
        if (auto* cell = dynamic_cast<CGridCellPopupBase*>(renderer)) cell->OnClick(m_grid, row, column, this);
        renderer->DecRef();
        break;
    }
    case CellKind::Page: {
        // PAGE1D opens the 1-D codes; any other control type on a page cell opens the 2-D codes.
        const bool oneD = item->m_controlType == wxT("PAGE1D");
        const int set = item->m_configIndex;
        const bool confirmed = CodeSelection() ? CodeSelection()(this, m_library, oneD, set)
                                               : RunCodeSelectionDialog(this, m_library, oneD, set);
        // A confirmed dialog can change many items of the set, so the message names none: lParam
        // is 0 and the column is set + 1, which is 3 for set 2.
        if (confirmed)
            PostPrivateMessage(this, WM_LIBRARY_ITEM_CHANGED, set + 1, 0);
        m_grid->SetCellValue(row, column, libraryview::CellText(*m_library, item));
        break;
    }
    default:
        break;
    }
}

void CMultipleConfigurationViewDlg::FillSourceList() {
    // The selection is kept by position. Position 3 stays 3 in a new list of 5 entries but falls
    // back to 0 in a list of 3, as it does when nothing was selected.
    const int previous = m_source->GetSelection();
    m_sourceEntries = m_model.SourceEntries();
    m_source->Clear();
    for (const auto& entry : m_sourceEntries) m_source->Append(entry.text);
    if (!m_sourceEntries.empty())
        m_source->SetSelection(previous >= 0 && previous < int(m_sourceEntries.size()) ? previous : 0);
    // SetSelection sends no choice event, so the target list has to be brought up to date by a
    // direct call.
    OnSourceChanged();
}

void CMultipleConfigurationViewDlg::OnSourceChanged() {
    // The old target is read before m_targetEntries is replaced, because its position has a
    // meaning only in the old entries. Unlike the source it is kept by its data value, since the
    // targets offered depend on the source.
    const int targetPosition = m_target->GetSelection();
    const int previousTarget =
        targetPosition >= 0 && targetPosition < int(m_targetEntries.size()) ? m_targetEntries[size_t(targetPosition)].data
                                                                            : -2;
    const int sourcePosition = m_source->GetSelection();
    const int source = sourcePosition >= 0 && sourcePosition < int(m_sourceEntries.size())
                           ? m_sourceEntries[size_t(sourcePosition)].data
                           : libraryview::kCurrentSettings;
    m_targetEntries = m_model.TargetEntries(source);
    m_target->Clear();
    // The first target is selected when the former one is no longer offered.
    int select = 0;
    for (size_t i = 0; i < m_targetEntries.size(); ++i) {
        m_target->Append(m_targetEntries[i].text);
        if (m_targetEntries[i].data == previousTarget) select = int(i);
    }
    if (!m_targetEntries.empty()) m_target->SetSelection(select);
    // The lists' entries decide their width.
    RecalcLayout();
}

void CMultipleConfigurationViewDlg::OnCopy() {
    const int s = m_source->GetSelection(), t = m_target->GetSelection();
    // The list positions index the stored entries. An empty list or one without a selection
    // reports -1, and then nothing is copied.
    if (s < 0 || t < 0 || s >= int(m_sourceEntries.size()) || t >= int(m_targetEntries.size())) return;
    m_model.Copy(m_sourceEntries[size_t(s)].data, m_targetEntries[size_t(t)].data);
}

void CMultipleConfigurationViewDlg::OnItemChanged(int column, const CCmdNameXmlInfo* item) {
    // The model handles the change before its source entries are fetched again. The item is null
    // after a confirmed code selection.
    m_model.ItemChanged(column, item);
    FillSourceList();
}

// This goes to the model alone; the copy lists are not refilled as they are for other items.
void CMultipleConfigurationViewDlg::OnImageGroupChanged(int column) { m_model.ImageGroupChanged(column); }

void CMultipleConfigurationViewDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_LIBRARY_ITEM_CHANGED:
        OnItemChanged(int(e.GetWParam()), reinterpret_cast<const CCmdNameXmlInfo*>(e.GetLParam()));
        break;
    case WM_LIBRARY_GROUP_CHANGED:
        OnImageGroupChanged(int(e.GetWParam()));
        break;
    case WM_LIBRARY_REFRESH:
        RefreshCells();
        break;
    default:
        e.Skip();
        break;
    }
}

void CMultipleConfigurationViewDlg::RecalcLayout() {
    // The grid is the last control the constructor creates, so once it is set all the others used
    // here exist too.
    if (!m_grid) return;
    const wxRect area = wxRect(GetClientSize()).Deflate(8);
    const int h = m_rowHeight + 4;
    // The lists are 140 pixels wide, or as wide as their longest entry needs.
    const int lists = std::max({140, m_source->GetBestSize().x, m_target->GetBestSize().x});
    m_sourceLabel->SetSize(area.x, area.y, m_labelWidth, h);
    m_source->SetSize(area.x + m_labelWidth + 10, area.y, lists, -1);
    // With a row height of 26, h is 30, the second row starts 40 below the top of the area and the
    // grid 80 below it.
    const int second = area.y + m_rowHeight + 14;
    m_targetLabel->SetSize(area.x, second, m_labelWidth, h);
    m_target->SetSize(area.x + m_labelWidth + 10, second, lists, -1);
    m_copy->SetSize(area.x + m_labelWidth + 20 + lists, second, m_buttonWidth, h);
    const int gridTop = second + h + 10;
    m_grid->SetSize(area.x, gridTop, area.width, std::max(area.GetBottom() - gridTop, 1));
}

void CMultipleConfigurationViewDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(kCellColour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxRect(size));
    const wxChar* names[] = {wxT("01.png"), wxT("02.png"), wxT("03.png"), wxT("04.png")};
    for (int i = 0; i < 4; ++i) {
        const wxImage* picture = Picture(names[i]);
        if (!picture || !picture->IsOk()) continue;
        // The low bit of i picks the right side and the next bit the bottom, so the four pictures
        // go top left, top right, bottom left and bottom right.
        const int x = i % 2 ? size.x - picture->GetWidth() : 0;
        const int y = i / 2 ? size.y - picture->GetHeight() : 0;
        dc.DrawBitmap(wxBitmap(*picture), x, y, true);
    }
}
