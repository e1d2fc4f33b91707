#pragma once
// The dotted IPv4 field: four number fields with dots between them in one framed
// box. A field takes digits only and a '.' moves on to the next one. What the
// fields mean is one of two rules:
//  - Number: the address is a 32-bit number with the first dotted part in the
//    highest byte; a field never shows more than 255 and an empty one counts as 0
//    (the network dialogs of the home page).
//  - DeviceText: the value is the device's text of a setting (CIpv4Fields); a part
//    the fields cannot show stays as the device holds it until it is typed over,
//    so an empty field is a part of its own and the dot moves on from it too (the
//    "IPV4" rows of the settings pages).
// With a bound setting item, entering the fields marks the item's row hot, and
// leaving them writes the value when it differs from what they showed.
#include "shell/IpAddressRules.h"

#include <wx/panel.h>

#include <array>
#include <cstdint>

class ISettingLink;
class wxTextCtrl;

enum class Ipv4Rule { Number, DeviceText };

class CIPAddressCtrlEx : public wxPanel {
public:
    CIPAddressCtrlEx(wxWindow* parent, wxWindowID id, Ipv4Rule rule, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);
    ~CIPAddressCtrlEx() override;
    Ipv4Rule Rule() const { return m_rule; }
    void BindItem(ISettingLink* item) { m_item = item; }

    // Shows a value (dotted text) and remembers it as the last shown one.
    void ShowAddress(const wxString& value);
    void SetAddress(uint32_t address);
    // The fields as a number (each read as its field shows it under the Number
    // rule) and as "%d.%d.%d.%d" of that number.
    uint32_t GetAddress() const;
    wxString GetAddressText() const;
    std::array<wxString, 4> GetFields() const;
    wxTextCtrl* Field(int i) const { return m_fields[static_cast<size_t>(i)]; }
    // What the DeviceText rule showed last.
    const CIpv4Fields& Shown() const { return m_shown; }
    // The fields lost the focus to another window: the bound item gets the value
    // when it changed (tests call it too).
    void Leave();

    bool Enable(bool enable = true) override;
    bool SetFont(const wxFont& font) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    bool IsField(const wxWindow* window) const;
    void PlaceFields();

    Ipv4Rule m_rule;
    std::array<wxTextCtrl*, 4> m_fields{};
    std::array<wxWindow*, 3> m_dots{};
    ISettingLink* m_item = nullptr;
    CIpv4Fields m_shown;
    uint32_t m_shownNumber = 0;
};
