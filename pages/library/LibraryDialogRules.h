#pragma once
// The rules of the library's small windows, without windows: the selection strip
// (which set the pages show), the enable switches and the rename checks.
#include "pages/library/MultipleConfiguration.h"

#include <wx/string.h>

#include <vector>

namespace libraryrules {

// ---- rename
enum class NameProblem { None, Empty, Taken, TooLong };

// Blanks trimmed at both ends, every ";" removed, trimmed again.
wxString NormalizeName(const wxString& typed);
// Checks a normalised name for set `number`: not empty, not another set's name
// (exact), at most 32 bytes in the record's code page.
NameProblem CheckName(const CMultipleConfigurationMnt& library, int number, const wxString& name);
// The message of a problem (key and built-in default), empty for None.
wxString NameProblemText(NameProblem problem);

// ---- selection strip
struct SelectEntry {
    wxString text;
    int number;  // kCurrentSettingsIndex for the device's current settings
};

class CLibSelectModel {
public:
    explicit CLibSelectModel(CMultipleConfigurationMnt* library) : m_library(library) {}
    // Rebuilds the entries and keeps the selected position (the first entry when
    // nothing was selected); sets g_currentConfigIndex.
    void Fill();
    // The user picked an entry: g_currentConfigIndex follows.
    void Select(int position);
    // Renames the selected set (which must pass CheckName); false for the
    // current-settings entry or a refused name. Nothing is sent.
    bool Rename(const wxString& name);

    const std::vector<SelectEntry>& Entries() const { return m_entries; }
    int Selection() const { return m_selection; }
    int SelectedNumber() const;
    bool RenameEnabled() const { return SelectedNumber() != kCurrentSettingsIndex; }

private:
    CMultipleConfigurationMnt* m_library;
    std::vector<SelectEntry> m_entries;
    int m_selection = -1;
};

// ---- enable switches (at most 16 rows)
constexpr int kMaxEnableRows = 16;
struct EnableRow {
    wxString name;
    bool on;
};
std::vector<EnableRow> EnableRows(const CMultipleConfigurationMnt& library);
// A switch was toggled: set `row`'s enable value, refresh the main window's
// library button, tell the view and send that set.
void SetEnabled(CMultipleConfigurationMnt& library, int row, bool on);

}  // namespace libraryrules
