// The filing windows under Xvfb against the local test server: the device model
// dialog, a salesman filing and changing projects, and the problem report page.
#include "server/DeviceTypeAddDlg.h"
#include "server/DeviceTypeMnt.h"
#include "server/ProblemDlg.h"
#include "server/ProjectAddDlg.h"
#include "server/ProjectsInfoDlg.h"
#include "server/ServerText.h"
#include "shell/widgets/SkinButtons.h"
#include "ScreenshotCheck.h"
#include "ServerWindowFixture.h"

#include <cjson/cJSON.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>

using namespace servergui;

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = testenv::MakeTempDir("attach") + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void WriteIni(const std::string& text) { std::ofstream(testenv::SettingsDir() + "/zeph.ini") << text; }

std::vector<wxString> Entries(wxChoice* box) {
    std::vector<wxString> out;
    for (unsigned i = 0; i < box->GetCount(); ++i) out.push_back(box->GetString(i));
    return out;
}

// Types a text one character at a time, as a user would.
void Type(wxTextCtrl* edit, const wxString& text) {
    edit->ChangeValue(wxString());
    for (wxUniChar c : text) edit->WriteText(wxString(c));
}

using ModelScript = std::function<int(CDeviceTypeAddDlg&)>;

// Chooses a listed model (or types a custom one) and a quantity, then presses OK.
ModelScript Choose(const wxString& model, const wxString& quantity, const wxString& custom = wxString()) {
    return [=](CDeviceTypeAddDlg& dlg) {
        dlg.ModelBox()->SetStringSelection(model);
        dlg.CustomBox()->SetValue(!custom.empty());
        dlg.OnCustom();
        dlg.CustomModelEdit()->ChangeValue(custom);
        dlg.QuantityEdit()->ChangeValue(quantity);
        dlg.OnOK();
        return dlg.GetReturnCode();
    };
}

class FilingDialogs : public ServerWindow {
protected:
    void SetUp() override {
        ServerWindow::SetUp();
        SetServerDialogRunner([this](wxDialog& d) {
            if (auto* project = dynamic_cast<CProjectAddDlg*>(&d)) {
                project->Show();
                project->OnInitDialog();
                return projectScript ? projectScript(*project) : int(wxID_CANCEL);
            }
            if (auto* model = dynamic_cast<CDeviceTypeAddDlg*>(&d)) {
                model->Show();
                model->OnInitDialog();
                if (modelScripts.empty()) return int(wxID_CANCEL);
                ModelScript script = modelScripts.front();
                modelScripts.pop_front();
                return script(*model);
            }
            ADD_FAILURE() << "an unexpected dialog";
            return int(wxID_CANCEL);
        });
    }
    void TearDown() override {
        SetServerDialogRunner(nullptr);
        ServerWindow::TearDown();
    }
    // Logs in as a salesman whose cache holds agents A1 and A2 and these projects.
    CSalesManProjectsInfoDlg* SalesmanPage(COnlineDevicesMntDlg& dlg, const std::string& projects) {
        server.Reply("getAllProjectsCntBySalesman", R"({"result":"Y","allCnt":)" + std::to_string(count) + "}");
        server.Behave("getAllProjectsBySalesman", R"({"paged":{"member":"projectList","items":)" + projects + "}}");
        server.Reply("getAllAgentsBySalesman",
                     R"({"result":"Y","agentList":[{"agent_no":"A2","agent_name":"West"},{"agent_no":"A1","agent_name":"East"}]})");
        dlg.Show();
        Login(dlg, 2);
        return dynamic_cast<CSalesManProjectsInfoDlg*>(dlg.MainPage()->ProjectsPage());
    }
    size_t Sent(const std::string& action) { return Of(server.Requests(), action).size(); }

    int count = 0;
    std::function<int(CProjectAddDlg&)> projectScript;
    std::deque<ModelScript> modelScripts;
};

}  // namespace

TEST_F(FilingDialogs, DeviceModelDialogListsSelectsAndChecksTheQuantity) {
    const std::vector<wxString> own{wxT("ZEPH-HS100"), wxT("ZEPH-HS100PRO"), wxT("ZEPH-HS900"), wxT("ZEPH-FR500"),
                                    wxT("ZEPH-FR500 Lite"), wxT("ZEPH-CS300"), wxT("ZEPH-CB300"), wxT("ZEPH-RF200")};
    struct Case {
        const char* name;
        std::string ini;
        std::u16string model;
        std::vector<wxString> extra;
        int selected;
    } cases[] = {
        {"no extra models", "", u"ZEPH-FR500", {}, 3},
        {"empty device0 adds only device1", "[device]\ncnt=2\ndevice0=\ndevice1=X-CUSTOM\n", u"X-CUSTOM",
         {wxT("X-CUSTOM")}, 8},
        {"a model listed twice selects the later", "[device]\ncnt=1\ndevice0=ZEPH-HS100\n", u"ZEPH-HS100",
         {wxT("ZEPH-HS100")}, 8},
        {"an unknown model selects the first", "[device]\ncnt=1\ndevice0=X\n", u"nothing", {wxT("X")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        CDeviceTypeAddDlg dlg(nullptr);
        dlg.SetFields({c.model, u"", 1000, false});
        dlg.Show();
        dlg.OnInitDialog();
        std::vector<wxString> expected = own;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Entries(dlg.ModelBox()), expected);
        EXPECT_EQ(dlg.ModelBox()->GetSelection(), c.selected);
        EXPECT_EQ(dlg.AddButton()->GetLabel(), wxT("添加"));
        EXPECT_EQ(dlg.QuantityEdit()->GetValue(), wxT("1000"));
        EXPECT_FALSE(dlg.CustomModelEdit()->IsEnabled());
    }

    CDeviceTypeAddDlg dlg(nullptr);
    dlg.SetEditMode(true);
    dlg.SetFields({u"ZEPH-CS300", u"CS-NEW", 4, true});
    dlg.Show();
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.AddButton()->GetLabel(), wxT("修改"));
    EXPECT_TRUE(dlg.CustomModelEdit()->IsEnabled());
    EXPECT_EQ(dlg.CustomModelEdit()->GetValue(), wxT("CS-NEW"));
    Type(dlg.CustomModelEdit(), wxString(wxT('m'), 40));
    EXPECT_EQ(dlg.CustomModelEdit()->GetValue().length(), 31u) << "no longer than the record holds";
    for (const wxChar* quantity : {wxT("0"), wxT("")}) {
        dlg.QuantityEdit()->ChangeValue(quantity);
        dlg.OnOK();
        EXPECT_EQ(ui.Messages().back().text, wxT("数量必须大于0!"));
        EXPECT_NE(dlg.GetReturnCode(), wxID_OK);
    }
    shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("device-model-dialog.png"));
    dlg.QuantityEdit()->ChangeValue(wxT("12"));
    dlg.OnOK();
    EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dlg.GetFields().quantity, 12);
    EXPECT_EQ(dlg.GetFields().model, u"ZEPH-CS300");
    EXPECT_TRUE(dlg.GetFields().custom);
}

TEST_F(FilingDialogs, SalesmanFilesANewProject) {
    count = 2;
    COnlineDevicesMntDlg window(nullptr);
    CSalesManProjectsInfoDlg* page = SalesmanPage(window, Projects(2, 1));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->FindWindow(CSalesManProjectsInfoDlg::ID_NEW)->IsShown());
    EXPECT_TRUE(page->FindWindow(CSalesManProjectsInfoDlg::ID_MODIFY)->IsShown());
    std::string empty = WriteFile("empty.txt", "");
    std::string bytes("needs\0list\xfe", 11);
    std::string file = WriteFile("needs.txt", bytes);

    projectScript = [&](CProjectAddDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), wxT("项目报备"));
        EXPECT_EQ(Entries(dlg.AgentBox()), (std::vector<wxString>{wxT("East"), wxT("West")}));
        EXPECT_EQ(dlg.AgentBox()->GetSelection(), 0);
        Type(dlg.NameEdit(), wxString(wxT('n'), 70));
        EXPECT_EQ(dlg.NameEdit()->GetValue().length(), 63u) << "no longer than the record holds";
        // Checks in their order, nothing sent.
        dlg.NameEdit()->ChangeValue(wxT("   "));
        dlg.OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, wxT("项目名称不能为空!"));
        dlg.NameEdit()->ChangeValue(wxT("  New line  "));
        dlg.AgentBox()->SetSelection(wxNOT_FOUND);
        dlg.OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, wxT("请选择代理商!"));
        dlg.OnAddModel();
        EXPECT_EQ(ui.Messages().back().text, wxT("请选择代理商!"));
        dlg.AgentBox()->SetSelection(1);
        dlg.OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, wxT("设备型号不能为空，请添加项目需要的设备型号!"));

        // Three rows, the second deleted: the others are numbered 1 and 2.
        modelScripts = {Choose(wxT("ZEPH-HS100"), wxT("30")), Choose(wxT("ZEPH-FR500"), wxT("7")),
                        Choose(wxT("ZEPH-FR500"), wxT("2"), wxT("FR-X"))};
        for (int i = 0; i < 3; ++i) dlg.OnAddModel();
        dlg.OnDeleteModel();
        EXPECT_EQ(ui.Messages().back().text, wxT("请选中要删除的型号!"));
        dlg.List()->Select(1);
        dlg.OnDeleteModel();
        EXPECT_EQ(Column(dlg.List(), 0), Numbers(2));
        EXPECT_EQ(Column(dlg.List(), 1), (std::vector<wxString>{wxT("ZEPH-HS100"), wxT("ZEPH-FR500")}));
        EXPECT_EQ(Column(dlg.List(), 2), (std::vector<wxString>{wxT("30"), wxT("2")}));
        EXPECT_EQ(Column(dlg.List(), 3), (std::vector<wxString>{wxString(), wxT("FR-X")}));
        EXPECT_EQ(Sent("addProject") + Sent("upload"), 0u);

        dlg.DescriptionEdit()->ChangeValue(wxT("scanning pallets\nRS-232"));
        dlg.AttachmentEdit()->ChangeValue(wxString::FromUTF8(empty));
        dlg.OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, wxT("附件错误，请重新选择!"));
        EXPECT_EQ(Sent("upload"), 0u);
        dlg.AttachmentEdit()->ChangeValue(wxString::FromUTF8(file));
        server.Reply("upload", R"({"result":"N"})");
        dlg.OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, wxT("上传附件失败!"));
        EXPECT_EQ(Sent("addProject"), 0u);
        EXPECT_NE(dlg.GetReturnCode(), wxID_OK);
        server.Reset();
        server.Reply("upload", R"({"result":"Y","serverPath":"/upload/needs.txt"})");
        dlg.OnSubmit();
        shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("project-add-dialog.png"));
        return dlg.GetReturnCode();
    };
    page->OnNewProject();

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, "upload");
    ASSERT_EQ(requests[0].multipart.size(), 1u);
    EXPECT_EQ(requests[0].multipart[0].data, bytes);
    const RecordedRequest& add = requests[1];
    EXPECT_EQ(add.action, "addProject");
    EXPECT_EQ(Param(add, "projectName"), "New line");
    EXPECT_EQ(Param(add, "agentNo"), "A2");
    EXPECT_EQ(Param(add, "des"), "scanning pallets\nRS-232");
    EXPECT_EQ(Param(add, "accessory"), "/upload/needs.txt");
    std::unique_ptr<cJSON, void (*)(cJSON*)> detail(cJSON_Parse(add.detailJson.c_str()), cJSON_Delete);
    ASSERT_EQ(cJSON_GetArraySize(detail.get()), 2) << add.detailJson;
    const cJSON* custom = cJSON_GetArrayItem(detail.get(), 1);
    EXPECT_STREQ(cJSON_GetObjectItem(custom, "model")->valuestring, "ZEPH-FR500");
    EXPECT_STREQ(cJSON_GetObjectItem(custom, "isNewModel")->valuestring, "Y");
    EXPECT_STREQ(cJSON_GetObjectItem(custom, "newModel")->valuestring, "FR-X");
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetArrayItem(detail.get(), 0), "isNewModel")->valuestring, "N");

    // The new project is the last row of the last page.
    EXPECT_EQ(page->List()->GetItemCount(), 3);
    EXPECT_EQ(page->List()->GetItemText(2, 1), wxT("New line"));
    EXPECT_EQ(page->List()->GetItemText(2, 3), wxT("审核中"));
    EXPECT_EQ(CDeviceTypeMnt::Instance().Projects().size(), 3u);
    shottest::SaveChecked(shottest::Picture(&window), wxT("server"), wxT("salesman-new-project.png"));
}

TEST_F(FilingDialogs, SalesmanChangesAProjectKeepingItsAgent) {
    count = 2;
    COnlineDevicesMntDlg window(nullptr);
    CSalesManProjectsInfoDlg* page = SalesmanPage(window, R"([
        {"agent_no":"A2","project_no":"P1","project_name":"Dock","des":"old needs","accessory":"/up/p1.pdf","status":2,
         "detail":[{"model":"ZEPH-HS100","isNewModel":"N","newModel":"","needCnt":5}]},
        {"agent_no":"A9","project_no":"P2","project_name":"Gone agent","status":1}])");
    ASSERT_NE(page, nullptr);
    std::string file = WriteFile("new.pdf", "new sheet");

    // A refusal keeps the dialog and its inputs; then a change without touching the attachment.
    projectScript = [&](CProjectAddDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), wxT("项目报备修改"));
        EXPECT_EQ(dlg.FindWindow(CProjectAddDlg::ID_SUBMIT)->GetLabel(), wxT("修改"));
        EXPECT_EQ(dlg.AgentBox()->GetStringSelection(), wxT("West")) << "the project's own agent, not the first";
        EXPECT_EQ(dlg.AttachmentEdit()->GetValue(), wxT("/up/p1.pdf"));
        EXPECT_EQ(dlg.DescriptionEdit()->GetValue(), wxT("old needs"));
        EXPECT_EQ(Column(dlg.List(), 1), std::vector<wxString>{wxT("ZEPH-HS100")});
        dlg.NameEdit()->ChangeValue(wxT("Dock 2"));
        server.Reply("editProject", R"({"result":"N"})");
        dlg.OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, wxT("修改项目信息失败!"));
        EXPECT_NE(dlg.GetReturnCode(), wxID_OK);
        EXPECT_EQ(dlg.NameEdit()->GetValue(), wxT("Dock 2"));
        EXPECT_EQ(dlg.List()->GetItemCount(), 1);
        // The model row changed through the model dialog in its edit mode.
        dlg.List()->Select(0);
        modelScripts = {[](CDeviceTypeAddDlg& m) {
            EXPECT_EQ(m.AddButton()->GetLabel(), wxT("修改"));
            EXPECT_EQ(m.ModelBox()->GetStringSelection(), wxT("ZEPH-HS100"));
            EXPECT_EQ(m.QuantityEdit()->GetValue(), wxT("5"));
            return Choose(wxT("ZEPH-RF200"), wxT("9"))(m);
        }};
        dlg.OnModifyModel();
        EXPECT_EQ(Column(dlg.List(), 1), std::vector<wxString>{wxT("ZEPH-RF200")});
        server.Reply("editProject", R"({"result":"Y","projectNo":"P1"})");
        dlg.OnSubmit();
        shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("project-edit-dialog.png"));
        return dlg.GetReturnCode();
    };
    page->List()->Select(0);
    page->OnModify();
    auto edits = Of(server.Requests(), "editProject");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(Sent("upload"), 0u) << "an unchanged attachment is not sent again";
    EXPECT_EQ(Param(edits[1], "agentNo"), "A2");
    EXPECT_EQ(Param(edits[1], "accessory"), "/up/p1.pdf");
    EXPECT_EQ(Param(edits[1], "projectName"), "Dock 2");
    EXPECT_EQ(page->List()->GetItemText(0, 0), wxT("1"));
    EXPECT_EQ(page->List()->GetItemText(0, 1), wxT("Dock 2"));
    EXPECT_EQ(page->List()->GetItemText(0, 2), wxT("old needs"));
    EXPECT_EQ(page->List()->GetItemText(0, 3), wxT("审核失败"));

    // A changed attachment is uploaded before the change is sent.
    server.Reset();
    projectScript = [&](CProjectAddDlg& dlg) {
        dlg.AttachmentEdit()->ChangeValue(wxString::FromUTF8(file));
        dlg.OnSubmit();
        return dlg.GetReturnCode();
    };
    page->OnModify();
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, "upload");
    EXPECT_EQ(requests[0].multipart.at(0).data, "new sheet");
    EXPECT_EQ(Param(requests[1], "accessory"), "/upload/stored.bin");
    EXPECT_EQ(WxText(FieldText(CDeviceTypeMnt::Instance().Projects()[0]->accessory)), wxT("/upload/stored.bin"));

    // A project whose agent the cache lacks has none preselected, so the form asks.
    server.Reset();
    projectScript = [&](CProjectAddDlg& dlg) {
        EXPECT_EQ(dlg.AgentBox()->GetSelection(), wxNOT_FOUND);
        dlg.OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, wxT("请选择代理商!"));
        return dlg.GetReturnCode();
    };
    page->List()->Select(1);
    page->OnModify();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(FilingDialogs, ProblemReportPage) {
    COnlineDevicesMntDlg window(nullptr);
    window.Show();
    Login(window, 1);
    CMainDlg* main = window.MainPage();
    Tab(main, CMainDlg::ID_TAB_PROBLEM);
    CProblemDlg* page = main->ProblemPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->CurrentPage(), page);
    EXPECT_FALSE(page->FindWindow(CProblemDlg::ID_HISTORY)->IsShown());

    Type(page->ModelEdit(), wxString(wxT('m'), 40));
    EXPECT_EQ(page->ModelEdit()->GetValue().length(), 31u);
    Type(page->EmailEdit(), wxString(wxT('e'), 70));
    EXPECT_EQ(page->EmailEdit()->GetValue().length(), 63u);
    Type(page->PhoneEdit(), wxT("1380000000012"));
    EXPECT_EQ(page->PhoneEdit()->GetValue(), wxT("13800000000"));

    struct Case {
        const wxChar *description, *model, *email, *message;
    } refused[] = {
        {wxT(" \n "), wxT("ZEPH-HS100"), wxT("a@b"), wxT("问题描述不能为空!")},
        {wxT("stops"), wxT(""), wxT("a@b"), wxT("设备型号不能为空!")},
        {wxT("stops"), wxT("ZEPH-HS100"), wxT("a.example.com"), wxT("请填写正确的Email!")},
        {wxT("stops"), wxT("ZEPH-HS100"), wxT(""), wxT("请填写正确的Email!")},
    };
    for (const auto& c : refused) {
        page->DescriptionEdit()->ChangeValue(c.description);
        page->ModelEdit()->ChangeValue(c.model);
        page->EmailEdit()->ChangeValue(c.email);
        page->OnSubmit();
        EXPECT_EQ(ui.Messages().back().text, c.message);
    }
    EXPECT_EQ(Sent("addProblem") + Sent("upload"), 0u);

    std::string file = WriteFile("trace.log", "trace bytes");
    page->DescriptionEdit()->ChangeValue(wxT("  stops after an hour  "));
    page->EmailEdit()->ChangeValue(wxT("me@example.com"));
    page->AttachmentEdit()->ChangeValue(wxString::FromUTF8(file));
    page->OnSubmit();
    EXPECT_EQ(ui.Messages().back().text, wxT("问题反馈成功"));
    EXPECT_EQ(WxText(FieldText(page->Report().question_no)), wxT("Q7"));
    EXPECT_EQ(page->DescriptionEdit()->GetValue(), wxT("  stops after an hour  ")) << "the page keeps its inputs";
    shottest::SaveChecked(shottest::Picture(&window), wxT("server"), wxT("problem-page.png"));

    page->AttachmentEdit()->ChangeValue(wxString());
    page->OnSubmit();
    EXPECT_EQ(ui.Messages().back().text, wxT("问题反馈成功"));
    server.Reply("addProblem", R"({"result":"N","problemNO":"Q9"})");
    page->OnSubmit();
    EXPECT_EQ(ui.Messages().back().text, wxT("问题反馈失败!"));

    auto reports = Of(server.Requests(), "addProblem");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(Sent("upload"), 1u);
    EXPECT_EQ(Param(reports[0], "des"), "stops after an hour");
    EXPECT_EQ(Param(reports[0], "model"), "ZEPH-HS100");
    EXPECT_EQ(Param(reports[0], "phone"), "13800000000");
    EXPECT_EQ(Param(reports[0], "accessory"), "/upload/stored.bin");
    EXPECT_EQ(Param(reports[1], "accessory"), "") << "a later report without an attachment names no file";
}

TEST_F(FilingDialogs, ModelsOfAnAgentTheServerCannotGiveAreReported) {
    server.Reply("getAgentAllModel", R"({"result":"N"})");
    COnlineDevicesMntDlg window(nullptr);
    CSalesManProjectsInfoDlg* page = SalesmanPage(window, "[]");
    ASSERT_NE(page, nullptr);
    projectScript = [&](CProjectAddDlg& dlg) {
        dlg.OnAddModel();
        EXPECT_EQ(ui.Messages().back().text, wxT("获取代理商设备型号失败,请通知管理员同步信息!"));
        dlg.OnModifyModel();
        EXPECT_EQ(ui.Messages().back().text, wxT("获取代理商设备型号失败,请通知管理员同步信息!"));
        EXPECT_EQ(dlg.List()->GetItemCount(), 0);
        return dlg.GetReturnCode();
    };
    page->OnNewProject();
    EXPECT_TRUE(modelScripts.empty());
    EXPECT_TRUE(CDeviceTypeMnt::Instance().Projects().empty());
}
