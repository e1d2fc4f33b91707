#pragma once
// The "DATAFORMAT" row: a label and a button that opens the data editor of the
// setting's data-format rules.
#include "pages/ui/ControlBase.h"
#include "shell/widgets/SkinButtons.h"

class CCmdNameXmlInfo;

class CButtonEnter : public COKButton {
public:
    CButtonEnter(wxWindow* parent, wxWindowID id, const wxString& label, CCmdNameXmlInfo* item);
    // Opens the data editor modally over the button.
    void OnClicked();
    CCmdNameXmlInfo* Item() const { return m_item; }

private:
    CCmdNameXmlInfo* m_item;
};

class CDataFormatControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CDataFormatControl();
    ~CDataFormatControl() override;

    bool Create() override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;
    CButtonEnter* Button() const { return m_button.get(); }

private:
    wxWeakRef<CButtonEnter> m_button;
    int m_buttonWidth;
};

// Registers the row under its keyword with the page's control factory.
void RegisterDataFormatControls();
