#pragma once
// The table rows of the settings pages: "MULTICODESET", numbered code entries
// (symbology, length, one character) with add, delete, up and down, and
// "CODEMULTI", numbered symbologies with a length range whose last row is
// always blank. The rules live in CodeTables.h; the row windows mirror the
// model's rows by index.
#include "controls/ScrollingTable.h"
#include "controls/model/CodeTables.h"
#include "pages/ui/ControlBase.h"

#include <vector>

class CCancelButton;
class CCmdNameXmlInfo;
class COKButton;
class ComboBoxUnSupportedWheel;
class wxStaticText;
class wxTextCtrl;

// ---- multi-code table

class CMultiBarCodeSettingsControlDlg;

class CMultiBarCodeSettingsUnitDlg : public CHalvorBasePage {
public:
    CMultiBarCodeSettingsUnitDlg(CMultiBarCodeSettingsControlDlg* table, const std::vector<SymbologyPair>& offered);

    void SetRowNumber(int number);
    // Shows the row without telling the table.
    void ShowRow(const MultiCodeRow& row);
    MultiCodeRow ReadRow() const;
    void RecalcLayout() override;
    // The text field's rule: one printable character or nothing, else the last accepted text.
    void CheckText();

    ComboBoxUnSupportedWheel* TypeList() const { return m_type; }
    wxTextCtrl* LengthEdit() const { return m_length; }
    wxTextCtrl* TextEdit() const { return m_text; }
    CCancelButton* Button(int i) const { return m_buttons[i]; }  // delete, up, down

private:
    int Index() const;
    CMultiBarCodeSettingsControlDlg* m_table;
    bool m_quiet = false;
    wxString m_lastText;
    wxStaticText* m_number = nullptr;
    ComboBoxUnSupportedWheel* m_type = nullptr;
    wxTextCtrl* m_length = nullptr;
    wxTextCtrl* m_text = nullptr;
    CCancelButton* m_buttons[3] = {};
};

class CMultiBarCodeSettingsControlDlg : public CScrollingTable {
public:
    CMultiBarCodeSettingsControlDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void ShowTable(const wxString& value);
    // The rows' fields into the model, then the value to the item when it changed.
    void BuildValue();
    // Row actions (the row buttons run them after their click; tests call them).
    void OnAdd();
    void DeleteRow(int index);
    void MoveRow(int index, int step);
    void RecalcLayout() override;

    const std::vector<CMultiBarCodeSettingsUnitDlg*>& Rows() const { return m_rows; }
    const MultiCodeTable& Model() const { return m_model; }
    COKButton* AddButton() const { return m_add; }

protected:
    int ContentHeight() const override;
    void PlaceRows() override;

private:
    void PullRows();
    void PushRows();
    CCmdNameXmlInfo* m_item;
    MultiCodeTable m_model;
    std::vector<CMultiBarCodeSettingsUnitDlg*> m_rows;
    wxStaticText* m_headers[4] = {};
    COKButton* m_add = nullptr;
    int m_rowHeight;
};

class CMultiBarCodeSettingsControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CMultiBarCodeSettingsControl();
    ~CMultiBarCodeSettingsControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    bool RefreshEditor() override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CMultiBarCodeSettingsControlDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CMultiBarCodeSettingsControlDlg> m_dialog;
};

// ---- code-type list

class CCodeMultiControlDlg;

class CCodeMultiUnitDlg : public CHalvorBasePage {
public:
    CCodeMultiUnitDlg(CCodeMultiControlDlg* table, const std::vector<SymbologyPair>& symbologies);

    void SetCodeRowNumber(int number);
    void ShowRow(const CodeListRow& row);
    CodeListRow ReadRow() const;
    void RecalcLayout() override;

    ComboBoxUnSupportedWheel* TypeList() const { return m_type; }
    wxTextCtrl* MaxEdit() const { return m_max; }
    wxTextCtrl* MinEdit() const { return m_min; }

private:
    int Index() const;
    CCodeMultiControlDlg* m_table;
    bool m_quiet = false;
    ComboBoxUnSupportedWheel* m_type = nullptr;
    wxTextCtrl* m_max = nullptr;
    wxTextCtrl* m_min = nullptr;
    wxStaticText* m_number = nullptr;
    wxStaticText* m_maxLabel = nullptr;
    wxStaticText* m_minLabel = nullptr;
};

class CCodeMultiControlDlg : public CScrollingTable {
public:
    CCodeMultiControlDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void ShowCodeList(const wxString& value);
    void BuildCodeListValue();
    // A length of the row was typed (`field` keeps the focus).
    void OnLengthTyped(int index, wxWindow* field);
    // A length field of the row was left (run after the focus moved).
    void OnLengthLeft(int index);
    void OnTypeChanged(int index);
    void RecalcLayout() override;

    const std::vector<CCodeMultiUnitDlg*>& Rows() const { return m_rows; }
    const CodeListTable& Model() const { return m_model; }

protected:
    int ContentHeight() const override;
    void PlaceRows() override;

private:
    void PullRow(int index);
    void SyncRows();
    CCmdNameXmlInfo* m_item;
    CodeListTable m_model;
    std::vector<CCodeMultiUnitDlg*> m_rows;
    int m_rowHeight;
};

class CCodeMultiControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CCodeMultiControl();
    ~CCodeMultiControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    bool RefreshEditor() override;
    void Layout(const RowRect& rect) override;
    CCodeMultiControlDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CCodeMultiControlDlg> m_dialog;
};
