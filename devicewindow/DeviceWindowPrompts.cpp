#include "devicewindow/DeviceWindowPrompts.h"

#include "shell/dialogs/MyMsgBox.h"

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace {

class CWindowPrompts final : public IDeviceWindowPrompts {
public:
    wxString ChooseSettingsFile(wxWindow* parent, bool save) override {
        const long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        wxFileDialog dialog(parent, wxEmptyString, wxEmptyString, wxEmptyString, wxT("Vendrix Files (*.xml)|*.xml"),
                            style);
        if (dialog.ShowModal() != wxID_OK) return wxString();
        return dialog.GetPath();
    }
    int ShowDefaultsMenu(wxWindow* parent, const wxPoint& screenPoint,
                         const std::vector<std::pair<int, wxString>>& items) override {
        wxMenu menu;
        for (const auto& [id, text] : items) menu.Append(id, text);
        const int chosen = parent->GetPopupMenuSelectionFromUser(menu, parent->ScreenToClient(screenPoint));
        return chosen == wxID_NONE ? 0 : chosen;
    }
    int AskToKeepChanges(wxWindow* parent, const std::vector<UndoSaveRow>& rows) override {
        CUndoSaveInfoDlg dialog(parent);
        dialog.SetChangedRows(rows);
        dialog.ShowModal();
        return dialog.EndResult() == 0 ? CUndoSaveInfoDlg::kResultCancel : dialog.EndResult();
    }
    void ShowTimedMessage(wxWindow* parent, const wxString& text, int seconds) override {
        ShowMyMsgBox(parent, 0, text, wxT("Vendrix"), seconds);
    }
};

CWindowPrompts g_windowPrompts;
IDeviceWindowPrompts* g_prompts = &g_windowPrompts;

}  // namespace

IDeviceWindowPrompts& DeviceWindowPrompts() { return *g_prompts; }

IDeviceWindowPrompts* InstallDeviceWindowPrompts(IDeviceWindowPrompts* prompts) {
    IDeviceWindowPrompts* previous = g_prompts == &g_windowPrompts ? nullptr : g_prompts;
    g_prompts = prompts ? prompts : &g_windowPrompts;
    return previous;
}
