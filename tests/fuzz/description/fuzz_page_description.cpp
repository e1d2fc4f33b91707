// Description files come from the Config folder, which users and updates change;
// no document may crash the readers or the items built from it.
#include "description/CmdGetRangeLenMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/EventAllCommandMnt.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "description/SettingsList.h"
#include "description/TransCmdInfo.h"
#include "fuzz/common/ExpandedCount.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>

namespace {

class CUndo : public IChangeRecorder {
public:
    void RecordChange(CCmdNameXmlInfo* item, bool) override {
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    void RemoveChange(CCmdNameXmlInfo* item, bool, bool) override { items.remove(item); }
    void Forget(CCmdNameXmlInfo* item) override { items.remove(item); }
    std::list<CCmdNameXmlInfo*> items;
};

class CObject : public ICommandObject {
public:
    CObject() : description(std::make_unique<CPageMntXmlInfo>(this)), lengths(this) {}
    ~CObject() override { description.reset(); }
    bool IsOnline() const override { return online; }
    wxString GetDeviceTypeName() const override { return wxT("vz470"); }
    bool IsRfidDevice() const override { return false; }
    CPageMntXmlInfo* GetPageDescription() override { return description.get(); }
    CDeviceCmdNameMntXmlInfo* GetDeviceCommands() override { return &records; }
    CEventAllCommandMnt* GetEventTable() override { return &events; }
    CCmdGetRangeLenMnt* GetLengthTable() override { return &lengths; }
    IChangeRecorder* GetUndoList() override { return &undo; }
    std::vector<wxString>& GetUnreadableCommands() override { return unreadable; }
    bool QueryValue(const wxString& command, const wxString&, wxString& value, const wxString&) override {
        value = command.length() % 2 ? wxT("12") : wxT("x");
        return command.length() % 3 != 0;
    }
    bool SendCommand(const wxString&, const wxString&, std::vector<CommandReplyItem>&, bool) override { return false; }
    void ClearValueMap() override {}
    void SetValue(const wxString&, const wxString&) override {}

    bool online = true;
    CUndo undo;
    CEventAllCommandMnt events;
    std::unique_ptr<CPageMntXmlInfo> description;
    CDeviceCmdNameMntXmlInfo records;
    CCmdGetRangeLenMnt lengths;
    std::vector<wxString> unreadable;
};

// The readers take their documents from files: kept in memory where the machine has
// a memory file system, written plainly (the file only has to outlive the input).
void WriteDocument(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

std::string* g_folder = nullptr;  // removed at exit

std::string Folder() {
    if (!g_folder) {
        wxInitialize();
        std::string pattern = std::string(platform::DirectoryExists("/dev/shm") ? "/dev/shm" : "/tmp") +
                              "/vendrix-fuzz-pages-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        g_folder = new std::string(pattern);
        platform::MakeDirectories(*g_folder + "/Config");
        platform::SetProgramDir(*g_folder);
        std::atexit([] { std::filesystem::remove_all(*g_folder); });
    }
    return *g_folder;
}

wxString FirstLineRange(std::string_view text) {
    std::string line(text.substr(0, std::min(text.find('\n'), size_t(256))));
    wxString range = wxString::FromUTF8(line.c_str());
    // A '|' list without '_' is expanded: only a short one (ExpandedCount.h says why).
    const bool expanded = !range.Contains(wxT("_")) && range.Contains(wxT("|"));
    return expanded && ExpandedCount(range) > kFuzzExpandLimit ? wxString() : range;
}

void Drive(CObject& object) {
    for (const auto& [name, page] : object.description->Pages()) {
        for (CGroupNameXmlInfo* group : page->m_groups) {
            object.events.ApplyGroupEvents(group);
            for (CCmdNameXmlInfo* item : std::vector<CCmdNameXmlInfo*>(group->m_items)) {
                item->SetValue(wxT("1"));
                item->GetValueText(item->m_currentValue);
                item->GetToolTipText();
                item->IsInRange(item->ClampToRange(wxT("7")));
                item->RestoreDefault();
                if (item->m_nestedGroup && item->m_nestedGroup->ApplyAssemblyRange(item->m_range) &&
                    !item->m_nestedGroup->m_items.empty())
                    item->m_nestedGroup->m_items.front()->SetValue(wxT("3"));
                SettingsItemList list;
                ParseSettingsList(item->m_settingsList, list);
                ClearSettingsItems(list);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string config = Folder() + "/Config/";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each reader refuses a document of another kind once it is parsed; only the
    // readers whose root element the input names are given it, so the time goes to
    // the reading and not to parsing one document seven times.
    auto names = [&](const char* root) { return text.find(root) != std::string_view::npos; };
    const bool renames = names("<setting"), records = names("<DeviceConfiguration"), events = names("<Link"),
               pages = names("<Pages");
    if (renames) {
        WriteDocument(config + "transCmd.xml", text);
        CTransCmdInfo::Instance().Load();
    }
    if (records || events || pages) WriteDocument(config + "fuzz.xml", text);

    CObject object;
    // Online or offline by the input's length: the fuzzer's inserts and erases read
    // every document both ways without reading each twice.
    object.online = size % 2 == 0;
    for (const wxChar* name : {wxT("BEPVOL"), wxT("FOCPOS"), wxT("TRGTMG"), wxT("SUFTXT"), wxT("ILLBRT")}) {
        object.records.SetCurrentValue(name, wxT("1"));
        object.records.SetDefaultValue(name, wxT("2"));
        object.records.SetRangeValue(name, wxT("0-9_1|2|4"));
    }
    if (records) object.records.LoadFile(wxT("fuzz.xml"));
    // The first line as a range a device announced (a device's range is one line;
    // the readers take the ranges the document holds).
    object.records.SetRangeValue(wxT("FUZZED"), FirstLineRange(text));
    if (events) object.events.Load(wxT("fuzz.xml"));
    if (pages) object.description->Load(wxT("fuzz.xml"));
    Drive(object);
    if (renames) CTransCmdInfo::Instance().Clear();
    return 0;
}
