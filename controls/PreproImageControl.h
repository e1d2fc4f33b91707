#pragma once
// The "PREIMAGE" row: the reader's image pre-processing chains. What the device
// offers (groups, step positions, methods and strengths) comes from its range
// text; one group editor per group, behind a tab strip when there are several.
// The editor is also meant for the configuration library's grid cell: build a
// CPreproImageControlDlg over a setting item, read Groups() and the first group's
// row height, and call SetValue.
#include "controls/model/PreprocessValue.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <memory>
#include <vector>

class CCancelButton;
class CCmdNameXmlInfo;
class CSkinButtonsStatic;
class ComboBoxUnSupportedWheel;
class wxListBox;
class wxStaticBox;

enum : int { WM_PREPRO_GROUP_CHANGED = 1980 };  // no parameters

class CPreproImageChildDlg : public CHalvorBasePage {
public:
    enum : int {
        kTemplate = 167, kListId = 1036, kMethodId = 1136, kStrengthId = 1447,
        kUpId = 1079, kDownId = 1080, kAddId = 1077, kDeleteId = 1078, kUpdateId = 1398,
    };

    CPreproImageChildDlg(wxWindow* parent, const PreproRanges* ranges, int group, int listWidth, int rowHeight);

    void SetValue(const wxString& groupText);
    wxString BuildValue() const { return m_model.BuildValue(); }
    void FillMethodList();
    void FillStrengthList(const PreproMethod* method, int wanted, bool hasWanted);
    void ClearSteps();
    void UpdateButtons();
    void SetListWidth(int width);
    void RecalcLayout() override;

    // The buttons and choices as the user works them (also driven by tests).
    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnUpdate();
    void OnMethodChanged();
    void OnListSelection();

    int GetRowHeight() const { return m_rowHeight; }
    const PreproGroupModel& Model() const { return m_model; }
    wxListBox* StepList() const { return m_list; }
    ComboBoxUnSupportedWheel* MethodList() const { return m_method; }
    ComboBoxUnSupportedWheel* StrengthList() const { return m_strength; }
    CCancelButton* Button(int id) const;

private:
    const PreproMethod* SelectedMethod() const;
    int SelectedStrength() const;
    void RefillList();
    void Changed();
    const PreproRanges* m_ranges;
    PreproGroupModel m_model;
    wxArrayString m_strengthNames;
    int m_listWidth;
    int m_comboWidth;
    int m_rowHeight;
    bool m_filling = false;
    wxListBox* m_list = nullptr;
    ComboBoxUnSupportedWheel* m_method = nullptr;
    ComboBoxUnSupportedWheel* m_strength = nullptr;
    CCancelButton* m_up = nullptr;
    CCancelButton* m_down = nullptr;
    CCancelButton* m_add = nullptr;
    CCancelButton* m_delete = nullptr;
    CCancelButton* m_update = nullptr;
};

class CPreproImageControlDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 166, kGroupBoxId = 1399, kTabStripId = 1342, kFirstTabId = 1000 };

    CPreproImageControlDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int labelWidth);
    ~CPreproImageControlDlg() override;

    bool BuildGroups();
    void SetValue(const wxString& value);
    void BuildTabStrip();
    void DestroyGroups();
    void SelectGroup(int buttonId);
    void OnGroupChanged();
    void SetLabelWidth(int width);
    void RecalcLayout() override;

    int Groups() const { return int(m_groups.size()); }
    const std::vector<CPreproImageChildDlg*>& GroupEditors() const { return m_groups; }
    CPreproImageChildDlg* CurrentGroup() const { return m_current; }
    CSkinButtonsStatic* TabStrip() const { return m_tabs; }
    const PreproRanges& Ranges() const { return m_ranges; }
    // The strip's height when it is shown, else 0.
    int TabStripHeight() const;

private:
    CCmdNameXmlInfo* m_item;
    wxArrayString m_methodNames;
    PreproRanges m_ranges;
    std::vector<CPreproImageChildDlg*> m_groups;
    CPreproImageChildDlg* m_current = nullptr;
    int m_labelWidth;
    int m_comboWidth;
    int m_rowHeight;
    wxStaticBox* m_box = nullptr;
    CSkinButtonsStatic* m_tabs = nullptr;
};

class CPreproImageControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CPreproImageControl();
    ~CPreproImageControl() override;
    bool Create() override;
    bool RefreshEditor() override;
    void ShowValue(int kind) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CPreproImageControlDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CPreproImageControlDlg> m_dialog;
};

// The text hooks with which the description model shows PREIMAGE values in lists.
void InstallPreprocessTextHooks();
