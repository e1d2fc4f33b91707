#include "devicewindow/DeviceCfgPanes.h"

#include "connection/SaveCfg.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/devicemain/DeviceReader.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/TabPageNodeDlg.h"
#include "shell/Globals.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcbuffer.h>

void DrawPaneCorners(wxDC& dc, const wxSize& client) {
    static const wxChar* const corners[4] = {wxT("01.png"), wxT("02.png"), wxT("03.png"), wxT("04.png")};
    for (int i = 0; i < 4; ++i) {
        const wxImage* picture = CImageLoadMnt::Instance()->GetImage(ProgramFolder() + wxT("Images/") + corners[i]);
        if (!picture || !picture->IsOk()) continue;
        const int x = (i % 2) ? client.x - picture->GetWidth() : 0;
        const int y = (i / 2) ? client.y - picture->GetHeight() : 0;
        dc.DrawBitmap(wxBitmap(*picture), x, y, true);
    }
}

CDeviceCfgRightDlg::CDeviceCfgRightDlg(wxWindow* parent, IDeviceCfgHost* host)
    : CHalvorBasePage(parent, kTemplate), m_host(host) {
    SetBackgroundColor(0xF0F0F0);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The collapse button stays hidden: only its size is kept free above the page.
    const wxImage collapse = skin::ResourceBitmap(4143);
    if (collapse.IsOk()) {
        m_buttonWidth = collapse.GetWidth();
        m_buttonHeight = collapse.GetHeight();
    }
    Bind(wxEVT_PAINT, &CDeviceCfgRightDlg::OnPaint, this);
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == kMsgNavNodeChosen) ShowNode(reinterpret_cast<CCfgTitlePanelInfo*>(e.GetWParam()));
        else e.Skip();
    });
}

void CDeviceCfgRightDlg::ShowNode(CCfgTitlePanelInfo* node) {
    if (!node || node == m_currentNode) return;
    m_currentNode = node;
    if (m_currentPage) {
        m_currentPage->ShowPage(false);
        m_currentPage->OnPageLeave();
    }
    m_currentPage = node->m_page ? GetPageDlg(*node->m_page, this, 0, 0, node->m_imageFlag) : nullptr;
    // A page the quick view shows too comes back from there.
    if (m_currentPage && m_currentPage->GetParent() != this) m_currentPage->Reparent(this);
    if (m_currentPage) {
        m_currentPage->OnPageEnter();
        SendPrivateMessage(m_currentPage, 1482, 0, 0);
        m_host->RecalcLayout();
        m_host->RepaintImageView();
        if (!node->m_imageFlag) m_currentPage->ShowPage(true);
    } else {
        m_host->RepaintImageView();
    }
    m_host->ShowImagePanel(node->m_imageFlag);
    RecalcLayout();
}

bool CDeviceCfgRightDlg::OnPageLeave() {
    if (!m_currentPage) return false;
    m_currentPage->OnPageLeave();
    return true;
}

bool CDeviceCfgRightDlg::OnPageEnter() {
    if (!GetParent()) return false;
    if (m_currentPage) {
        m_currentPage->OnPageEnter();
        if (m_currentNode) {
            m_host->ShowImagePanel(m_currentNode->m_imageFlag);
            return true;
        }
    }
    if (!m_host->IsRfid() && !m_host->ImagePanelShown()) m_host->ShowImagePanel(true);
    return m_currentPage != nullptr;
}

int CDeviceCfgRightDlg::GetPreferredWidth() { return m_currentPage ? m_currentPage->GetPreferredWidth() : 400; }

void CDeviceCfgRightDlg::RecalcLayout() {
    if (!m_currentPage) return;
    wxRect area(wxPoint(0, 0), GetClientSize());
    area.Deflate(6);
    const wxRect page(area.GetLeft(), area.GetTop() + m_buttonHeight, area.GetWidth(),
                      std::max(0, area.GetHeight() - m_buttonHeight));
    m_currentPage->SetAutoRelayout(false);
    m_currentPage->SetSize(page);
    m_currentPage->SetAutoRelayout(true);
    m_currentPage->RecalcLayout();
}

void CDeviceCfgRightDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBrush(wxBrush(GetBackground()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxPoint(0, 0), client);
    DrawPaneCorners(dc, client);
}

CDeviceCfgLeftDlg::CDeviceCfgLeftDlg(wxWindow* parent, CSaveCfg* commandObject, CDeviceCfgRightDlg* rightPane)
    : CHalvorBasePage(parent, kTemplate), m_commandObject(commandObject), m_rightPane(rightPane), m_notify(this) {
    m_titlePanel = new CCfgTitlePanelStatic(this, kTitlePanel);
    m_titlePanel->UseLightBackground();
    m_titlePanel->List().UseDarkText();
    m_titlePanel->SetNodeImages(wxT("btn_normal.png"), wxT("btn_selected.png"));
    // Every announcement of the column reaches the right pane before the call returns.
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() != kMsgNavNodeChosen) {
            e.Skip();
            return;
        }
        if (m_rightPane) SendPrivateMessage(m_rightPane, kMsgNavNodeChosen, e.GetWParam(), e.GetLParam());
    });
    CCfgTitlePanelMntInfo& list = m_titlePanel->List();
    list.m_owner = commandObject;
    list.m_notify = &m_notify;
    list.m_panelWindow = m_titlePanel;
    list.Load(NavigationFileFor(commandObject));
    m_quickEntry1 = list.m_quick1;
    m_quickEntry2 = list.m_quick2;
}

wxString CDeviceCfgLeftDlg::NavigationFileFor(const CSaveCfg* commandObject) {
    const DeviceRecord* record = commandObject ? commandObject->GetDeviceRecord() : nullptr;
    return record && CDeviceReader::IsRfidRecord(*record) ? wxT("maincfg_rfid.xml") : wxT("maincfg.xml");
}

void CDeviceCfgLeftDlg::RecalcLayout() {
    if (m_titlePanel) m_titlePanel->SetSize(GetClientSize());
}
