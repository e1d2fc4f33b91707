#pragma once
// The drop-down rows: "COMBOBOX", "COMBOBOXEX", "EDITCOMBOBOX" (none of them
// editable) and "COMBOBOXCUSTOM" (the options plus a free number). What they
// offer and select is decided by the rules of controls/model/ChoiceRules.h; the
// rows only fill and place the windows. A value that no offered entry carries
// leaves the field empty and the item's values as the device holds them.
#include "controls/model/ChoiceRules.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/ComboBoxes.h"

#include <wx/weakref.h>

#include <algorithm>

class CRangeEdit;

class CComboBoxControl : public CControlBase {
public:
    bool DefersWindows() const override { return true; }
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    // The row's value width, widened to what the combo box needs to show its
    // widest entry whole.
    int GetValueWidth() const override { return std::max(CControlBase::GetValueWidth(), m_entriesWidth); }

    CMyComboBox* GetCombo() const { return m_combo.get(); }
    const std::vector<ComboOption>& Options() const { return m_options; }

protected:
    // The entries and the selected one for the item as it stands now.
    virtual ComboFill BuildOptions();
    void FillCombo(const ComboFill& fill);
    void SelectValue(long value);
    // The combo's place: its y offset in the row, its width and the list height.
    void PlaceCombo(const RowRect& rect, bool centred, int width, int listHeight);

    wxWeakRef<CMyComboBox> m_combo;
    std::vector<ComboOption> m_options;
    int m_entriesWidth = 0;  // the combo box's width for its widest entry
};

class CComboBoxExControl : public CComboBoxControl {
public:
    static CControlBase* CreateInstance();
    bool ReloadOptions() override;
    void Layout(const RowRect& rect) override;

protected:
    ComboFill BuildOptions() override;
};

class CEditComboBoxControl : public CComboBoxControl {
public:
    static CControlBase* CreateInstance();
    void Layout(const RowRect& rect) override;
    void ShowCurrentValue() override { CControlBase::ShowCurrentValue(); }

protected:
    ComboFill BuildOptions() override;
};

// The combo window of "COMBOBOXCUSTOM": choosing the custom entry enables the
// free-number edit and writes its number; any other entry writes the option's
// number and disables the edit.
class CComboBoxCustom : public ComboBoxUnSupportedWheel {
public:
    CComboBoxCustom(wxWindow* parent, wxWindowID id);
    void Bind(ISettingLink* item, CRangeEdit* edit);
    int AppendEntry(const wxString& text, long value);
    long GetEntryValue(int index) const;
    bool IsCustomSelected() const;
    // What a change of selection does (also called by tests).
    void OnSelectionChanged();

private:
    ISettingLink* m_item = nullptr;
    wxWeakRef<CRangeEdit> m_edit;
    std::vector<long> m_values;
};

class CComboBoxCustomControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    ~CComboBoxCustomControl() override;
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    // The row's value width, widened so that the combo box shows its widest entry
    // whole beside the custom edit.
    int GetValueWidth() const override;

    CComboBoxCustom* GetCombo() const { return m_combo.get(); }
    CRangeEdit* GetCustomEdit() const { return m_edit.get(); }

private:
    // Selects the entry of the value; the edit shows `editText` when the custom
    // entry is selected.
    void Select(long value, const wxString& editText);

    wxWeakRef<CComboBoxCustom> m_combo;
    wxWeakRef<CRangeEdit> m_edit;
    std::vector<ComboOption> m_options;
    int m_entriesWidth = 0;  // the combo box's width for its widest entry
};

// The text of the custom entry.
wxString CustomEntryText();
