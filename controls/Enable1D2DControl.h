#pragma once
// The "ENABLE1D2D" row: a panel of on/off switches for the code types of one
// kind, as tall as its switches need. Its navigation file is named by the
// item's text (langID, with FriendlyText as default).
#include "controls/model/Enable1D2DMntInfo.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/NavWidget.h"

class C1D2DEnableStatic : public CNavWidget {
public:
    C1D2DEnableStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    C1D2DEnableMntInfo& List() { return m_list; }
    // A press or double click at a point of the panel (the handlers and tests).
    bool Press(const wxPoint& at);
    void DoubleClick(const wxPoint& at);

protected:
    void PaintContent(wxDC& dc, const wxSize& client, bool resized) override;

private:
    C1D2DEnableMntInfo m_list;
};

class C1D2DEnableControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    C1D2DEnableControl();
    ~C1D2DEnableControl() override;

    bool Create() override;
    void Layout(const RowRect& rect) override;
    void ShowValue(int) override {}

    C1D2DEnableStatic* GetPanel() const;
    // The navigation file named by the item's text; empty unless a plain name.
    static wxString PanelFileName(const CCmdNameXmlInfo& item);
};
