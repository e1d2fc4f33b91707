#include "controls/HexControls.h"

#include "controls/EditControls.h"
#include "description/CmdGetRangeLenMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/FocusEditCtrl.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HexInputDlg.h"
#include "shell/widgets/HexInputRules.h"

#include <new>

namespace {
void ShowWindow(wxWindow* window, bool shown) {
    if (window) window->Show(shown);
}
void EnableWindow(wxWindow* window, bool enabled) {
    if (window) window->Enable(enabled);
}
}  // namespace

int HexItemMaxBytes(const CCmdNameXmlInfo& item) {
    if (item.m_lengthQuery.empty() || !item.m_cmdObject) return 0;
    CCmdGetRangeLenMnt* lengths = item.m_cmdObject->GetLengthTable();
    if (!lengths) return 0;
    const std::optional<wxString> reply = lengths->GetReply(item.m_lengthQuery);
    long bytes = 0;
    if (!reply || reply->empty() || !reply->ToLong(&bytes) || bytes < 0) return 0;
    return static_cast<int>(bytes);
}

// ---- "..." button ----

CButtonLinkHex::CButtonLinkHex(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, CHexEdit* edit)
    : CCancelButton(parent, id, wxT("...")), m_item(item), m_edit(edit) {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClicked(); });
}

void CButtonLinkHex::OnClicked() {
    if (!m_item || !m_edit) return;
    CHexInputDlg dlg(this);
    dlg.SetTitleText(m_item->GetCaption());
    if (m_item->m_hexMinimum != m_item->m_hexMaximum) dlg.SetByteRange(m_item->m_hexMinimum, m_item->m_hexMaximum);
    dlg.SetMaxBytes(HexItemMaxBytes(*m_item));
    dlg.SetInitialText(m_edit->GetValue());
    if (dlg.ShowModal() != wxID_OK || !m_edit) return;
    const wxString result = dlg.GetResultText();
    m_edit->SetHexText(result);
    m_item->SetValue(result, result);
}

// ---- HEXEDIT ----

CControlBase* CEdidHexControl::CreateInstance() { return new (std::nothrow) CEdidHexControl; }

CEdidHexControl::CEdidHexControl() : m_captionHeight(ScaleToScreen(28)) { SetRowHeight(ScaleToScreen(56)); }

CEdidHexControl::~CEdidHexControl() {
    DestroyWindow(m_button.get());
    DestroyWindow(m_view.get());
}

CHexEdit* CEdidHexControl::GetHexEdit() const { return dynamic_cast<CHexEdit*>(ValueWindow()); }

bool CEdidHexControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* edit = new CHexEdit(GetPage(), AllocateWindowId());
    auto* view = new wxTextCtrl(GetPage(), AllocateWindowId(), wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY);
    view->Disable();
    edit->SetBuddy(view);
    edit->SetHexText(item->m_currentValue);
    SetValueWindow(edit);
    edit->BindItem(GetLink());
    if (item->m_hexMinimum != item->m_hexMaximum) edit->SetCompareValues(item->m_hexMinimum, item->m_hexMaximum);
    if (!item->m_lengthQuery.empty()) {
        edit->SetByteLimit(HexItemMaxBytes(*item));
        edit->EnableRangeCheck();
    }
    auto* button = new CButtonLinkHex(GetPage(), AllocateWindowId(), item, edit);
    AddToolTip(button, TranslateText(wxT("ID_TEXT_16_INPUT"), wxT("16进制输入")));
    for (wxWindow* w : {static_cast<wxWindow*>(edit), static_cast<wxWindow*>(view), static_cast<wxWindow*>(button)})
        w->SetFont(RowFont());
    m_view = view;
    m_button = button;
    SetRowHeight(g_rowHeight + m_captionHeight + 6);
    return true;
}

bool CEdidHexControl::Show(bool shown) {
    if (shown && !MayShow()) return true;
    SetShownFlag(shown);
    ShowWindow(GetLabel(), shown);
    ShowWindow(ValueWindow(), shown);
    ShowWindow(m_view.get(), shown);
    ShowWindow(m_button.get(), shown);
    return true;
}

bool CEdidHexControl::Enable(bool enabled) {
    EnableWindow(ValueWindow(), enabled);
    EnableWindow(m_view.get(), enabled);
    EnableWindow(m_button.get(), enabled);
    return true;
}

void CEdidHexControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (CHexEdit* edit = GetHexEdit(); edit && GetItem()) edit->SetHexText(GetItem()->GetValueByKind(kind));
}

void CEdidHexControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth() + GetValueWidth() + 10, m_captionHeight});
    const int y = f.top + m_captionHeight + 6;
    const int button = ScaleToScreen(30);
    const int buttonX = f.labelX + GetLabelWidth() + 10;
    PlaceWindow(ValueWindow(), {f.labelX, y, GetLabelWidth(), g_rowHeight});
    PlaceWindow(m_button.get(), {buttonX, y, button, g_rowHeight});
    PlaceWindow(m_view.get(), {buttonX + button + 10, y, GetValueWidth() - button - 10, g_rowHeight});
}

// ---- EDITTOHEX ----

CControlBase* CEditToHexControl::CreateInstance() { return new (std::nothrow) CEditToHexControl; }

CFocusEditCtrl* CEditToHexControl::GetEdit() const { return dynamic_cast<CFocusEditCtrl*>(ValueWindow()); }

bool CEditToHexControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* edit = new CFocusEditCtrl(GetPage(), AllocateWindowId());
    edit->SetFont(RowFont());
    edit->SetHexBytes(true);
    edit->ChangeValue(HexTextToCharacters(item->m_currentValue));
    if (item->m_commandName == wxT("QRCURS")) {
        item->m_minimum = 0;
        item->m_maximum = 64;
    }
    if (item->m_minimum < item->m_maximum && item->m_maximum > 0) edit->SetMaxLength(item->m_maximum);
    edit->BindItem(GetLink());
    SetValueWindow(edit);
    return true;
}

void CEditToHexControl::ShowValue(int kind) {
    if (CFocusEditCtrl* edit = GetEdit(); edit && GetItem())
        edit->ChangeValue(HexTextToCharacters(GetItem()->GetValueByKind(kind)));
    SetChangedMark(false);
}

void CEditToHexControl::ShowCurrentValue() {
    if (CFocusEditCtrl* edit = GetEdit(); edit && GetItem())
        edit->ChangeValue(HexTextToCharacters(GetItem()->m_currentValue));
}

void CEditToHexControl::Layout(const RowRect& rect) {
    LayoutLabelAndTextValue(*this, ValueWindow(), rect, g_controlHeight);
}
