#pragma once
// The pop-ups of the configuration library grid's LED and pre-processing cells:
// the LED picture panel and the image pre-processing editor, each over the set's
// setting item, which they edit directly while the pop-up is open.
#include "pages/libraryui/GridCellPopups.h"

class CLedBasePanel;
class CPreproImageControlDlg;

class CGridCtrlModelessDlg : public CGridCtrlBaseDlg {
public:
    enum : int { kPanelId = 1000 };
    using CGridCtrlBaseDlg::CGridCtrlBaseDlg;
    CLedBasePanel* Panel() const { return m_panel; }

protected:
    bool CreateContent() override;
    void MoveContent(int left, int top, int right, int bottom) override;

private:
    CLedBasePanel* m_panel = nullptr;
};

class CGridCtrlPreproImageDlg : public CGridCtrlBaseDlg {
public:
    CGridCtrlPreproImageDlg(wxWindow* grid, const wxRect& cell, int row, int column, CCmdNameXmlInfo* item);
    CPreproImageControlDlg* Editor() const { return m_editor; }

protected:
    bool CreateContent() override;

private:
    CPreproImageControlDlg* m_editor = nullptr;
};

// Gives the library grid's LED and pre-processing cells these pop-ups.
void InstallGridCellPopups();
