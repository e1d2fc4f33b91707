// Description files come from the Config folder, which users and updates change;
// no document may crash the readers or the items built from it.
#include "pages/CmdGetRangeLenMnt.h"
#include "pages/CmdNameXmlInfo.h"
#include "pages/DeviceCmdNameMntXmlInfo.h"
#include "pages/EventAllCommandMnt.h"
#include "pages/GroupNameXmlInfo.h"
#include "pages/PageMntXmlInfo.h"
#include "pages/PageXmlInfo.h"
#include "pages/SettingsList.h"
#include "pages/TransCmdInfo.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

std::string Folder() {
    static std::string folder = [] {
        wxInitialize();
        char pattern[] = "/tmp/vendrix-fuzz-pages-XXXXXX";
        std::string dir = ::mkdtemp(pattern) ? pattern : "/tmp";
        platform::MakeDirectories(dir + "/Config");
        platform::SetProgramDir(dir);
        return dir;
    }();
    return folder;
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
    platform::WriteFileAtomically(config + "fuzz.xml", text);
    platform::WriteFileAtomically(config + "transCmd.xml", text);
    CTransCmdInfo::Instance().Load();

    for (bool online : {true, false}) {
        CObject object;
        object.online = online;
        for (const wxChar* name : {wxT("BEPVOL"), wxT("FOCPOS"), wxT("TRGTMG"), wxT("SUFTXT"), wxT("ILLBRT")}) {
            object.records.SetCurrentValue(name, wxT("1"));
            object.records.SetDefaultValue(name, wxT("2"));
            object.records.SetRangeValue(name, wxT("0-9_1|2|4"));
        }
        object.records.LoadFile(wxT("fuzz.xml"));
        object.records.SetRangeValue(wxT("FUZZED"), wxString::FromUTF8(std::string(text).c_str()));
        object.events.Load(wxT("fuzz.xml"));
        object.description->Load(wxT("fuzz.xml"));
        Drive(object);
    }
    CTransCmdInfo::Instance().Clear();
    return 0;
}
