#pragma once
// What the setting-code pages code: the texts built from the changed setting
// items of a command object, from the command chooser's picks or from a typed
// command, and their conversion to the OEM code page. Plain functions, so that
// the rules are tested without a display.
#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

class CCmdNameXmlInfo;
class IConfigurationLibrary;

// One one-dimensional code: its text and the caption shown with it.
struct SettingCode {
    wxString code;
    wxString caption;
};

// Which items give a code of their own and which one carries the data-format
// rules: the first DFMSET or DFMADD item (letter case ignored) is set aside; later
// ones are ordinary items.
struct SplitItems {
    std::vector<const CCmdNameXmlInfo*> ordinary;
    const CCmdNameXmlInfo* dataFormat = nullptr;
};
SplitItems SplitDataFormatItem(const std::vector<const CCmdNameXmlInfo*>& items);

// The rules of a data-format value that are coded: pieces split at ';', CR and
// LF, longer than 25 characters, whose first ':' stands at index 11 or later;
// each gives the text after that ':'.
std::vector<wxString> DataFormatRules(const wxString& value);

// The one-dimensional codes: mode on ("@" + mode + "1"), one code a setting item,
// the data-format rules as the item's command, one DIGIT code a hexadecimal
// digit and DIGSAV, then mode off. No mode codes when `setupCommand` is empty.
std::vector<SettingCode> OneDimensionalCodes(const std::vector<const CCmdNameXmlInfo*>& items,
                                             const wxString& setupCommand);

// The one command code of a typed text: "@" in front unless it starts with '@' or
// '#'; empty for an empty text.
wxString TypedCommandCode(const wxString& text);

// The two-dimensional text of the items: "@", name + value + ";" for each, and the
// data-format rules after "DFMCAL;".
wxString TwoDimensionalItemsText(const std::vector<const CCmdNameXmlInfo*>& items);

struct TwoDimensionalCode {
    wxString text;
    bool render = false;  // something changed: the text is coded
    int itemSize = 32;    // drawn size of the symbol before magnification
};
// The text of the changed items, followed by "MPCADD" + the encoded configuration
// + ";" for each changed stored configuration of the library (may be null),
// stopping once the text is longer than 1000 characters.
TwoDimensionalCode TwoDimensionalChangesCode(const std::vector<const CCmdNameXmlInfo*>& items,
                                             const IConfigurationLibrary* library);

// The command chooser.
constexpr size_t kChosenTextLimit = 1024;
// The control types of actions, which carry no setting and are never offered.
bool IsActionControlType(const wxString& controlType);
struct ChooserRow {
    wxString text;  // "caption(command)"
    CCmdNameXmlInfo* item = nullptr;
};
std::vector<ChooserRow> ChooserRows(const std::map<wxString, CCmdNameXmlInfo*>& commands);
// name + value + ";" for every chosen item, and whether it fits the limit.
wxString ChosenCommandsText(const std::vector<const CCmdNameXmlInfo*>& items);
inline bool ChosenTextFits(const wxString& text) { return text.length() <= kChosenTextLimit; }

// The code text in the OEM code page. False when a character has no form there;
// the text is then not coded (a '?' in its place would code another command).
bool ToOemText(const wxString& text, std::string& out);
