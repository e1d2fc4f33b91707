#pragma once
// A setting item for widget tests: records every value written through its setter
// and every hot-mark change, and finds its partners by command name.
#include "shell/widgets/SettingLink.h"

#include <map>
#include <string>
#include <vector>

class CRecordingLink : public ISettingLink {
public:
    explicit CRecordingLink(wxString command, wxString caption = wxString(), wxString value = wxString())
        : command(std::move(command)), caption(std::move(caption)), current(std::move(value)) {}

    wxString GetCommandName() const override { return command; }
    wxString GetCurrentValue() const override { return current; }
    wxString GetCaption() const override { return caption.empty() ? command : caption; }
    int SetValue(const wxString& value, const wxString* display = nullptr) override {
        current = value;
        values.push_back(value);
        displays.push_back(display ? *display : value);
        return 0;
    }
    wxString GetLinkMax() const override { return linkMax; }
    wxString GetLinkMin() const override { return linkMin; }
    ISettingLink* FindCommand(const wxString& name) override {
        auto it = page.find(name);
        return it == page.end() ? nullptr : it->second;
    }
    void SetHot() override { hotEvents.push_back("set"); }
    void ClearHot() override { hotEvents.push_back("clear"); }
    void ApplyEvents() override { ++eventsApplied; }
    void NotifyDependents() override { ++dependentsTold; }
    bool IsCopy() const override { return copy; }
    bool IsOnline() const override { return online; }
    wxString GetDeviceTypeName() const override { return deviceType; }
    bool RunImageResolutionTask(int value) override {
        tasks.push_back("IMGRSE " + std::to_string(value));
        return true;
    }
    bool RunCropModeTask(int value) override {
        tasks.push_back("CADENA " + std::to_string(value));
        return cropSucceeds;
    }
    void TrackCropSetting() override { tasks.push_back("track"); }

    wxString command, caption, current, linkMax, linkMin, deviceType;
    std::map<wxString, ISettingLink*> page;
    std::vector<wxString> values, displays;
    std::vector<std::string> hotEvents, tasks;
    int eventsApplied = 0, dependentsTold = 0;
    bool copy = false, online = true, cropSucceeds = true;
};
