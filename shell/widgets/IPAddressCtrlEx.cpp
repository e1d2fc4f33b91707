#include "shell/widgets/IPAddressCtrlEx.h"

#include "shell/Utilities.h"
#include "shell/widgets/SettingLink.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

namespace ipaddressctrl {
constexpr int kDotWidth = 8;
// Ctrl, Alt and Meta make a key a command for the toolkit; Shift does not: on
// keyboard layouts whose digits and dot need it, it is part of typing them.
bool IsCommandKey(const wxKeyEvent& e) { return e.ControlDown() || e.AltDown() || e.MetaDown(); }
constexpr int kBestHeight = 24;
const wxColour kEnabledBackground(255, 255, 255);
const wxColour kDisabledBackground(240, 240, 240);
}  // namespace ipaddressctrl

CIPAddressCtrlEx::CIPAddressCtrlEx(wxWindow* parent, wxWindowID id, Ipv4Rule rule, const wxPoint& pos,
                                   const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxBORDER_SIMPLE), m_rule(rule) {
    SetBackgroundColour(ipaddressctrl::kEnabledBackground);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        wxTextCtrl* field = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                           wxBORDER_NONE | wxTE_CENTRE);
        field->SetMaxLength(3);
        // As in a dotted address the dot ends a part that holds digits; where an
        // empty field stands for a part the device holds, it ends that too.
        auto dot = [this, i, field] {
            long from = 0, to = 0;
            field->GetSelection(&from, &to);
            const bool ends = m_rule == Ipv4Rule::DeviceText || (!field->GetValue().empty() && from == to);
            if (ends && i + 1 < m_fields.size()) {
                m_fields[i + 1]->SetFocus();
                m_fields[i + 1]->SelectAll();
            }
        };
        // The dot is taken as it is pressed, not as a character: a field that has its
        // three digits takes no more characters, and the dot after them must still
        // move on (an address typed in one go). The press's key code names the key
        // by what it gives unshifted; the symbol the press gave (its raw code) is
        // the dot also where the dot needs Shift, and is not where Shift makes the
        // dot's key give another character.
        field->Bind(wxEVT_KEY_DOWN, [dot](wxKeyEvent& e) {
            const bool isDot = e.GetRawKeyCode() == '.' || e.GetKeyCode() == WXK_NUMPAD_DECIMAL;
            if (!isDot || ipaddressctrl::IsCommandKey(e)) {
                e.Skip();
                return;
            }
            dot();
        });
        field->Bind(wxEVT_CHAR, [field](wxKeyEvent& e) {
            const int key = e.GetUnicodeKey();
            if (!AddressFieldTakesKey(key)) return;
            if (key < '0' || key > '9' || ipaddressctrl::IsCommandKey(e)) {
                e.Skip();
                return;
            }
            // Digits go in here rather than by the toolkit, which would put them
            // beside a 0 the field shows instead of in its place.
            long from = 0, to = 0;
            field->GetSelection(&from, &to);
            if (from == to) from = to = field->GetInsertionPoint();
            if (std::optional<AddressFieldTyping> typed =
                    TypeIntoAddressField(field->GetValue(), from, to, static_cast<wxUniChar>(key))) {
                field->SetValue(typed->text);
                field->SetInsertionPoint(std::min<long>(typed->caret, field->GetLastPosition()));
            }
        });
        if (m_rule == Ipv4Rule::Number) {
            field->Bind(wxEVT_TEXT, [field](wxCommandEvent& e) {
                const wxString shown = ClampAddressField(field->GetValue());
                if (shown != field->GetValue()) field->ChangeValue(shown);
                e.Skip();
            });
        }
        field->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
            if (!IsBeingDeleted() && m_item) m_item->SetHot();
            e.Skip();
        });
        field->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            if (IsBeingDeleted() || IsField(e.GetWindow())) return;
            Leave();
        });
        m_fields[i] = field;
        if (i < m_dots.size())
            m_dots[i] = new wxStaticText(this, wxID_ANY, wxT("."), wxDefaultPosition, wxDefaultSize,
                                         wxALIGN_CENTRE_HORIZONTAL);
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceFields();
        e.Skip();
    });
    SetAddress(0);
    PlaceFields();
}

CIPAddressCtrlEx::~CIPAddressCtrlEx() { m_item = nullptr; }

bool CIPAddressCtrlEx::IsField(const wxWindow* window) const {
    return window && std::find(m_fields.begin(), m_fields.end(), window) != m_fields.end();
}

wxSize CIPAddressCtrlEx::DoGetBestSize() const {
    const int field = GetTextExtent(wxT("0000")).x + 8;
    return wxSize(4 * field + 3 * ipaddressctrl::kDotWidth, ipaddressctrl::kBestHeight);
}

void CIPAddressCtrlEx::PlaceFields() {
    const wxSize client = GetClientSize();
    const int fieldWidth = std::max(1, (client.x - 3 * ipaddressctrl::kDotWidth) / 4);
    const int fieldHeight = std::min(client.y, m_fields[0]->GetBestSize().y);
    const int top = std::max(0, (client.y - fieldHeight) / 2);
    int x = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->SetSize(x, top, fieldWidth, fieldHeight);
        x += fieldWidth;
        if (i < m_dots.size()) {
            m_dots[i]->SetSize(x, top, ipaddressctrl::kDotWidth, fieldHeight);
            x += ipaddressctrl::kDotWidth;
        }
    }
}

void CIPAddressCtrlEx::ShowAddress(const wxString& value) {
    if (m_rule == Ipv4Rule::Number) {
        SetAddress(DottedVersionToInt(value));
        return;
    }
    m_shown.Show(value);
    m_shownNumber = DottedVersionToInt(value);
    for (size_t i = 0; i < m_fields.size(); ++i) m_fields[i]->ChangeValue(m_shown.Shown()[i]);
}

void CIPAddressCtrlEx::SetAddress(uint32_t address) {
    if (m_rule == Ipv4Rule::DeviceText) {
        ShowAddress(IntToDottedVersion(address));
        return;
    }
    m_shownNumber = address;
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->ChangeValue(wxString::Format(wxT("%u"), (address >> (24 - 8 * i)) & 0xFF));
}

uint32_t CIPAddressCtrlEx::GetAddress() const {
    uint32_t address = 0;
    for (wxTextCtrl* field : m_fields) {
        unsigned long part = 0;
        ClampAddressField(field->GetValue()).ToULong(&part);
        address = address * 256 + static_cast<uint32_t>(part);
    }
    return address;
}

wxString CIPAddressCtrlEx::GetAddressText() const { return IntToDottedVersion(GetAddress()); }

std::array<wxString, 4> CIPAddressCtrlEx::GetFields() const {
    std::array<wxString, 4> fields;
    for (size_t i = 0; i < m_fields.size(); ++i) fields[i] = m_fields[i]->GetValue();
    return fields;
}

void CIPAddressCtrlEx::Leave() {
    if (!m_item) return;
    m_item->ClearHot();
    wxString value;
    if (m_rule == Ipv4Rule::DeviceText) {
        std::optional<wxString> composed = m_shown.Compose(GetFields());
        if (!composed) return;
        value = *composed;
    } else {
        if (GetAddress() == m_shownNumber) return;
        value = GetAddressText();
    }
    ShowAddress(value);
    m_item->SetValue(value, &value);
}

bool CIPAddressCtrlEx::Enable(bool enable) {
    for (wxTextCtrl* field : m_fields) field->Enable(enable);
    SetBackgroundColour(enable ? ipaddressctrl::kEnabledBackground : ipaddressctrl::kDisabledBackground);
    Refresh();
    return wxPanel::Enable(enable);
}

bool CIPAddressCtrlEx::SetFont(const wxFont& font) {
    const bool changed = wxPanel::SetFont(font);
    for (wxTextCtrl* field : m_fields)
        if (field) field->SetFont(font);
    for (wxWindow* dot : m_dots)
        if (dot) dot->SetFont(font);
    if (m_fields[0]) PlaceFields();
    return changed;
}
