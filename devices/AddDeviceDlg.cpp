#include "devices/AddDeviceDlg.h"

#include "devices/NetCfgRules.h"
#include "shell/widgets/IPAddressCtrlEx.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

struct AddDeviceJob {
    DeviceRecord* record = nullptr;
    AddDeviceStep step = AddDeviceStep::ConnectFailed;
};

int32_t ConnectTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    auto* job = reinterpret_cast<AddDeviceJob*>(argument);
    job->step = ConnectAndIdentify(*job->record);
    return job->step == AddDeviceStep::Identified ? 1 : 0;
}

}  // namespace

CAddDeviceDlg::CAddDeviceDlg(wxWindow* parent, CQXDataStreamMnt* manager)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_manager(manager ? manager : CQXDataStreamMnt::Instance()) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(200, 84)));
    m_ipLabel = new wxStaticText(this, IDC_IP_LABEL, wxString(), ConvertDialogToPixels(wxPoint(4, 12)),
                                 ConvertDialogToPixels(wxSize(54, 12)), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_ip = new CIPAddressCtrlEx(this, IDC_IP, Ipv4Rule::Number, ConvertDialogToPixels(wxPoint(62, 10)),
                                ConvertDialogToPixels(wxSize(110, 14)));
    m_portLabel = new wxStaticText(this, IDC_PORT_LABEL, wxString(), ConvertDialogToPixels(wxPoint(4, 34)),
                                   ConvertDialogToPixels(wxSize(54, 12)), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_portEdit = new CRangeEdit(this, IDC_PORT, ConvertDialogToPixels(wxPoint(62, 32)), ConvertDialogToPixels(wxSize(110, 14)));
    m_portEdit->SetRange(1, 65535);
    m_add = new COKButton(this, IDC_ADD, wxString(), ConvertDialogToPixels(wxPoint(40, 60)),
                          ConvertDialogToPixels(wxSize(50, 16)));
    m_cancel = new CCancelButton(this, IDC_CANCEL, wxString(), ConvertDialogToPixels(wxPoint(110, 60)),
                                 ConvertDialogToPixels(wxSize(50, 16)));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); }, IDC_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(IDCANCEL); });
}

bool CAddDeviceDlg::OnInitDialog() {
    if (m_initialised) return true;
    m_initialised = true;
    ApplyDefaultFont();
    SetTitle(TranslateText(wxT("ID_TEXT_DLG_DEVICE_ADD"), wxString(L"添加设备")));
    m_ipLabel->SetLabel(TranslateLabel(wxT("ID_CFG_ETHERNET_SETTINGS_local_IP"), wxT("IP")));
    m_portLabel->SetLabel(TranslateLabel(wxT("ID_TEXT_PORT"), wxString(L"端口")));
    m_add->SetLabel(TranslateText(wxT("ID_TEXT_ADD"), wxString(L"添加")));
    m_cancel->SetLabel(TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    m_portEdit->Model().stored = m_port;
    m_portEdit->ShowNumber(m_port);
    return true;
}

void CAddDeviceDlg::OnOK() {
    // The port edit keeps typed values within 1 to 65535; an empty one is refused here.
    if (!m_portEdit->CheckValue(m_portEdit->GetValue(), true)) return;
    m_port = m_portEdit->GetValueNumber();
    // An empty part would read as 0, and 0.0.0.0 reaches this computer itself; a
    // broadcast or multicast address is no reader's. None of them is tried.
    const AddressParts parts = m_ip->GetFields();
    if (const NetAddressFault fault = CheckDeviceAddress(parts); fault != NetAddressFault::None) {
        ShowMessageBox(NetAddressFaultText(fault, parts, AddressParts(), AddressParts(), DefaultTranslate()));
        const int part = FirstEmptyPart(parts);
        m_ip->Field(part)->SetFocus();
        m_ip->Field(part)->SelectAll();
        return;
    }

    DeviceRecordPtr record = MakeAddedRecord(m_ip->GetAddress(), m_port);
    AddDeviceJob job;
    job.record = record.get();
    CWaitDlg wait(this);
    wait.SetTask(&ConnectTask, reinterpret_cast<intptr_t>(&job));
    wait.ShowModal();
    m_lastStep = job.step;
    if (m_lastStep == AddDeviceStep::Identified) m_lastStep = HandOverAddedDevice(*m_manager, record);
    if (m_lastStep == AddDeviceStep::Added) {
        Finish(IDOK);
        return;
    }
    // The record dies with this scope: nothing of a failed try stays behind.
    ShowMessageBox(AddDeviceFailureText(m_lastStep, DefaultTranslate()));
}

void CAddDeviceDlg::OnCancelButton() { Finish(IDCANCEL); }

void CAddDeviceDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
