/*
 * Puts the configuration window's modal questions behind one replaceable object. Callers fetch it
 * through DeviceWindowPrompts() for each question, and g_prompts decides whether the built-in
 * window version or an installed substitute answers. The built-in version holds no state of its
 * own: each call builds its dialog or menu, waits for the user and turns the outcome into the
 * plain value the interface promises.
 */
#include "devicewindow/DeviceWindowPrompts.h"

#include "shell/dialogs/MyMsgBox.h"
#include "shell/widgets/SaveFileDialog.h"

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace {

class CWindowPrompts final : public IDeviceWindowPrompts {
public:
    wxString ChooseSettingsFile(wxWindow* parent, bool save) override {
        const wxString filter = wxT("Vendrix Files (*.xml)|*.xml");
        if (save) return ChooseFileToSave(parent, filter, SaveFileType::Fixed);
        wxFileDialog dialog(parent, wxEmptyString, wxEmptyString, wxEmptyString, filter,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return wxString();
        return dialog.GetPath();
    }
    int ShowDefaultsMenu(wxWindow* parent, const wxPoint& screenPoint,
                         const std::vector<std::pair<int, wxString>>& items) override {
        // A toolkit menu takes item ids below 0x7FFF only: the items are numbered
        // and the command of the chosen one is given back.
        wxMenu menu;
        // Numbering starts at 1, which leaves 0 free for "nothing chosen". With commands 40000 and
        // 40001, picking the second entry yields 2, and items[1] gives back 40001.
        for (size_t i = 0; i < items.size(); ++i) menu.Append(static_cast<int>(i) + 1, items[i].second);
        const int chosen = parent->GetPopupMenuSelectionFromUser(menu, parent->ScreenToClient(screenPoint));
        // A dismissed menu yields wxID_NONE, which is negative, so the range check turns it into 0
        // before it can index the list.
        return chosen >= 1 && chosen <= static_cast<int>(items.size()) ? items[chosen - 1].first : 0;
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
    // The built-in object is reported as null, so handing the returned value back to this function
    // restores whatever was active before, built-in or not.
    IDeviceWindowPrompts* previous = g_prompts == &g_windowPrompts ? nullptr : g_prompts;
    g_prompts = prompts ? prompts : &g_windowPrompts;
    return previous;
}
