#pragma once
// The open-file dialog through which the user picks a firmware file: the
// system's file chooser with a panel below its list that shows what the selected
// firmware file holds (versions, hardware name, date) before it is chosen. The
// caller checks the chosen file itself after the dialog returns.
#include "batch/KernelInfoText.h"

#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>

#include <functional>

class CFileImportDlg : public wxFileDialog {
public:
    // The panel's fixed title, the same in every language.
    static constexpr const wchar_t* kPanelTitle = L"Kernel information:";

    explicit CFileImportDlg(wxWindow* parent, const wxString& filter = FirmwareFileFilter());
    ~CFileImportDlg() override;

    // wxID_OK when a file was chosen; the caller then reads GetPath().
    int DoModal();

    // Fills the panel with the information of a file of the given kind (empty for
    // kind none, no file or an unreadable file).
    void ShowKernelInfo(const wxString& file, int kind);
    // What the panel shows now ("\r\n" between lines).
    const wxString& PanelText() const { return m_panelText; }

    // Receives the chooser's selection changes and carries the panel's controls.
    class CHookShellWnd : public wxFileDialogCustomizeHook {
    public:
        explicit CHookShellWnd(CFileImportDlg* owner) : m_owner(owner) {}
        void AddCustomControls(wxFileDialogCustomize& customizer) override;
        void UpdateCustomControls() override;
        void TransferDataFromCustomControls() override;

    private:
        friend class CFileImportDlg;
        CFileImportDlg* m_owner;
        wxFileDialogStaticText* m_title = nullptr;
        wxFileDialogStaticText* m_info = nullptr;
    };

private:
    void OnSelectionChanged(const wxString& path);
    void ShowPanelText(const wxString& text);

    CHookShellWnd m_hook;
    CKernelInfoSelection m_selection;
    wxString m_panelText;
};

// The firmware chooser with the firmware filter; true with the chosen path.
bool ChooseFirmwareFile(wxWindow* parent, wxString& path);
// Runs a task (a package's unpacking) in a modal wait dialog over `parent`; true
// when it ended with success.
bool RunInWaitDlg(wxWindow* parent, const std::function<int()>& task);
