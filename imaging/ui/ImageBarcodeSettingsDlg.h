#pragma once
// The "Custom" chooser of the label items written beside each decoded code: one
// check per item name, a select-all box, and never every item unchecked by a
// change in the list.
#include <cstdint>
#include <vector>

#include "shell/widgets/HalvorBaseDlg.h"

class wxCheckBox;
class wxCheckListBox;

class CImageBarcodeSettingsDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 463, ID_LIST = 1025, ID_ALL = 1676 };
    explicit CImageBarcodeSettingsDlg(wxWindow* parent);

    // Filled by the opener before the dialog runs; the states are replaced on OK.
    std::vector<wxString> m_names;
    std::vector<uint32_t> m_states;

    // Fills the list from the names and states.
    void UpdateCheckStates();
    // The user's actions, as the widgets report them.
    void CheckChanged(int index, bool checked);
    void SelectAllClicked(bool checked);
    void Accept();
    wxCheckListBox* List() const { return m_list; }
    wxCheckBox* SelectAll() const { return m_all; }

private:
    wxCheckListBox* m_list = nullptr;
    wxCheckBox* m_all = nullptr;
};
