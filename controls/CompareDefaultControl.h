#pragma once
// The "COMPAREDEFAULT" page: a list of every setting of the device against its
// default, the differing and/or the matching ones, with a check box per row and
// a button that sets the ticked settings back to their defaults. The rows are
// computed by controls/model/CompareDefaultModel.h on the wait dialog's thread;
// the list is filled on the user-interface thread.
#include "controls/model/CompareDefaultModel.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/CellColourList.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/weakref.h>

#include <vector>

class CCancelButton;
class wxCheckBox;

// A virtual report list with a check box in every row; only the two value
// columns are coloured. The first value column is captioned `valueCaption`
// (the default value's caption when empty).
class CCompareList : public CCellColourList {
public:
    CCompareList(wxWindow* parent, wxWindowID id, const wxString& valueCaption = wxString());
    // Replaces the rows; every row ticked when `tickAll`.
    void SetRows(std::vector<CompareRow> rows, bool tickAll);
    void TickAll(bool ticked);
    const std::vector<CompareRow>& Rows() const { return m_rows; }
    bool IsTicked(size_t row) const { return row < m_ticked.size() && m_ticked[row]; }
    void SetTicked(size_t row, bool ticked);
    std::vector<CCmdNameXmlInfo*> TickedItems() const;
    // The colours of one cell (none for the first two columns).
    const wxItemAttr* CellAttr(long item, long column) const { return OnGetItemColumnAttr(item, column); }

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;
    bool OnGetItemIsChecked(long item) const override { return IsTicked(static_cast<size_t>(item)); }

private:
    std::vector<CompareRow> m_rows;
    std::vector<bool> m_ticked;
    mutable wxItemAttr m_differ, m_match;
};

class CCompareDefaultDlg : public CHalvorBasePage {
public:
    enum : int { kShowMatchedId = 1048, kShowDifferingId = 1046, kSelectAllId = 1051, kCloneId = 1034, kListId = 1050 };

    CCompareDefaultDlg(wxWindow* parent, CCmdNameXmlInfo* item);
    void RecalcLayout() override;
    // The least width that shows every caption whole (the list scrolls across).
    int NeededWidth() const;
    // Rebuilds the list from the item's page description.
    void Fill(bool showDiffering, bool showMatching);

    // The handlers of the controls (also called by tests after setting the boxes).
    void OnShowChanged();
    void OnSelectAll();
    void OnSetToDefault();

    wxCheckBox* ShowMatched() const { return m_showMatched; }
    wxCheckBox* ShowDiffering() const { return m_showDiffering; }
    wxCheckBox* SelectAll() const { return m_selectAll; }
    CCompareList* List() const { return m_list; }

private:
    CCmdNameXmlInfo* m_item;
    wxCheckBox* m_showMatched;
    wxCheckBox* m_showDiffering;
    wxCheckBox* m_selectAll;
    CCancelButton* m_clone;
    CCompareList* m_list;
};

// Places a row's embedded dialog from the row's top (and `indent` pixels in) down
// to the bottom of the page. A given rectangle sets the row's left and right edges.
void LayoutDialogToPageBottom(CControlBase& row, wxWindow* dialog, const RowRect& rect, int indent);

// The comparison pages' three show/select check boxes in a row at `y` of a dialog
// `width` wide, 24 high, with the set-to-default button in the last 80 pixels:
// each box gets its share a = (width - 88) / 3 (the first a - 2) at 2, a + 2 and
// 2a + 2, but at least its caption's width, the next box moved behind it; a box
// that no longer fits beside the button goes to a line of its own below. Returns
// the boxes' bottom. The list below scrolls its columns across.
int PlaceCompareCheckBoxes(wxCheckBox* const (&boxes)[3], int width, int y);
// The least dialog width at which every box shows whole beside the button.
int CompareCheckBoxesWidth(wxCheckBox* const (&boxes)[3]);

class CCompareDefaultControl : public CControlBase {
public:
    CCompareDefaultControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    // The row's value width, widened to what the page needs to show whole.
    int GetValueWidth() const override;
    CCompareDefaultDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CCompareDefaultDlg> m_dialog;
};
