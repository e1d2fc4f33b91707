#pragma once
// What the configuration window runs on its worker when the user leaves it with
// Yes or No, and the text that names the commands a write did not get through.
#include "connection/SaveCfg.h"

#include <wx/string.h>

#include <vector>

// "Save failed" followed by each failed command.
wxString SaveFailureText(const std::vector<wxString>& failures);

// Writes the changed settings (`writeNew`) or writes the device's previous
// values back. 1 when the device took them; 0 with the failure text otherwise,
// so that the user learns what was not written before the window goes.
int32_t SendChangedSettingsTask(CSaveCfg& cmd, bool writeNew, wxString& failureText);
