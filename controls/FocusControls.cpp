#include "controls/FocusControls.h"

#include "controls/RowOperations.h"
#include "controls/SelfFocusTask.h"
#include "controls/model/FocusDistance.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/RangeEdit.h"

#include <algorithm>
#include <new>

namespace {

bool IsFocusItemOnline(const CCmdNameXmlInfo* item) {
    return item && item->m_cmdObject && item->m_cmdObject->IsOnline();
}

wxString Number(long n) { return wxString::Format(wxT("%ld"), n); }

wxString PositionCaption() { return wxString::Format(wxT("%s"), TranslateText(wxT("ID_FRDTEXT_FOCPOS"), L"屈光度")); }
wxString DistanceCaption() { return TranslateText(wxT("ID_FRDTEXT_FOCPOS_DIS"), L"距离"); }

}  // namespace

// ---- the focus editor ----

CEditFocusDlg::CEditFocusDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int labelWidth)
    : CHalvorBasePage(parent, id), m_item(item), m_labelWidth(labelWidth), m_editWidth(ScaleToScreen(100)) {
    m_positionLabel = new CLabel(this, kPositionLabelId, wxString());
    m_position = new CRangeEdit(this, kPositionId);
    m_distanceLabel = new CLabel(this, kDistanceLabelId, wxString());
    m_distance = new CRangeEdit(this, kDistanceId);
    ApplyDefaultFont();
    if (m_item) {
        m_positionMinimum = m_item->m_minimum;
        m_positionMaximum = m_item->m_maximum;
    }
    m_distanceMinimum = PositionToDistance(m_positionMaximum);
    m_distanceMaximum = PositionToDistance(m_positionMinimum);
    m_position->SetRange(m_positionMinimum, m_positionMaximum);
    if (m_position->GetValueNumber() == 0) m_position->ShowNumber(m_positionMinimum);
    m_distance->SetRange(m_distanceMinimum, m_distanceMaximum);
    if (m_distance->GetValueNumber() == 0) m_distance->ShowNumber(m_distanceMinimum);
    ShowValue(2);
    m_positionLabel->SetLabel(PositionCaption());
    m_distanceLabel->SetLabel(DistanceCaption());
    const wxString command = m_item ? m_item->m_commandName : wxString();
    const wxString range = TranslateText(wxT("ID_RANGE"), wxT("Range"));
    m_distanceLabel->SetToolTip(
        wxString::Format(wxT("%s %s: %d-%d"), command, range, m_distanceMinimum, m_distanceMaximum));
    m_positionLabel->SetToolTip(
        wxString::Format(wxT("%s %s: %d-%d"), command, range, m_positionMinimum, m_positionMaximum));
    // The edits commit their own text first.
    m_position->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnPositionLeft(); });
    });
    m_distance->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnDistanceLeft(); });
    });
}

void CEditFocusDlg::ShowValue(int kind) {
    if (!m_item) return;
    const wxString value = m_item->GetValueByKind(kind);
    m_position->ChangeValue(value);
    m_position->Model().text = value;
    const wxString distance = Number(PositionToDistance(int(LeadingDecimal(value))));
    m_distance->ChangeValue(distance);
    m_distance->Model().text = distance;
    m_item->RefreshChangedMark();
}

void CEditFocusDlg::SetPositionValue(const wxString& text) {
    if (text != m_item->m_currentValue) m_item->SetValue(text, text);
}

void CEditFocusDlg::OnPositionLeft() {
    if (m_busy || !m_item) return;
    m_busy = true;
    if (m_position->GetValue().empty()) {
        m_position->ChangeValue(Number(m_positionMinimum));
        m_position->Model().text = m_position->GetValue();
        m_position->SelectAll();
    }
    SetPositionValue(m_position->GetValue());
    const int p = int(LeadingDecimal(m_position->GetValue()));
    if (m_distance->GetValue().empty() || DistanceToPosition(int(LeadingDecimal(m_distance->GetValue()))) != p) {
        m_distance->ChangeValue(Number(PositionToDistance(p)));
        m_distance->Model().text = m_distance->GetValue();
    }
    m_busy = false;
}

void CEditFocusDlg::OnDistanceLeft() {
    if (m_busy || !m_item) return;
    m_busy = true;
    if (m_distance->GetValue().empty()) {
        m_distance->ChangeValue(Number(m_distanceMinimum));
        m_distance->Model().text = m_distance->GetValue();
        m_distance->SelectAll();
    }
    const int d = int(LeadingDecimal(m_distance->GetValue()));
    if (m_position->GetValue().empty() || PositionToDistance(int(LeadingDecimal(m_position->GetValue()))) != d) {
        m_position->ChangeValue(Number(DistanceToPosition(d)));
        m_position->Model().text = m_position->GetValue();
        SetPositionValue(m_position->GetValue());
    }
    m_busy = false;
}

void CEditFocusDlg::SetLabelWidth(int width) {
    m_labelWidth = width;
    RecalcLayout();
}

void CEditFocusDlg::RecalcLayout() {
    if (!m_distance) return;
    const wxSize client = GetClientSize();
    const int half = std::max(0, client.y / 2 - 6);
    const int x = 10, edit = x + m_labelWidth + 10;
    m_positionLabel->SetSize(x, 0, m_labelWidth, half);
    m_position->SetSize(edit, 0, m_editWidth, half);
    m_distanceLabel->SetSize(x, client.y / 2, m_labelWidth, half);
    m_distance->SetSize(edit, client.y / 2, m_editWidth, half);
}

CControlBase* CEditFocusControl::CreateInstance() { return new (std::nothrow) CEditFocusControl; }

CEditFocusControl::CEditFocusControl() {
    SetRowHeight(ScaleToScreen(56));
    SetValueWidth(ScaleToScreen(100));
}

CEditFocusControl::~CEditFocusControl() { DestroyWindow(m_dialog.get()); }

bool CEditFocusControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CEditFocusDlg(GetPage(), AllocateWindowId(), item, GetLabelWidth() ? GetLabelWidth() : g_valueWidth);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CEditFocusControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->ShowValue(kind);
    SetChangedMark(false);
}

void CEditFocusControl::ShowCurrentValue() {
    if (m_dialog) m_dialog->ShowValue(2);
}

int CEditFocusControl::MeasureLabel(const TextMeasurer& measure) {
    if (!measure || !GetItem()) return 0;
    return std::max(measure(PositionCaption()).width, measure(DistanceCaption()).width);
}

void CEditFocusControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetLabelWidth(width);
}

void CEditFocusControl::Layout(const RowRect& rect) { LayoutEmbeddedDialogIfParent(*this, m_dialog.get(), rect); }

// ---- the self-focus button ----

CButtonFocus::CButtonFocus(wxWindow* parent, wxWindowID id, const wxString& caption, CCmdNameXmlInfo* item)
    : COKButton(parent, id, caption), m_item(item) {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClicked(); });
}

void CButtonFocus::OnClicked() {
    if (!IsFocusItemOnline(m_item)) return;
    RunSelfFocus(GetParent(), m_item);
}

CControlBase* CSelfFocusControl::CreateInstance() { return new (std::nothrow) CSelfFocusControl; }

CSelfFocusControl::CSelfFocusControl() { SetRowHeight(g_rowHeight); }

CSelfFocusControl::~CSelfFocusControl() { DestroyWindow(m_button.get()); }

bool CSelfFocusControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* button = new CButtonFocus(GetPage(), AllocateWindowId(), item->GetCaption(), item);
    button->SetFont(RowFont());
    button->Enable(IsFocusItemOnline(item));
    button->Show();
    m_button = button;
    SetValueWindow(button);
    return true;
}

void CSelfFocusControl::Layout(const RowRect& rect) {
    if (!GetPage() || !m_button) return;
    const RowFrame f = TakeRowFrame(rect);
    PlaceWindow(m_button.get(), {f.left + GetLabelWidth() + GetIndent() + 10, f.top, GetValueWidth(), GetRowHeight()});
}
