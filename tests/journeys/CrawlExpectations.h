#pragma once
// What the crawl expects of the device it opens, taken from outside the program:
// the device's simulator table (or, for a model without a device, the settings
// file its catalogue entry links), the shipped page and navigation files and the
// shipped text tables under Config/. The program's own state (its loaded page
// description, its idea of the device) is never asked: a program that drops a page
// or a view must not lower what the crawl looks for.
#include <wx/string.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace journey {

// A text table as shipped (Config/text_<language>.xml): keys without regard to
// case, the first entry of a key counts.
class ShippedTexts {
public:
    explicit ShippedTexts(const std::string& language);
    bool Has(const wxString& key) const;
    // The key's text, or `fallback` when the table lacks the key.
    wxString Text(const wxString& key, const wxString& fallback) const;

    // Every key with its text.
    const std::map<wxString, wxString>& All() const { return m_texts; }

private:
    std::map<wxString, wxString> m_texts;  // upper-cased key -> text
};

// Texts a user of the Chinese program must not read: the English table's texts of
// the keys whose Chinese text differs (those with a word a translation changes;
// not those the program fills in), and the toolkit's own English defaults that a
// dialog shows when the program gives it no text ("Select a file"). Each as a
// user reads it: without mnemonics and a closing colon.
std::set<wxString> EnglishOnlyTexts();
// A shown text as compared with those: without mnemonics, blanks and a closing colon.
wxString ComparedText(const wxString& shown);

enum class CrawlDevice { SerialScanner, RfidReader, OfflineModel, FixedReader, OcrReader, NetworkReader };

// A model of the shipped catalogue (Config/devicesinfo.xml) as the home page's
// offline list offers it.
struct CatalogueModel {
    wxString category;  // its kind's caption in the language
    wxString name;      // its caption in the offline list
    wxString link;      // its settings file; empty when it has none
};
// The models a user can open offline in `language`: the kinds in the file's order,
// their models in the order of their keys; a model of another language, a hidden
// one and one without a key left out (a later model of the same key too).
std::vector<CatalogueModel> OfflineCatalogue(const std::string& language);

struct DeviceExpectations {
    // The top-bar views of the configuration window.
    std::set<int> views;
    // Pages the crawl must see shown: every page of the device's page file that
    // holds a setting the device has (top-level pages and tab pages), less, for a
    // model without a device, those that only a node marked OffLine names.
    std::set<wxString> pages;
    // Where each page is named in the navigation files (for the report).
    std::map<wxString, std::string> pageNamedBy;
    // The caption a user sees on a title-column node, a tab or a switch item ->
    // the pages such a caption shows.
    std::map<wxString, std::set<wxString>> captionPages;
    // Per command of the page file: its English caption and list entries that the
    // Chinese program must not show on its row (the text table gives them another
    // text, or lacks them).
    std::map<wxString, std::set<wxString>> englishOnly;
    std::string navigationFile, pageFile;
};

// `knows`: whether the attached device's simulator answers a command (none for a
// model without a device); `offlineModel`: the model's caption in the device tree;
// `library`: the device holds configuration sets.
DeviceExpectations ExpectationsFor(CrawlDevice device, const std::string& language,
                                   const std::function<bool(const wxString&)>& knows, const wxString& offlineModel,
                                   bool library, std::string* error);

}  // namespace journey
