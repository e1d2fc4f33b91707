#pragma once
// An IPv4 address in four number fields, kept as a 32-bit number with the first
// dotted part in the highest byte. A field takes digits only and never shows more
// than 255; a '.' moves on to the next field; an empty field counts as 0.
#include <wx/panel.h>

#include <array>
#include <cstdint>

class wxTextCtrl;

// The value a field shows for what was typed: its leading digits, at most 255;
// empty stays empty.
wxString ClampAddressField(const wxString& typed);

class CIpAddressEdit : public wxPanel {
public:
    CIpAddressEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    void SetAddress(uint32_t address);
    uint32_t GetAddress() const;
    // "%d.%d.%d.%d" of the address.
    wxString GetAddressText() const;
    wxTextCtrl* Field(int i) const { return m_fields[static_cast<size_t>(i)]; }
    bool Enable(bool enable = true) override;

private:
    void PlaceFields();
    std::array<wxTextCtrl*, 4> m_fields{};
    std::array<wxWindow*, 3> m_dots{};
};
