#include "imaging/ui/ImageControlBrightnessDlg.h"

#include <algorithm>

#include "connection/SaveCfg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "shell/Parse.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/PrivateMessages.h"

namespace {

void ItemRange(const CCmdNameXmlInfo* item, int& low, int& high) {
    low = item->m_minimum;
    high = item->m_maximum;
    long a = 0, b = 0;
    if (low == 0 && high == 0 && ParseIntRange(item->m_range, a, b)) {
        low = int(a);
        high = int(b);
    }
    if (high < low) std::swap(low, high);
}

}  // namespace

CImageControlBrightnessDlg::CImageControlBrightnessDlg(wxWindow* parent, CSaveCfg* command, wxEvtHandler* notify)
    : CHalvorBasePage(parent, kTemplate, wxDefaultPosition, wxSize(kWidth, 200), 0), m_command(command),
      m_notify(notify) {
    SetBackgroundColour(*wxBLACK);
    m_slider = new CBitmapSliderVertical(this, ID_SLIDER);
    m_slider->SetFaceColour(*wxBLACK);
    Bind(wxEVT_PRIVATE_MESSAGE, &CImageControlBrightnessDlg::OnPrivateMessage, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    Hide();
}

CImageControlBrightnessDlg::~CImageControlBrightnessDlg() {
    // The items outlive the panel: they must not notify it afterwards.
    for (CCmdNameXmlInfo* item : {m_explen, m_explum})
        if (item && item->m_notifyWindow == this) item->m_notifyWindow = nullptr;
}

bool CImageControlBrightnessDlg::Init() {
    if (!m_command || !m_command->GetPageDescription()) return false;
    m_explen = m_command->GetPageDescription()->FindCommand(wxT("EXPLEN"));
    m_explum = m_command->GetPageDescription()->FindCommand(wxT("EXPLUM"));
    if (!m_explum) return false;
    int low = 0, high = 0;
    ItemRange(m_explum, low, high);
    m_slider->SetRange(low, high);
    SetSlider(m_explum->m_currentValue);
    m_explum->m_notifyWindow = this;
    if (m_explen) m_explen->m_notifyWindow = this;
    return true;
}

void CImageControlBrightnessDlg::SetSlider(const wxString& valueText) {
    int low = 0, high = 0;
    ItemRange(m_explum, low, high);
    m_slider->SetPos(std::clamp(int(LeadingDecimal(valueText)), low, high));
    m_slider->Refresh(false);
}

void CImageControlBrightnessDlg::RecalcLayout() {
    if (m_slider) m_slider->SetSize(GetClientSize());
}

void CImageControlBrightnessDlg::OnItemChanged(CCmdNameXmlInfo* item, const wxString*) {
    if (item && item == m_explen) {
        PostPrivateMessage(m_notify, WM_BRIGHTNESS_ENABLE, 0, m_explen->m_currentValue == wxT("1") ? 1 : 0);
        return;
    }
    if (!m_explum || m_updating) return;
    if (LeadingDecimal(m_explum->m_currentValue) != m_slider->GetPos()) SetSlider(m_explum->m_currentValue);
}

void CImageControlBrightnessDlg::OnSliderMoved(int position) {
    if (!m_explum) return;
    m_updating = true;
    const wxString text = wxString::Format(wxT("%d"), position);
    m_explum->SetValue(text, text);
    if (m_explum->m_control) m_explum->m_control->ShowCurrentValue();
    m_updating = false;
}

void CImageControlBrightnessDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() == WM_SLIDER_POS_CHANGED) OnSliderMoved(int(e.GetLParam()));
    else e.Skip();
}
