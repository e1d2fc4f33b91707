#pragma once
// The "QxBQ" row: per grading standard named in the value, whether verification
// by it is on (a check box) and the grade that is its evaluation threshold (a
// drop-down). Every change writes the whole value back to the setting item.
#include "controls/model/BQValue.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/weakref.h>

#include <vector>

class CCmdNameXmlInfo;
class wxGrid;

class CBQDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 519, ID_TABLE = 1866 };
    enum Column : int { kColumnStandard, kColumnThreshold, kColumnStable, kColumnUnstable };
    CBQDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    // Rebuilds the table from the item's value of this kind (0 device, 1 default, other current).
    void LoadValue(int kind);
    // The user's edits (tests call them as the table's handlers do).
    void ToggleEnabled(int line);
    void ChooseThreshold(int line, const wxString& text);
    void RecalcLayout() override;

    wxGrid* Table() const { return m_table; }
    int Lines() const;
    bool Enabled(int line) const;
    wxString CellText(int line, int column) const;

private:
    void AddLine(const BQLine& line);
    void StoreValue();
    CCmdNameXmlInfo* m_item;
    wxGrid* m_table = nullptr;
    std::vector<int> m_enabled;  // the check box of each line
};

class CBQControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CBQControl();
    ~CBQControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;
    CBQDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CBQDlg> m_dialog;
};
