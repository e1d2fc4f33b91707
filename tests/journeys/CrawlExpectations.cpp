#include "CrawlExpectations.h"

#include "app/MainIds.h"
#include "common/TestEnvironment.h"
#include "description/CmdNameXmlInfo.h"

#include "Finder.h"

#include <wx/filedlg.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <functional>

namespace journey {
namespace {

wxString ConfigPath(const wxString& file) { return wxString::FromUTF8(testenv::SourceDir() + "/Config/") + file; }

// The elements named `name` among the children of `parent`.
std::vector<wxXmlNode*> Children(const wxXmlNode* parent, const wxString& name) {
    std::vector<wxXmlNode*> out;
    for (wxXmlNode* c = parent ? parent->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && (name.empty() || c->GetName() == name)) out.push_back(c);
    return out;
}

wxString ChildText(const wxXmlNode* parent, const wxString& name) {
    for (wxXmlNode* c : Children(parent, name)) return c->GetNodeContent().Strip(wxString::both);
    return wxString();
}

// Whether a shown text is a word a translation would change: two letters of the
// Latin alphabet in a row (numbers, units and symbols read alike in both languages).
bool HasLatinWord(const wxString& text) {
    int run = 0;
    for (wxUniChar c : text) {
        const unsigned v = c.GetValue();
        run = ((v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z')) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

// The display texts of a settings list ("value:display[:extra]|..."; after a "_"
// come numbers only).
std::vector<wxString> ListDisplays(const wxString& list) {
    std::vector<wxString> out;
    for (const wxString& part : wxSplit(list.BeforeFirst('_'), '|', 0)) {
        const wxArrayString pieces = wxSplit(part, ':', 0);
        if (pieces.size() >= 2 && !pieces[1].empty()) out.push_back(pieces[1]);
    }
    return out;
}

struct Settings {
    // What the device knows: its simulator's commands, or the offline model's file.
    std::function<bool(const wxString&)> known;
    bool offline = false;
    bool rfid = false;
    std::map<wxString, wxString> renamed;  // old name -> new name (transCmd.xml)
};

// Whether the program keeps a Command element of a page as a row for this device.
bool KeepsRow(const wxXmlNode* command, const Settings& settings) {
    const wxString type = ChildText(command, wxT("ControlType"));
    if (type.CmpNoCase(wxT("DEFCMD")) == 0) return false;
    const wxString rfid = ChildText(command, wxT("rfid"));
    if ((rfid == wxT("1") && !settings.rfid) || (rfid == wxT("0") && settings.rfid)) return false;
    if (settings.offline) {
        if (!CCmdNameXmlInfo::IsValueBoundType(type)) return false;
        // A part marked OffLine drops the whole row without a device.
        static const wxString named[] = {wxT("CommandName"), wxT("rfid"),      wxT("FriendlyText"), wxT("ControlType"),
                                         wxT("SettingsList"), wxT("langID"),   wxT("langIDRfid"),   wxT("CmdGetLen"),
                                         wxT("UnSupportSettingsList"), wxT("LinkMin"), wxT("LinkMax"), wxT("Reboot")};
        for (wxXmlNode* child : Children(command, wxString())) {
            if (std::find(std::begin(named), std::end(named), child->GetName()) != std::end(named)) continue;
            if (child->GetAttribute(wxT("OffLine"), wxT("0")).CmpNoCase(wxT("1")) == 0) return false;
        }
    }
    const wxString name = ChildText(command, wxT("CommandName"));
    if (settings.known(name)) return true;
    const auto renamed = settings.renamed.find(name);
    return renamed != settings.renamed.end() && settings.known(renamed->second);
}

struct PageFile {
    // Pages that hold a row for the device, with the tab pages of each.
    std::set<wxString> kept;
    std::vector<wxString> topLevel;             // in file order
    std::map<wxString, std::vector<wxString>> tabPages;
    std::map<wxString, bool> nonEmpty;          // what a navigation node can open
};

// Reads one page; true when it holds a group the program keeps.
bool ReadPage(const wxXmlNode* page, const Settings& settings, PageFile& file, const wxString& parent) {
    const wxString name = ChildText(page, wxT("Value"));
    bool kept = false, nonEmpty = false;
    for (wxXmlNode* group : Children(page, wxString())) {
        if (group->GetName() == wxT("GroupName")) {
            for (wxXmlNode* command : Children(group, wxT("Command")))
                if (KeepsRow(command, settings)) kept = nonEmpty = true;
        } else if (group->GetName() == wxT("TabGroupName") || group->GetName() == wxT("TabGroupNameEx")) {
            for (wxXmlNode* tab : Children(group, wxT("Page"))) {
                if (!ReadPage(tab, settings, file, name)) continue;
                kept = true;
                // A tab strip's page counts when one of its tabs has rows; a switch
                // panel's does not make its page a page of its own.
                if (group->GetName() == wxT("TabGroupNameEx")) nonEmpty = true;
            }
        }
    }
    if (kept) {
        file.kept.insert(name);
        if (parent.empty()) file.topLevel.push_back(name);
        else file.tabPages[parent].push_back(name);
        file.nonEmpty[name] = nonEmpty;
    }
    return kept;
}

}  // namespace

ShippedTexts::ShippedTexts(const std::string& language) {
    wxXmlDocument doc;
    if (!doc.Load(ConfigPath(wxString::FromUTF8("text_" + language + ".xml"))) || !doc.GetRoot()) return;
    for (wxXmlNode* p : Children(doc.GetRoot(), wxT("property")))
        m_texts.emplace(p->GetAttribute(wxT("name")).Upper(), p->GetNodeContent());
}

bool ShippedTexts::Has(const wxString& key) const { return !key.empty() && m_texts.count(key.Upper()); }

wxString ShippedTexts::Text(const wxString& key, const wxString& fallback) const {
    const auto found = key.empty() ? m_texts.end() : m_texts.find(key.Upper());
    return found == m_texts.end() || found->second.empty() ? fallback : found->second;
}

wxString ComparedText(const wxString& shown) {
    wxString text = Plain(shown);
    while (text.EndsWith(wxT(":")) || text.EndsWith(wxT("\uFF1A"))) text.RemoveLast();
    return text.Trim();
}

std::set<wxString> EnglishOnlyTexts() {
    std::set<wxString> out;
    const ShippedTexts english("en"), chinese("cn");
    // What the Chinese table itself shows somewhere ("OCR" is one key's Chinese text).
    std::set<wxString> chineseTexts;
    for (const auto& [key, text] : chinese.All()) chineseTexts.insert(ComparedText(text));
    // The code types' names, which every language shows as the symbology table
    // writes them (international names of standards).
    wxXmlDocument symbologies;
    if (symbologies.Load(ConfigPath(wxT("Symbologies.xml"))) && symbologies.GetRoot())
        for (wxXmlNode* list : Children(symbologies.GetRoot(), wxT("Symbologies")))
            for (wxXmlNode* node : Children(list, wxT("node"))) chineseTexts.insert(ComparedText(node->GetAttribute(wxT("name"))));
    for (const auto& [key, text] : english.All()) {
        if (!chinese.Has(key) || text.Contains(wxT("%")) || text.Contains(wxT("{")) || !HasLatinWord(text)) continue;
        const wxString own = chinese.Text(key, wxString());
        if (ComparedText(own) != ComparedText(text) && !chineseTexts.count(ComparedText(text)))
            out.insert(ComparedText(text));
    }
    // What the toolkit shows in its own words when a dialog is given no title or
    // caption of the program's.
    for (const char* text : {wxFileSelectorPromptStr, wxDirSelectorPromptStr, wxMessageBoxCaptionStr,
                             wxGetTextFromUserPromptStr, wxGetPasswordFromUserPromptStr})
        out.insert(ComparedText(wxString::FromUTF8(text)));
    return out;
}

std::vector<CatalogueModel> OfflineCatalogue(const std::string& language) {
    std::vector<CatalogueModel> out;
    const ShippedTexts texts(language);
    wxXmlDocument catalogue;
    if (!catalogue.Load(ConfigPath(wxT("devicesinfo.xml"))) || !catalogue.GetRoot() ||
        catalogue.GetRoot()->GetName() != wxT("Devices"))
        return out;
    for (wxXmlNode* category : Children(catalogue.GetRoot(), wxT("Category"))) {
        const wxString caption = texts.Text(category->GetAttribute(wxT("langID")), category->GetAttribute(wxT("name")));
        struct Kept {
            CatalogueModel model;
            bool hidden = false;
        };
        std::map<wxString, Kept> byKey;
        for (wxXmlNode* model : Children(category, wxT("Device"))) {
            const wxString lang = model->GetAttribute(wxT("lang"));
            const wxString key = model->GetAttribute(wxT("key"));
            if ((!lang.empty() && lang.CmpNoCase(wxString::FromUTF8(language)) != 0) || key.empty()) continue;
            // The first model of a key is the one kept, hidden or not.
            byKey.emplace(key, Kept{{caption, model->GetAttribute(wxT("name")), model->GetAttribute(wxT("link"))},
                                    model->GetAttribute(wxT("hide"), wxT("0")) == wxT("1")});
        }
        for (const auto& [key, kept] : byKey)
            if (!kept.hidden) out.push_back(kept.model);
    }
    return out;
}

DeviceExpectations ExpectationsFor(CrawlDevice device, const std::string& language,
                                   const std::function<bool(const wxString&)>& knows, const wxString& offlineModel,
                                   bool library, std::string* error) {
    DeviceExpectations expect;
    const ShippedTexts texts(language);
    const ShippedTexts chinese("cn");
    Settings settings;
    settings.rfid = device == CrawlDevice::RfidReader;
    settings.offline = device == CrawlDevice::OfflineModel;

    // The views: offline settings for a model; parameters for a device, quick
    // settings unless it is an RFID reader, the library when it holds sets.
    if (settings.offline) {
        expect.views = {IDB_OFFLINE_CFG};
    } else {
        expect.views = {IDB_DEVICE_PARAMETERS};
        if (!settings.rfid) expect.views.insert(IDB_DEVICE_QUICK);
        if (library) expect.views.insert(IDB_DEVICE_LIBRARY);
    }

    wxString modelName;
    std::set<wxString> offlineCommands;
    if (settings.offline) {
        wxXmlDocument catalogue;
        wxString link;
        if (catalogue.Load(ConfigPath(wxT("devicesinfo.xml"))) && catalogue.GetRoot())
            for (wxXmlNode* category : Children(catalogue.GetRoot(), wxT("Category")))
                for (wxXmlNode* model : Children(category, wxT("Device")))
                    if (link.empty() && model->GetAttribute(wxT("name")) == offlineModel) {
                        link = model->GetAttribute(wxT("link"));
                        modelName = offlineModel;
                    }
        wxXmlDocument file;
        if (link.empty() || !file.Load(ConfigPath(link)) || !file.GetRoot()) {
            *error = "no settings file for the model \"" + std::string(offlineModel.utf8_str()) + "\" in devicesinfo.xml";
            return expect;
        }
        for (wxXmlNode* command : Children(file.GetRoot(), wxT("Command")))
            offlineCommands.insert(ChildText(command, wxT("CommandName")));
        settings.known = [offlineCommands](const wxString& name) { return offlineCommands.count(name) > 0; };
    } else {
        settings.known = knows;
    }
    wxXmlDocument renames;
    if (renames.Load(ConfigPath(wxT("transCmd.xml"))) && renames.GetRoot())
        for (wxXmlNode* node : Children(renames.GetRoot(), wxT("node")))
            settings.renamed[node->GetAttribute(wxT("oldcmd"))] = node->GetAttribute(wxT("newcmd"));

    expect.pageFile = modelName.Upper().Contains(wxT("VZ470")) || device == CrawlDevice::FixedReader ? "pageinfo_smoke.xml"
                      : settings.rfid                          ? "pageinfo_rfid.xml"
                                                               : "pageinfo.xml";
    expect.navigationFile = settings.rfid ? "maincfg_rfid.xml" : "maincfg.xml";

    wxXmlDocument pages;
    if (!pages.Load(ConfigPath(wxString::FromUTF8(expect.pageFile))) || !pages.GetRoot()) {
        *error = "Config/" + expect.pageFile + " does not read";
        return expect;
    }
    PageFile file;
    for (wxXmlNode* page : Children(pages.GetRoot(), wxT("Page"))) ReadPage(page, settings, file, wxString());

    // The English texts of every row that the Chinese program gives other texts.
    std::function<void(const wxXmlNode*)> rows = [&](const wxXmlNode* node) {
        for (wxXmlNode* c : Children(node, wxString())) {
            if (c->GetName() == wxT("Command")) {
                std::set<wxString>& english = expect.englishOnly[ChildText(c, wxT("CommandName"))];
                const wxString friendly = ChildText(c, wxT("FriendlyText"));
                const wxString key = ChildText(c, wxT("langID"));
                if (HasLatinWord(friendly) && !(chinese.Has(key) && chinese.Text(key, wxString()) == friendly))
                    english.insert(friendly);
                for (wxXmlNode* list : Children(c, wxT("SettingsList"))) {
                    const wxString listKey = list->GetAttribute(wxT("langID"));
                    const std::vector<wxString> own = ListDisplays(chinese.Text(listKey, wxString()));
                    for (const wxString& entry : ListDisplays(list->GetNodeContent()))
                        if (HasLatinWord(entry) && std::find(own.begin(), own.end(), entry) == own.end())
                            english.insert(entry);
                }
            }
            rows(c);
        }
    };
    rows(pages.GetRoot());

    // The title column: which pages its nodes name, and which of them only under
    // a node marked OffLine.
    wxXmlDocument navigation;
    if (!navigation.Load(ConfigPath(wxString::FromUTF8(expect.navigationFile))) || !navigation.GetRoot()) {
        *error = "Config/" + expect.navigationFile + " does not read";
        return expect;
    }
    std::set<wxString> namedOnline, namedOffline;
    std::function<void(const wxXmlNode*, bool, const std::string&)> nodes = [&](const wxXmlNode* parent, bool dropped,
                                                                                const std::string& path) {
        for (wxXmlNode* node : Children(parent, wxT("TabNode"))) {
            const bool offLine = dropped || node->GetAttribute(wxT("OffLine"), wxT("0")).CmpNoCase(wxT("1")) == 0;
            const wxString caption = texts.Text(node->GetAttribute(wxT("langID")), node->GetAttribute(wxT("name")));
            const std::string here = path + (path.empty() ? "" : " > ") + std::string(caption.utf8_str());
            for (wxXmlNode* page : Children(node, wxT("Page"))) {
                const wxString name = page->GetAttribute(wxT("name"));
                namedOnline.insert(name);
                if (!offLine) namedOffline.insert(name);
                if (file.nonEmpty.count(name) && file.nonEmpty[name]) expect.captionPages[caption].insert(name);
                expect.pageNamedBy[name] = expect.navigationFile + ": " + here + (offLine ? " (OffLine)" : "");
            }
            nodes(node, offLine, here);
        }
    };
    nodes(navigation.GetRoot(), false, std::string());
    // The tab strips and switch panels of the pages name their tab pages.
    std::function<void(const wxXmlNode*)> tabFiles = [&](const wxXmlNode* node) {
        for (wxXmlNode* c : Children(node, wxString())) {
            if (c->GetName() == wxT("TabGroupName") || c->GetName() == wxT("TabGroupNameEx")) {
                const wxString fileName = ChildText(c, wxT("Value"));
                wxXmlDocument tabs;
                if (tabs.Load(ConfigPath(fileName)) && tabs.GetRoot()) {
                    std::function<void(const wxXmlNode*)> tabNodes = [&](const wxXmlNode* parent) {
                        for (wxXmlNode* tab : Children(parent, wxT("TabNode"))) {
                            const wxString caption =
                                texts.Text(tab->GetAttribute(wxT("langID")), tab->GetAttribute(wxT("name")));
                            for (wxXmlNode* page : Children(tab, wxT("Page"))) {
                                expect.captionPages[caption].insert(page->GetAttribute(wxT("name")));
                                expect.pageNamedBy[page->GetAttribute(wxT("name"))] =
                                    std::string(fileName.utf8_str()) + ": " + std::string(caption.utf8_str());
                            }
                            tabNodes(tab);
                        }
                    };
                    tabNodes(tabs.GetRoot());
                }
            }
            tabFiles(c);
        }
    };
    tabFiles(pages.GetRoot());

    // Every page the program keeps for the device is reached; without a device,
    // not the pages only a node marked OffLine names (nor their tab pages).
    std::function<void(const wxString&)> expectPage = [&](const wxString& page) {
        if (!expect.pages.insert(page).second) return;
        const auto tabs = file.tabPages.find(page);
        if (tabs != file.tabPages.end())
            for (const wxString& tab : tabs->second) expectPage(tab);
    };
    for (const wxString& page : file.topLevel)
        if (!settings.offline || !namedOnline.count(page) || namedOffline.count(page)) expectPage(page);
    return expect;
}

}  // namespace journey
