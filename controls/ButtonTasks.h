#pragma once
// What the action buttons of the settings pages do on the device, as plain
// functions over the command object. They run on the worker that serves the
// command object (inside a wait dialog); the Apply functions run afterwards on
// the user-interface thread.
#include <wx/string.h>

#include <vector>

class CCmdNameXmlInfo;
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

// The immediate paths of a drop-down list: the exchanges on the worker, what
// they learned applied to the page's items afterwards on the user-interface
// thread.
struct ComboTaskResult {
    bool roi = false;    // the device has a region of interest, read again
    wxString roiRange;   // IMGROI^
    wxString roiValue;   // IMGROI*
    wxString regions;    // CADMRI*
};
// The image resolution written at once ("@IMGRSE<v>", a permanent setting whose
// answer decides nothing), the image format and the region of interest read
// again. False when the device has no region of interest.
bool RunImageResolutionTask(CSaveCfg& cfg, const wxString& command, int value, ComboTaskResult& result);
void ApplyImageResolution(CSaveCfg& cfg, CCmdNameXmlInfo& item, int value, const ComboTaskResult& result);
// The crop mode written at once and the multi-region value read back; false
// when either exchange failed.
bool RunCropModeTask(CSaveCfg& cfg, int value, ComboTaskResult& result);
void ApplyCropMode(CCmdNameXmlInfo& item, int value, const ComboTaskResult& result);
