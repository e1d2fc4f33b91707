#pragma once
// The server window tests' shared part: the local test server with a project list,
// a login through the login page, and readers of the request log and the lists.
#include "server/MainDlg.h"
#include "server/OnlineDevicesMntDlg.h"
#include "server/UserLoginDlg.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "PmsServer.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

using pmstest::RecordedRequest;

namespace servergui {

inline std::string Param(const RecordedRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.Params())
        if (k == name) return v;
    return "";
}

inline std::vector<RecordedRequest> Of(const std::vector<RecordedRequest>& all, const std::string& action) {
    std::vector<RecordedRequest> out;
    for (const auto& r : all)
        if (r.action == action) out.push_back(r);
    return out;
}

inline std::string Projects(int n, int status) {
    std::string out = "[";
    for (int i = 1; i <= n; ++i) {
        if (i > 1) out += ',';
        out += "{\"agent_no\":\"A1\",\"project_no\":\"P" + std::to_string(i) + "\",\"project_name\":\"" +
               (i == 7 ? std::string("Alpha line") : "proj " + std::to_string(i)) + "\",\"status\":" +
               std::to_string(i == 2 ? 0 : status) + "}";
    }
    return out + "]";
}

inline std::vector<wxString> Column(CListCtrlEx* list, int col) {
    std::vector<wxString> out;
    for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i, col));
    return out;
}

inline std::vector<wxString> Numbers(int n) {
    std::vector<wxString> out;
    for (int i = 1; i <= n; ++i) out.push_back(wxString::Format(wxT("%d"), i));
    return out;
}

class ServerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new pmstest::PmsServer(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_server->Ready());
        server.Reset();
        testenv::InstallProgramFiles(true);
        setenv("QXDATA_BASE_URL", server.BaseUrl().c_str(), 1);
        setenv("VENDRIX_DOC_SITE", server.BaseUrl().c_str(), 1);
        setenv("QXDATA_TIMEOUT_MS", "10000", 1);
        setenv("NO_PROXY", "*", 1);
        setenv("no_proxy", "*", 1);
        server.Behave("/industryinfo/5.html", R"({"text":"<html>docs</html>"})");
        server.Reply("getAllProjectsCntByAgent", R"({"result":"Y","allCnt":45})");
        server.Behave("getAllProjectsByAgent",
                      R"({"paged":{"member":"projectList","items":)" + Projects(45, 1) + "}}");
        CMainDlg::SetDocumentViewer([this](const wxString& address) {
            shown.push_back(address);
            return true;
        });
    }
    void TearDown() override {
        CMainDlg::SetDocumentViewer(nullptr);
        CMainDlg::SetPasswordRunner(nullptr);
    }
    // Logs in through the page as a user whose type the login reply gives.
    void Login(COnlineDevicesMntDlg& dlg, int userType) {
        server.Reply("login", R"({"result":"Y","tocken":"secret-token-9","agentNo":"A1","usertype":)" +
                                  std::to_string(userType) + "}");
        dlg.LoginPage()->UserEdit()->ChangeValue(wxT(" alice "));
        dlg.LoginPage()->PasswordEdit()->ChangeValue(wxT("pw-Secret1"));
        dlg.LoginPage()->OnLogin();
        ASSERT_NE(dlg.MainPage(), nullptr);
    }
    void Tab(CMainDlg* page, int id) { SendPrivateMessage(page, WM_SKIN_BUTTON_CLICK, id, 0); }

    static inline pmstest::PmsServer* s_server = nullptr;
    pmstest::PmsServer& server = *s_server;
    CRecordingUiServices ui;
    std::vector<wxString> shown;
};

}  // namespace servergui
