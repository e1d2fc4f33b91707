#pragma once
// The two panes of the settings view: the navigation column on the left and the
// page of the chosen navigation node on the right.
#include "pages/ui/NavWidget.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCfgTitlePanelInfo;
class wxDC;
class CCfgTitlePanelStatic;
class CPageDlg;
class CSaveCfg;

// The four corner pictures of a settings pane ("01.png" to "04.png" in the program's
// Images folder), drawn into the corners of a client area of that size.
void DrawPaneCorners(wxDC& dc, const wxSize& client);

// What the right pane asks of the configuration window.
class IDeviceCfgHost {
public:
    virtual ~IDeviceCfgHost() = default;
    virtual void RecalcLayout() = 0;
    virtual void RepaintImageView() = 0;
    virtual int ShowImagePanel(bool shown) = 0;
    virtual bool IsRfid() const = 0;
    virtual bool ImagePanelShown() const = 0;
};

class CDeviceCfgRightDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 136 };
    CDeviceCfgRightDlg(wxWindow* parent, IDeviceCfgHost* host);

    // Message 1183: shows the node's page.
    void ShowNode(CCfgTitlePanelInfo* node);
    bool OnPageLeave() override;
    bool OnPageEnter() override;
    void RecalcLayout() override;
    int GetPreferredWidth();

    CCfgTitlePanelInfo* CurrentNode() const { return m_currentNode; }
    CPageDlg* CurrentPage() const { return m_currentPage; }

private:
    void OnPaint(wxPaintEvent&);
    IDeviceCfgHost* m_host;
    CCfgTitlePanelInfo* m_currentNode = nullptr;
    CPageDlg* m_currentPage = nullptr;
    int m_buttonWidth = 12, m_buttonHeight = 12;
};

class CDeviceCfgLeftDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 134, kTitlePanel = 1008 };
    // The window sets the command object and the right pane before creation.
    CDeviceCfgLeftDlg(wxWindow* parent, CSaveCfg* commandObject, CDeviceCfgRightDlg* rightPane);

    void RecalcLayout() override;
    // The navigation file the pane loads for its device.
    static wxString NavigationFileFor(const CSaveCfg* commandObject);

    CCfgTitlePanelStatic* TitlePanel() const { return m_titlePanel; }
    CCfgTitlePanelInfo* m_quickEntry1 = nullptr;
    CCfgTitlePanelInfo* m_quickEntry2 = nullptr;

private:
    CCfgTitlePanelStatic* m_titlePanel = nullptr;
    CSaveCfg* m_commandObject;
    CDeviceCfgRightDlg* m_rightPane;
    CWindowNavigationNotify m_notify;
};
