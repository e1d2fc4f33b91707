#pragma once
// Every save dialog of the program: the toolkit's chooser for saving, whose
// choice gets the chosen file type's extension when the name was typed without
// one (SaveFileRules.h), and which asks before an existing file is replaced, about
// the name that will really be written.
#include <wx/string.h>

class wxFileDialog;
class wxWindow;

// Runs a save dialog the caller prepared (title, folder, name, file types and
// style); with wxFD_OVERWRITE_PROMPT in its style the replace question is asked
// here, and No brings the dialog back with the name it asked about. The path to
// write, or empty when the user cancelled.
wxString ShowSaveDialog(wxFileDialog& dialog);

// A save dialog without title over `parent` for the file types of `wildcard`,
// starting with `defaultName`, asking before it replaces a file.
wxString ChooseFileToSave(wxWindow* parent, const wxString& wildcard, const wxString& defaultName = wxString());
