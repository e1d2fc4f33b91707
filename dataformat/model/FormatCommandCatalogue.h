#pragma once
// The vocabulary of the data-format command language as the command editor
// offers it: the ten folders of the command bar with their commands in order,
// the caption, prompt and help texts of every command, and the display names
// by which lists show commands.
#include "shell/FormatCommandKinds.h"

#include <wx/string.h>

#include <map>
#include <vector>

class CDataFormatatterModel;
struct FormatCommandEntry;

// A key of the language table with the text shown when the table lacks it.
struct FormatText {
    const char* key;
    const wchar_t* fallback;
};

struct FormatCommandInfo {
    const char* code;
    FormatText caption;     // the item in its folder
    FormatText prompts[3];  // input captions in row order; null keys where the kind has fewer inputs
    FormatText help;
};

struct FormatCommandGroup {
    FormatText caption;
    std::vector<FormatCommandInfo> commands;  // in folder order
};

// The ten folders in command-bar order.
const std::vector<FormatCommandGroup>& FormatCommandGroups();

// The operations of one parameter kind, bound to the editor's input logic.
using ShowInputsFn = void (CDataFormatatterModel::*)(FormatCommandEntry* entry, int editMode);
using BuildCommandFn = bool (CDataFormatatterModel::*)(FormatCommandEntry* entry, int editMode);
using LoadInputsFn = bool (CDataFormatatterModel::*)(FormatCommandEntry* entry, const wxString& field,
                                                     wxString* remainder);

// One command of the catalogue as the editor holds it.
struct FormatCommandEntry {
    wxString code;
    wxString displayName;
    int groupIndex = 0;
    int position = 0;  // 1-based inside its group
    int usesKeypad = 0;
    int maximum = 0;
    int digits = 0;
    wxString firstPrompt, secondPrompt, thirdPrompt;
    wxString helpText;
    ShowInputsFn ShowInputs = nullptr;
    BuildCommandFn BuildCommand = nullptr;
    LoadInputsFn LoadInputs = nullptr;
    // Not one of the record's fields as lists show it, but what binds the operations.
    FormatCommandKind kind = FormatCommandKind::None;
};

// The process-wide map from code to display name, built on first use and kept
// for the rest of the run (a later language change leaves it as it is).
const std::map<wxString, wxString>& GetCommandNameMap();
void BuildCommandNameMap(std::map<wxString, wxString>& map);
// The display name of a code, or the code itself when the map lacks it.
wxString LookupCommandName(const wxString& code);
// How lists show a stored command: the display name of its first two
// characters followed by the rest; a shorter text is shown as it is.
wxString FormatCommandDisplayText(const wxString& command);
