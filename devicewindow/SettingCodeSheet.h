#pragma once
// The setting-code sheet of a device's current settings: the command texts that
// its Data Matrix codes carry, each "@" and name + value + ";" commands, so that
// reading every code of the sheet in any order applies the settings.
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <vector>

class CCmdNameXmlInfo;
class IConfigurationLibrary;

constexpr size_t kSheetTextLimit = 400;        // an ordinary text closes once longer
constexpr size_t kSheetDataFormatLimit = 1024;  // a text never grows past it through the data-format block

// Items in map order (by command name) that are stored settings and not excluded;
// INTERF last, the data-format rules (after "DFMCAL;") in one text before it; a
// text closes after the item that made it longer than the limit, never inside
// one. Then one "MPCADD" text for each set of the library (may be null).
std::vector<wxString> SettingCodeSheetTexts(const std::map<wxString, CCmdNameXmlInfo*>& commands,
                                            const std::function<bool(const wxString&)>& excluded,
                                            const IConfigurationLibrary* library);

// Where the sheet's codes go: two columns, each code at half its size. The
// column and row pitch come from the largest code, so that a code larger than
// the first never reaches into its neighbour; with codes of one size this is the
// sheet's classic layout.
struct SettingCodeSheetLayout {
    int width = 0, height = 0;
    int headerHeight = 0;
    std::vector<wxRect> codes;  // one a code, in order
};
SettingCodeSheetLayout LayOutSettingCodeSheet(const std::vector<wxSize>& codeSizes, int textHeight);

// "Date Built: " with the month padded with a blank, as the sheet prints it.
wxString SheetDateLine(const wxDateTime& when);
