/*
 * Keeps the wheel from changing combo boxes and carries a chosen entry through to the bound
 * setting item. On a selection event CMyComboBox looks up the entry's value and asks
 * SelectionTaskFor which device task it calls for. The task then deals with the item, or the value
 * is set on it as decimal text.
 */
#include "shell/widgets/ComboBoxes.h"

#include "shell/widgets/ScrollViews.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/WidgetSupport.h"

#include <algorithm>

ComboBoxUnSupportedWheel::ComboBoxUnSupportedWheel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long style)
    : wxComboBox(parent, id, wxString(), pos, size, 0, nullptr, style) {
    SetFont(skin::DefaultFont());
    // Handled here, the wheel never reaches the toolkit's own handling, which
    // would step the selection; over the arrow button the toolkit handles it
    // before any handler of ours sees it.
    Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent&) {});
    PassWheelAround(this);
}

int WidthForWidestEntry(wxComboBox* combo) {
    if (!combo || combo->GetCount() == 0) return 0;
    int widest = 0;
    for (unsigned i = 0; i < combo->GetCount(); ++i) widest = std::max(widest, combo->GetTextExtent(combo->GetString(i)).x);
    return combo->GetSizeFromTextSize(widest).x;
}

ComboSelectionTask SelectionTaskFor(const wxString& command, const wxString& deviceTypeName, bool isCopy,
                                    const wxString& newValue, const wxString& currentValue) {
    // Tested first, so it holds for copies and unchanged values too. The crop task is narrower: it
    // needs an item that is no copy, one of the three device types in any letter case, and a value
    // that differs from the current one.
    if (command == wxT("IMGRSE")) return ComboSelectionTask::ImageResolution;
    wxString type = deviceTypeName.Lower();
    bool cropDevice = type.Contains(wxT("bastel180")) || type.Contains(wxT("bastel100")) ||
                      type.Contains(wxT("bastel160"));
    if (!isCopy && cropDevice && command == wxT("CADENA") && newValue != currentValue)
        return ComboSelectionTask::CropMode;
    return ComboSelectionTask::None;
}

CMyComboBox::CMyComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : ComboBoxUnSupportedWheel(parent, id, pos, size, style) {
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        OnSelectionChanged();
        e.Skip();
    });
    BindHotMark(this, [this] { return m_item; });
}

int CMyComboBox::AppendEntry(const wxString& text, int value) {
    int index = Append(text);
    if (index >= 0) {
        // The values run parallel to the entries by index. Entries added without AppendEntry leave
        // a gap that the next resize fills with 0, and inserting or deleting in the middle would
        // shift entries away from their values.
        if (static_cast<size_t>(index) >= m_values.size()) m_values.resize(index + 1);
        m_values[index] = value;
    }
    return index;
}

int CMyComboBox::GetEntryValue(int index) const {
    // No selection (wxNOT_FOUND) and an entry beyond the stored values both give -1.
    return (index >= 0 && static_cast<size_t>(index) < m_values.size()) ? m_values[index] : -1;
}

void CMyComboBox::OnSelectionChanged() {
    // Without a bound item nothing is looked up, and GetSelectedValue keeps its earlier result.
    if (!m_item) return;
    int index = GetSelection();
    m_selectedValue = GetEntryValue(index);
    wxString value = wxString::Format(wxT("%d"), m_selectedValue);
    switch (SelectionTaskFor(m_item->GetCommandName(), m_item->GetDeviceTypeName(), m_item->IsCopy(), value,
                             m_item->GetCurrentValue())) {
        case ComboSelectionTask::ImageResolution:
            // The task updates the item itself.
            if (m_item->IsOnline()) m_item->RunImageResolutionTask(m_selectedValue);
            // Leaves whether online or not, so this command never reaches SetValue below.
            return;
        case ComboSelectionTask::CropMode:
            // Only a crop task that ran and succeeded ends here, after its follow-up calls.
            // Offline, or when the task fails, the switch is left and the value is set like that
            // of a plain item.
            if (m_item->IsOnline() && m_item->RunCropModeTask(m_selectedValue)) {
                m_item->TrackCropSetting();
                m_item->ApplyEvents();
                m_item->NotifyDependents();
                return;
            }
            break;
        case ComboSelectionTask::None:
            break;
    }
    // The item gets the number as its value and the entry's wording beside it; with nothing
    // selected these are "-1" and an empty text.
    wxString text = index >= 0 ? GetString(index) : wxString();
    m_item->SetValue(value, &text);
}
