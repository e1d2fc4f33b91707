#include "controls/ImgroiControl.h"

#include "connection/SaveCfg.h"
#include "controls/ButtonControls.h"
#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

namespace {

enum { kXId = 1416, kXLabelId = 1417, kYId = 1420, kYLabelId = 1422, kWidthId = 1426, kWidthLabelId = 1428,
       kHeightId = 1433, kHeightLabelId = 1435, kDefaultId = 1133, kBoxId = 1448, kApplyId = 1134 };

constexpr int kInterfaceWaitMs = 10000;

CSaveCfg* RoiCommandObjectOf(const CCmdNameXmlInfo* item) {
    return item ? dynamic_cast<CSaveCfg*>(item->m_cmdObject) : nullptr;
}

wxString StartText() { return TranslateText(wxT("ID_FRDTEXT_SELEFT_START_COORD"), wxString(L"起始坐标")); }

}  // namespace

RoiWaitClock RoiWaitClock::Steady() {
    return {[] {
                return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now().time_since_epoch())
                                                .count());
            },
            [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
}

bool WriteRoiRegion(CSaveCfg& cfg, const wxString& command, const wxString& value, const RoiWaitClock& clock) {
    wxString answer;
    bool got = false;
    if (!cfg.QueryValue(command, value, answer, &got, wxT("@"), true)) return false;
    int x = 0, y = 0, w = 0, h = 0;
    cfg.UpdateImageRoi(wxT("IMGROI"), ParseRoiValue(answer, x, y, w, h) ? answer : value, true);
    // The device restarts with the new region; wait until it answers again.
    const int64_t start = clock.nowMs();
    for (;;) {
        wxString mode;
        if (cfg.QueryValue(wxT("INTERF"), wxT("*"), mode, &got, wxT("@"), true)) break;
        if (clock.nowMs() - start > kInterfaceWaitMs) break;
        clock.sleepMs(1000);
    }
    return true;
}

CImgroiDlg::CImgroiDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, id), m_item(item), m_labelWidth(ScaleToScreen(120)) {
    const int labelIds[4] = {kXLabelId, kYLabelId, kWidthLabelId, kHeightLabelId};
    const int fieldIds[4] = {kXId, kYId, kWidthId, kHeightId};
    for (int i = 0; i < 4; ++i) {
        m_captions[i] = new wxStaticText(this, labelIds[i], wxString(), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
        CRangeEdit* field = m_fields[i] = new CRangeEdit(this, fieldIds[i]);
        // Bound after the field's own handler, which settles its text first.
        field->Bind(wxEVT_KILL_FOCUS, [this, field](wxFocusEvent& e) {
            e.Skip();
            if (field->IsBeingDeleted()) return;
            field->CommitNow();
            OnFieldLeft();
        });
    }
    m_default = new CCancelButton(this, kDefaultId, TranslateText(wxT("ID_TEXT_DEFAULT_1"), wxString(L"默认")));
    m_box = new CCancelButton(this, kBoxId, TranslateText(wxT("ID_TEXT_BOX_1"), wxString(L"框选")));
    m_apply = new COKButton(this, kApplyId, TranslateText(wxT("ID_TEXT_APPLY_1"), wxString(L"应用")));
    m_default->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); });
    m_box->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBoxSelection(); });
    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
    ApplyDefaultFont();
    ShowRegion(2);
}

void CImgroiDlg::ApplyRoiLimits() {
    if (!m_item) return;
    ParseImageRoiLimits(RawRangeText(*m_item), m_limits);
    const int mins[4] = {m_limits.xMin, m_limits.yMin, m_limits.widthMin, m_limits.heightMin};
    const int maxs[4] = {m_limits.xMax, m_limits.yMax, m_limits.widthMax, m_limits.heightMax};
    for (int i = 0; i < 4; ++i) {
        m_fields[i]->SetRange(mins[i], maxs[i]);
        if (m_fields[i]->GetValueNumber() == 0) m_fields[i]->ShowNumber(mins[i]);
    }
    const wxString start = StartText();
    m_captions[0]->SetLabel(wxString::Format(wxT("%sX [%d-%d]:"), start, m_limits.xMin, m_limits.xMax));
    m_captions[1]->SetLabel(wxString::Format(wxT("%sY [%d-%d]:"), start, m_limits.yMin, m_limits.yMax));
    m_captions[2]->SetLabel(wxString::Format(wxT("%s [%d-%d]:"),
                                             TranslateText(wxT("ID_TEXT_Width_1"), wxString(L"分辨率宽")),
                                             m_limits.widthMin, m_limits.widthMax));
    m_captions[3]->SetLabel(wxString::Format(wxT("%s [%d-%d]:"),
                                             TranslateText(wxT("ID_TEXT_Height_1"), wxString(L"分辨率高")),
                                             m_limits.heightMin, m_limits.heightMax));
}

void CImgroiDlg::ShowFields(const RoiRegion& r) {
    const int numbers[4] = {r.x, r.y, r.width, r.height};
    for (int i = 0; i < 4; ++i) m_fields[i]->ShowNumber(numbers[i]);
}

void CImgroiDlg::ShowRegion(int kind) {
    if (!m_item) return;
    ApplyRoiLimits();
    ShowFields(ShownRoi(m_item->GetValueByKind(kind), m_limits));
    m_item->RefreshChangedMark();
}

RoiRegion CImgroiDlg::NormaliseRegion() {
    m_updating = true;
    const wxString texts[4] = {m_fields[0]->GetValue(), m_fields[1]->GetValue(), m_fields[2]->GetValue(),
                               m_fields[3]->GetValue()};
    const RoiRegion region = NormaliseRoi(texts, m_limits);
    ShowFields(region);
    m_updating = false;
    return region;
}

void CImgroiDlg::OnFieldLeft() {
    if (m_updating || !m_item) return;
    m_item->m_currentValue = ComposeRoiValue(NormaliseRegion());
}

bool CImgroiDlg::RunWrite() {
    CSaveCfg* cfg = RoiCommandObjectOf(m_item);
    if (!cfg) return false;
    const wxString command = m_item->m_commandName, value = m_item->m_currentValue;
    const RoiWaitClock clock = m_clock;
    return RunInWaitDialog(GetParent(), cfg,
                           [cfg, command, value, clock] { return WriteRoiRegion(*cfg, command, value, clock); });
}

void CImgroiDlg::WriteRegion(const RoiRegion& region) {
    const wxString value = ComposeRoiValue(region);
    if (value == m_item->m_deviceValue) return;
    m_item->m_currentValue = value;
    // The region stays pending, as after a refusal by the device.
    if (RefusedWhileSaving(RoiCommandObjectOf(m_item))) return;
    if (RunWrite()) {
        m_item->m_savedValue = m_item->m_deviceValue = m_item->m_currentValue;
        if (m_onWritten) m_onWritten();
    } else {
        ShowMessageBox(TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败!")), MB_OK);
    }
}

void CImgroiDlg::OnApply() {
    if (!m_item || !m_item->m_cmdObject || !m_item->m_cmdObject->IsOnline()) return;
    WriteRegion(NormaliseRegion());
}

void CImgroiDlg::OnDefault() {
    if (!m_item || !m_item->m_cmdObject || !m_item->m_cmdObject->IsOnline()) return;
    const RoiRegion region = DefaultRoi(m_limits);
    ShowFields(region);
    WriteRegion(region);
}

void CImgroiDlg::OnBoxSelection() { SendRegionDisplay(1, 1); }

void CImgroiDlg::SendRegionDisplay(int on, int newSelection) {
    if (wxWindow* window = RowMessageHostOf(this))
        SendPrivateMessage(window->GetEventHandler(), kRegionDisplayMessage, on, newSelection);
}

bool CImgroiDlg::OnPageEnter() {
    SendRegionDisplay(1, 0);
    return true;
}

bool CImgroiDlg::OnPageLeave() {
    SendRegionDisplay(0, 0);
    if (!m_item || m_item->m_currentValue == m_item->m_deviceValue) return true;
    const int answer = ShowMessageBox(TranslateText(wxT("ID_GRPNAME_SetDeviceImage_IMGROI"), wxString()), MB_OKCANCEL);
    if (answer == IDOK) {
        if (RunWrite()) {
            m_item->m_savedValue = m_item->m_deviceValue = m_item->m_currentValue;
            if (m_onWritten) m_onWritten();
        }
    } else {
        m_item->m_currentValue = m_item->m_deviceValue;
        if (!m_item->m_isCopy && m_item->m_control) m_item->m_control->ShowValue(0);
    }
    return true;
}

void CImgroiDlg::RecalcLayout() {
    if (!m_fields[0] || !m_item) return;
    const wxRect c = GetClientRect();
    const int height = ScaleToScreen(26), width = ScaleToScreen(100);
    const int fieldX = c.x + 10 + m_labelWidth + 10;
    int y = c.y + 4;
    for (int i = 0; i < 4; ++i) {
        m_captions[i]->SetSize(c.x + 10, y, m_labelWidth, height);
        m_fields[i]->SetSize(fieldX, y, width, height);
        y += height + 4;
    }
    m_box->SetSize(c.x + 10 + m_labelWidth - width, y, width, height);
    m_default->SetSize(fieldX, y, width, height);
    m_apply->SetSize(fieldX + width + 10, y, width, height);
}

CControlBase* CImgroiControl::CreateInstance() { return new (std::nothrow) CImgroiControl; }

CImgroiControl::CImgroiControl() { SetRowHeight(ScaleToScreen(160)); }

CImgroiControl::~CImgroiControl() { DestroyWindow(m_dialog.get()); }

bool CImgroiControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CImgroiDlg(GetPage(), AllocateWindowId(), item);
    dialog->SetOnWritten([this] { SetChangedMark(false); });
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CImgroiControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->ShowRegion(kind);
    SetChangedMark(false);
}

void CImgroiControl::ShowCurrentValue() {
    if (m_dialog) m_dialog->ShowRegion(2);
}

bool CImgroiControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

bool CImgroiControl::StopEditor() { return StopEmbeddedEditor(m_dialog.get()); }

int CImgroiControl::MeasureLabel(const TextMeasurer& measure) {
    if (!m_dialog) return CControlBase::MeasureLabel(measure);
    if (!GetItem() || !measure) return 100;
    const RoiLimits& l = m_dialog->Limits();
    return measure(wxString::Format(wxT("%sX [%d-%d]"), GetItem()->GetCaption(), l.xMin, l.xMax)).width;
}

void CImgroiControl::Layout(const RowRect& rect) {
    if (m_dialog) m_dialog->SetLabelWidth(GetLabelWidth());
    LayoutEmbeddedDialog(*this, m_dialog.get(), rect);
}
