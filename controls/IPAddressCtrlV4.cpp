#include "controls/IPAddressCtrlV4.h"

#include "controls/EditControls.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <algorithm>
#include <new>

namespace {
constexpr int kAddressHeight = 24;
}  // namespace

CControlBase* CIPAddressCtrlV4::CreateInstance() { return new (std::nothrow) CIPAddressCtrlV4; }

CIPAddressCtrlV4::CIPAddressCtrlV4() { SetRowHeight(ScaleToScreen(28)); }

CIPAddressCtrlEx* CIPAddressCtrlV4::GetAddressCtrl() const { return dynamic_cast<CIPAddressCtrlEx*>(ValueWindow()); }

bool CIPAddressCtrlV4::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* address = new CIPAddressCtrlEx(GetPage(), AllocateWindowId(), Ipv4Rule::DeviceText);
    address->SetFont(RowFont());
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
