#pragma once
// The narrow panel with one vertical picture slider over the right edge of the
// live image: the slider shows and edits the EXPLUM setting item's value; the
// EXPLEN item's value decides (message 2977 to the panel to notify) whether it is
// shown at all.
#include "description/ModelInterfaces.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CBitmapSliderVertical;
class CCmdNameXmlInfo;
class CPrivateMessageEvent;
class CSaveCfg;

enum : int { WM_BRIGHTNESS_ENABLE = 2977 };

class CImageControlBrightnessDlg : public CHalvorBasePage, public IItemNotifyWindow {
public:
    enum : int { kTemplate = 545, ID_SLIDER = 1918, kWidth = 40 };
    CImageControlBrightnessDlg(wxWindow* parent, CSaveCfg* command, wxEvtHandler* notify);
    ~CImageControlBrightnessDlg() override;

    // False without an EXPLUM item (the panel then never changes anything).
    bool Init();
    void RecalcLayout() override;
    // Message 1977, sent by the items while they change.
    void OnItemChanged(CCmdNameXmlInfo* item, const wxString* valueText) override;
    // Message 10449 from the slider.
    void OnSliderMoved(int position);
    CBitmapSliderVertical* Slider() const { return m_slider; }
    CCmdNameXmlInfo* BrightnessItem() const { return m_explum; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void SetSlider(const wxString& valueText);

    CBitmapSliderVertical* m_slider = nullptr;
    CSaveCfg* m_command;
    CCmdNameXmlInfo* m_explen = nullptr;
    CCmdNameXmlInfo* m_explum = nullptr;
    bool m_updating = false;
    wxEvtHandler* m_notify;
};
