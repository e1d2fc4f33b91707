#pragma once
// The "IPV4" row: an address in four number fields. Leaving the fields writes
// the address when it differs from what they showed.
#include "controls/model/PlainValueRules.h"
#include "pages/ui/ControlBase.h"

#include <wx/panel.h>
#include <wx/textctrl.h>

#include <array>

class ISettingLink;

class CIPAddressCtrlEx : public wxPanel {
public:
    CIPAddressCtrlEx(wxWindow* parent, wxWindowID id);
    ~CIPAddressCtrlEx() override;
    void BindItem(ISettingLink* item) { m_item = item; }
    // Shows a value and remembers it as the last shown address.
    void ShowAddress(const wxString& value);
    std::array<wxString, 4> GetFields() const;
    wxTextCtrl* Field(int i) const { return m_fields[i]; }
    const CIpv4Fields& Shown() const { return m_shown; }
    // The fields lost the focus to another window: the address is written when
    // it changed (tests call it too).
    void Leave();

protected:
    wxSize DoGetBestSize() const override;

private:
    bool IsField(const wxWindow* window) const;
    void PlaceFields();

    std::array<wxTextCtrl*, 4> m_fields{};
    std::array<wxWindow*, 3> m_dots{};
    ISettingLink* m_item = nullptr;
    CIpv4Fields m_shown;
};

class CIPAddressCtrlV4 : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CIPAddressCtrlV4();
    bool Create() override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;
    CIPAddressCtrlEx* GetAddressCtrl() const;
};
