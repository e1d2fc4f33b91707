#pragma once
// What the action buttons of the settings pages do on the device, as plain
// functions over the command object. They run on the worker that serves the
// command object (inside a wait dialog); the Apply functions run afterwards on
// the user-interface thread.
#include <wx/string.h>

#include <vector>

class CSaveCfg;
class CPageMntXmlInfo;

// Some actions (auto-learning) take minutes before the device answers.
constexpr int kLongActionTimeoutMs = 180000;

// "@" + command as an action that must be acknowledged, then the values it
// changes re-read into the command object's value map (ALLMCO, DFMCAL, DFMDEF,
// CIDDEF). False when the action or a required re-read failed.
bool RunActionTask(CSaveCfg& cfg, const wxString& command);
// The message of a failed action: the learning text for ATLSTA, else the
// save-error text naming each failed command.
wxString ActionFailureText(const CSaveCfg& cfg, const wxString& command);
// The value map into the page's items (`allSlots`: also as device and saved values).
void ApplyActionValues(CSaveCfg& cfg, bool allSlots);

// The answer of "@" + command; empty when none came.
bool RunGetTextTask(CSaveCfg& cfg, const wxString& command, wxString& answer);

// Queries a command whose hex answer carries the values of other commands; the
// lists are emptied first, so an earlier answer is never applied again.
bool RunUpdateTask(CSaveCfg& cfg, const wxString& command, std::vector<wxString>& names,
                   std::vector<wxString>& values);
// Each known command of the lists takes its value as a user change and shows it.
void ApplyUpdateValues(CPageMntXmlInfo* pages, const std::vector<wxString>& names,
                       const std::vector<wxString>& values);

// The option of a group button: with `writePending` the pending changes are
// written first (not saved permanently), else the device values of the changed
// settings are sent back; then "@" + command + option and the re-read of every
// value. False (with a message, possibly empty) on failure. The crop bounds are
// checked before, on the user-interface thread (the check marks a row).
bool RunGroupOptionTask(CSaveCfg& cfg, const wxString& command, const wxString& option, bool writePending,
                        wxString& failure);
