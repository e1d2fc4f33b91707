#include "PagesTestSupport.h"

#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"

#include <filesystem>

CTestCommandObject::CTestCommandObject()
    : description(std::make_unique<CPageMntXmlInfo>(this)),
      events(std::make_unique<CEventAllCommandMnt>()),
      lengths(this) {}

CTestCommandObject::~CTestCommandObject() {
    // Items leave before the undo list and the event table they refer to.
    description.reset();
}

bool CTestCommandObject::QueryValue(const wxString& command, const wxString& suffix, wxString& value,
                                    const wxString& prefix) {
    wxString request = prefix + command + suffix;
    sent.push_back(request);
    if (device) {
        std::vector<CommandReplyItem> items;
        if (!device(request, items)) return false;
        for (const CommandReplyItem& item : items)
            if (item.status == kReplyAck && command.Contains(item.name)) {
                value = item.value;
                return true;
            }
        return false;
    }
    auto it = answers.find(request);
    if (it == answers.end()) return false;
    value = it->second;
    return true;
}

bool CTestCommandObject::SendCommand(const wxString& text, const wxString& suffix,
                                     std::vector<CommandReplyItem>& items, bool) {
    wxString request = text + suffix;
    if (!request.StartsWith(wxT("@")) && !request.StartsWith(wxT("#"))) request = wxT("@") + request;
    sent.push_back(request);
    if (device) return device(request, items);
    return false;
}

void WriteConfigFile(const std::string& name, const std::string& content) {
    std::string folder = testenv::ProgramDir() + "/Config";
    platform::MakeDirectories(folder);
    platform::WriteFileAtomically(folder + "/" + name, content);
}

void InstallRepositoryConfig() {
    std::error_code ec;
    std::filesystem::copy(testenv::SourceDir() + "/Config", testenv::ProgramDir() + "/Config",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
}

std::string CommandXml(const std::string& name, const std::string& type, const std::string& children) {
    return "<Command><CommandName>" + name + "</CommandName><ControlType>" + type + "</ControlType>" + children +
           "</Command>";
}

std::string PageXml(const std::vector<std::string>& commands) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Main</Value><GroupName><Value>G</Value>";
    for (const auto& c : commands) xml += c;
    return xml + "</GroupName></Page></Pages>\n";
}

bool LoadPage(CTestCommandObject& object, const std::vector<std::string>& commands, const std::string& file) {
    WriteConfigFile(file, PageXml(commands));
    return object.description->Load(wxString::FromUTF8(file));
}

void AddRecord(CTestCommandObject& object, const wxString& name, const wxString& current, const wxString& def,
               const wxString& range) {
    object.records.SetCurrentValue(name, current);
    object.records.SetDefaultValue(name, def);
    if (!range.empty()) object.records.SetRangeValue(name, range);
}
