#pragma once
// A command object for the model's tests: it owns the page description, the
// device records, the events, the length table and the real undo list, and
// answers queries from a table (or from a live device through a callback).
#include "connection/UndoMntCmd.h"
#include "description/CmdGetRangeLenMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/EventAllCommandMnt.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTestCommandObject : public ICommandObject {
public:
    CTestCommandObject();
    ~CTestCommandObject() override;

    bool IsOnline() const override { return online; }
    wxString GetDeviceTypeName() const override { return deviceType; }
    bool IsRfidDevice() const override { return rfid; }
    CPageMntXmlInfo* GetPageDescription() override { return description.get(); }
    CDeviceCmdNameMntXmlInfo* GetDeviceCommands() override { return &records; }
    CEventAllCommandMnt* GetEventTable() override { return events.get(); }
    CCmdGetRangeLenMnt* GetLengthTable() override { return &lengths; }
    IChangeRecorder* GetUndoList() override { return &undo; }
    std::vector<wxString>& GetUnreadableCommands() override { return unreadable; }
    bool QueryValue(const wxString& command, const wxString& suffix, wxString& value,
                    const wxString& prefix) override;
    bool SendCommand(const wxString& text, const wxString& suffix, std::vector<CommandReplyItem>& items,
                     bool check) override;
    void ClearValueMap() override { valueMap.clear(); }
    void SetValue(const wxString& name, const wxString& value) override { valueMap[name] = value; }
    void TrackCropSetting(const wxString& name, const wxString& value) override {
        cropTracked.push_back(name + wxT("=") + value);
    }
    void NotifyOwner(int message, long wParam, long lParam) override {
        ownerMessages.push_back({message, wParam, lParam});
    }

    bool online = true;
    wxString deviceType = wxT("HS-2400");
    bool rfid = false;
    std::unique_ptr<CPageMntXmlInfo> description;
    CDeviceCmdNameMntXmlInfo records;
    std::unique_ptr<CEventAllCommandMnt> events;
    CCmdGetRangeLenMnt lengths;
    CUndoMntCmd undo;
    std::vector<wxString> unreadable;
    std::map<wxString, wxString> valueMap;
    std::vector<wxString> cropTracked;
    struct OwnerMessage { int message; long wParam, lParam; };
    std::vector<OwnerMessage> ownerMessages;
    // Answers of "@" queries by request text ("@FOCPOS*"); missing = no answer.
    std::map<wxString, wxString> answers;
    std::vector<wxString> sent;
    // When set, every request goes here instead (a live device).
    std::function<bool(const wxString& request, std::vector<CommandReplyItem>& items)> device;
};

// Records what the model asks of a control.
class CRecordingControl : public ISettingControl {
public:
    void ShowValue(int kind) override { shownKinds.push_back(kind); }
    void ShowCurrentValue() override { ++currentShown; }
    void SetChangedMark(bool changed) override { changedMark = changed; }
    bool ReloadOptions() override {
        ++reloads;
        return true;
    }
    bool Show(bool show) override {
        if (show && !shownByEvents) return true;
        shown = show;
        return true;
    }
    bool IsShown() const override { return shown; }
    void SetShownByEvents(bool s) override { shownByEvents = s; }
    void SetLabelText(const wxString& text) override { label = text; }
    bool RelayoutParent() override {
        ++relayouts;
        return hasParent;
    }
    bool Enable(bool on) override {
        enabled = on;
        return true;
    }
    int GetRowHeight() const override { return rowHeight; }
    int GetValueWidth() const override { return valueWidth; }
    int MeasureLabel(const TextMeasurer& measure) override {
        ++measured;
        return measure ? measure(label).width : 0;
    }
    void SetLabelWidth(int width) override { labelWidth = width; }
    void SetGeometry(int rowPosition, int xOrigin, int layoutWidth) override {
        placedAt = rowPosition;
        placedLeft = xOrigin;
        placedWidth = layoutWidth;
    }
    void LayoutAt(const RowRect&) override { ++layouts; }
    bool GetPageClientRect(RowRect& rect) const override {
        rect = pageClient;
        return true;
    }
    void SyncState() override { ++syncs; }

    std::vector<int> shownKinds;
    int currentShown = 0;
    bool changedMark = false;
    int reloads = 0;
    bool shown = true;
    bool shownByEvents = true;
    wxString label;
    int relayouts = 0;
    bool hasParent = true;
    bool enabled = true;
    int rowHeight = 30;
    int valueWidth = 160;
    int measured = 0;
    int labelWidth = 0;
    int placedAt = -1, placedLeft = -1, placedWidth = -1;
    int layouts = 0;
    int syncs = 0;
    RowRect pageClient{0, 0, 600, 400};
};

class CRecordingQueue : public ICommandQueue {
public:
    void QueueCommand(const wxString& text) override { texts.push_back(text); }
    std::vector<wxString> texts;
};

// Writes a description file into the test's program folder (Config/).
void WriteConfigFile(const std::string& name, const std::string& content);
// Copies the repository's Config/ files into the test's program folder.
void InstallRepositoryConfig();

// <Command> with a name, a control type and further child elements.
std::string CommandXml(const std::string& name, const std::string& type, const std::string& children = "");
// A page file with one page "Main" and one group "G" holding the commands.
std::string PageXml(const std::vector<std::string>& commands);
// Writes the page file as Config/<file> and loads it into the command object.
bool LoadPage(CTestCommandObject& object, const std::vector<std::string>& commands,
              const std::string& file = "page_under_test.xml");
// A device record with current, default and range as a device would answer.
void AddRecord(CTestCommandObject& object, const wxString& name, const wxString& current,
               const wxString& def, const wxString& range);
