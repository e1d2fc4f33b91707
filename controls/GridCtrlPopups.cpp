#include "controls/GridCtrlPopups.h"

#include "controls/LedControl.h"
#include "controls/LedPanels.h"
#include "controls/PreproImageControl.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <algorithm>

bool CGridCtrlModelessDlg::CreateContent() {
    if (!m_item) return false;
    const wxSize content = libraryview::LedPopupContentSize();
    m_contentWidth = content.x;
    m_contentHeight = content.y;
    CLedBasePanel* panel = CreateLedPanel(m_item, nullptr, nullptr);
    if (!panel) return false;
    panel->CreatePanel(this, kPanelId, wxRect(GetClientSize()));
    panel->SetItem(m_item);
    panel->Update();
    panel->ResizeBuffers();
    panel->SetMode(libraryview::LedModeOf(*m_item));
    m_panel = panel;
    m_content = panel;
    return true;
}

void CGridCtrlModelessDlg::MoveContent(int left, int top, int right, int bottom) {
    CGridCtrlBaseDlg::MoveContent(left, top, right, bottom);
    if (m_panel) m_panel->ResizeBuffers();
}

CGridCtrlPreproImageDlg::CGridCtrlPreproImageDlg(wxWindow* grid, const wxRect& cell, int row, int column,
                                                 CCmdNameXmlInfo* item)
    : CGridCtrlBaseDlg(grid, cell, row, column, item) {
    m_contentWidth = 100;
    m_contentHeight = 140;
}

bool CGridCtrlPreproImageDlg::CreateContent() {
    if (!m_item) return false;
    const int width = libraryview::PreproPopupContentSize(g_screenWidth, 0, 0, 0).x;
    // The step list takes what the two choices (200 scaled and a gap) leave.
    const int listWidth = std::max(width - 16 - ScaleToScreen(200) - 14, 60);
    auto* editor = new CPreproImageControlDlg(this, wxID_ANY, m_item, listWidth);
    editor->Show();
    const int groups = editor->Groups();
    const wxSize content = libraryview::PreproPopupContentSize(
        g_screenWidth, groups, groups ? editor->GroupEditors().front()->GetRowHeight() : 0, editor->TabStripHeight());
    m_contentWidth = content.x;
    m_contentHeight = content.y;
    editor->SetValue(m_item->m_currentValue);
    m_editor = editor;
    m_content = editor;
    return true;
}

void InstallGridCellPopups() {
    SetGridPopupFactory(libraryview::CellKind::Led, [](wxWindow* grid, const wxRect& cell, int row, int column,
                                                       CCmdNameXmlInfo* item) -> std::unique_ptr<CGridCtrlBaseDlg> {
        return std::make_unique<CGridCtrlModelessDlg>(grid, cell, row, column, item);
    });
    SetGridPopupFactory(libraryview::CellKind::PreImage,
                        [](wxWindow* grid, const wxRect& cell, int row, int column,
                           CCmdNameXmlInfo* item) -> std::unique_ptr<CGridCtrlBaseDlg> {
                            return std::make_unique<CGridCtrlPreproImageDlg>(grid, cell, row, column, item);
                        });
}
