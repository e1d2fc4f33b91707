#include "controls/IPAddressCtrlV4.h"

#include "controls/EditControls.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/SettingLink.h"

#include <wx/stattext.h>

#include <algorithm>
#include <new>

namespace {
constexpr int kDotWidth = 8;
constexpr int kAddressHeight = 24;
}  // namespace

CIPAddressCtrlEx::CIPAddressCtrlEx(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE) {
    SetFont(CControlBase::RowFont());
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_CENTRE);
        m_fields[i]->SetMaxLength(3);
        m_fields[i]->SetFont(GetFont());
        if (i < 3) m_dots[i] = new wxStaticText(this, wxID_ANY, wxT("."), wxDefaultPosition, wxDefaultSize,
                                                wxALIGN_CENTRE_HORIZONTAL);
        wxTextCtrl* field = m_fields[i];
        // "." goes on to the next number, also from a number that already has its
        // three digits (the field then takes no more characters, so the key is
        // taken as it is pressed, not as a character).
        field->Bind(wxEVT_KEY_DOWN, [this, i](wxKeyEvent& e) {
            const int key = e.GetKeyCode();
            if ((key == '.' || key == WXK_NUMPAD_DECIMAL) && !e.HasAnyModifiers()) {
                if (i < 3) {
                    m_fields[i + 1]->SetFocus();
                    m_fields[i + 1]->SelectAll();
                }
                return;
            }
            e.Skip();
        });
        field->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
            const int key = e.GetKeyCode();
            // Digits and the editing keys only.
            if ((key >= '0' && key <= '9') || key < WXK_SPACE || key >= WXK_START || key == WXK_DELETE) e.Skip();
        });
        field->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
            if (!IsBeingDeleted() && m_item) m_item->SetHot();
            e.Skip();
        });
        field->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            if (IsBeingDeleted() || IsField(e.GetWindow())) return;
            Leave();
        });
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceFields();
        e.Skip();
    });
}

CIPAddressCtrlEx::~CIPAddressCtrlEx() { m_item = nullptr; }

bool CIPAddressCtrlEx::IsField(const wxWindow* window) const {
    return window && std::find(m_fields.begin(), m_fields.end(), window) != m_fields.end();
}

wxSize CIPAddressCtrlEx::DoGetBestSize() const {
    const int field = GetTextExtent(wxT("0000")).x + 8;
    return wxSize(4 * field + 3 * kDotWidth, kAddressHeight);
}

void CIPAddressCtrlEx::PlaceFields() {
    const wxSize size = GetClientSize();
    const int field = std::max((size.x - 3 * kDotWidth) / 4, 1);
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        m_fields[i]->SetSize(x, 0, field, size.y);
        x += field;
        if (i < 3) {
            m_dots[i]->SetSize(x, 0, kDotWidth, size.y);
            x += kDotWidth;
        }
    }
}

void CIPAddressCtrlEx::ShowAddress(const wxString& value) {
    m_shown.Show(value);
    for (int i = 0; i < 4; ++i) m_fields[i]->ChangeValue(m_shown.Shown()[i]);
}

std::array<wxString, 4> CIPAddressCtrlEx::GetFields() const {
    std::array<wxString, 4> fields;
    for (int i = 0; i < 4; ++i) fields[i] = m_fields[i]->GetValue();
    return fields;
}

void CIPAddressCtrlEx::Leave() {
    if (!m_item) return;
    m_item->ClearHot();
    std::optional<wxString> value = m_shown.Compose(GetFields());
    if (!value) return;
    ShowAddress(*value);
    m_item->SetValue(*value, &*value);
}

CControlBase* CIPAddressCtrlV4::CreateInstance() { return new (std::nothrow) CIPAddressCtrlV4; }

CIPAddressCtrlV4::CIPAddressCtrlV4() { SetRowHeight(ScaleToScreen(28)); }

CIPAddressCtrlEx* CIPAddressCtrlV4::GetAddressCtrl() const { return dynamic_cast<CIPAddressCtrlEx*>(ValueWindow()); }

bool CIPAddressCtrlV4::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* address = new CIPAddressCtrlEx(GetPage(), AllocateWindowId());
    address->BindItem(GetLink());
    address->ShowAddress(item->m_currentValue);
    SetValueWidth(std::max(GetValueWidth(), address->GetBestSize().x + 16));
    SetValueWindow(address);
    return true;
}

void CIPAddressCtrlV4::ShowValue(int kind) {
    SetChangedMark(false);
    if (CIPAddressCtrlEx* address = GetAddressCtrl(); address && GetItem())
        address->ShowAddress(GetItem()->GetValueByKind(kind));
}

void CIPAddressCtrlV4::Layout(const RowRect& rect) {
    LayoutLabelAndTextValue(*this, ValueWindow(), rect, kAddressHeight);
}
