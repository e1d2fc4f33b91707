#pragma once
// The "IPV4" row: an address in four number fields (the shared IPv4 field under
// its device-text rule). Leaving the fields writes the address when it differs
// from what they showed.
#include "pages/ui/ControlBase.h"
#include "shell/widgets/IPAddressCtrlEx.h"

class CIPAddressCtrlV4 : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CIPAddressCtrlV4();
    bool Create() override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;
    CIPAddressCtrlEx* GetAddressCtrl() const;
};
