#pragma once
// The rows whose value is an order: "SDCATRCONTROL", an ordered choice of
// symbology ids, and "MDCFUNCONTROL", a permutation of fixed types that a table
// file of the Config folder keys.
#include "controls/model/OrderedLists.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCmdNameXmlInfo;
class wxButton;
class wxListBox;
class wxStaticText;

class CAllmscDlg : public CHalvorBasePage {
public:
    CAllmscDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void LoadValue(const wxString& value);
    void RefreshButtons();
    void RecalcLayout() override;
    void SetListWidth(int width) { m_listWidth = width; }

    // Button handlers (also driven by tests).
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnClear();

    const SymbologyOrder& Order() const { return m_order; }
    wxListBox* Available() const { return m_available; }
    wxListBox* Chosen() const { return m_chosen; }
    wxButton* Button(int i) const { return m_buttons[i]; }  // =>, <=, Up, Down, Clear

private:
    void RebuildAvailable();
    void FillChosen(int select);
    void Commit();

    CCmdNameXmlInfo* m_item;
    SymbologyOrder m_order;
    int m_listWidth;
    int m_chosenWidth;
    wxStaticText* m_title = nullptr;
    wxListBox* m_available = nullptr;
    wxListBox* m_chosen = nullptr;
    wxButton* m_buttons[5] = {};
};

class CSdcatrControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CSdcatrControl();
    ~CSdcatrControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CAllmscDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CAllmscDlg> m_dialog;
};

class CAllmspDlg : public CHalvorBasePage {
public:
    CAllmspDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void LoadValue(const wxString& value);
    void RefreshButtons();
    void RecalcLayout() override;
    void SetListWidth(int width) { m_listWidth = width; }

    void OnUp() { Move(-1); }
    void OnDown() { Move(1); }

    const OrderTable& Table() const { return m_table; }
    wxListBox* List() const { return m_list; }
    wxButton* UpButton() const { return m_up; }
    wxButton* DownButton() const { return m_down; }

private:
    void Move(int step);
    void FillList(int select);

    CCmdNameXmlInfo* m_item;
    OrderTable m_table;
    std::vector<OrderRow> m_rows;
    int m_listWidth;
    wxStaticText* m_title = nullptr;
    wxListBox* m_list = nullptr;
    wxButton* m_up = nullptr;
    wxButton* m_down = nullptr;
};

class CAllmspControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CAllmspControl();
    ~CAllmspControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CAllmspDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CAllmspDlg> m_dialog;
};
