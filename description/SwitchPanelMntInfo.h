#pragma once
// A grid of on/off switches in three columns under a header switch, read from a
// navigation file in the header form (MainCfg > header TabNode > item TabNode*).
// Each item switch is bound to the setting item of its CommandName: switching
// writes the setting, and the setting's value shows in the switch (the item
// links the switch as one of its panel lamps). The header turns every item on or
// off and shows "on" only while all are on.
//
// The on/off panel of a tab container and the 1-D/2-D enable row share this
// model; each keeps its own reading of an item and its own clicks.
#include "description/NavigationModel.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class CCmdNameXmlInfo;
class wxXmlNode;

class CSwitchPanelInfo : public ISettingLamp {
public:
    CSwitchPanelInfo();
    ~CSwitchPanelInfo() override;
    CSwitchPanelInfo(const CSwitchPanelInfo&) = delete;
    CSwitchPanelInfo& operator=(const CSwitchPanelInfo&) = delete;

    // Reads the node; true when the item is kept.
    virtual bool Read(const wxXmlNode* element) = 0;
    // Draws the switch into its rectangle, recording the frame and switch
    // rectangles; returns the height.
    int Draw(INavPainter& painter, const CSwitchPanelInfo* selected);
    // The least width at which the switch shows its caption whole: wrapped into
    // the lines its height holds, inside its frame.
    int LeastWidth(INavPainter& painter) const;
    // Switches and writes the bound setting (nothing when the state is already that).
    void SetOn(bool on);
    // The bound setting changed: show its state (repainted when it changed).
    void SetLampOn(bool on) override;
    void ItemGone(CCmdNameXmlInfo* item) override;
    // The setting item of CommandName in the owner's page description, or null.
    CCmdNameXmlInfo* SettingItem() const;

    INavigationWindow* m_panelWindow = nullptr;
    // Items draw a frame; the header draws none once its file names an item.
    bool m_noFrame = false;
    RowRect m_rect;
    wxString m_caption;
    wxString m_key;
    wxString m_onValue = wxT("1");
    long m_check = 0;
    int m_onState = 0;
    wxString m_commandName;
    int m_height = 0;
    ICommandObject* m_owner = nullptr;
    RowRect m_switchRect, m_frameRect;
    RowRect m_captionRect;  // where the caption was drawn last
    wxString m_onPicture = wxT("on.png"), m_offPicture = wxT("off.png");
    wxString m_framePicture = wxT("cancelnorm.png"), m_selectedFramePicture = wxT("cancelselect.png");
    std::uint32_t m_background = NavRgb(235, 235, 235);
    std::uint32_t m_text = NavRgb(0, 0, 0), m_selectedText = NavRgb(0, 0, 0);

protected:
    // The attributes, the caption, and from the bound setting item the on state
    // and the on value; false when the element is not a TabNode.
    bool ReadSwitch(const wxXmlNode* element);
    // The list whose entries (text first, then value) give the on value.
    virtual wxString OnValueList(const CCmdNameXmlInfo& item) const = 0;
    // Shows the setting's value from now on, as its lamp in that slot.
    void LinkToItem(CCmdNameXmlInfo* item, int slot);

private:
    CCmdNameXmlInfo* m_linkedItem = nullptr;
    int m_linkSlot = 0;
};

class CSwitchPanelMntInfo {
public:
    virtual ~CSwitchPanelMntInfo();
    CSwitchPanelMntInfo(const CSwitchPanelMntInfo&) = delete;
    CSwitchPanelMntInfo& operator=(const CSwitchPanelMntInfo&) = delete;

    void Layout(int left, int top, int right, int bottom);
    void DrawAll(INavPainter& painter);
    // Header height + one item row per three items.
    int GetPanelHeight() const;
    // The least width at which the header and every item (in its column) show
    // their captions whole.
    int LeastWidth(INavPainter& painter) const;

    CSwitchPanelInfo& Header() { return *m_header; }
    const std::vector<std::unique_ptr<CSwitchPanelInfo>>& Items() const { return m_items; }
    CSwitchPanelInfo* m_selected = nullptr;
    ICommandObject* m_owner = nullptr;
    INavigationNotify* m_notify = nullptr;
    INavigationWindow* m_panelWindow = nullptr;
    int m_columns = 3;

protected:
    CSwitchPanelMntInfo() = default;
    // Reads the file's header and items; false, with the switches unchanged,
    // when the file cannot be used.
    bool LoadSwitches(const wxString& fileName);
    // A click on the header's switch turns every item to the header's new state.
    bool ToggleHeaderAt(int x, int y);
    CSwitchPanelInfo* ItemAt(int x, int y) const;
    virtual std::unique_ptr<CSwitchPanelInfo> MakeSwitch() const = 0;

    std::unique_ptr<CSwitchPanelInfo> m_header;
    std::vector<std::unique_ptr<CSwitchPanelInfo>> m_items;
};
