#pragma once
// The OCR settings rows ("INCCMP" comparison output, "INCOCH" character sets,
// "INCORU" line rules): a label and a button that opens the setting's modal
// editor. An editor reads the item's current value when it opens and writes the
// composed value only when the user confirms it; the page's save sends it.
#include "controls/model/OcrValues.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/weakref.h>

#include <vector>

class CCmdNameXmlInfo;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

// What the three editors share: the icon, Escape that cancels, OK that composes
// the value into the item.
class COcrEditorDlg : public CHalvorBaseDlg {
public:
    COcrEditorDlg(wxWindow* parent, CCmdNameXmlInfo* item, const wxString& title, const wxSize& size);
    CCmdNameXmlInfo* GetItem() const { return m_item; }
    // The editor's value as it would be written on confirm.
    virtual wxString ComposeValue() const = 0;
    // Writes the composed value to the item and ends the editor.
    void OnOK();
    void OnCancel();

protected:
    // A report list with single, full-row selection and grid lines.
    static wxListCtrl* CreateReportList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    // The selected row, -1 without.
    static long SelectedRow(const wxListCtrl* list);
    static void SelectRow(wxListCtrl* list, long row);
    CCmdNameXmlInfo* m_item;
};

class CINCCMPControlDlg : public COcrEditorDlg {
public:
    enum : int {
        kOkTextId = 1872, kNgTextId = 1875, kSeparatorId = 1868, kKindsId = 1869, kCustomId = 1870, kUpId = 1864,
        kDownId = 1865, kDeleteId = 1863, kAddId = 1862, kListId = 1036, kPreviewId = 1661, kOkLabelId = 1843,
        kNgLabelId = 1844, kSeparatorLabelId = 1867,
    };
    CINCCMPControlDlg(wxWindow* parent, CCmdNameXmlInfo* item);
    wxString ComposeValue() const override { return m_model.ComposeValue(); }

    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();
    // A row's selection changed (also after the editor moves the selection).
    void OnItemChanged();
    void OnOkTextLeft();
    void OnNgTextLeft();
    // Chooses the drop-down entry of a kind; false when the kind is not offered.
    bool ChooseKind(int kindId);

    const OcrCompareModel& Model() const { return m_model; }
    wxListCtrl* List() const { return m_list; }
    wxTextCtrl* OkEdit() const { return m_okEdit; }
    wxTextCtrl* NgEdit() const { return m_ngEdit; }
    wxTextCtrl* SeparatorEdit() const { return m_separatorEdit; }
    wxTextCtrl* CustomEdit() const { return m_customEdit; }
    wxChoice* KindList() const { return m_kinds; }
    // The kind ids of the drop-down entries, in order.
    const std::vector<int>& KindEntries() const { return m_entries; }
    wxStaticText* Preview() const { return m_preview; }
    CCancelButton* AddButton() const { return m_add; }
    CCancelButton* DeleteButton() const { return m_delete; }
    CCancelButton* UpButton() const { return m_up; }
    CCancelButton* DownButton() const { return m_down; }

private:
    void Init();
    void RefillKindCombo();
    void ShowCustomEdit();
    void ShowRows(long select);
    void RefreshPreview();
    void OnSeparatorChanged();
    void OnTextChanged(wxTextCtrl* edit, bool ok);
    OcrCompareModel m_model;
    std::vector<int> m_entries;
    wxTextCtrl* m_okEdit;
    wxTextCtrl* m_ngEdit;
    wxTextCtrl* m_separatorEdit;
    wxTextCtrl* m_customEdit;
    wxChoice* m_kinds;
    wxListCtrl* m_list;
    wxStaticText* m_preview;
    CCancelButton* m_add;
    CCancelButton* m_delete;
    CCancelButton* m_up;
    CCancelButton* m_down;
    COKButton* m_ok;
    bool m_updating = false;
};

class CINCOCHControlDlg : public COcrEditorDlg {
public:
    enum : int {
        kListId = 1036, kIdentifierId = 1858, kCharactersId = 1859, kIdentifierLabelId = 1860,
        kCharactersLabelId = 1861, kAddId = 1862, kDeleteId = 1863,
    };
    CINCOCHControlDlg(wxWindow* parent, CCmdNameXmlInfo* item);
    wxString ComposeValue() const override { return ComposeOcrCharsets(m_sets); }

    // The character sets of a value into any list with the two columns.
    static void ParseValue(wxListCtrl* list, const wxString& value);
    static void AddRow(wxListCtrl* list, const OcrCharset& set);
    // The two columns "identifier" and "character set".
    static void AddColumns(wxListCtrl* list);

    void OnEditChanged();
    void OnAdd();
    void OnDelete();
    void OnItemChanged();

    const std::vector<OcrCharset>& Sets() const { return m_sets; }
    int MinItems() const { return m_minItems; }
    int MaxItems() const { return m_maxItems; }
    wxListCtrl* List() const { return m_list; }
    wxTextCtrl* IdentifierEdit() const { return m_identifier; }
    wxTextCtrl* CharactersEdit() const { return m_characters; }
    CCancelButton* AddButton() const { return m_add; }
    CCancelButton* DeleteButton() const { return m_delete; }

private:
    std::vector<OcrCharset> m_sets;
    int m_minItems = 4;
    int m_maxItems = 16;
    wxListCtrl* m_list;
    wxTextCtrl* m_identifier;
    wxTextCtrl* m_characters;
    CCancelButton* m_add;
    CCancelButton* m_delete;
    bool m_updating = false;
};

// One line rule: its type and text, with the page's character sets for reference.
class CINCORURuleControlDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kTypeId = 1865, kRuleLabelId = 1862, kTypeNameId = 1861, kCharEditId = 1859, kAllEditId = 1860, kListId = 1036,
    };
    CINCORURuleControlDlg(wxWindow* parent, CCmdNameXmlInfo* incochItem, int type, const wxString& text);
    // Without the character-set setting the editor ends at once, cancelled.
    int ShowModal() override;
    void ShowRuleType(int type);
    void OnTypeChosen();
    void OnOK();
    int GetType() const { return m_type; }
    const wxString& GetText() const { return m_text; }

    wxChoice* TypeList() const { return m_typeList; }
    wxTextCtrl* CharEdit() const { return m_charEdit; }
    wxTextCtrl* AllEdit() const { return m_allEdit; }
    wxListCtrl* List() const { return m_list; }
    COKButton* OkButton() const { return m_ok; }
    wxStaticText* TypeName() const { return m_typeName; }

private:
    void OnRuleEdited(wxTextCtrl* edit, int type);
    CCmdNameXmlInfo* m_incochItem;
    int m_type;
    wxString m_text;
    wxChoice* m_typeList;
    wxStaticText* m_typeName;
    wxTextCtrl* m_charEdit;
    wxTextCtrl* m_allEdit;
    wxListCtrl* m_list;
    COKButton* m_ok;
    bool m_updating = false;
};

class CINCORUControlDlg : public COcrEditorDlg {
public:
    enum : int { kListId = 1036, kAddId = 1862, kDeleteId = 1863 };
    CINCORUControlDlg(wxWindow* parent, CCmdNameXmlInfo* item);
    wxString ComposeValue() const override { return ComposeOcrLineRules(m_rules); }

    void OnAdd();
    // A click on a row's rule column opens the rule editor on it.
    void OnListClick(long row, int column);
    void OnDelete();
    void OnItemChanged();

    const std::vector<OcrLineRule>& Rules() const { return m_rules; }
    CCmdNameXmlInfo* IncochItem() const { return m_incochItem; }
    wxListCtrl* List() const { return m_list; }
    CCancelButton* AddButton() const { return m_add; }
    CCancelButton* DeleteButton() const { return m_delete; }

private:
    void AddRow(const OcrLineRule& rule);
    CCmdNameXmlInfo* m_incochItem = nullptr;
    std::vector<OcrLineRule> m_rules;
    int m_minItems = 0;
    int m_maxItems = 7;
    wxListCtrl* m_list;
    CCancelButton* m_add;
    CCancelButton* m_delete;
};

// The row's button: opens its editor on the item.
template <class Editor>
class COcrEditorButton : public CCancelButton {
public:
    COcrEditorButton(wxWindow* parent, wxWindowID id, const wxString& label, CCmdNameXmlInfo* item)
        : CCancelButton(parent, id, label), m_item(item) {
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClicked(); });
    }
    void OnClicked() {
        Editor editor(this, m_item);
        editor.ShowModal();
    }

private:
    CCmdNameXmlInfo* m_item;
};

using CButtonINCCMP = COcrEditorButton<CINCCMPControlDlg>;
using CButtonINCOCH = COcrEditorButton<CINCOCHControlDlg>;
using CButtonINCORU = COcrEditorButton<CINCORUControlDlg>;

// The shared row: the label and the button at the right end of the value column.
class COcrButtonControl : public CControlBase {
public:
    COcrButtonControl();
    ~COcrButtonControl() override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override {}
    bool Create() override { return CreateLabelAndButton(); }
    void Layout(const RowRect& rect) override { LayoutLabelAndButton(rect); }
    CCancelButton* GetButton() const { return m_button.get(); }
    int GetButtonWidth() const { return m_buttonWidth; }

protected:
    bool CreateLabelAndButton();
    void LayoutLabelAndButton(const RowRect& rect);
    virtual CCancelButton* CreateButton(wxWindowID id, const wxString& caption, CCmdNameXmlInfo* item) = 0;

private:
    wxWeakRef<CCancelButton> m_button;
    int m_buttonWidth;
};

template <class Button>
class COcrControl : public COcrButtonControl {
public:
    static CControlBase* CreateInstance();

protected:
    CCancelButton* CreateButton(wxWindowID id, const wxString& caption, CCmdNameXmlInfo* item) override {
        return new Button(GetPage(), id, caption, item);
    }
};

using CINCCMPControl = COcrControl<CButtonINCCMP>;
using CINCOCHControl = COcrControl<CButtonINCOCH>;
using CINCORUControl = COcrControl<CButtonINCORU>;

// Registers the three row types.
void RegisterOcrControls();
