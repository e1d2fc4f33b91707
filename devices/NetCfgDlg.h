#pragma once
// The network parameters of one networked reader: DHCP, address, mask and gateway.
// The new settings go to the device as one discovery message and the dialog waits
// for that device's own result (a refusal fails; no result in time counts as the
// change taken); this computer's addresses are listed beside the fields and
// refused as the device's static address.
#include "connection/NetDiscovery.h"
#include "connection/QXDataStreamMnt.h"
#include "devices/NetCfgRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>
#include <vector>

class CIPAddressCtrlEx;
class COKButton;
class CCancelButton;
class wxCheckBox;
class wxListCtrl;
class wxStaticText;

class CNetCfgDlg : public CHalvorBaseDlg {
public:
    enum ControlId : int {
        IDC_DHCP = 1452, IDC_IP_LABEL = 1449, IDC_IP = 1349, IDC_MASK_LABEL = 1450, IDC_MASK = 1351,
        IDC_GATEWAY_LABEL = 1451, IDC_GATEWAY = 1352, IDC_LOCAL_LIST = 1679, IDC_OK = 1, IDC_CANCEL = 2,
    };
    // How long a device that switched to DHCP is given before the lists are read again.
    static constexpr int kDhcpSettleMs = 3000;

    explicit CNetCfgDlg(wxWindow* parent);

    // The device whose settings are changed (set before the modal loop).
    void SetRecord(const DeviceRecordPtr& record) { m_record = record; }
    // Where this computer's addresses come from (tests); empty: ListLocalAddresses.
    void SetAddressLister(std::function<void(wxArrayString&)> lister) { m_lister = std::move(lister); }

    // Handlers, also driven by tests.
    bool OnInitDialog();
    void OnDhcpClicked();
    void OnOK();
    void OnCancelButton();

    wxCheckBox* DhcpBox() const { return m_dhcp; }
    CIPAddressCtrlEx* AddressEdit(int id) const;
    wxListCtrl* LocalList() const { return m_localList; }
    const std::vector<uint32_t>& LocalAddresses() const { return m_localAddresses; }
    const wxString& MessageText() const { return m_message; }
    const wxString& ErrorText() const { return m_errorText; }
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);
    void EnableAddressFields(bool enable);
    // The part of the address, mask or gateway (0, 1, 2) to put right: its first
    // empty part, else its first.
    void FocusAddressPart(int which);

    DeviceRecordPtr m_record;
    std::function<void(wxArrayString&)> m_lister;
    std::vector<uint32_t> m_localAddresses;
    int m_dhcpChoice = 0;
    wxString m_message;
    wxString m_errorText;
    int m_endResult = 0;
    bool m_initialised = false;

    wxCheckBox* m_dhcp = nullptr;
    wxStaticText* m_labels[3] = {};
    CIPAddressCtrlEx* m_ip = nullptr;
    CIPAddressCtrlEx* m_mask = nullptr;
    CIPAddressCtrlEx* m_gateway = nullptr;
    wxListCtrl* m_localList = nullptr;
    COKButton* m_ok = nullptr;
    CCancelButton* m_cancel = nullptr;
};
