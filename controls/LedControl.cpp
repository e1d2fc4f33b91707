#include "controls/LedControl.h"

#include "controls/LedPanels.h"
#include "controls/model/LedPanelChoice.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/Globals.h"
#include "shell/Parse.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"

#include <wx/filename.h>

#include <algorithm>
#include <new>

namespace {
constexpr int kCheckHeight = 30;
}  // namespace

bool CLedCheckButton::CreateButton(wxWindow* parent, int id, const wxString& text) {
    if (!wxCheckBox::Create(parent, id, text, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)) return false;
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_panel) m_panel->SetAllStates(GetValue());
    });
    return true;
}

CLedBasePanel* CreateLedPanel(CCmdNameXmlInfo* item, bool* devicePicture, int* rowHeight) {
    wxString typeName;
    if (item && item->m_cmdObject) typeName = item->m_cmdObject->GetDeviceTypeName();
    const wxString folder = ProgramFolder() + wxT("Images/");
    const LedPanelChoice choice = ChooseLedPanel(typeName, g_illuminationType, [&folder](const wxString& name) {
        return wxFileName::FileExists(folder + name);
    });
    if (choice.devicePicture) {
        if (devicePicture) *devicePicture = true;
        if (rowHeight && choice.rowHeight > 0) *rowHeight = choice.rowHeight;
    }
    return MakeLedPanel(choice.kind);
}

CControlBase* CLedControl::CreateInstance() { return new (std::nothrow) CLedControl; }

CLedControl::CLedControl() {
    SetRowHeight(ScaleToScreen(120));
    SetValueWidth(GetRowHeight() * 3 / 2);
}

CLedControl::~CLedControl() {
    SetValueWindow(nullptr);
    DestroyWindow(m_panel.get());
    DestroyWindow(m_check.get());
}

bool CLedControl::Show(bool shown) {
    if (!MayShow() && shown) return true;
    CControlBase::Show(shown);
    if (m_panel) m_panel->Show(shown);
    if (m_check) m_check->Show(shown);
    return true;
}

void CLedControl::ShowValue(int kind) {
    SetChangedMark(false);
    CCmdNameXmlInfo* item = GetItem();
    if (!m_panel || !item) return;
    m_panel->SetMode(static_cast<int>(LeadingDecimal(item->GetValueByKind(kind))));
    SyncState();
}

void CLedControl::SyncState() {
    if (m_panel && m_check) m_check->SetValue(m_panel->AllOn() != 0);
}

bool CLedControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    SetLabelWidth(MeasureText(item->GetCaption(), g_mainDc).x + 20);

    const int panelId = AllocateWindowId();
    bool devicePicture = false;
    int rowHeight = GetRowHeight();
    CLedBasePanel* panel = CreateLedPanel(item, &devicePicture, &rowHeight);
    SetRowHeight(rowHeight);
    const RowRect& row = GetRowRect();
    panel->CreatePanel(GetPage(), panelId, wxRect(row.left, row.top, row.right - row.left, GetRowHeight()));
    panel->SetItem(item);
    panel->Update();
    panel->ResizeBuffers();
    m_panel = panel;
    SetValueWindow(panel);

    if (devicePicture) {
        auto* check = new CLedCheckButton;
        check->SetPanel(panel);
        check->CreateButton(GetPage(), AllocateWindowId(), TranslateText(wxT("ID_CMP_ALLSELECT"), L"全选"));
        check->SetFont(RowFont());
        m_check = check;
    }
    panel->SetMode(static_cast<int>(LeadingDecimal(item->m_currentValue)));
    SyncState();
    return true;
}

void CLedControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    const RowFrame f = TakeRowFrame(rect);
    const int rowHeight = GetRowHeight();
    const int side = std::min(rowHeight, f.right - f.left);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), rowHeight});
    const int x = f.valueX;
    const int top = f.top + (rowHeight - side) / 2;
    const int right = std::min(x + 2 * side, f.right);
    if (!m_panel) return;
    const int panelHeight = m_check ? side - kCheckHeight : side;
    PlaceWindow(m_panel.get(), {x, top, right - x, panelHeight});
    m_panel->ResizeBuffers();
    const int w = m_panel->GetPictureLeft();
    if (m_check) PlaceWindow(m_check.get(), {x + w, top + panelHeight, right - (x + w), kCheckHeight});
}
