#pragma once
// The button rows of the settings pages: actions that act on the device at once
// ("BUTTON", "BUTTONGETTEXT", "BUTTONUPDATE", "BUTTONGROUP"), "DEFCMD" restoring
// a group's defaults, and the on/off switch of "RADIO" and "RADIO#". The device
// work runs in a wait dialog on the worker that serves the command object
// (controls/ButtonTasks.h); the rows only start it and show the outcome.
#include "controls/model/ChoiceRules.h"
#include "pages/ui/ControlBase.h"

#include <wx/weakref.h>

#include <functional>
#include <vector>

class CCancelButton;
class CCheckButton;
class CPngMenuButton;
class CSaveCfg;
class wxStaticText;

// Runs a task in a modal wait dialog whose runner is the command object (the
// dialog's own thread without one); true when it succeeded. While the command
// object's save runs the task is refused with a message (false).
bool RunInWaitDialog(wxWindow* parent, CSaveCfg* cfg, std::function<bool()> task);
// True, after telling the user, when the command object's save runs: a row's
// device task would read the device's values back into what the save still owns.
bool RefusedWhileSaving(const CSaveCfg* cfg);
// The drop-down lists' immediate image-resolution and crop-mode paths, each in a
// wait dialog on the worker of the item's command object (online only).
void InstallComboDeviceTasks();

// The shared part of the one-button rows: a button captioned `caption` at least
// the value width wide, disabled while the device is offline (unless `always`).
class CActionButtonRow : public CControlBase {
public:
    void ShowValue(int) override {}
    CPngMenuButton* GetButton() const { return m_button.get(); }
    // What a click does (also called by tests).
    virtual void OnClick() = 0;

protected:
    bool CreateButton(const wxString& caption, bool always);
    // The item's command object when it is online, else null.
    CSaveCfg* OnlineCommandObject() const;
    wxWeakRef<CPngMenuButton> m_button;
};

class CButtonControl : public CActionButtonRow {
public:
    CButtonControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void OnClick() override;
};

class CButtonGetTextControl : public CActionButtonRow {
public:
    CButtonGetTextControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void OnClick() override;
    const wxString& GetAnswer() const { return m_answer; }

private:
    wxString m_answer;
    int m_buttonHeight;
};
// The query row's button: the row keeps the item and the answer it shows under the button.
using CButtonGetText = CButtonGetTextControl;

class CButtonUpdateControl : public CActionButtonRow {
public:
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void OnClick() override;

private:
    std::vector<wxString> m_names, m_values;
    int m_createdHeight = 0;
};
// The update row's button: the row keeps the commands and values of the answer and
// puts each value into its command's item.
using CButtonUpdate = CButtonUpdateControl;

class CDefaultButtonControl : public CActionButtonRow {
public:
    CDefaultButtonControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void OnClick() override;
};
// The defaults row's button: the row restores its group's default values.
using CDefaultButton = CDefaultButtonControl;

class CToggleButtonControl : public CControlBase {
public:
    CToggleButtonControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    CCheckButton* GetSwitch() const { return m_switch.get(); }
    const SwitchStates& States() const { return m_states; }

private:
    void ShowSwitch(const wxString& value);
    wxWeakRef<CCheckButton> m_switch;
    SwitchStates m_states;
    int m_pictureWidth = 0;
};

// One option's button of a group row: the row keeps each button's option (GetOption)
// and acts on its click (OnClick).
using CGroupButton = CPngMenuButton;

class CGroupButtonControl : public CControlBase {
public:
    CGroupButtonControl();
    ~CGroupButtonControl() override;
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    bool AddRowToolTip() override;
    void SetChangedMark(bool) override {}
    void ShowValue(int) override { SetChangedMark(false); }

    size_t GetButtonCount() const { return m_buttons.size(); }
    CGroupButton* GetButton(size_t i) const { return m_buttons[i].get(); }
    const wxString& GetOption(size_t i) const { return m_options[i]; }
    int GetButtonWidth() const { return m_buttonWidth; }
    // What a click on option button `i` does (also called by tests).
    void OnClick(size_t i);

private:
    std::vector<wxWeakRef<CGroupButton>> m_buttons;
    std::vector<wxString> m_options;
    int m_buttonWidth;
    int m_buttonHeight = 0;
};
