#include "devices/NetCfgDlg.h"

#include "shell/widgets/IPAddressCtrlEx.h"
#include "devices/HomeRules.h"
#include "devices/MessageFields.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <thread>

namespace {

// What the wait dialog's task sends and what it found.
struct NetCfgJob {
    std::wstring message;
    DiscoveryTarget target;
    bool dhcp = false;
    int settleMs = 0;
    int result = 0;  // what the send-and-wait gave
};

int32_t SendNetCfgTask(intptr_t argument, WaitCancelFlag* cancel, WaitProgress*) {
    auto* job = reinterpret_cast<NetCfgJob*>(argument);
    // Only the device the message names may answer it, from its old address or
    // from the new one it may already have taken.
    const int result = SendDiscoverySettingAndWait(job->message.c_str(), static_cast<int>(job->message.size()),
                                                   false, job->target);
    job->result = result;
    // A message that never left was not taken, whatever the device does.
    if (result == kDiscoveryNotSent) return 0;
    if (job->dhcp) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(job->settleMs);
        while (std::chrono::steady_clock::now() < until && cancel->load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A reader may restart on its new address before it answers, and then never
    // does: silence counts as the change taken. The reader shows where it is at
    // the next refresh of the list.
    return result == 1 || result == kDiscoverySettingTimedOut ? 1 : 0;
}

}  // namespace

CNetCfgDlg::CNetCfgDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(300, 122)));
    m_dhcp = new wxCheckBox(this, IDC_DHCP, wxT("DHCP"), ConvertDialogToPixels(wxPoint(62, 10)),
                            ConvertDialogToPixels(wxSize(100, 12)));
    struct Row {
        int labelId, editId;
        CIPAddressCtrlEx** edit;
    } rows[] = {{IDC_IP_LABEL, IDC_IP, &m_ip}, {IDC_MASK_LABEL, IDC_MASK, &m_mask},
                {IDC_GATEWAY_LABEL, IDC_GATEWAY, &m_gateway}};
    int y = 30;
    for (size_t i = 0; i < std::size(rows); ++i) {
        m_labels[i] = new wxStaticText(this, rows[i].labelId, wxString(), ConvertDialogToPixels(wxPoint(4, y + 2)),
                                       ConvertDialogToPixels(wxSize(54, 12)), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        *rows[i].edit = new CIPAddressCtrlEx(this, rows[i].editId, Ipv4Rule::Number,
                                             ConvertDialogToPixels(wxPoint(62, y)),
                                             ConvertDialogToPixels(wxSize(110, 14)));
        y += 22;
    }
    m_localList = new wxListCtrl(this, IDC_LOCAL_LIST, ConvertDialogToPixels(wxPoint(184, 10)),
                                 ConvertDialogToPixels(wxSize(108, 86)),
                                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
    m_ok = new COKButton(this, IDC_OK, wxString(), ConvertDialogToPixels(wxPoint(62, 100)),
                         ConvertDialogToPixels(wxSize(50, 16)));
    m_cancel = new CCancelButton(this, IDC_CANCEL, wxString(), ConvertDialogToPixels(wxPoint(122, 100)),
                                 ConvertDialogToPixels(wxSize(50, 16)));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDhcpClicked(); }, IDC_DHCP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDC_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); }, IDC_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(IDCANCEL); });
}

CIPAddressCtrlEx* CNetCfgDlg::AddressEdit(int id) const {
    switch (id) {
        case IDC_IP: return m_ip;
        case IDC_MASK: return m_mask;
        case IDC_GATEWAY: return m_gateway;
        default: return nullptr;
    }
}

bool CNetCfgDlg::OnInitDialog() {
    if (m_initialised) return true;
    m_initialised = true;
    ApplyDefaultFont();
    SetTitle(TranslateText(wxT("ID_FRDTEXT_NET_CFG_1"), wxString(L"网络参数设置")));
    m_labels[0]->SetLabel(TranslateLabel(wxT("ID_CFG_ETHERNET_SETTINGS_local_IP"), wxT("IP")));
    m_labels[1]->SetLabel(TranslateLabel(wxT("ID_TEXT_NETSMK_1"), wxString(L"子网掩码")));
    m_labels[2]->SetLabel(TranslateLabel(wxT("ID_TEXT_NETGIP_1"), wxString(L"网关")));
    m_ok->SetLabel(TranslateText(wxT("IDOK"), wxString(L"确定")));
    m_cancel->SetLabel(TranslateText(wxT("IDCANCEL"), wxString(L"取消")));

    if (m_record) {
        const NetDeviceInfo& info = m_record->netInfo;
        m_ip->SetAddress(DottedVersionToInt(wxString(info.ipAddress)));
        m_mask->SetAddress(DottedVersionToInt(wxString(info.subnetMask)));
        m_gateway->SetAddress(DottedVersionToInt(wxString(info.gateway)));
        m_dhcp->SetValue(info.dhcp == 1);
    }
    EnableAddressFields(!m_dhcp->GetValue());

    wxArrayString addresses;
    if (m_lister)
        m_lister(addresses);
    else
        ListLocalAddresses(addresses);
    m_localList->ClearAll();
    m_localList->InsertColumn(0, TranslateText(wxT("ID_CFG_ETHERNET_local_IP"), wxString(L"本地IP地址")),
                              wxLIST_FORMAT_LEFT, std::max(0, m_localList->GetClientSize().x - 10));
    m_localAddresses.clear();
    for (const wxString& address : addresses) {
        m_localList->InsertItem(m_localList->GetItemCount(), address);
        m_localAddresses.push_back(DottedVersionToInt(address));
    }
    return true;
}

void CNetCfgDlg::EnableAddressFields(bool enable) {
    m_ip->Enable(enable);
    m_mask->Enable(enable);
    m_gateway->Enable(enable);
}

void CNetCfgDlg::OnDhcpClicked() { EnableAddressFields(!m_dhcp->GetValue()); }

void CNetCfgDlg::OnOK() {
    if (!m_record) return;
    NetCfgChoice choice;
    choice.dhcp = m_dhcp->GetValue();
    m_dhcpChoice = choice.dhcp ? 1 : 0;
    choice.ip = m_ip->GetAddressText();
    choice.mask = m_mask->GetAddressText();
    choice.gateway = m_gateway->GetAddressText();
    if (IsNetCfgUnchanged(m_record->netInfo, choice)) {
        Finish(IDCANCEL);
        return;
    }
    if (!choice.dhcp && IsLocalAddress(m_ip->GetAddress(), m_localAddresses)) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_IP_ERROR"), wxString(L"IP冲突")));
        m_ip->SetFocus();
        return;
    }
    // A reader given an address it cannot use drops off the network, and no
    // answer comes from it to say so: such settings never leave. With DHCP the
    // reader takes its addresses from the network and these are not its own.
    if (!choice.dhcp) {
        const AddressParts ip = m_ip->GetFields(), mask = m_mask->GetFields(), gateway = m_gateway->GetFields();
        const NetAddressFault fault = CheckStaticAddresses(ip, mask, gateway);
        if (fault != NetAddressFault::None) {
            m_errorText = NetAddressFaultText(fault, ip, mask, gateway, DefaultTranslate());
            ShowMessageBox(m_errorText);
            FocusAddressPart(NetAddressFaultField(fault));
            return;
        }
    }
    const std::optional<wxString> message =
        BuildNetCfgMessage(m_record->serialNumber, m_record->netInfo, choice, DiscoveryListeningPort());
    if (!message) {
        ShowMessageBox(BadDeviceTextMessage());
        return;
    }
    m_message = *message;

    NetCfgJob job;
    job.message = m_message.ToStdWstring();
    job.target.macAddress = m_record->netInfo.macAddress;
    job.target.serialNumber = m_record->serialNumber.ToStdWstring();
    job.target.addresses = {m_record->netInfo.ipv4};
    if (!choice.dhcp) job.target.addresses.push_back(m_ip->GetAddress());
    job.dhcp = choice.dhcp;
    job.settleMs = kDhcpSettleMs;
    CWaitDlg wait(this);
    wait.SetTask(&SendNetCfgTask, reinterpret_cast<intptr_t>(&job));
    if (wait.ShowModal() == kWaitResultOk) {
        m_errorText.clear();
        Finish(IDOK);
        return;
    }
    m_errorText = job.result == kDiscoveryNotSent
                      ? TranslateText(wxT("ID_TEXT_NET_CFG_NOT_SENT"), wxString(L"网络参数未发送: 消息太长, 无法发送!"))
                      : TranslateText(wxT("ID_IMAGE_FAIL_CONF_TCP_IS_CONNECTED"), wxString(L"其他设备正在操作这台设备."));
    ShowMessageBox(m_errorText);
    SetFocus();
}

void CNetCfgDlg::FocusAddressPart(int which) {
    CIPAddressCtrlEx* edit = which == 1 ? m_mask : which == 2 ? m_gateway : m_ip;
    const int part = FirstEmptyPart(edit->GetFields());
    edit->Field(part)->SetFocus();
    edit->Field(part)->SelectAll();
}

void CNetCfgDlg::OnCancelButton() { Finish(IDCANCEL); }

void CNetCfgDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
