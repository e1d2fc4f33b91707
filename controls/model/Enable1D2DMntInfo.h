#pragma once
// The switches of the "ENABLE1D2D" row: a header switch and a grid of item
// switches, each bound to the setting that enables one code type. The row sends
// nothing to its page: a click writes the bound settings, a double click only
// selects.
#include "description/SwitchPanelMntInfo.h"

class C1D2DEnableInfo : public CSwitchPanelInfo {
public:
    // True when the node has a Page child and its own name names a page with
    // visible items on this device.
    bool Read(const wxXmlNode* element) override;
    // The bound setting changed: show it (no writing).
    void SetChecked(bool on) { SetLampOn(on); }

protected:
    // The device's permitted values as the item keeps them.
    wxString OnValueList(const CCmdNameXmlInfo& item) const override;
};

class C1D2DEnableMntInfo : public CSwitchPanelMntInfo {
public:
    C1D2DEnableMntInfo();
    bool Load(const wxString& fileName) { return LoadSwitches(fileName); }
    // A left button press: the header's switch, an item's switch or its area.
    bool HitTest(int x, int y);
    // A double click selects the item under the point and switches nothing.
    void DoubleClick(int x, int y);
    C1D2DEnableInfo* Item(size_t i) const { return static_cast<C1D2DEnableInfo*>(m_items[i].get()); }

protected:
    std::unique_ptr<CSwitchPanelInfo> MakeSwitch() const override;
};
