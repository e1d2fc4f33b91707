#include "devices/DeviceImageUploadDlg.h"

#include "connection/SaveCfg.h"
#include "devices/DeviceImageFetch.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <unistd.h>

wxString ImageUploadIniPath() {
    const wxString program = ProgramFolder();
    const wxString folder = ::access(program.utf8_string().c_str(), W_OK) == 0 ? program : SettingsFolder();
    return WithTrailingSeparator(folder) + wxT("zeph.ini");
}

wxString ImageUploadFolder(const wxString& text) {
    if (text.StartsWith(wxT("/"))) return text;
    return WithTrailingSeparator(wxFileName(ImageUploadIniPath()).GetPath()) + text;
}

CDeviceImageUploadDlg::CDeviceImageUploadDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(260, 58)));
    m_label = new wxStaticText(this, IDC_PATH_LABEL, wxString(), ConvertDialogToPixels(wxPoint(6, 12)),
                               ConvertDialogToPixels(wxSize(56, 12)), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_edit = new wxTextCtrl(this, IDC_PATH, wxString(), ConvertDialogToPixels(wxPoint(66, 10)),
                            ConvertDialogToPixels(wxSize(140, 14)));
    m_edit->SetMaxLength(259);
    m_browse = new wxButton(this, IDC_BROWSE, wxString(), ConvertDialogToPixels(wxPoint(210, 10)),
                            ConvertDialogToPixels(wxSize(44, 14)));
    m_ok = new COKButton(this, IDC_OK, wxString(), ConvertDialogToPixels(wxPoint(105, 36)),
                         ConvertDialogToPixels(wxSize(50, 16)));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDC_OK);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(IDCANCEL); });
}

bool CDeviceImageUploadDlg::OnInitDialog() {
    if (m_initialised) return true;
    m_initialised = true;
    ApplyDefaultFont();
    SetTitle(TranslateText(wxT("ID_DLG_DEVICE_IMAGE_UPLOAD"), wxString(L"设备图像上传")));
    m_label->SetLabel(TranslateLabel(wxT("ID_DLG_DEVICE_IMAGE_UPLOAD_PATH"), wxString(L"图像保存路径")));
    m_browse->SetLabel(TranslateText(wxT("ID_BROWSE"), wxString(L"浏览")));
    m_ok->SetLabel(TranslateText(wxT("IDOK"), wxString(L"确定")));
    const wxString path = wxString::FromUTF8(
        platform::GetProfileString(ImageUploadIniPath().utf8_string(), "imageUpload", "path", "cn"));
    if (!path.empty() && path.size() <= 259) {
        CreateDirectoryPath(ImageUploadFolder(path));
        m_edit->ChangeValue(path);
    }
    return true;
}

void CDeviceImageUploadDlg::OnBrowse() {
    wxString folder;
    if (m_chooseFolder) {
        folder = m_chooseFolder(this);
    } else {
        wxDirDialog choose(this, wxString(), wxT("/"), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (choose.ShowModal() == wxID_OK) folder = choose.GetPath();
    }
    if (!folder.empty()) m_edit->ChangeValue(folder);
}

void CDeviceImageUploadDlg::OnOK() {
    const wxString folder = m_edit->GetValue().Strip(wxString::both);
    if (folder.empty()) {
        ShowMessageBox(TranslateText(wxT("IDD_DLG_CFG_ERROR_IMAGE_PATH"), wxString(L"图像路径不能为空?")));
        m_edit->SetFocus();
        return;
    }
    m_folder = ImageUploadFolder(folder);
    CreateDirectoryPath(m_folder);
    platform::WriteProfileString(ImageUploadIniPath().utf8_string(), "imageUpload", "path", folder.utf8_string());
    CDeviceImageFetch fetch(m_cfg, m_folder);
    CWaitDlg wait(GetParent() ? GetParent() : this);
    wait.SetTask(&DeviceImageFetchTask, reinterpret_cast<intptr_t>(&fetch));
    // The configuration window's worker runs the fetch between its own device
    // work, so nothing else of that window talks to the device meanwhile.
    wait.SetRunner(m_cfg);
    wait.ShowModal();
    m_written = fetch.FilesWritten();
    Finish(IDOK);
}

void CDeviceImageUploadDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
    else Hide();
}

int RunDeviceImageUploadDlg(wxWindow* parent, CSaveCfg* cfg) {
    // The images are read from the device: an offline window has none to ask.
    if (!cfg || !cfg->IsOnline()) return IDCANCEL;
    CDeviceImageUploadDlg dlg(parent);
    dlg.SetCommandObject(cfg);
    return dlg.ShowModal();
}
