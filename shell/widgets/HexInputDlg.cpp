#include "shell/widgets/HexInputDlg.h"

#include "shell/UiServices.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HexInputRules.h"
#include "shell/widgets/KeyBoardCtrls.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/display.h>
#include <wx/icon.h>

CHexInputDlg::CHexInputDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    m_designed = {ConvertDialogToPixels(wxSize(515, 256)),
                  wxRect(ConvertDialogToPixels(wxPoint(7, 7)), ConvertDialogToPixels(wxSize(501, 14))),
                  wxRect(ConvertDialogToPixels(wxPoint(7, 22)), ConvertDialogToPixels(wxSize(501, 14))),
                  wxRect(ConvertDialogToPixels(wxPoint(7, 42)), ConvertDialogToPixels(wxSize(501, 185))),
                  wxRect(ConvertDialogToPixels(wxPoint(398, 235)), ConvertDialogToPixels(wxSize(50, 14))),
                  wxRect(ConvertDialogToPixels(wxPoint(458, 235)), ConvertDialogToPixels(wxSize(50, 14)))};
    SetClientSize(m_designed.client);
    m_edit = new CHexEdit(this, kHexEditId);
    m_view = new wxTextCtrl(this, kCharViewId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_keyboard = new CAsciiKeyBoardCtrl(this, kKeyboardId, wxDefaultPosition, m_designed.keyboard.GetSize());
    m_ok = new COKButton(this, IDOK, skin::Text(wxT("IDOK"), wxT("确定")));
    m_cancel = new CCancelButton(this, IDCANCEL, skin::Text(wxT("IDCANCEL"), wxT("取消")));
    FitToScreen();
    // The window manager's frame round the dialog is known once it shows: the
    // dialog fits again with it.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        FitToScreen();
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Prepare(); });
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_ASCII_KEY) OnKeyboardKey(reinterpret_cast<const AsciiKeyEntry*>(e.GetLParam()));
        else e.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDOK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); }, IDCANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(wxID_CANCEL); });
}

void CHexInputDlg::Prepare() {
    ApplyDefaultFont();
    SetTitle(m_title);
    const wxImage icon = skin::ResourceBitmap(128);
    if (icon.IsOk()) {
        wxIcon i;
        i.CopyFromBitmap(wxBitmap(icon));
        SetIcon(i);
    }
    m_ok->SetLabel(skin::Text(wxT("IDOK"), wxT("确定")));
    m_cancel->SetLabel(skin::Text(wxT("IDCANCEL"), wxT("取消")));
    m_keyboard->InitLayout();
    m_view->Disable();
    m_edit->SetBuddy(m_view);
    if (m_smallest != m_largest) m_edit->SetCompareValues(m_smallest, m_largest);
    if (m_maxBytes != 0) {
        m_edit->SetByteLimit(m_maxBytes);
        m_edit->EnableRangeCheck();
    }
    m_edit->SetHexText(m_text);
}

void CHexInputDlg::FitToScreen() {
    // Laid out in dialog units, the dialog grows with the font: on a small screen it
    // takes the screen's work area less the window manager's frame round it.
    wxWindow* near = GetParent() ? GetParent() : this;
    const int display = wxDisplay::GetFromWindow(near);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const HexInputPlaces places = FitHexInput(m_designed, area.GetSize() - (GetSize() - GetClientSize()));
    if (places.keyboard.GetSize() == m_keyboard->GetSize() && places.client == m_placed) return;
    m_placed = places.client;
    SetClientSize(places.client);
    m_edit->SetSize(places.edit);
    m_view->SetSize(places.view);
    m_keyboard->SetSize(places.keyboard);
    m_ok->SetSize(places.ok);
    m_cancel->SetSize(places.cancel);
    m_keyboard->InitLayout();
}

void CHexInputDlg::OnKeyboardKey(const AsciiKeyEntry* key) {
    if (!key) return;
    // The byte range is not checked per key; the result is kept inside it on OK.
    m_edit->SetHexText(AppendKeyToHexText(m_edit->GetValue(), key->code, m_maxBytes));
}

void CHexInputDlg::OnOK() {
    // A key or a typed pair may stand outside the item's byte range: the result
    // gets the range and whole bytes, as the hex edit itself would commit it.
    m_text = HexInputResult(m_edit->GetValue(), m_smallest, m_largest, m_maxBytes);
    Finish(wxID_OK);
}

void CHexInputDlg::OnCancelButton() { Finish(wxID_CANCEL); }

void CHexInputDlg::Finish(int result) {
    if (IsModal()) EndModal(result);
    else SetReturnCode(result);
}
