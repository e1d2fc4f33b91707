#pragma once
// The modal choices of the configuration window that a test must be able to
// answer: the settings-file dialogs, the defaults menu, the save prompt on
// leaving and the self-closing success message. The program uses the window
// implementation; a test installs its own answers.
#include "shell/dialogs/UndoSaveInfoDlg.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <utility>
#include <vector>

class wxWindow;

class IDeviceWindowPrompts {
public:
    virtual ~IDeviceWindowPrompts() = default;
    // The chosen settings file, empty when the dialog was cancelled.
    virtual wxString ChooseSettingsFile(wxWindow* parent, bool save) = 0;
    // A menu of the window's strips (the defaults menu, the export menu) at a
    // screen point: the chosen command, 0 when dismissed.
    virtual int ShowDefaultsMenu(wxWindow* parent, const wxPoint& screenPoint,
                                 const std::vector<std::pair<int, wxString>>& items) = 0;
    // The save prompt: CUndoSaveInfoDlg::kResultYes, kResultNo or kResultCancel.
    virtual int AskToKeepChanges(wxWindow* parent, const std::vector<UndoSaveRow>& rows) = 0;
    // A message that closes itself after `seconds`.
    virtual void ShowTimedMessage(wxWindow* parent, const wxString& text, int seconds) = 0;
};

// The installed prompts (the window implementation unless a test installed its own).
IDeviceWindowPrompts& DeviceWindowPrompts();
// Installs prompts and returns the previous ones; null restores the window implementation.
IDeviceWindowPrompts* InstallDeviceWindowPrompts(IDeviceWindowPrompts* prompts);
