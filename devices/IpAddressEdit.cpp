#include "devices/IpAddressEdit.h"

#include "shell/Utilities.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

wxString ClampAddressField(const wxString& typed) {
    wxString digits;
    for (wxUniChar c : typed) {
        if (c < '0' || c > '9') break;
        digits += c;
    }
    if (digits.empty()) return digits;
    unsigned long value = 0;
    for (wxUniChar c : digits) {
        value = value * 10 + static_cast<unsigned long>(c.GetValue() - '0');
        if (value > 255) return wxT("255");
    }
    return wxString::Format(wxT("%lu"), value);
}

CIpAddressEdit::CIpAddressEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxBORDER_SIMPLE) {
    SetBackgroundColour(*wxWHITE);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        wxTextCtrl* field = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                           wxBORDER_NONE | wxTE_CENTRE);
        field->SetMaxLength(3);
        // As in a dotted address: the dot ends this part. It is taken as the key
        // goes down, since a part that holds its three digits lets no character
        // through to the character event.
        field->Bind(wxEVT_KEY_DOWN, [this, i, field](wxKeyEvent& e) {
            if (e.GetUnicodeKey() != '.' && e.GetKeyCode() != WXK_NUMPAD_DECIMAL) {
                e.Skip();
                return;
            }
            long from = 0, to = 0;
            field->GetSelection(&from, &to);
            if (!field->GetValue().empty() && from == to && i + 1 < m_fields.size()) {
                m_fields[i + 1]->SetFocus();
                m_fields[i + 1]->SelectAll();
            }
        });
        field->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
            const int code = e.GetUnicodeKey();
            if (code != WXK_NONE && code >= ' ' && (code < '0' || code > '9')) return;
            e.Skip();
        });
        field->Bind(wxEVT_TEXT, [field](wxCommandEvent& e) {
            const wxString shown = ClampAddressField(field->GetValue());
            if (shown != field->GetValue()) field->ChangeValue(shown);
            e.Skip();
        });
        m_fields[i] = field;
        if (i < m_dots.size()) m_dots[i] = new wxStaticText(this, wxID_ANY, wxT("."));
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceFields();
        e.Skip();
    });
    SetAddress(0);
    PlaceFields();
}

void CIpAddressEdit::PlaceFields() {
    const wxSize client = GetClientSize();
    const int dotWidth = 6;
    const int fieldWidth = std::max(0, (client.x - 3 * dotWidth) / 4);
    const int fieldHeight = std::min(client.y, m_fields[0]->GetBestSize().y);
    const int top = std::max(0, (client.y - fieldHeight) / 2);
    int x = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->SetSize(x, top, fieldWidth, fieldHeight);
        x += fieldWidth;
        if (i < m_dots.size()) {
            m_dots[i]->SetSize(x, top, dotWidth, fieldHeight);
            x += dotWidth;
        }
    }
}

void CIpAddressEdit::SetAddress(uint32_t address) {
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->ChangeValue(wxString::Format(wxT("%u"), (address >> (24 - 8 * i)) & 0xFF));
}

uint32_t CIpAddressEdit::GetAddress() const {
    uint32_t address = 0;
    for (wxTextCtrl* field : m_fields) {
        unsigned long part = 0;
        ClampAddressField(field->GetValue()).ToULong(&part);
        address = address * 256 + static_cast<uint32_t>(part);
    }
    return address;
}

wxString CIpAddressEdit::GetAddressText() const { return IntToDottedVersion(GetAddress()); }

bool CIpAddressEdit::Enable(bool enable) {
    for (wxTextCtrl* field : m_fields) field->Enable(enable);
    SetBackgroundColour(enable ? *wxWHITE : wxColour(240, 240, 240));
    Refresh();
    return wxPanel::Enable(enable);
}
