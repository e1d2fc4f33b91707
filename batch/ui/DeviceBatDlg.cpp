#include "batch/ui/DeviceBatDlg.h"

#include "batch/ui/BatchUpgradeDlg.h"
#include "batch/ui/CompareOnLineDeviceDlg.h"
#include "batch/ui/DeviceBatchPages.h"
#include "batch/ui/NetBatchPages.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/stattext.h>

namespace {

int PoolSize() {
    ToolSettings settings;
    LoadToolSettings(settings);
    return BatchPoolSize(settings);
}

}  // namespace

CDeviceBatDlg::CDeviceBatDlg(wxWindow* parent)
    : CHalvorBasePage(parent, wxID_ANY), m_queue(std::make_unique<CBatchJobQueue>(PoolSize())) {
    m_pageCommand = kCmdBatchFactory;
    m_title = new wxStaticText(this, kIdBatchTitle, wxString());
    m_title->SetForegroundColour(wxColour(255, 0, 0));
    // The pages in the host's order.
    m_pages = {
        {kCmdBatchCopy, new CDeviceBatchCopyDlg(this, m_queue.get())},
        {kCmdBatchFileCopy, new CDeviceBatchFileCopyDlg(this, m_queue.get())},
        {kCmdBatchFactory, new CDeviceBatchFactoryDlg(this, m_queue.get())},
        {kCmdBatchCompare, new CCompareOnLineDeviceDlg(this, m_queue.get())},
        {kCmdBatchUpgrade, new CBatchUpgradeDlg(this, m_queue.get())},
        {kCmdNetUpgrade, new CNetUpgradeDlg(this, m_queue.get())},
        {kCmdNetConfigCopy, new CNetConfigCopyDlg(this, m_queue.get())},
        {kCmdNetLogDownload, new CNetLogDownloadDlg(this, m_queue.get())},
    };
    for (auto& [command, page] : m_pages) page->Hide();
    m_current = GetPageForCommand(m_pageCommand);
    m_title->SetLabel(GetPageTitle(m_pageCommand));
    ApplyDefaultFont();
    m_current->OnPageEnter();
    m_current->Show();
    Bind(wxEVT_PRIVATE_MESSAGE, &CDeviceBatDlg::OnPrivateMessage, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

CDeviceBatDlg::~CDeviceBatDlg() {
    // The pages stop their runs first; the pool goes with the host.
    for (auto& [command, page] : m_pages) page->OnPageLeave();
    DestroyChildren();
}

CBatBaseDlg* CDeviceBatDlg::GetPageForCommand(int command) const {
    for (const auto& [c, page] : m_pages)
        if (c == command) return page;
    return nullptr;
}

wxString CDeviceBatDlg::GetPageTitle(int command) {
    switch (command) {
    case kCmdBatchCopy:
        return TranslateText(wxT("ID_BAT_TITLE_INFO_COPY_DEVICE"),
                             wxString(L"选择要复制的设备,点击开始后，接入要设备进行操作"));
    case kCmdBatchFileCopy:
        return TranslateText(wxT("ID_BAT_TITLE_INFO_COPY_XML"), wxString(L"选择配置文件,点击开始后，接入要设备进行操作"));
    case kCmdBatchFactory:
        return TranslateText(wxT("ID_BAT_TITLE_INFO_FACTORY"), wxString(L"点击开始后，接入要设备进行操作"));
    case kCmdBatchCompare:
        return TranslateText(wxT("ID_BAT_TITLE_INFO_COMPARE_DEVICE"),
                             wxString(L"选择要比较的设备,点击开始后，接入要设备进行操作"));
    case kCmdBatchUpgrade:
        return TranslateText(wxT("ID_BAT_TITLE_INFO_UPDATE"), wxString(L"选择固件文件，点击开始后，接入要设备进行操作"));
    default:
        return wxString();
    }
}

void CDeviceBatDlg::SetPageCommand(int command) {
    CBatBaseDlg* page = GetPageForCommand(command);
    if (!page || page == m_current) return;
    if (m_current) {
        if (!m_current->OnPageLeave()) return;
        m_current->Hide();
    }
    m_title->SetLabel(GetPageTitle(command));
    m_current = page;
    m_current->OnPageEnter();
    m_current->Show();
    RecalcLayout();
    m_pageCommand = command;
}

bool CDeviceBatDlg::OnPageLeave() {
    if (m_current) m_current->OnPageLeave();
    return true;
}

bool CDeviceBatDlg::OnPageEnter() {
    if (m_current) m_current->OnPageEnter();
    return true;
}

void CDeviceBatDlg::RecalcLayout() {
    if (!m_current || !m_title) return;
    const wxRect client = GetClientRect();
    const int titleHeight = ScaleToScreen(50), indent = ScaleToScreen(4);
    m_title->SetSize(client.x + indent, client.y, std::max(0, client.width - indent), titleHeight);
    m_current->SetSize(client.x, client.y + titleHeight, client.width, std::max(0, client.height - titleHeight));
}

void CDeviceBatDlg::OnDeviceChange(bool arrival, const DeviceNotice& notice) {
    if (!m_current) return;
    if (CBatchPageModel* model = m_current->Model()) model->deviceChanged = 1;
    if (arrival)
        m_current->OnDeviceArrived(notice);
    else
        m_current->OnDeviceRemoved(notice);
}

void CDeviceBatDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() == kMsgRefreshDeviceChoices && m_current) {
        m_current->RefreshDeviceChoices();
        return;
    }
    e.Skip();
}
