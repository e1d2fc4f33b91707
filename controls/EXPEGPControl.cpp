#include "controls/EXPEGPControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <new>

// ---- one row ----

CEXPEGPControlUnitDlg::CEXPEGPControlUnitDlg(wxWindow* parent, int index, const ExpGainLayout* layout, bool maskMode,
                                             int exposureWidth, int rowHeight)
    : CHalvorBasePage(parent, wxID_ANY), m_index(index), m_layout(layout), m_maskMode(maskMode),
      m_exposureWidth(exposureWidth), m_rowHeight(rowHeight) {
    m_number = new CLabel(this, kNumberId, wxString::Format(wxT("%d"), index + 1));
    // Clearing the exposure removes the unit, so unlike the usual range edit this
    // one may be left empty.
    m_exposure = new wxTextCtrl(this, kExposureId, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxTextValidator(wxFILTER_DIGITS));
    m_exposure->SetMaxLength(3);
    m_gain = new ComboBoxUnSupportedWheel(this, kGainId);
    m_enable = new CCheckButton(this, kEnableId);
    ApplyDefaultFont();
    m_filling = true;
    for (const wxString& gain : layout->gainTexts) m_gain->Append(gain);
    if (m_gain->GetCount() > 0) m_gain->SetSelection(0);
    m_enable->SetOnState(wxT(" "), 1);
    m_enable->SetOffState(wxT(" "), 0);
    m_enable->Show(m_maskMode);
    m_filling = false;

    m_exposure->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        Notify(WM_EXPEGP_EXPOSURE_CHANGED);
    });
    m_exposure->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        LimitExposure();
        NotifyExposureLeft();
    });
    m_gain->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Notify(WM_EXPEGP_GAIN_CHANGED); });
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_CHECK_BUTTON_CLICK) Notify(WM_EXPEGP_ENABLE_TOGGLED);
        else e.Skip();
    });
}

void CEXPEGPControlUnitDlg::Notify(int message, bool post) {
    if (m_filling) return;
    if (post) PostPrivateMessage(GetParent(), message, reinterpret_cast<intptr_t>(this), 0);
    else SendPrivateMessage(GetParent(), message, reinterpret_cast<intptr_t>(this), 0);
}

void CEXPEGPControlUnitDlg::NotifyExposureLeft() { Notify(WM_EXPEGP_EXPOSURE_LEFT, true); }

void CEXPEGPControlUnitDlg::LimitExposure() {
    if (IsExposureEmpty()) return;
    const long typed = LeadingDecimal(m_exposure->GetValue());
    const long limited = std::clamp(typed, long(m_layout->exposureMinimum), long(m_layout->exposureMaximum));
    if (limited != typed || m_exposure->GetValue() != wxString::Format(wxT("%ld"), typed)) {
        m_filling = true;
        m_exposure->ChangeValue(wxString::Format(wxT("%ld"), limited));
        m_filling = false;
    }
}

void CEXPEGPControlUnitDlg::SetUnit(int exposure, int gain, bool enabled) {
    m_filling = true;
    m_exposure->ChangeValue(wxString::Format(wxT("%d"), exposure));
    const int found = m_gain->FindString(wxString::Format(wxT("%d"), gain), true);
    if (found != wxNOT_FOUND) m_gain->SetSelection(found);
    m_enable->SetCheck(enabled ? 1 : 0);
    m_enable->Show(m_maskMode);
    m_filling = false;
}

bool CEXPEGPControlUnitDlg::GetUnit(int& exposure, int& gain, bool& enabled) const {
    enabled = m_enable->GetCheck() != 0;
    gain = int(LeadingDecimal(m_gain->GetStringSelection()));
    if (IsExposureEmpty()) return false;
    exposure = int(LeadingDecimal(m_exposure->GetValue()));
    return true;
}

bool CEXPEGPControlUnitDlg::IsExposureEmpty() const { return m_exposure->GetValue().empty(); }

void CEXPEGPControlUnitDlg::ClearUnit() {
    m_filling = true;
    m_exposure->ChangeValue(wxString());
    if (m_gain->GetCount() > 0) m_gain->SetSelection(0);
    m_enable->SetCheck(0);
    m_filling = false;
}

void CEXPEGPControlUnitDlg::SetIndex(int index) {
    m_index = index;
    m_number->SetLabel(wxString::Format(wxT("%d"), index + 1));
    m_number->Refresh();
}

void CEXPEGPControlUnitDlg::SetMaskMode(bool on) {
    m_maskMode = on;
    m_enable->Show(on);
}

void CEXPEGPControlUnitDlg::SetExposureWidth(int width) {
    m_exposureWidth = width;
    RecalcLayout();
}

void CEXPEGPControlUnitDlg::RecalcLayout() {
    if (!m_enable) return;
    const int h = GetClientSize().y;
    const int number = ScaleToScreen(30);
    const int exposure = std::max(0, m_exposureWidth - ScaleToScreen(30));
    const int gain = std::max(0, ScaleToScreen(200) - ScaleToScreen(80) - 10);
    int x = 0;
    m_number->SetSize(x, 0, number, h);
    x += number;
    m_exposure->SetSize(x, 0, exposure, h);
    x += exposure + 10;
    m_gain->SetSize(x, 0, gain, h);
    x += gain + 10;
    m_enable->SetSize(x, 0, ScaleToScreen(80), h);
}

// ---- the editor ----

CEXPEGPControlDlg::CEXPEGPControlDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int exposureWidth)
    : CHalvorBasePage(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL), m_item(item),
      m_rowHeight(ScaleToScreen(30)), m_gainWidth(ScaleToScreen(200)), m_exposureWidth(exposureWidth) {
    m_caption = new CLabel(this, kCaptionId, item ? item->GetCaption() : wxString());
    m_exposureHeader = new CLabel(this, kExposureHeaderId, wxString());
    m_gainHeader = new CLabel(this, kGainHeaderId, TranslateText(wxT("ID_EXPEGP_GAIN"), L"增益"));
    ApplyDefaultFont();
    ParseSettingsList();
    m_exposureHeader->SetLabel(ExpGainExposureHeader(TranslateText(wxT("ID_EXPEGP_EXP_TM"), L"曝光时间"), m_layout));
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        const int m = e.GetMessage();
        if (m == WM_EXPEGP_EXPOSURE_LEFT || m == WM_EXPEGP_EXPOSURE_CHANGED || m == WM_EXPEGP_GAIN_CHANGED ||
            m == WM_EXPEGP_ENABLE_TOGGLED)
            OnRowMessage(m, reinterpret_cast<CEXPEGPControlUnitDlg*>(e.GetWParam()));
        else e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        RecalcLayout();
    });
    BindVerticalScrolling(
        this, [this](ScrollRequest request, int track) { ScrollRequestVertical(request, track); }, false);
    if (m_item) SetValue(m_item->m_currentValue);
}

CEXPEGPControlDlg::~CEXPEGPControlDlg() = default;  // the rows are child windows

void CEXPEGPControlDlg::ParseSettingsList() {
    if (!m_item) return;
    const wxString rewritten = RewriteExpGainSettingsList(m_item->m_settingsList);
    if (rewritten != m_item->m_settingsList) m_item->m_settingsList = rewritten;
    ParseExpGainSettingsList(m_item->m_settingsList, m_layout);
}

bool CEXPEGPControlDlg::ParseValue(const wxString& value, std::vector<ExpGainUnit>& units) {
    const int fields = ExpGainFieldCount(value);
    if (fields < 1 || fields > 2) return false;
    const bool online = m_item && m_item->m_cmdObject && m_item->m_cmdObject->IsOnline();
    m_mask.Decide(online, m_item ? m_item->m_savedValue : wxString(), fields);
    return ParseExpGainValue(value, m_mask.IsOn(), units);
}

void CEXPEGPControlDlg::SetValue(const wxString& value) {
    std::vector<ExpGainUnit> units;
    if (!ParseValue(value, units)) return;
    const int n = int(units.size());
    const int target = ExpGainRowsFor(RowCount(), n, m_layout);
    while (RowCount() > target) {
        m_rows.back()->Destroy();
        m_rows.pop_back();
    }
    while (RowCount() < target) AddUnit();
    for (int j = 0; j < RowCount(); ++j) {
        CEXPEGPControlUnitDlg* row = m_rows[size_t(j)];
        row->SetMaskMode(m_mask.IsOn());
        if (j < n) row->SetUnit(units[size_t(j)].exposure, units[size_t(j)].gain, units[size_t(j)].enabled);
        else row->ClearUnit();
        row->SetIndex(j);
        row->Refresh();
    }
    m_exposureHeader->Refresh();
    m_gainHeader->Refresh();
    RecalcLayout();
}

void CEXPEGPControlDlg::AddUnit() {
    if (RowCount() >= m_layout.maximumRows) return;
    auto* row = new CEXPEGPControlUnitDlg(this, RowCount(), &m_layout, m_mask.IsOn(), m_exposureWidth, m_rowHeight);
    row->Show();
    m_rows.push_back(row);
    RecalcLayout();
}

void CEXPEGPControlDlg::RemoveUnit(int index) {
    if (index < 0 || index >= RowCount() || RowCount() <= m_layout.minimumRows) return;
    m_rows[size_t(index)]->Destroy();
    m_rows.erase(m_rows.begin() + index);
    for (int j = index; j < RowCount(); ++j) m_rows[size_t(j)]->SetIndex(j);
    RecalcLayout();
}

void CEXPEGPControlDlg::OnRowMessage(int message, CEXPEGPControlUnitDlg* row) {
    // A posted message may arrive after its row was removed.
    const auto at = std::find(m_rows.begin(), m_rows.end(), row);
    if (at == m_rows.end()) return;
    switch (message) {
    case WM_EXPEGP_EXPOSURE_LEFT:
        if (row->IsExposureEmpty() && row != m_rows.back()) RemoveUnit(row->GetIndex());
        BuildValue();
        break;
    case WM_EXPEGP_EXPOSURE_CHANGED:
        if (!m_rows.back()->IsExposureEmpty()) {
            row->SetFilling(true);
            AddUnit();
            row->ExposureEdit()->SetFocus();
            row->SetFilling(false);
        }
        break;
    default:
        BuildValue();
        break;
    }
}

void CEXPEGPControlDlg::BuildValue() {
    std::vector<ExpGainRowState> states;
    for (const CEXPEGPControlUnitDlg* row : m_rows) {
        ExpGainRowState s;
        s.filled = row->GetUnit(s.unit.exposure, s.unit.gain, s.unit.enabled);
        states.push_back(s);
    }
    const wxString value = BuildExpGainValue(states, m_mask.IsOn());
    if (m_item) m_item->SetValue(value, value);
}

void CEXPEGPControlDlg::SetExposureWidth(int width) {
    m_exposureWidth = width;
    for (CEXPEGPControlUnitDlg* row : m_rows) {
        row->SetExposureWidth(width);
        row->Refresh();
    }
    RecalcLayout();
}

void CEXPEGPControlDlg::RepaintRows() {
    for (CEXPEGPControlUnitDlg* row : m_rows) row->Refresh();
    m_exposureHeader->Refresh();
    m_gainHeader->Refresh();
}

void CEXPEGPControlDlg::RecalcLayout() {
    if (!m_gainHeader) return;
    const wxSize client = GetClientSize();
    const int h = m_rowHeight;
    m_bar.minimum = 0;
    m_bar.maximum = (h + 6) * RowCount() + 2 * h + 2;
    m_bar.page = client.y;
    m_bar.position = std::max(0, m_bar.Limit());  // the newest row in view
    SetScrollbar(wxVERTICAL, m_bar.position, m_bar.page, m_bar.maximum + 1);
    const int p = m_bar.position;
    m_caption->SetSize(0, -p, std::max(0, client.x - 10), h);
    m_exposureHeader->SetSize(0, h + 6 - p, m_exposureWidth, h);
    m_gainHeader->SetSize(m_exposureWidth + 10, h + 6 - p, m_gainWidth, h);
    for (int i = 0; i < RowCount(); ++i)
        m_rows[size_t(i)]->SetSize(0, 2 * h + 6 + i * (h + 6) - p, std::max(0, client.x - 20), h);
}

void CEXPEGPControlDlg::ScrollRequestVertical(ScrollRequest request, int trackPosition) {
    const int position = CalcScrollPos(m_bar, request, trackPosition);
    if (position < 0) return;
    SetScrollPos(wxVERTICAL, position);
    ScrollTo(position);
}

void CEXPEGPControlDlg::ScrollTo(int position) {
    const int delta = m_bar.position - position;
    if (delta == 0) return;
    m_bar.position = position;
    for (wxWindow* child : GetChildren()) child->Move(child->GetPosition() + wxPoint(0, delta));
    Refresh();
}

// ---- the row of the page ----

CControlBase* CEXPEGPControl::CreateInstance() { return new (std::nothrow) CEXPEGPControl; }

CEXPEGPControl::CEXPEGPControl() { SetRowHeight(ScaleToScreen(340)); }

CEXPEGPControl::~CEXPEGPControl() { DestroyWindow(m_dialog.get()); }

bool CEXPEGPControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CEXPEGPControlDlg(GetPage(), AllocateWindowId(), item, g_editorValueWidth);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    SetRowHeight(ExpGainEditorHeight(dialog->RowHeight(), dialog->RowCount()));
    return true;
}

bool CEXPEGPControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

void CEXPEGPControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (!m_dialog || !GetItem()) return;
    GetItem()->RefreshChangedMark();
    m_dialog->SetValue(GetItem()->GetValueByKind(kind));
}

void CEXPEGPControl::FocusValue() {
    if (m_dialog) m_dialog->RepaintRows();
}

void CEXPEGPControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetExposureWidth(width);
}

void CEXPEGPControl::Layout(const RowRect& rect) { LayoutEmbeddedDialogIfParent(*this, m_dialog.get(), rect); }
