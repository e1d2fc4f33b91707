#include "batch/ui/CmdOnLineDlg.h"

#include "batch/ui/CommandCenterDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/display.h>
#include <wx/sizer.h>

CCmdOnLineDlg::CCmdOnLineDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX) {
    skin::SetProgramIcon(this);
    // The whole screen from its top-left corner, set before the window shows: the
    // toolkit centres a dialog over its parent as it shows it, and a size set
    // afterwards leaves it there, reaching past the screen's right and bottom.
    const int display = wxDisplay::GetFromWindow(parent ? parent : this);
    SetSize(wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea());
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInit(); });
    // The panel leaves the worker while the window still exists.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(wxID_CANCEL); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_CANCEL); }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_OK); }, wxID_OK);
}

CCmdOnLineDlg::~CCmdOnLineDlg() { OnDestroy(); }

void CCmdOnLineDlg::OnInit() {
    if (m_panel) return;
    m_panel = new CCommandCenterDlg(this);
    m_panel->SetConsoleSlot(m_slot);
    m_panel->SetCommandObject(m_command);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    SetSizer(sizer);
    m_panel->Show();
    m_panel->OnPageEnter();
    SetTitle(TranslateText(wxT("ID_STRING_CMD"), wxT("命令交互")));
    Layout();
}

void CCmdOnLineDlg::End(int result) {
    OnDestroy();
    if (IsModal()) EndModal(result);
    else Hide();
}

void CCmdOnLineDlg::OnDestroy() {
    if (!m_panel) return;
    // Waits until the worker is out of the panel (a pending read is aborted).
    m_panel->OnPageLeave();
    m_panel->Destroy();
    m_panel = nullptr;
}

int RunDeviceCommandConsole(wxWindow* parent, CSaveCfg* commandObject, CConsoleSlot* slot) {
    CCmdOnLineDlg dialog(parent);
    dialog.SetCommandObject(commandObject);
    dialog.SetConsoleSlot(slot);
    return dialog.ShowModal();
}
