/*
 * Lets the value behind a grid cell be edited in a modal window placed over that cell. A factory
 * registered per cell kind makes the window; a click looks it up, prepares and shows the window
 * and, after OK, updates the cell's text and tells the view. The hosted editor works on the same
 * item as the cell, so OnClick reads the new text from the item and not from the window.
 */
#include "pages/libraryui/GridCellPopups.h"

#include "description/CmdNameXmlInfo.h"
#include "pages/libraryui/MultipleConfigurationViewDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/display.h>

#include <map>

namespace {

// The map is created on the first call, so factories can be registered even during another file's
// static initialisation.
std::map<libraryview::CellKind, GridPopupFactory>& Factories() {
    static std::map<libraryview::CellKind, GridPopupFactory> factories;
    return factories;
}

wxRect ScreenArea(wxWindow* window) {
    const int display = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
}

}  // namespace

void SetGridPopupFactory(libraryview::CellKind kind, GridPopupFactory factory) {
    // An empty factory removes the entry; if it were stored, OnClick would find it and call an
    // empty std::function, which throws.
    if (factory) Factories()[kind] = std::move(factory);
    else Factories().erase(kind);
}

CGridCtrlBaseDlg::CGridCtrlBaseDlg(wxWindow* grid, const wxRect& cell, int row, int column, CCmdNameXmlInfo* item)
    : CHalvorBaseDlg(grid, kTemplate, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX),
      m_grid(grid),
      m_cell(cell),
      m_row(row),
      m_column(column),
      m_item(item) {
    skin::SetProgramIcon(this);
    // CreateContent is virtual and would not reach a derived class from this constructor, so the
    // content is made later, in Prepare.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        Prepare();
        e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        RecalcLayout();
    });
}

void CGridCtrlBaseDlg::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    if (!m_item) return;
    m_ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); });
    ApplyDefaultFont();
    if (!CreateContent()) return;
    const wxSize size = libraryview::PopupSize(ContentSize());
    SetClientSize(size);
    // GetSize includes the window frame, so the position is worked out only once the client size
    // is set.
    SetPosition(libraryview::PopupPosition(m_cell.GetTopLeft(), GetSize(), ScreenArea(m_grid)));
    RecalcLayout();
}

void CGridCtrlBaseDlg::Accept() {
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}

void CGridCtrlBaseDlg::RecalcLayout() {
    if (!m_ok) return;
    const libraryview::PopupLayout layout = libraryview::LayoutPopup(GetClientSize());
    m_ok->SetSize(layout.ok);
    // wxRect's right and bottom edges are inclusive while MoveContent subtracts plain edges: left
    // 4 and width 100 give GetRight 103, passed as 104, and 104 - 4 is 100 again.
    MoveContent(layout.content.GetLeft(), layout.content.GetTop(), layout.content.GetRight() + 1,
                layout.content.GetBottom() + 1);
}

void CGridCtrlBaseDlg::MoveContent(int left, int top, int right, int bottom) {
    if (m_content) m_content->SetSize(left, top, right - left, bottom - top);
}

void CGridCellPopupBase::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                              bool selected) {
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, selected);
    m_rect = rect;
}

bool CGridCellPopupBase::OnClick(wxGrid* grid, int row, int column, wxWindow* view) {
    if (!grid || !m_item || column < 1) return false;
    const auto factory = Factories().find(m_kind);
    if (factory == Factories().end()) return false;
    // A cell not drawn yet is placed from the grid's own rectangle.
    const wxRect rect = m_rect.IsEmpty() ? grid->CellToRect(row, column) : m_rect;
    wxWindow* area = grid->GetGridWindow();
    // The rectangle is in unscrolled grid coordinates, so the scroll offset is applied before
    // converting to the screen.
    const wxRect onScreen(area->ClientToScreen(grid->CalcScrolledPosition(rect.GetTopLeft())), rect.GetSize());
    const bool confirmed = libraryview::EditInPopup(*m_item, [&] {
        std::unique_ptr<CGridCtrlBaseDlg> popup = factory->second(grid, onScreen, row, column, m_item);
        if (!popup) return false;
        // Sizes and places the window before it appears; the later call from the init event
        // returns at once.
        popup->Prepare();
        return popup->ShowModal() == wxID_OK;
    });
    if (!confirmed) return false;
    grid->SetCellValue(row, column, TextAfterEdit());
    grid->RefreshBlock(row, column, row, column);
    if (view) PostPrivateMessage(view, WM_LIBRARY_ITEM_CHANGED, column, reinterpret_cast<intptr_t>(m_item));
    return true;
}

wxString CGridCellLed::TextAfterEdit() const { return m_item->m_currentValue; }

wxString CGridCtrlPreproImage::TextAfterEdit() const { return m_item->GetValueText(m_item->m_currentValue); }
