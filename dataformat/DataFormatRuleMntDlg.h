#pragma once
// The data editor of a DATAFORMAT setting: a full-screen window with a top strip
// (insert a rule, save) over the rule manager, which shows every rule as a rule
// dialog side by side with a horizontal scroll bar. The rules are read from the
// setting item's current value when the window opens and written back only on
// Save.
#include "dataformat/DataFormatRuleDlg.h"
#include "dataformat/model/DataFormatValue.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CCmdNameXmlInfo;
class COKButton;

class CDataFormatRuleMntDlg : public CHalvorBasePage {
public:
    explicit CDataFormatRuleMntDlg(wxWindow* parent);
    ~CDataFormatRuleMntDlg() override;

    void SetItem(CCmdNameXmlInfo* item) { m_item = item; }
    void SetCommandName(const wxString& name) { m_commandName = name; }

    bool OnInitDialog();
    CDataFormatRuleDlg* AddRule();
    void DeleteRule(CDataFormatRuleDlg* rule);
    wxString ComposeValue();
    void ReadValue(const wxString& value);
    // Composes the value and gives it to the setting item, which records the
    // change unless the device holds the same rules.
    void StoreValue();
    // The second half of StoreValue, for the device worker: gives an already
    // composed value to the item. Touches no window.
    void StoreComposedValue(const wxString& value);
    void LoadSymbologyList();
    void ClearRules();
    void RecalcLayout() override;
    void UpdateScrollRange();
    void ScrollTo(int position);

    const std::vector<CDataFormatRuleDlg*>& Rules() const { return m_rules; }
    const SymbologyList& Symbologies() const { return m_symbologies; }
    int GetMaxRuleLength() const { return m_maxRuleLength; }
    int GetScrollPosition() const { return m_horizontal; }
    CCmdNameXmlInfo* Item() const { return m_item; }

private:
    void OnScroll(wxScrollWinEvent& e);

    CCmdNameXmlInfo* m_item = nullptr;
    int m_horizontal = 0;
    int m_vertical = 0;
    std::vector<CDataFormatRuleDlg*> m_rules;
    int m_nextRuleNumber = 0;
    int m_maxRuleLength = 0;
    SymbologyList m_symbologies;
    wxString m_commandName;
    int m_ruleWidth;
};

class CDataFormatRuleTitleDlg : public CHalvorBasePage {
public:
    enum : int { kInsertId = 1503, kSaveId = 1043 };

    CDataFormatRuleTitleDlg(wxWindow* parent, CDataFormatRuleMntDlg* rules, CCmdNameXmlInfo* item);
    bool OnInitDialog();
    void RecalcLayout() override;
    void OnInsert();
    void OnSave();
    COKButton* InsertButton() const { return m_insert; }
    COKButton* SaveButton() const { return m_save; }

private:
    CDataFormatRuleMntDlg* m_rules;
    CCmdNameXmlInfo* m_item;
    COKButton* m_insert = nullptr;
    COKButton* m_save = nullptr;
};

class CDataformatDomdalDlg : public CHalvorBaseDlg {
public:
    explicit CDataformatDomdalDlg(wxWindow* parent);
    void SetItem(CCmdNameXmlInfo* item) { m_item = item; }
    bool OnInitDialog();
    void RecalcLayout() override;
    CDataFormatRuleTitleDlg* Title() const { return m_title; }
    CDataFormatRuleMntDlg* Manager() const { return m_manager; }

private:
    CDataFormatRuleTitleDlg* m_title = nullptr;
    CDataFormatRuleMntDlg* m_manager = nullptr;
    CCmdNameXmlInfo* m_item = nullptr;
    bool m_initialised = false;
};
