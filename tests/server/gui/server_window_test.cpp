// The server window under Xvfb against the local test server: login, the main
// page's tabs, the project pages, statistics, password change and closing.
#include "server/AgentsDlg.h"
#include "server/DeviceInfoDlg.h"
#include "server/DeviceTypeMnt.h"
#include "server/MainDlg.h"
#include "server/OnlineDevicesMntDlg.h"
#include "server/ProjectsInfoDlg.h"
#include "server/PwdEditDlg.h"
#include "server/UserLoginDlg.h"
#include "shell/Md5.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "DialogTestSupport.h"
#include "ServerWindowFixture.h"
#include "ScreenshotCheck.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace servergui;

TEST_F(ServerWindow, LoginRefusesEmptyEntriesAndWrongCredentials) {
    {
        COnlineDevicesMntDlg dlg(nullptr);
        dlg.Show();
        CUserLoginDlg* page = dlg.LoginPage();
        EXPECT_EQ(dlg.GetTitle(), wxT("用户登录"));
        EXPECT_EQ(dlg.GetSize(), wxSize(800, 600));
        page->UserEdit()->ChangeValue(wxT("   "));
        page->PasswordEdit()->ChangeValue(wxT("pw"));
        page->OnLogin();
        page->UserEdit()->ChangeValue(wxT("bob"));
        page->PasswordEdit()->ChangeValue(wxT(" \t "));
        page->OnLogin();
        ASSERT_EQ(ui.Messages().size(), 2u);
        EXPECT_EQ(ui.Messages()[0].text, wxT("用户名不能为空!"));
        EXPECT_EQ(ui.Messages()[1].text, wxT("密码不能为空!"));
        EXPECT_TRUE(Of(server.Requests(), "login").empty());

        // Typing stops at 12 characters.
        page->UserEdit()->ChangeValue(wxString());
        for (wxChar c : wxString(wxT("abcdefghijklm"))) page->UserEdit()->WriteText(wxString(c));
        EXPECT_EQ(page->UserEdit()->GetValue(), wxT("abcdefghijkl"));

        server.Reply("login", R"({"result":"N"})");
        page->UserEdit()->ChangeValue(wxT("bob"));
        page->PasswordEdit()->ChangeValue(wxT("wrong"));
        page->OnLogin();
        EXPECT_EQ(ui.Messages().back().text, wxT("用户名或密码错误!"));
        EXPECT_EQ(dlg.MainPage(), nullptr);
        EXPECT_TRUE(page->IsShown());
        shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("server-login.png"));
    }
    EXPECT_FALSE(CDeviceTypeMnt::Exists());
}

TEST_F(ServerWindow, AgentSeesFiveTabsPagesOf20AndSearch) {
    COnlineDevicesMntDlg dlg(nullptr);
    dlg.Show();
    Login(dlg, 1);
    EXPECT_EQ(dlg.GetTitle(), wxT("当前用户:alice"));
    EXPECT_FALSE(dlg.LoginPage()->IsShown());
    CMainDlg* main = dlg.MainPage();
    std::vector<std::pair<int, int>> tabs;
    for (CSkinButton* b : main->TabBar()->Buttons()) {
        EXPECT_EQ(b->GetRect().GetWidth(), 100);
        tabs.emplace_back(b->GetButtonId(), b->GetRect().GetLeft());
    }
    EXPECT_EQ(tabs, (std::vector<std::pair<int, int>>{{1001, 0}, {1003, 100}, {1005, 200}, {1006, 300}, {1007, 400}}));

    auto* page = dynamic_cast<CAgentsProjectsInfoDlg*>(main->ProjectsPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->CurrentPage(), page);
    EXPECT_EQ(page->PageCount(), 3);
    EXPECT_EQ(Column(page->List(), 0), Numbers(20));
    EXPECT_EQ(page->List()->GetItemText(0, 3), wxT("审核中"));
    EXPECT_EQ(page->List()->GetItemText(1, 3), wxT("审核通过,更新信息已经上传"));
    shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("server-projects.png"));
    page->OnNextPage();
    EXPECT_EQ(Column(page->List(), 0), Numbers(20));
    EXPECT_EQ(page->List()->GetItemText(0, 1), wxT("proj 21"));
    page->OnNextPage();
    EXPECT_EQ(Column(page->List(), 0), Numbers(5));
    page->OnNextPage();
    EXPECT_EQ(page->CurrentPage(), 3);

    page->SearchEdit()->ChangeValue(wxT("line"));
    page->OnSearch();
    EXPECT_EQ(Column(page->List(), 1), std::vector<wxString>{wxT("Alpha line")});
    page->SearchEdit()->ChangeValue(wxT("LINE"));
    page->OnSearch();
    EXPECT_EQ(page->List()->GetItemCount(), 0);
    page->SearchEdit()->ChangeValue(wxString());
    page->OnSearch();
    EXPECT_EQ(page->List()->GetItemText(0, 1), wxT("proj 41"));

    // The statistics page: made at the first click, filtered by model.
    server.Reply("getDeviceStatisticsByAgents", R"({"result":"Y","statisList":[
        {"agent_no":"A9","model":"M1","cnt":3},{"agent_no":"A9","model":"M2","cnt":4},{"agent_no":"A9","model":"m1","cnt":5}]})");
    server.Reply("getAgentInfo", R"({"result":"Y","agent_name":"East"})");
    Tab(main, CMainDlg::ID_TAB_DEVICES);
    CDeviceInfoDlg* devices = main->DevicesPage();
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(main->CurrentPage(), devices);
    EXPECT_EQ(devices->ModelBox()->GetString(0), wxT("全部"));
    EXPECT_EQ(devices->List()->GetItemCount(), 3);
    EXPECT_EQ(devices->List()->GetItemText(0, 1), wxString());  // an agent the cache does not know
    devices->ModelBox()->SetStringSelection(wxT("M1"));
    devices->OnSearch();
    EXPECT_EQ(Column(devices->List(), 3), std::vector<wxString>{wxT("3")});
    devices->ModelBox()->SetSelection(0);
    devices->OnSearch();
    EXPECT_EQ(Column(devices->List(), 0), Numbers(3));
    shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("server-statistics.png"));
    Tab(main, CMainDlg::ID_TAB_DEVICES);
    EXPECT_EQ(main->DevicesPage(), devices);
    Tab(main, CMainDlg::ID_TAB_PROJECTS);
    EXPECT_EQ(main->CurrentPage(), page);
    Tab(main, CMainDlg::ID_TAB_AGENTS);  // no such tab for an agent
    EXPECT_EQ(main->AgentsPage(), nullptr);
}

TEST_F(ServerWindow, SalesmanDeletesProjectsUnderAudit) {
    server.Reply("getAllProjectsCntBySalesman", R"({"result":"Y","allCnt":4})");
    server.Behave("getAllProjectsBySalesman",
                  R"({"paged":{"member":"projectList","items":)" + Projects(4, 1) + "}}");
    server.Reply("getAllAgentsBySalesman", R"({"result":"Y","agentList":[{"agent_no":"A1","agent_name":"East"}]})");
    COnlineDevicesMntDlg dlg(nullptr);
    dlg.Show();
    Login(dlg, 2);
    CMainDlg* main = dlg.MainPage();
    ASSERT_EQ(main->TabBar()->Buttons().size(), 6u);
    EXPECT_EQ(main->TabBar()->Buttons()[5]->GetRect().GetLeft(), 500);
    auto* page = dynamic_cast<CSalesManProjectsInfoDlg*>(main->ProjectsPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List()->GetItemCount(), 4);
    size_t messages = ui.Messages().size();

    // Status 0: nothing happens.
    page->List()->Select(1);
    page->OnDelete();
    EXPECT_EQ(ui.Messages().size(), messages);
    EXPECT_TRUE(Of(server.Requests(), "deleteProject").empty());

    // A refusal changes nothing.
    server.Reply("deleteProject", R"({"result":"N"})");
    page->List()->Select(0);
    page->OnDelete();
    EXPECT_EQ(ui.Messages().back().text, wxT("删除失败"));
    EXPECT_EQ(page->List()->GetItemCount(), 4);

    server.Reply("deleteProject", R"({"result":"Y"})");
    page->List()->Select(2);
    page->OnDelete();
    EXPECT_EQ(ui.Messages().back().text, wxT("删除成功"));
    auto deletes = Of(server.Requests(), "deleteProject");
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(Param(deletes.back(), "projectNo"), "P3");
    EXPECT_EQ(Column(page->List(), 1), (std::vector<wxString>{wxT("proj 1"), wxT("proj 2"), wxT("proj 4")}));
    EXPECT_EQ(Column(page->List(), 0), (std::vector<wxString>{wxT("1"), wxT("2"), wxT("4")}));
    EXPECT_EQ(CDeviceTypeMnt::Instance().Projects().size(), 3u);

    Tab(main, CMainDlg::ID_TAB_AGENTS);
    ASSERT_NE(main->AgentsPage(), nullptr);
    EXPECT_EQ(Column(main->AgentsPage()->List(), 1), std::vector<wxString>{wxT("East")});
    shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("server-agents.png"));
}

TEST_F(ServerWindow, PasswordChangeSendsDigestsAndRefusesADifferentConfirmation) {
    COnlineDevicesMntDlg dlg(nullptr);
    dlg.Show();
    Login(dlg, 1);
    int runs = 0;
    CMainDlg::SetPasswordRunner([&](wxWindow* parent) {
        ++runs;
        CPwdEditDlg pwd(parent);
        pwd.Show();
        pwd.OldEdit()->ChangeValue(wxT(" old-1 "));
        pwd.NewEdit()->ChangeValue(wxT("new-2"));
        pwd.ConfirmEdit()->ChangeValue(wxT("new-3"));
        pwd.OnConfirm();
        EXPECT_EQ(ui.Messages().back().text, wxT("两次输入的新密码不一致!"));
        EXPECT_TRUE(Of(server.Requests(), "userChangePassword").empty());
        pwd.ConfirmEdit()->ChangeValue(wxT("new-2 "));
        pwd.OnConfirm();
        EXPECT_EQ(ui.Messages().back().text, wxT("修改成功"));
        EXPECT_EQ(pwd.GetReturnCode(), wxID_OK);
    });
    wxWindow* before = dlg.MainPage()->CurrentPage();
    Tab(dlg.MainPage(), CMainDlg::ID_TAB_PASSWORD);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dlg.MainPage()->CurrentPage(), before);
    auto changes = Of(server.Requests(), "userChangePassword");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(Param(changes[0], "user"), "alice");
    EXPECT_EQ(Param(changes[0], "pwd"), Md5HexOfText(wxT("old-1")).utf8_string());
    EXPECT_EQ(Param(changes[0], "newPwd"), Md5HexOfText(wxT("new-2")).utf8_string());
    EXPECT_EQ(Param(changes[0], "tocken"), "secret-token-9");
}

TEST_F(ServerWindow, DocumentsTabOpensThePageAndStoresAChangedCopyOnce) {
    fs::create_directories(testenv::SettingsDir() + "/tmp");
    std::string copy = testenv::SettingsDir() + "/tmp/doc.tmp";
    std::ofstream(copy, std::ios::binary) << "<html>old</html>";
    COnlineDevicesMntDlg dlg(nullptr);
    dlg.Show();
    Login(dlg, 1);
    EXPECT_TRUE(dlg.MainPage()->Documents().Changed());
    wxWindow* before = dlg.MainPage()->CurrentPage();
    Tab(dlg.MainPage(), CMainDlg::ID_TAB_DOCUMENTS);
    EXPECT_EQ(shown, std::vector<wxString>{wxString::FromUTF8(server.BaseUrl() + "/industryinfo/5.html")});
    EXPECT_EQ(dlg.MainPage()->CurrentPage(), before);
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<html>docs</html>");
}

TEST_F(ServerWindow, ClosingLogsOutAndTheNextOpeningLoadsAgainWithoutSecretsStored) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        COnlineDevicesMntDlg dlg(nullptr);
        Login(dlg, 1);
    }
    EXPECT_FALSE(CDeviceTypeMnt::Exists());
    size_t firstLoads = Of(server.Requests(), "getAllProjectsCntByAgent").size();
    EXPECT_EQ(firstLoads, 1u);
    {
        COnlineDevicesMntDlg dlg(nullptr);
        Login(dlg, 1);
        EXPECT_EQ(dlg.MainPage()->ProjectsPage()->List()->GetItemCount(), 20);
    }
    EXPECT_EQ(Of(server.Requests(), "getAllProjectsCntByAgent").size(), 2u);
    std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    // Neither the output nor anything under the settings folder holds the password, its digest or the token.
    std::string digest = Md5HexOfText(wxT("pw-Secret1")).utf8_string();
    std::string upper = wxString::FromUTF8(digest).Upper().utf8_string();
    const std::vector<std::string> secrets{"pw-Secret1", digest, upper, "secret-token-9"};
    for (const std::string& secret : secrets) EXPECT_EQ(output.find(secret), std::string::npos) << "the output holds a secret";
    for (const auto& entry : fs::recursive_directory_iterator(testenv::SettingsDir())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        for (const std::string& secret : secrets)
            EXPECT_EQ(content.find(secret), std::string::npos) << entry.path() << " holds a secret";
    }
}
