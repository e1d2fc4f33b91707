/*
 * Draws the quick view's right side: a tab strip with a collapse button over one content area,
 * which holds a settings page or the grading panel. A tab click arrives as a private message and
 * goes through ShowContent, which swaps the window held in m_shown, lays the panel out again and
 * tells the parent. Grades take another path: they enter the grading panel's model, ShowModel
 * refreshes the label and the grid, and the grid reads the model's rows through a pointer when it
 * next paints. Painting and layout share measured widths, so the measuring steps have to run
 * before the drawing or placing that uses them.
 */
#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "devicewindow/DeviceCfgPanes.h"

#include "imaging/ReadTestResult.h"

#include "connection/SaveCfg.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/library/MultipleConfiguration.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/TabPageNodeDlg.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/choice.h>

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, ignoring anything higher:
// 0x102030 gives 16, 32, 48.
wxColour FromRgb(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Gives null both for a picture that is not there and for one that did not load properly, so
// callers need a single pointer test before drawing.
const wxImage* Picture(const wxString& name) {
    const wxImage* picture = CImageLoadMnt::Instance()->GetImage(ProgramFolder() + wxT("Images/") + name);
    return picture && picture->IsOk() ? picture : nullptr;
}

// Text cut with an ellipsis to the width, centred vertically on a band of `height` around the middle of `rect`.
void DrawCell(wxDC& dc, const wxString& text, const wxRect& rect, int height) {
    // Callers subtract an indent from the column width, so a narrow grid can bring a zero or
    // negative width here; nothing is drawn then.
    if (rect.width <= 0) return;
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, rect.width);
    // A band of 21 in a row 36 high starts (36 - 21) / 2 = 7 below the row's top.
    dc.DrawLabel(shown, wxRect(rect.x, rect.y + (rect.height - height) / 2, rect.width, height),
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

// Fallback for layouts that run while the global control height is not set.
int LineHeight() { return g_controlHeight > 0 ? g_controlHeight : 20; }

}  // namespace

// ----------------------------------------------------------------------------- grade grid

CBQInfoStatic::CBQInfoStatic(wxWindow* parent, wxWindowID id) : wxWindow(parent, id) {
    // With this style the toolkit does not erase the background before a paint event, which avoids
    // flicker; Render must therefore cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBQInfoStatic::OnPaint, this);
}

void CBQInfoStatic::OnPaint(wxPaintEvent&) {
    wxPaintDC paint(this);
    const wxSize client = GetClientSize();
    // A bitmap cannot be created with an empty size, so a grid without any area is left alone.
    if (client.x <= 0 || client.y <= 0) return;
    // The memory picture is made again only when the size changed.
    if (!m_buffer.IsOk() || m_buffer.GetSize() != client) m_buffer.Create(client, 24);
    // The bitmap stays selected into this context until the function ends, so the finished picture
    // can be copied to the window in one step.
    wxMemoryDC dc(m_buffer);
    Render(dc, wxRect(client));
    paint.Blit(0, 0, client.x, client.y, &dc, 0, 0);
}

// Works in a fixed order: background, text measuring, column and row sizes, the rows, then the
// frame. DrawRow and DrawFrame rely on the sizes stored here, so neither can run first.
void CBQInfoStatic::Render(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetTextForeground(wxColour(141, 141, 141));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Without rows the grid stays a plain grey area; the return also protects the division by the
    // row count further down.
    if (!m_rows || m_rows->RowsInUse() == 0) return;
    // Keeps every index below the number of rows that really exist, even if the count in use is
    // larger.
    const size_t used = std::min(m_rows->RowsInUse(), m_rows->Allocated());
    dc.SetFont(g_defaultFont.IsOk() ? g_defaultFont : GetFont());
    int widest = 0;
    for (size_t i = 0; i < used; ++i) {
        const wxSize size = dc.GetMultiLineTextExtent(m_rows->Row(i).name);
        // A single long name counts for at most 400 pixels here; DrawCell cuts text that does not
        // fit its column.
        widest = std::max(widest, std::min(size.x, 400));
        m_textHeight = std::min(size.y, 60);
    }
    const int nameWidth = m_rows->GrowNameColumn(widest);
    // The letter and number columns share what the names leave: a grid 400 wide with 160 for names
    // gives each 120.
    m_valueColumnWidth = (rect.width - nameWidth) / 2;
    // Each row takes this height plus 2. For 6 rows in 200 pixels, 200 / 6 is 33, so the stored
    // height is 31 and the rows start 33 apart.
    m_rowHeight = rect.height / int(used) - 2;
    // This second fill is what shows behind the names, because DrawRow paints a row's colour only
    // to the right of the name column.
    dc.SetBrush(wxBrush(wxColour(227, 227, 227)));
    dc.DrawRectangle(rect);
    const wxImage* row = Picture(wxT("row.png"));
    const wxImage* column = Picture(wxT("column.png"));
    const int columnWidth = column ? column->GetWidth() : 1;
    int y = rect.GetTop();
    for (size_t i = 0; i < used; ++i) {
        // The last row runs to the grid's bottom edge and takes up the remainder of the division:
        // with 6 rows in 200 pixels it gets 200 - 165 = 35 instead of 33.
        const int bottom = i + 1 == used ? rect.GetBottom() + 1 : y + m_rowHeight + 2;
        GradeRow& r = m_rows->Row(i);
        DrawRow(dc, r, wxRect(rect.GetLeft(), y, rect.width, bottom - y));
        // The first row gets no line of its own, since the frame's top edge lies there. The width
        // test matters because an image cannot be scaled to zero or less.
        if (i > 0 && row) {
            const int width = rect.width - 2 * columnWidth + 1;
            if (width > 0) dc.DrawBitmap(wxBitmap(row->Scale(width, row->GetHeight())), rect.GetLeft() + columnWidth, y, true);
        }
        y = bottom;
    }
    // Comes last so that the row fills do not paint over the edges and column lines.
    DrawFrame(dc, rect);
}

// Also records in the row where it was drawn. The stored right and bottom are one past the last
// pixel, while wxRect's own GetRight and GetBottom are inclusive, hence the added 1.
void CBQInfoStatic::DrawRow(wxDC& dc, GradeRow& row, const wxRect& rect) {
    row.left = rect.GetLeft();
    row.top = rect.GetTop();
    row.right = rect.GetRight() + 1;
    row.bottom = rect.GetBottom() + 1;
    const int nameWidth = m_rows->NameColumnWidth();
    dc.SetTextForeground(wxColour(141, 141, 141));
    DrawCell(dc, row.name, wxRect(rect.x + 10, rect.y, nameWidth - 10, rect.height), m_textHeight);
    dc.SetBrush(wxBrush(FromRgb(row.colour)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect.x + nameWidth, rect.y, rect.width - nameWidth, rect.height);
    dc.SetTextForeground(*wxBLACK);
    DrawCell(dc, row.letter, wxRect(rect.x + nameWidth + 14, rect.y, m_valueColumnWidth - 14, rect.height), m_textHeight);
    // The number cell runs to the row's right edge rather than using the halved width, so an odd
    // pixel left by the halving falls to it.
    const int numberLeft = rect.x + nameWidth + m_valueColumnWidth + 10;
    DrawCell(dc, row.number, wxRect(numberLeft, rect.y, rect.GetRight() + 1 - numberLeft, rect.height), m_textHeight);
}

void CBQInfoStatic::DrawFrame(wxDC& dc, const wxRect& rect) {
    const wxImage* corners[4] = {Picture(wxT("lefttop.png")), Picture(wxT("leftbottom.png")),
                                 Picture(wxT("righttop.png")), Picture(wxT("rightbottom.png"))};
    const wxImage* row = Picture(wxT("row.png"));
    const wxImage* column = Picture(wxT("column.png"));
    // The frame is drawn completely or not at all: one missing picture leaves the grid without
    // edges and column lines.
    if (!corners[0] || !corners[1] || !corners[2] || !corners[3] || !row || !column) return;
    // R and B lie one past the last pixel, so subtracting a picture's size places it flush with
    // the edge.
    const int L = rect.GetLeft(), T = rect.GetTop(), R = rect.GetRight() + 1, B = rect.GetBottom() + 1;
    dc.DrawBitmap(wxBitmap(*corners[0]), L, T, true);
    dc.DrawBitmap(wxBitmap(*corners[1]), L, B - corners[1]->GetHeight(), true);
    dc.DrawBitmap(wxBitmap(*corners[2]), R - corners[2]->GetWidth(), T, true);
    dc.DrawBitmap(wxBitmap(*corners[3]), R - corners[3]->GetWidth(), B - corners[3]->GetHeight(), true);
    // The edge pictures are stretched to the gap between two corners; when the corners leave no
    // gap, the piece is skipped.
    auto horizontal = [&](int y, int left, int right) {
        if (right > left) dc.DrawBitmap(wxBitmap(row->Scale(right - left, row->GetHeight())), left, y, true);
    };
    auto vertical = [&](int x, int top, int bottom) {
        if (bottom > top) dc.DrawBitmap(wxBitmap(column->Scale(column->GetWidth(), bottom - top)), x, top, true);
    };
    horizontal(T, L + corners[0]->GetWidth(), R - corners[2]->GetWidth());
    horizontal(B - row->GetHeight(), L + corners[1]->GetWidth(), R - corners[3]->GetWidth());
    vertical(L, T + corners[0]->GetHeight(), B - corners[1]->GetHeight());
    vertical(R - column->GetWidth(), T + corners[2]->GetHeight(), B - corners[3]->GetHeight());
    const int nameWidth = m_rows ? m_rows->NameColumnWidth() : 0;
    // Both column lines use the widths the rows were drawn with, and stop short of the top and
    // bottom edges by the edge picture's height.
    vertical(L + nameWidth, T + row->GetHeight(), B - row->GetHeight());
    vertical(L + nameWidth + m_valueColumnWidth, T + row->GetHeight(), B - row->GetHeight());
}

// ----------------------------------------------------------------------------- grading panel

CDeviceCfgQuickRightBQDlg::CDeviceCfgQuickRightBQDlg(wxWindow* parent) : CHalvorBasePage(parent, kTemplate) {
    SetBackgroundColor(0xF0F0F0);
    m_standard2D = new wxChoice(this, ID_STANDARD_2D);
    // The order of these entries matters: the position chosen is passed directly to
    // Choose2DStandard as the standard's number.
    m_standard2D->Append(wxT("ISO/IEC 15415"));
    m_standard2D->Append(wxT("ISO/IEC TR 29158(AIM DPM-1-2006)"));
    m_standard2D->SetSelection(m_model.Standard2D() == 1 ? 1 : 0);
    m_standard1D = new wxChoice(this, ID_STANDARD_1D);
    m_standard1D->Append(wxT("ISO/IEC 15416"));
    m_standard1D->SetSelection(0);
    m_grid = new CBQInfoStatic(this, ID_GRID);
    // The grid keeps a pointer to the rows inside m_model, so new grades need only a refresh, not
    // another SetRows.
    m_grid->SetRows(&m_model.Rows());
    m_overall = new CLabel(this, ID_OVERALL, wxT("-"), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    const wxFont face = g_defaultFont.IsOk() ? g_defaultFont : GetFont();
    // Kept as a member because RecalcLayout measures a letter in this same font to size the label.
    // The height is 32 pixels; the zero width lets the system choose.
    m_bold = wxFont(wxFontInfo(wxSize(0, 32)).Bold().FaceName(face.GetFaceName()));
    m_overall->SetFont(m_bold);
    m_standard2D->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { Choose2DStandard(e.GetSelection()); });
    ShowModel();
}

void CDeviceCfgQuickRightBQDlg::ShowGrades(const int32_t linear[kBlock1D], const int32_t iso15415[kBlock15415],
                                           const int32_t dpm[kBlockDpm]) {
    m_model.SetGrades(linear, iso15415, dpm);
    ShowModel();
}

void CDeviceCfgQuickRightBQDlg::Choose2DStandard(int standard) {
    // The model has to change first, as the steps below read the standard back from it.
    m_model.Choose2DStandard(standard);
    // The result panel grades two-dimensional codes by the same choice.
    SetTwoDGradingStandard(m_model.Standard2D() == 1 ? wxString(kGradingStandard29158) : wxString(wxT("ISO/IEC 15415")));
    // Keeps the list in step when the call comes from code instead of the user. Setting the
    // selection this way sends no choice event, so it does not call back into this method.
    m_standard2D->SetSelection(m_model.Standard2D());
    ShowModel();
}

// Brings all controls in line with the model; the constructor, ShowGrades and Choose2DStandard all
// end here. Exactly one of the two standard lists is visible, depending on whether the model is in
// one-dimensional mode.
void CDeviceCfgQuickRightBQDlg::ShowModel() {
    m_standard1D->Show(m_model.OneDMode());
    m_standard2D->Show(!m_model.OneDMode());
    m_overall->SetLabel(m_model.OverallLetter());
    m_overall->SetBackgroundColor(FromRgb(m_model.OverallColour()));
    m_overall->Refresh();
    m_grid->Refresh(false);
}

void CDeviceCfgQuickRightBQDlg::RecalcLayout() {
    if (!m_grid) return;
    const wxSize client = GetClientSize();
    const int u = LineHeight(), W = client.x;
    wxClientDC dc(this);
    dc.SetFont(m_bold);
    const wxSize d = dc.GetTextExtent(wxT("D"));
    // The box is the letter's size plus 4 on each side, centred vertically at one and a half line
    // heights: with a line of 20 and a letter 32 high it runs from 10 to 50.
    m_overall->SetSize(W / 4 - d.x - 4, (3 * u) / 2 - d.y / 2 - 4, d.x + 8, d.y + 8);
    // Both lists get the same place, since only one of them is visible at a time.
    for (wxChoice* combo : {m_standard1D, m_standard2D})
        combo->SetSize(W / 2, 2 * u - 10, std::max(0, W - W / 2 - 2), -1);
    const int top = 3 * u + ScaleToScreen(8, g_screenWidth);
    // The grid grows with the panel only up to a scaled height of 420, and otherwise stops 2
    // pixels above the bottom.
    const int bottom = std::min(client.y - 2, top + ScaleToScreen(420, g_screenWidth));
    m_grid->SetSize(2, top, std::max(0, W - 4), std::max(0, bottom - top));
}

// ----------------------------------------------------------------------------- quick right panel

CDeviceCfgQuickRightDlg::CDeviceCfgQuickRightDlg(wxWindow* parent, CSaveCfg* commandObject,
                                                 CCfgTitlePanelInfo* quickEntry1, CCfgTitlePanelInfo* quickEntry2,
                                                 bool grading)
    : CHalvorBasePage(parent, kTemplate), m_cmd(commandObject), m_entry1(quickEntry1), m_entry2(quickEntry2) {
    SetBackgroundColor(0xF0F0F0);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The program's own picture button: a toolkit button pads its picture and,
    // sized to the picture, would show only a corner of it.
    const wxImage expanded = skin::ResourceBitmap(4143);
    m_collapse = new CBmpButton(this, ID_COLLAPSE, wxString());
    m_collapse->LoadBitmaps(4143, 4143, 4143, 4143);
    // If the picture is not available, the button size keeps its default of 12 by 12, which the
    // layout and the collapsed width use.
    if (expanded.IsOk()) {
        m_buttonWidth = expanded.GetWidth();
        m_buttonHeight = expanded.GetHeight();
    }
    m_collapse->SetToolTip(TranslateText(wxT("ID_CFG_HIDE"), wxString(L"隐藏配置界面")));
    m_collapse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleCollapsed(); });
    m_tabs = new CSkinButtonsStatic(this, ID_TABS);
    // The tabs must exist before the pages are fetched, because a missing page hides its tab
    // below.
    BuildTabs(grading);
    // A quick entry whose node has children but no page of its own gives its tab
    // nothing to show: the tab is hidden.
    if (m_entry2 && m_entry2->m_page) {
        m_globalPage = GetPageDlg(*m_entry2->m_page, this, 0, 0, true);
        if (m_globalPage) {
            // Hidden for now, since the scope page replaces it as the first content if there is
            // one.
            m_globalPage->Hide();
            m_shown = m_globalPage;
            m_preferredWidth = m_globalPage->GetPreferredWidth();
        }
    }
    if (!m_globalPage) m_tabs->ShowButton(ID_TAB_GLOBAL, false);
    if (m_entry1 && m_entry1->m_page) {
        m_scopePage = GetPageDlg(*m_entry1->m_page, this, 0, 0, true);
        if (m_scopePage) {
            m_shown = m_scopePage;
            // The panel asks for the wider of the two pages, so switching between their tabs does
            // not change its preferred width.
            m_preferredWidth = std::max(m_preferredWidth, m_scopePage->GetPreferredWidth());
        }
    }
    if (!m_scopePage) {
        m_tabs->ShowButton(ID_TAB_SCOPE, false);
        // BuildTabs left the scope tab selected; with that tab hidden, the selection moves to the
        // page that will be shown.
        if (m_globalPage) m_tabs->SelectButton(ID_TAB_GLOBAL);
    }
    AdoptPages();
    // With neither page, m_shown stays null: the tabs disappear, GetPreferredWidth gives 0 and
    // RecalcLayout does nothing.
    if (m_shown) m_shown->Show();
    else m_tabs->Hide();
    Bind(wxEVT_PAINT, &CDeviceCfgQuickRightDlg::OnPaint, this);
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() != WM_SKIN_BUTTON_CLICK) {
            // Lets other handlers see the private messages this panel does not use.
            e.Skip();
            return;
        }
        switch (int(e.GetWParam() & 0xFFFF)) {
        case ID_TAB_SCOPE:
            ShowScopePage();
            break;
        case ID_TAB_GLOBAL:
            ShowGlobalPage();
            break;
        case ID_TAB_GRADES:
            ShowGradingPanel();
            break;
        default:
            break;
        }
    });
}

// True only when there is a configuration library and its current-settings flag is off. No command
// object, no library or one of another type all give false.
bool CDeviceCfgQuickRightDlg::LibraryHidesCurrent() const {
    const auto* library = m_cmd ? dynamic_cast<const CMultipleConfigurationMnt*>(m_cmd->GetConfigurationLibrary()) : nullptr;
    return library && !library->CurrentSettingsFlag();
}

void CDeviceCfgQuickRightDlg::BuildTabs(bool grading) {
    m_tabs->ReleaseAll();
    m_tabs->LoadBitmaps(472, 472, 472);
    m_tabs->m_flatColours = true;
    m_tabs->m_flatNormalBackground = wxColour(217, 217, 217);
    m_tabs->m_flatSelectedBackground = wxColour(240, 240, 240);
    m_tabs->m_textColour = m_tabs->m_selectedTextColour = *wxBLACK;
    m_tabs->m_border = m_tabs->m_selectedBorder = false;
    const wxFont font = g_defaultFont.IsOk() ? g_defaultFont : GetFont();
    m_tabs->SetButtonFont(font);
    const int m = ScaleToScreen(10, g_screenWidth), n = ScaleToScreen(80, g_screenWidth);
    wxClientDC dc(this);
    dc.SetFont(font);
    const wxString library = TranslateText(wxT("ID_FRDTEXT_QUICK_LIB"), wxString(L"配置库设置"));
    // The scope tab's caption can change later in ShowSettingsScope without a new measurement, so
    // the tab is made wide enough for the longer of both captions.
    wxSize first = dc.GetTextExtent(library);
    if (!LibraryHidesCurrent())
        first.x = std::max(first.x, dc.GetTextExtent(TranslateText(wxT("ID_FRDTEXT_QUICK_C"), wxString(L"当前设置"))).x);
    m_stripHeight = first.y + 3 * ScaleToScreen(6, g_screenWidth);
    int x = 0;
    // PlaceTabs pairs these places with the strip's buttons by index, so both lists must be filled
    // in the same order, as the lambda below does.
    m_tabPlaces.clear();
    auto add = [&](int id, const wxString& text, int textWidth) {
        // Short captions get a minimum width. Unscaled, a text 50 wide gives a tab of 10 + 80 = 90
        // and one 120 wide gives 130; the next tab starts one pixel after the end.
        const int width = m + std::max(textWidth, n);
        m_tabPlaces.push_back(wxRect(x, 0, width, m_stripHeight));
        m_tabs->AddButton(id, text, text, 1, wxString(), wxString(), m_tabPlaces.back());
        x += width + 1;
    };
    add(ID_TAB_SCOPE, library, first.x);
    const wxString global = TranslateText(wxT("ID_FRDTEXT_QUICK_G"), wxString(L"全局设置"));
    add(ID_TAB_GLOBAL, global, dc.GetTextExtent(global).x);
    if (grading) {
        const wxString quality = TranslateText(wxT("ID_QUALITY_ENG"), wxString(L"刻印质量"));
        add(ID_TAB_GRADES, quality, dc.GetTextExtent(quality).x);
        m_grading = new CDeviceCfgQuickRightBQDlg(this);
        m_grading->Hide();
    }
    m_tabs->SelectButton(ID_TAB_SCOPE);
}

void CDeviceCfgQuickRightDlg::ShowSettingsScope(int index) {
    // The tab then keeps the library caption it was built with, which is also the only one it was
    // measured for.
    if (LibraryHidesCurrent()) return;
    m_tabs->SetButtonText(ID_TAB_SCOPE, index == kCurrentSettingsIndex
                                            ? TranslateText(wxT("ID_FRDTEXT_QUICK_C"), wxString(L"当前设置"))
                                            : TranslateText(wxT("ID_FRDTEXT_QUICK_LIB"), wxString(L"配置库设置")));
}

// Common path for all tabs. A tab of 0 leaves the selection as it is, and a null target or the one
// already shown ends the call before any layout or message to the parent.
void CDeviceCfgQuickRightDlg::ShowContent(wxWindow* target, int tab, int libraryList) {
    if (tab) m_tabs->SelectButton(tab);
    if (!target || target == m_shown) return;
    if (m_shown) m_shown->Hide();
    m_shown = target;
    if (auto* base = dynamic_cast<CHalvorBase*>(target)) base->RecalcLayout();
    target->Show();
    RecalcLayout();
    if (GetParent()) SendPrivateMessage(GetParent(), WM_QUICK_LIBRARY_LIST, 0, libraryList);
}

void CDeviceCfgQuickRightDlg::ShowScopePage() { ShowContent(m_scopePage, ID_TAB_SCOPE, 5); }
void CDeviceCfgQuickRightDlg::ShowGlobalPage() { ShowContent(m_globalPage, ID_TAB_GLOBAL, 0); }
// On a device without grading there is no such panel or tab, so this passes null and 0 and changes
// nothing.
void CDeviceCfgQuickRightDlg::ShowGradingPanel() { ShowContent(m_grading, m_grading ? ID_TAB_GRADES : 0, 0); }

void CDeviceCfgQuickRightDlg::AdoptPages() {
    for (CPageDlg* page : {m_scopePage, m_globalPage}) {
        // Pages that already belong to this panel keep their state; only one that was moved
        // elsewhere is brought back.
        if (!page || page->GetParent() == this) continue;
        page->Reparent(this);
        // A returning page may only be visible if it is the current content and the panel is not
        // collapsed.
        page->Show(page == m_shown && !m_collapsed);
    }
}

void CDeviceCfgQuickRightDlg::ToggleCollapsed() {
    // Flipped before the parent is told, so that a parent asking for GetPreferredWidth gets the
    // width for the new state.
    m_collapsed = !m_collapsed;
    const int picture = m_collapsed ? 4142 : 4143;
    m_collapse->LoadBitmaps(picture, picture, picture, picture);
    m_collapse->SetToolTip(m_collapsed ? TranslateText(wxT("ID_CFG_SHOW"), wxString(L"显示配置界面"))
                                       : TranslateText(wxT("ID_CFG_HIDE"), wxString(L"隐藏配置界面")));
    if (m_shown) m_shown->Show(!m_collapsed);
    m_tabs->Show(!m_collapsed);
    if (GetParent()) SendPrivateMessage(GetParent(), WM_QUICK_RIGHT_COLLAPSED, 0, m_collapsed ? 0 : 5);
    RecalcLayout();
}

int CDeviceCfgQuickRightDlg::GetPreferredWidth() const {
    if (!m_shown) return 0;
    // The extra 20 leaves 10 on each side of the button when RecalcLayout centres it: a button 12
    // wide gives a panel of 32.
    return m_collapsed ? m_buttonWidth + 20 : m_preferredWidth;
}

void CDeviceCfgQuickRightDlg::RecalcLayout() {
    if (!m_shown || !m_collapse) return;
    const wxSize client = GetClientSize();
    if (m_collapsed) {
        m_collapse->SetSize((client.x - m_buttonWidth) / 2, 6, m_buttonWidth, m_buttonHeight);
        Refresh(false);
        return;
    }
    wxRect area(wxPoint(0, 0), client);
    area.Deflate(6);
    m_collapse->SetSize(area.GetRight() + 1 - m_buttonWidth, area.GetTop(), m_buttonWidth, m_buttonHeight);
    const int tabsWidth = std::max(0, area.width - m_buttonWidth);
    // Has to run before the strip is sized, since the tabs may need several rows and the content
    // starts below them.
    const int tabsHeight = PlaceTabs(tabsWidth);
    m_tabs->SetSize(area.GetLeft(), area.GetTop(), tabsWidth, tabsHeight);
    // For a panel of 400 by 600 with a strip 38 high, the area is 388 by 588 from (6, 6); the
    // content starts at 50 and is 544 high, before 2 are taken off each side.
    wxRect content(area.GetLeft(), area.GetTop() + tabsHeight + 6, area.width, std::max(0, area.height - tabsHeight - 6));
    content.Deflate(2);
    // Automatic relayout is off while the size changes; one explicit layout follows after it is on
    // again.
    if (auto* base = dynamic_cast<CHalvorBase*>(m_shown)) base->SetAutoRelayout(false);
    m_shown->SetSize(content);
    if (auto* base = dynamic_cast<CHalvorBase*>(m_shown)) {
        base->SetAutoRelayout(true);
        base->RecalcLayout();
    }
    Refresh(false);
}

int CDeviceCfgQuickRightDlg::PlaceTabs(int width) {
    // Where their captions put them while the shown ones fit; in a narrower panel
    // (the least main window in English) the shown tabs wrap onto further rows.
    const std::vector<CSkinButton*>& tabs = m_tabs->Buttons();
    // Only shown tabs count for the needed width, so a hidden last tab does not force wrapping.
    int end = 0;
    for (size_t i = 0; i < tabs.size() && i < m_tabPlaces.size(); ++i)
        if (tabs[i]->IsShown()) end = std::max(end, m_tabPlaces[i].GetRight() + 1);
    const bool wrap = end > width;
    int x = 0, row = 0;
    for (size_t i = 0; i < tabs.size() && i < m_tabPlaces.size(); ++i) {
        wxRect r = m_tabPlaces[i];
        if (wrap && tabs[i]->IsShown()) {
            // Tabs of 90, 90 and 130 in a width of 200: the second ends at 181 and fits, the third
            // would end at 312 and starts a new row. The test for x > 0 keeps a tab wider than the
            // panel from leaving an empty row before it.
            if (x > 0 && x + r.width > width) {
                ++row;
                x = 0;
            }
            r.SetPosition(wxPoint(x, row * m_stripHeight));
            x += r.width + 1;
        }
        // Tabs already in place are not resized again, which saves needless size events and
        // repaints.
        if (tabs[i]->GetRect() != r) tabs[i]->SetSize(r);
    }
    return (row + 1) * m_stripHeight;
}

void CDeviceCfgQuickRightDlg::OnPaint(wxPaintEvent&) {
    // This buffered context requires the paint background style set in the constructor, and the
    // fill below must cover everything because nothing else erases the panel.
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxPoint(0, 0), client);
    DrawPaneCorners(dc, client);
}
