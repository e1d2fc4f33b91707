#include "shell/widgets/SaveFileDialog.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

wxString ShowSaveDialog(wxFileDialog& dialog, SaveFileType type, const WrittenFileName& writtenAs) {
    const bool askBeforeReplacing = dialog.HasFlag(wxFD_OVERWRITE_PROMPT);
    // The chooser's own question would be about the name as typed, before the
    // extension is added: the question is asked here instead.
    if (auto* chooser = static_cast<GtkWidget*>(dialog.GetHandle()); chooser && GTK_IS_FILE_CHOOSER(chooser))
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), FALSE);
    for (;;) {
        if (dialog.ShowModal() != wxID_OK) return wxString();
        wxString path = WithFilterExtension(dialog.GetPath(), dialog.GetWildcard(), dialog.GetFilterIndex(), type);
        if (!path.empty() && writtenAs) path = writtenAs(path);
        if (path.empty() || !askBeforeReplacing || !wxFileName::FileExists(path)) return path;
        const wxString question = wxString::Format(
            TranslateText(wxT("ID_TEXT_EXPORT_REPLACE"), wxString(L"文件 %s 已存在, 要替换它吗?")), path);
        if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) return path;
        const wxFileName asked(path);
        dialog.SetDirectory(asked.GetPath());
        dialog.SetFilename(asked.GetFullName());
    }
}

wxString ChooseFileToSave(wxWindow* parent, const wxString& wildcard, SaveFileType type, const wxString& defaultName,
                          const WrittenFileName& writtenAs) {
    wxFileDialog dialog(parent, wxString(), wxString(), defaultName, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return ShowSaveDialog(dialog, type, writtenAs);
}
