#include "dataformat/DataFormatControl.h"

#include "controls/RowOperations.h"
#include "dataformat/DataFormatRuleMntDlg.h"
#include "description/CmdNameXmlInfo.h"
#include "pages/ui/CreateObject.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <new>

CButtonEnter::CButtonEnter(wxWindow* parent, wxWindowID id, const wxString& label, CCmdNameXmlInfo* item)
    : COKButton(parent, id, label), m_item(item) {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClicked(); });
}

void CButtonEnter::OnClicked() {
    CDataformatDomdalDlg dlg(this);
    dlg.SetItem(m_item);
    dlg.ShowModal();
}

CControlBase* CDataFormatControl::CreateInstance() { return new (std::nothrow) CDataFormatControl; }

CDataFormatControl::CDataFormatControl() : m_buttonWidth(ScaleToScreen(100)) {}

CDataFormatControl::~CDataFormatControl() { DestroyWindow(m_button.get()); }

bool CDataFormatControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    AllocateWindowId();
    CreateLabel(item->GetLabelText());
    auto* button = new CButtonEnter(GetPage(), AllocateWindowId(), TranslateText(wxT("ID_DataFormat_SETTINGS"), L"设置"),
                                    item);
    button->SetFont(RowFont());
    m_button = button;
    SetValueWindow(button);
    return true;
}

bool CDataFormatControl::Show(bool shown) {
    if (!MayShow() && shown) return true;
    SetShownFlag(shown);
    if (GetLabel()) GetLabel()->Show(shown);
    if (m_button) m_button->Show(shown);
    return true;
}

bool CDataFormatControl::Enable(bool enabled) {
    if (GetLabel()) GetLabel()->Enable(enabled);
    if (m_button) m_button->Enable(enabled);
    return true;
}

void CDataFormatControl::ShowValue(int) { ClearChangedMarkOnShow(*this); }

void CDataFormatControl::Layout(const RowRect& rect) {
    if (!GetPage() || !m_button) return;
    CControlBase::Layout(rect);
    const RowFrame f = TakeRowFrame(rect);
    int left = GetLabel() ? GetLabel()->GetRect().GetRight() + 1 + 10 : f.valueX;
    int right = left + m_buttonWidth;
    if (right > f.right - 10) {
        right = f.right - 10;
        left = right - m_buttonWidth;
    }
    PlaceWindow(m_button.get(), {left, f.top, right - left, f.height});
}

void RegisterDataFormatControls() {
    RegisterControlType(wxT("DATAFORMAT"), CDataFormatControl::CreateInstance, DestroyControlObject);
}
