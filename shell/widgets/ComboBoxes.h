#pragma once
// Combo boxes that ignore the mouse wheel, so that scrolling a page never changes a
// value by accident; CMyComboBox also writes the chosen entry to its setting item.
#include "shell/widgets/SettingLink.h"

#include <wx/combobox.h>

#include <vector>

class ComboBoxUnSupportedWheel : public wxComboBox {
public:
    ComboBoxUnSupportedWheel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);
};

// The width a combo box needs to show its widest entry whole in its own font:
// the text and what the toolkit draws around it (frame, margins, arrow); 0 for a
// combo box without entries.
int WidthForWidestEntry(wxComboBox* combo);

// What a selection of the bound combo box runs on the device before (or instead of)
// setting the item's value.
enum class ComboSelectionTask { None, ImageResolution, CropMode };
ComboSelectionTask SelectionTaskFor(const wxString& command, const wxString& deviceTypeName, bool isCopy,
                                    const wxString& newValue, const wxString& currentValue);

class CMyComboBox : public ComboBoxUnSupportedWheel {
public:
    CMyComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);

    void BindItem(ISettingLink* item) { m_item = item; }
    // An entry with its value (the entry's item data).
    int AppendEntry(const wxString& text, int value);
    int GetEntryValue(int index) const;
    int GetSelectedValue() const { return m_selectedValue; }
    // What a change of selection does (also called by tests).
    void OnSelectionChanged();

private:
    ISettingLink* m_item = nullptr;
    std::vector<int> m_values;
    int m_selectedValue = 0;
};
