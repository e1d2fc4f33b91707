#pragma once
// The "LED" row: which indicator LEDs of the device are lit, as a picture of the
// device on which the user clicks them, with a select-all box when the device
// has a picture. The panel is chosen by the device's product line and, for one
// line, by its illumination type.
#include "pages/ui/ControlBase.h"

#include <wx/checkbox.h>
#include <wx/weakref.h>

class CLedBasePanel;

// The select-all box: a click lights or darkens every LED of its panel.
class CLedCheckButton : public wxCheckBox {
public:
    CLedCheckButton() = default;
    void SetPanel(CLedBasePanel* panel) { m_panel = panel; }
    bool CreateButton(wxWindow* parent, int id, const wxString& text);

private:
    CLedBasePanel* m_panel = nullptr;
};

// The panel for the item's device; `devicePicture` tells whether it shows the
// device's picture, `rowHeight` takes the row height its model asks for.
CLedBasePanel* CreateLedPanel(CCmdNameXmlInfo* item, bool* devicePicture, int* rowHeight);

class CLedControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CLedControl();
    ~CLedControl() override;

    bool Show(bool shown) override;
    void ShowValue(int kind) override;
    void SyncState() override;
    bool Create() override;
    void Layout(const RowRect& rect) override;

    CLedBasePanel* GetPanel() const { return m_panel.get(); }
    CLedCheckButton* GetCheckButton() const { return m_check.get(); }

private:
    wxWeakRef<CLedBasePanel> m_panel;
    wxWeakRef<CLedCheckButton> m_check;
};
