#include "batch/ui/FileImportDlg.h"

#include "shell/dialogs/WaitDlg.h"

namespace {

// The panel's height is fixed when the chooser lays it out, so the information
// control starts with room for the five lines of an image.
const wxString kEmptyPanel = wxT(" \n \n \n \n ");

wxString ForLabel(const wxString& text) {
    if (text.empty()) return kEmptyPanel;
    wxString shown = text;
    shown.Replace(wxT("\r\n"), wxT("\n"));
    shown.Trim();
    return shown;
}

}  // namespace

CFileImportDlg::CFileImportDlg(wxWindow* parent, const wxString& filter)
    : wxFileDialog(parent, wxEmptyString, wxEmptyString, wxEmptyString, filter,
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST),
      m_hook(this) {
    SetCustomizeHook(m_hook);
}

CFileImportDlg::~CFileImportDlg() {
    m_hook.m_title = nullptr;
    m_hook.m_info = nullptr;
}

int CFileImportDlg::DoModal() {
    m_selection = CKernelInfoSelection();
    m_panelText.clear();
    const int result = ShowModal();
    // The panel's controls go with the chooser's window.
    m_hook.m_title = nullptr;
    m_hook.m_info = nullptr;
    return result;
}

void CFileImportDlg::ShowKernelInfo(const wxString& file, int kind) { ShowPanelText(::ShowKernelInfo(file, kind)); }

void CFileImportDlg::ShowPanelText(const wxString& text) {
    m_panelText = text;
    if (m_hook.m_info) m_hook.m_info->SetLabelText(ForLabel(text));
}

void CFileImportDlg::OnSelectionChanged(const wxString& path) {
    if (m_selection.Select(path)) ShowPanelText(m_selection.Text());
}

void CFileImportDlg::CHookShellWnd::AddCustomControls(wxFileDialogCustomize& customizer) {
    m_title = customizer.AddStaticText(wxString(kPanelTitle));
    m_info = customizer.AddStaticText(kEmptyPanel);
}

void CFileImportDlg::CHookShellWnd::UpdateCustomControls() {
    if (m_owner) m_owner->OnSelectionChanged(m_owner->GetCurrentlySelectedFilename());
}

void CFileImportDlg::CHookShellWnd::TransferDataFromCustomControls() {
    m_title = nullptr;
    m_info = nullptr;
}

bool ChooseFirmwareFile(wxWindow* parent, wxString& path) {
    CFileImportDlg chooser(parent, FirmwareFileFilter());
    if (chooser.DoModal() != wxID_OK) return false;
    path = chooser.GetPath();
    return true;
}

bool RunInWaitDlg(wxWindow* parent, const std::function<int()>& task) {
    CWaitDlg wait(parent);
    wait.SetTask([](intptr_t argument, WaitCancelFlag*, WaitProgress*) -> int32_t {
        return (*reinterpret_cast<const std::function<int()>*>(argument))();
    }, reinterpret_cast<intptr_t>(&task));
    return wait.ShowModal() == kWaitResultOk;
}
