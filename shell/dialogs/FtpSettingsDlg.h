#pragma once
// Settings of the local FTP server program: user, password, port and the folder it
// serves. OK checks them, writes "server_config.json" and restarts the server; a
// server that does not come up again is reported and the dialog stays open.
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>

class wxTextCtrl;

class CFtpSettingsDlg : public CHalvorBaseDlg {
public:
    static constexpr int kUserId = 1005;
    static constexpr int kPasswordId = 1007;
    static constexpr int kPortId = 1310;
    static constexpr int kRootId = 1782;
    static constexpr int kFolderButtonId = 1779;

    explicit CFtpSettingsDlg(wxWindow* parent);

    void OnOK();
    void OnCancelButton();
    void OnChooseFolder();
    wxTextCtrl* Edit(int id) const;
    int EndResult() const { return m_endResult; }

    // How the server's start is awaited (tests may wait without a window).
    static constexpr uint32_t kStartWaitMs = 8000;
    void SetStartWaiter(std::function<bool()> waiter) { m_waitStarted = std::move(waiter); }

private:
    bool WaitForServer();
    void Finish(int result);
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_root = nullptr;
    std::function<bool()> m_waitStarted;
    int m_endResult = 0;
};
