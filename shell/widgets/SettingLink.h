#pragma once
// What a widget needs of the setting item it is bound to. The setting item lives in
// a higher layer (the device pages); it plugs itself in through this interface so
// that the widgets write a changed value through the item's value setter.
#include <wx/string.h>

#include <functional>

class ISettingLink {
public:
    virtual ~ISettingLink() = default;

    virtual wxString GetCommandName() const = 0;
    virtual wxString GetCurrentValue() const = 0;
    // The central value setter (display text = value when null).
    virtual int SetValue(const wxString& value, const wxString* display = nullptr) = 0;
    virtual wxString GetCaption() const { return GetCommandName(); }

    // Names of the commands whose current value bounds this one (empty when none).
    virtual wxString GetLinkMax() const { return wxString(); }
    virtual wxString GetLinkMin() const { return wxString(); }
    // Another item of the same page description by command name, or null.
    virtual ISettingLink* FindCommand(const wxString& /*name*/) { return nullptr; }

    // Hot mark of the bound control's row.
    virtual void SetHot() {}
    virtual void ClearHot() {}
    virtual void ApplyEvents() {}
    virtual void NotifyDependents() {}
    // True on a detached copy of a page item.
    virtual bool IsCopy() const { return false; }

    // Device-side work of the bound combo box, run by the owner of the command
    // object in a wait dialog: true when the task succeeded.
    virtual bool IsOnline() const { return false; }
    virtual wxString GetDeviceTypeName() const { return wxString(); }
    virtual bool RunImageResolutionTask(int /*value*/) { return false; }
    virtual bool RunCropModeTask(int /*value*/) { return false; }
    virtual void TrackCropSetting() {}
};

// A link over plain callbacks, for widgets whose value goes somewhere simple.
class CCallbackSettingLink : public ISettingLink {
public:
    CCallbackSettingLink(wxString command, std::function<void(const wxString&)> setter)
        : m_command(std::move(command)), m_setter(std::move(setter)) {}
    wxString GetCommandName() const override { return m_command; }
    wxString GetCurrentValue() const override { return m_value; }
    int SetValue(const wxString& value, const wxString* /*display*/ = nullptr) override {
        m_value = value;
        if (m_setter) m_setter(value);
        return 0;
    }
    void SetCurrentValue(const wxString& v) { m_value = v; }

private:
    wxString m_command;
    wxString m_value;
    std::function<void(const wxString&)> m_setter;
};
