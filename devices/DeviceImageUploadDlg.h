#pragma once
// Fetches the images a reader stored of its recent reads into a folder the user
// chooses, through the command object of the open configuration window.
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/string.h>

#include <functional>

class CSaveCfg;
class COKButton;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class CDeviceImageUploadDlg : public CHalvorBaseDlg {
public:
    enum ControlId : int { IDC_PATH_LABEL = 1921, IDC_PATH = 1782, IDC_BROWSE = 1130, IDC_OK = 1 };
    using FolderChooser = std::function<wxString(wxWindow* parent)>;

    explicit CDeviceImageUploadDlg(wxWindow* parent);

    // Set by the opener before the modal loop.
    void SetCommandObject(CSaveCfg* cfg) { m_cfg = cfg; }
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Handlers, also driven by tests.
    bool OnInitDialog();
    void OnBrowse();
    void OnOK();

    wxTextCtrl* PathEdit() const { return m_edit; }
    const wxString& Folder() const { return m_folder; }
    int EndResult() const { return m_endResult; }
    int FilesWritten() const { return m_written; }

private:
    void Finish(int result);

    CSaveCfg* m_cfg = nullptr;
    FolderChooser m_chooseFolder;
    wxString m_folder;
    bool m_initialised = false;
    int m_endResult = 0;
    int m_written = 0;
    wxStaticText* m_label = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxButton* m_browse = nullptr;
    COKButton* m_ok = nullptr;
};

// [imageUpload] lives in zeph.ini of the program folder, or of the settings folder
// when the program folder cannot be written.
wxString ImageUploadIniPath();
// The folder the images go to: a relative folder (the default "cn" among them) is
// taken relative to the folder of that zeph.ini, never to the working directory.
wxString ImageUploadFolder(const wxString& text);

// The main window's command 32928: runs the dialog over `parent` with the command
// object of the open configuration window (nothing happens without one).
int RunDeviceImageUploadDlg(wxWindow* parent, CSaveCfg* cfg);
