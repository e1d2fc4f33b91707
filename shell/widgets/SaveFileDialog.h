#pragma once
// Every save dialog of the program: the toolkit's chooser for saving, whose
// choice gets the chosen file type's extension as the save's file type asks
// (SaveFileRules.h), and which asks before an existing file is replaced, about
// the name that will really be written.
#include "shell/SaveFileRules.h"

#include <wx/string.h>

#include <functional>

class wxFileDialog;
class wxWindow;

// How a save's writer names its file when that is not the name chosen (a report
// typed as "res.xls" is written as "res.xlsx"): the path written for a choice.
using WrittenFileName = std::function<wxString(const wxString& chosen)>;

// Runs a save dialog the caller prepared (title, folder, name, file types and
// style); with wxFD_OVERWRITE_PROMPT in its style the replace question is asked
// here, about the file that will be written, and No brings the dialog back with
// that name. The path to write, or empty when the user cancelled.
wxString ShowSaveDialog(wxFileDialog& dialog, SaveFileType type, const WrittenFileName& writtenAs = {});

// A save dialog without title over `parent` for the file types of `wildcard`,
// starting with `defaultName`, asking before it replaces a file.
wxString ChooseFileToSave(wxWindow* parent, const wxString& wildcard, SaveFileType type,
                          const wxString& defaultName = wxString(), const WrittenFileName& writtenAs = {});
