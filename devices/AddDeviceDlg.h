#pragma once
// Adds a networked reader that discovery does not find (another subnet, broadcasts
// blocked) by its address and control port. The connection and identity query run
// in a wait dialog, so the window stays alive through the connect time-out; OK
// means the device manager holds the new device.
#include "connection/QXDataStreamMnt.h"
#include "devices/AddDeviceRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCancelButton;
class CIPAddressCtrlEx;
class COKButton;
class CRangeEdit;
class wxStaticText;

class CAddDeviceDlg : public CHalvorBaseDlg {
public:
    enum ControlId : int {
        IDC_IP_LABEL = 1350, IDC_IP = 1349, IDC_PORT_LABEL = 1109, IDC_PORT = 1310, IDC_ADD = 1, IDC_CANCEL = 2,
    };
    static constexpr int kDefaultPort = 36520;

    // `manager` null: the program's device manager.
    explicit CAddDeviceDlg(wxWindow* parent, CQXDataStreamMnt* manager = nullptr);

    // Handlers, also driven by tests.
    bool OnInitDialog();
    void OnOK();
    void OnCancelButton();

    CIPAddressCtrlEx* AddressEdit() const { return m_ip; }
    CRangeEdit* PortEdit() const { return m_portEdit; }
    int Port() const { return m_port; }
    // The outcome of the last try.
    AddDeviceStep LastStep() const { return m_lastStep; }
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);

    CQXDataStreamMnt* m_manager;
    int m_port = kDefaultPort;
    AddDeviceStep m_lastStep = AddDeviceStep::Identified;
    int m_endResult = 0;
    bool m_initialised = false;
    wxStaticText* m_ipLabel = nullptr;
    wxStaticText* m_portLabel = nullptr;
    CIPAddressCtrlEx* m_ip = nullptr;
    CRangeEdit* m_portEdit = nullptr;
    COKButton* m_add = nullptr;
    CCancelButton* m_cancel = nullptr;
};
