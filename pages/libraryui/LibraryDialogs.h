#pragma once
// The small windows of the configuration library: the selection strip of the
// configuration window, the enable switches and the rename dialog. They never
// talk to the device: values go into the library's items and the library sends.
#include "pages/library/LibraryDialogRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CCancelButton;
class CCheckButton;
class CCnLimitEditName;
class CPrivateMessageEvent;
class wxChoice;
class wxStaticText;

// Messages of the library windows to the configuration window.
enum : int {
    WM_LIBRARY_SHOW_SET = 1173,      // lParam: g_currentConfigIndex
    WM_LIBRARY_NAMES_CHANGED = 1174,  // a set was renamed
    WM_LIBRARY_REFRESH = 1322,        // the library view redraws its cells
    kLibraryEnableCommand = 32819,    // the Enable button (a command to the window)
};

class CLibSelectDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 487, kCaption = 1710, kList = 1712, kRename = 1398, kEnable = 1399 };
    CLibSelectDlg(wxWindow* parent, CMultipleConfigurationMnt* library);

    void Fill();
    void RecalcLayout() override;
    // The handlers (the controls' events and tests call these).
    void OnSelectionChanged();
    void OnRename();
    void OnEnable();

    wxChoice* List() const { return m_list; }
    CCancelButton* RenameButton() const { return m_rename; }
    libraryrules::CLibSelectModel& Model() { return m_model; }
    // How the rename dialog runs (tests answer it without a modal loop): gives
    // the new name, or false when cancelled.
    static void SetRenameRunner(std::function<bool(wxWindow*, CMultipleConfigurationMnt*, int, wxString&)> runner);

private:
    libraryrules::CLibSelectModel m_model;
    CMultipleConfigurationMnt* m_library;
    wxStaticText* m_caption = nullptr;
    wxChoice* m_list = nullptr;
    CCancelButton* m_rename = nullptr;
    CCancelButton* m_enable = nullptr;
};

class CLibEnableDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 537, kFirstRowId = 1000 };
    CLibEnableDlg(wxWindow* parent, CMultipleConfigurationMnt* library);

    // Every switch from its set's enable value.
    void RefreshSwitches();
    // A switch was toggled (message 10329).
    void OnSwitch(CCheckButton* button);

    const std::vector<CCheckButton*>& Switches() const { return m_switches; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    CMultipleConfigurationMnt* m_library;
    std::vector<wxStaticText*> m_labels;
    std::vector<CCheckButton*> m_switches;
};

class CLibRenameDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 540, kEdit = 1910 };
    CLibRenameDlg(wxWindow* parent, CMultipleConfigurationMnt* library, int number, const wxString& name);

    // OK pressed: true (and the dialog ends) when the name passed the checks;
    // otherwise the problem is shown and the focus goes back to the edit.
    bool TryAccept();
    const wxString& Name() const { return m_name; }
    CCnLimitEditName* Edit() const { return m_edit; }
    // The last problem shown (tests read it; the user sees a message box).
    const wxString& LastMessage() const { return m_lastMessage; }

private:
    CMultipleConfigurationMnt* m_library;
    int m_number;
    wxString m_name;
    wxString m_lastMessage;
    CCnLimitEditName* m_edit = nullptr;
};
