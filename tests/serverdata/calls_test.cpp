// Every server call: its request as the test server's parsers read it, and its
// outputs from the server's fixture data.
#include "ServerFixture.h"
#include "serverdata/include/QxData.h"

#include <functional>
#include <string>

using namespace pmstest;

namespace {

// Characters that the form encoding must carry unchanged, and Chinese text.
const std::wstring kOdd = L"a&b=c+d%e f中文";
const std::string kOddUtf8 = "a&b=c+d%e f中文";

class CallsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        LoginInfo info{};
        ASSERT_EQ(Qx_Login(L"u", L"p", &info), 1);  // session u / tok-1 / agent A001
        server.Reset();
    }
};

ProjectModelInfo Model(const std::u16string& model, int isNew, const std::u16string& newModel, int need) {
    ProjectModelInfo m{};
    SetField(m.model, std::size(m.model), model);
    SetField(m.new_model, std::size(m.new_model), newModel);
    m.is_new_model = isNew;
    m.need_count = need;
    return m;
}

void FillProject(ProjectInfo& p, std::initializer_list<ProjectModelInfo> models) {
    SetField(p.agent_no, std::size(p.agent_no), u"A042");
    SetField(p.project_no, std::size(p.project_no), u"ignored");
    SetField(p.project_name, std::size(p.project_name), u"a&b=c+d%e f中文");
    std::u16string des = u"line 1\nline 2 \"q\"";
    p.des = new char16_t[des.size() + 1];
    SetField(p.des, des.size() + 1, des);
    p.des_len = int32_t(des.size() + 1);
    SetField(p.accessory, std::size(p.accessory), u"/upload/1.txt");
    if (models.size() > 0) {
        p.detail = new ProjectModelInfo[models.size()];
        std::copy(models.begin(), models.end(), p.detail);
        p.detail_count = int32_t(models.size());
    }
}

void FillProblem(ProblemInfo& p, char16_t* des) {
    p = ProblemInfo{};
    SetField(p.project_no, std::size(p.project_no), u"P1");
    SetField(p.model, std::size(p.model), u"M1");
    p.des = des;
    p.des_len = 0;
    SetField(p.accessory, std::size(p.accessory), u"/upload/2.png");
    SetField(p.email, std::size(p.email), u"me@example.com");
    SetField(p.phone, std::size(p.phone), u"+86 10");
}

}  // namespace

TEST_F(CallsTest, EveryCallSendsItsActionAndParametersInOrder) {
    const Pairs session = {{"user", "u"}, {"tocken", "tok-1"}};
    const Pairs agent = {{"user", "u"}, {"tocken", "tok-1"}, {"agentNo", "A001"}};
    auto with = [](Pairs base, const Pairs& more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    char16_t problemDes[] = u"a&b=c+d%e f中文";
    const Pairs projectBody = {{"user", "u"},
                               {"tocken", "tok-1"},
                               {"agentNo", "A042"},
                               {"projectName", kOddUtf8},
                               {"des", "line 1\nline 2 \"q\""},
                               {"accessory", "/upload/1.txt"},
                               {"detail", R"([{"model":"M1","isNewModel":"N","newModel":"","needCnt":"2"}])"}};

    struct Case {
        const char* name;
        std::function<int()> call;
        const char* method;
        const char* action;
        Pairs params;
    } cases[] = {
        {"Qx_GetAgentsInfo", [] { AgentsInfo a; return Qx_GetAgentsInfo(&a); }, "GET", "getAgentInfo", agent},
        {"Qx_GetAgentsAllDeviceType",
         [] {
             wchar_t** list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAgentsAllDeviceType(kOdd.c_str(), &list, &n);
             Qx_DeleteNewTchar(list, n);
             return r;
         },
         "GET", "getAgentAllModel", with(session, {{"agentNo", kOddUtf8}})},
        {"Qx_GetAgentsAllDevices",
         [] {
             wchar_t** list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAgentsAllDevices(kOdd.c_str(), 0, -5, &list, &n);
             Qx_DeleteNewTchar(list, n);
             return r;
         },
         "GET", "getAgentAllDevicesByModel",
         with(agent, {{"model", kOddUtf8}, {"startIndex", "1"}, {"endIndex", "1"}})},
        {"Qx_DeleteProject", [] { return Qx_DeleteProject(kOdd.c_str()); }, "GET", "deleteProject",
         with(session, {{"projectNo", kOddUtf8}})},
        {"Qx_AddProject",
         [] {
             ProjectInfo p;
             FillProject(p, {Model(u"M1", 0, u"", 2)});
             return Qx_AddProject(&p);
         },
         "POST", "addProject", projectBody},
        {"Qx_EditProject",
         [] {
             ProjectInfo p;
             FillProject(p, {Model(u"M1", 0, u"", 2)});
             return Qx_EditProject(&p);
         },
         "POST", "editProject", projectBody},
        {"Qx_GetAllProjectsCntByAgent", [] { int32_t n; return Qx_GetAllProjectsCntByAgent(&n); }, "GET",
         "getAllProjectsCntByAgent", agent},
        {"Qx_GetAllProjectsByAgent",
         [] {
             ProjectInfo* list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAllProjectsByAgent(0, -5, &list, &n);
             Qx_FreeProjectInfo(&list);
             return r;
         },
         "GET", "getAllProjectsByAgent", with(agent, {{"startIndex", "1"}, {"endIndex", "1"}})},
        {"Qx_GetAllDeviceTypeByProject",
         [] {
             wchar_t** list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAllDeviceTypeByProject(kOdd.c_str(), &list, &n);
             Qx_DeleteNewTchar(list, n);
             return r;
         },
         "GET", "getAllModelByProject",
         with(session, {{"projectNo", kOddUtf8}, {"startIndex", "1"}, {"endIndex", "100"}})},
        {"Qx_AddFirmwareRecord",
         [] { return Qx_AddFirmwareRecord(L"P1", kOdd.c_str(), L"SN1", L"/fw/a b.bin"); }, "POST",
         "addHardwareLog",
         with(agent, {{"projectNo", "P1"}, {"model", kOddUtf8}, {"deviceSn", "SN1"}, {"hardwarePath", "/fw/a b.bin"}})},
        {"Qx_AddXmlRecord", [] { return Qx_AddXmlRecord(L"P1", L"M1", kOdd.c_str(), L"/cfg/c.xml"); }, "POST",
         "addConfigLog",
         with(agent, {{"projectNo", "P1"}, {"model", "M1"}, {"deviceSn", kOddUtf8}, {"configPath", "/cfg/c.xml"}})},
        {"Qx_AddTypeChangeRecord", [] { return Qx_AddTypeChangeRecord(L"P1", L"M1", L"M2", L"SN1"); }, "POST",
         "addModelChangeLog",
         with(agent, {{"projectNo", "P1"}, {"model", "M1"}, {"deviceSn", "SN1"}, {"newModel", "M2"}})},
        {"Qx_AddProblem",
         [&problemDes] {
             ProblemInfo p;
             FillProblem(p, problemDes);
             return Qx_AddProblem(&p);
         },
         "POST", "addProblem",
         with(session, {{"model", "M1"},
                        {"projectNo", "P1"},
                        {"des", kOddUtf8},
                        {"accessory", "/upload/2.png"},
                        {"email", "me@example.com"},
                        {"phone", "+86 10"}})},
        {"Qx_GetAllProblems",
         [] {
             ProblemInfo problems[4]{};
             int32_t n = 4;
             int r = Qx_GetAllProblems(3, 7, problems, &n);
             for (auto& p : problems) delete[] p.des;  // the library's texts; one allocator on Linux
             return r;
         },
         "GET", "getAllProblem", with(session, {{"startIndex", "3"}, {"endIndex", "7"}})},
        {"Qx_GetAllProjectsCntBySalesMan", [] { int32_t n; return Qx_GetAllProjectsCntBySalesMan(&n); }, "GET",
         "getAllProjectsCntBySalesman", session},
        {"Qx_GetAllProjectsBySalesMan",
         [] {
             ProjectInfo* list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAllProjectsBySalesMan(2, 9, &list, &n);
             Qx_FreeProjectInfo(&list);
             return r;
         },
         "GET", "getAllProjectsBySalesman", with(session, {{"startIndex", "2"}, {"endIndex", "9"}})},
        {"Qx_GetAgentsBySalesMan",
         [] {
             AgentsInfo* list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAgentsBySalesMan(0, -5, &list, &n);
             Qx_FreeAgentsInfo(list);
             return r;
         },
         "GET", "getAllAgentsBySalesman", with(session, {{"startIndex", "0"}, {"endIndex", "-5"}})},
        {"Qx_GetAllAgentsDevicesInfoByAgents",
         [] {
             DevicesInfo* list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAllAgentsDevicesInfoByAgents(1, 10, &list, &n);
             QX_FreeDevicesInfo(list);
             return r;
         },
         "GET", "getAgentAllDevices", with(agent, {{"startIndex", "1"}, {"endIndex", "10"}})},
        {"Qx_GetAllAgentsDevicesInfoBySalesMan",
         [] {
             DevicesInfo* list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAllAgentsDevicesInfoBySalesMan(-3, 0, &list, &n);
             QX_FreeDevicesInfo(list);
             return r;
         },
         "GET", "getAgentAllDevicesBySaleMan", with(agent, {{"startIndex", "1"}, {"endIndex", "1"}})},
        {"Qx_GetDeviceStatisticsCntBySalesMan", [] { int32_t n; return Qx_GetDeviceStatisticsCntBySalesMan(&n); },
         "GET", "getDeviceStatisticsCntBySalesMan", session},
        {"Qx_GetDeviceStatisticsBySalesMan",
         [] {
             DevicesInfo* list = nullptr;
             int32_t n = 0;
             int r = Qx_GetDeviceStatisticsBySalesMan(-1, 0, &list, &n);
             QX_FreeDevicesInfo(list);
             return r;
         },
         "GET", "getDeviceStatisticsBySalesMan", with(session, {{"startIndex", "1"}, {"endIndex", "1"}})},
        {"Qx_GetDeviceStatisticsCntByAgents", [] { int32_t n; return Qx_GetDeviceStatisticsCntByAgents(&n); },
         "GET", "getDeviceStatisticsCntByAgents", agent},
        {"Qx_GetAgentsDeviceStatisticsByAgents",
         [] {
             DevicesInfo* list = nullptr;
             int32_t n = 0;
             int r = Qx_GetAgentsDeviceStatisticsByAgents(4, 5, &list, &n);
             QX_FreeDevicesInfo(list);
             return r;
         },
         "GET", "getDeviceStatisticsByAgents", with(agent, {{"startIndex", "4"}, {"endIndex", "5"}})},
        {"Qx_IsXmlUpdate", [] { int32_t a; return Qx_IsXmlUpdate(kOdd.c_str(), &a); }, "GET", "isConfigUpdate",
         with(session, {{"deviceSn", kOddUtf8}})},
        {"Qx_IsFirmwareUpdate", [] { int32_t a; return Qx_IsFirmwareUpdate(L"SN1", &a); }, "GET",
         "isHardwareUpdate", with(session, {{"deviceSn", "SN1"}})},
        {"Qx_GetFirmwareUpdateCnt", [] { int32_t n; return Qx_GetFirmwareUpdateCnt(L"P1", kOdd.c_str(), &n); },
         "GET", "getHardwareUpdateCnt", with(session, {{"model", kOddUtf8}, {"projectNo", "P1"}})},
        {"Qx_GetXmlUpdateCnt", [] { int32_t n; return Qx_GetXmlUpdateCnt(kOdd.c_str(), L"M1", &n); }, "GET",
         "getConfigUpdateCnt", with(session, {{"model", "M1"}, {"projectNo", kOddUtf8}})},
        {"Qx_GetXmlAndFirmwareFile",
         [] {
             wchar_t config[kQxLocationChars], firmware[kQxLocationChars];
             return Qx_GetXmlAndFirmwareFile(L"P1", kOdd.c_str(), config, firmware);
         },
         "GET", "getAllFirmware", with(session, {{"projectNo", "P1"}, {"model", kOddUtf8}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Reset();
        EXPECT_EQ(c.call(), 1);
        auto request = OnlyRequest();
        EXPECT_EQ(request.parseError, "");
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, "/pms/support.do");
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.Params(), c.params);
        if (request.method == "POST") {
            EXPECT_EQ(request.target, std::string("/pms/support.do?") + c.action) << "POST parameters go in the body";
            EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
            EXPECT_EQ(request.Header("Accept"), "*,*/*");
            EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
        }
    }

    server.Reset();
    int32_t n = 0;
    EXPECT_EQ(Qx_GetAllTypeChange(L"P1", L"M1", 1, 10, nullptr, &n), -1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CallsTest, ProjectDetailIsAJsonArrayOfTheModels) {
    ProjectInfo project;
    FillProject(project, {Model(u"M\"1", 0, u"", 2), Model(u"M2", 1, u"新型号", 10), Model(u"M3\\", 7, u"x", -1)});
    ASSERT_EQ(Qx_AddProject(&project), 1);
    EXPECT_EQ(Field(project.project_no), "P100");
    auto request = OnlyRequest();
    // Read back by Python's json: three objects, members in order, all strings.
    EXPECT_EQ(request.detailJson,
              R"([{"model":"M\"1","isNewModel":"N","newModel":"","needCnt":"2"},)"
              R"({"model":"M2","isNewModel":"Y","newModel":"新型号","needCnt":"10"},)"
              R"({"model":"M3\\","isNewModel":"N","newModel":"x","needCnt":"-1"}])");

    server.Reset();
    ProjectInfo plain;
    FillProject(plain, {});
    server.Reply("editProject", R"({"result":"Y","projectNo":"P\"5"})");
    ASSERT_EQ(Qx_EditProject(&plain), 1);
    for (const auto& [name, value] : OnlyRequest().form) EXPECT_NE(name, "detail");
    EXPECT_EQ(Field(plain.project_no), "P\\\"5") << "a quotation mark stays escaped as printed";

    server.Reply("editProject", R"({"result":"Y"})");
    EXPECT_EQ(Qx_EditProject(&plain), -1) << "a success without projectNo";
    server.Reply("editProject", R"({"result":"N","projectNo":"P6","error":"no right"})");
    EXPECT_EQ(Qx_EditProject(&plain), -1);
    server.Behave("editProject", R"({"stall":true})");
    StallTimeout shortWait;
    EXPECT_EQ(Qx_EditProject(&plain), -1);
}

TEST_F(CallsTest, ListsAreFilledFromTheReply) {
    ProjectInfo* projects = nullptr;
    int32_t count = 0;
    ASSERT_EQ(Qx_GetAllProjectsByAgent(1, 10, &projects, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Field(projects[0].project_no), "P1");
    EXPECT_EQ(Field(projects[0].project_name), "Line 1");
    EXPECT_EQ(Field(projects[0].des), "first");
    EXPECT_EQ(Value(projects[0].des_len), 6);
    EXPECT_EQ(Field(projects[0].accessory), "/up/1.txt");
    EXPECT_EQ(Value(projects[0].status), 2);
    ASSERT_EQ(Value(projects[0].detail_count), 2);
    EXPECT_EQ(Field(projects[0].detail[0].model), "M1");
    EXPECT_EQ(Value(projects[0].detail[0].need_count), 3);
    EXPECT_EQ(Value(projects[0].detail[0].is_new_model), 0);
    EXPECT_EQ(Value(projects[0].detail[1].is_new_model), 1) << "y counts as new";
    EXPECT_EQ(Field(projects[0].detail[1].new_model), "M2X");
    EXPECT_EQ(Value(projects[1].detail_count), 0);
    EXPECT_EQ(Value(projects[1].detail), nullptr);
    EXPECT_EQ(Field(projects[1].des), "");
    EXPECT_EQ(Value(projects[1].des_len), 1);
    EXPECT_EQ(Value(projects[1].status), 0);
    EXPECT_EQ(Field(projects[1].time), "");
    EXPECT_EQ(Qx_FreeProjectInfo(&projects), 1);

    AgentsInfo* agents = nullptr;
    ASSERT_EQ(Qx_GetAgentsBySalesMan(1, 10, &agents, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Field(agents[0].email), "e@example.com");
    EXPECT_EQ(Field(agents[1].agent_name), "West");
    EXPECT_EQ(Field(agents[1].model_range), "");
    Qx_FreeAgentsInfo(agents);

    DevicesInfo* devices = nullptr;
    ASSERT_EQ(Qx_GetAllAgentsDevicesInfoBySalesMan(1, 10, &devices, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Field(devices[0].device_serial), "SN2");
    EXPECT_EQ(Field(devices[0].pn), "PN2");
    EXPECT_EQ(Field(devices[0].outtime), "2024-03-04");
    EXPECT_EQ(Field(devices[0].agent_no), "A001") << "device lists carry the session's agent number";
    EXPECT_EQ(Field(devices[1].agent_no), "A001");
    EXPECT_EQ(Field(devices[1].model), "") << "an element that is no object";
    QX_FreeDevicesInfo(devices);

    ASSERT_EQ(Qx_GetDeviceStatisticsBySalesMan(1, 10, &devices, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Value(devices[0].cnt), 10);
    EXPECT_EQ(Field(devices[1].agent_no), "A002");
    EXPECT_EQ(Value(devices[1].cnt), 0);
    QX_FreeDevicesInfo(devices);

    wchar_t** names = nullptr;
    ASSERT_EQ(Qx_GetAllDeviceTypeByProject(L"P1", &names, &count), 1);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::wstring(names[0]) + names[1] + names[2], L"ABC");
    Qx_DeleteNewTchar(names, count);

    server.Reply("getAgentAllModel", R"({"result":"Y","allModel":[")" + std::string(70, 'm') + R"(",7]})");
    ASSERT_EQ(Qx_GetAgentsAllDeviceType(L"A1", &names, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::wstring(names[0]), std::wstring(63, L'm'));
    EXPECT_EQ(std::wstring(names[1]), L"7");
    Qx_DeleteNewTchar(names, count);

    wchar_t config[kQxLocationChars], firmware[kQxLocationChars];
    ASSERT_EQ(Qx_GetXmlAndFirmwareFile(L"P1", L"M1", config, firmware), 1);
    EXPECT_EQ(std::wstring(config), L"http://files/cfg.xml");
    EXPECT_EQ(std::wstring(firmware), L"http://files/fw.bin");
}

TEST_F(CallsTest, CountsAndAnswersAreReadAsDecimals) {
    struct Case { const char* action; std::string reply; int result; int32_t value; } cases[] = {
        {"getAllProjectsCntByAgent", R"({"result":"Y","allCnt":5})", 1, 5},
        {"getAllProjectsCntByAgent", R"({"result":"Y","allCnt":"5"})", 1, 5},
        {"getAllProjectsCntByAgent", R"({"result":"Y","allCnt":"12abc"})", 1, 12},
        {"getAllProjectsCntByAgent", R"({"result":"Y","allCnt":"abc"})", 1, 0},
        {"getAllProjectsCntByAgent", R"({"result":"Y","ALLCNT":" -3"})", 1, -3},
        {"getAllProjectsCntByAgent", R"({"result":"Y"})", -1, 99},
        {"getAllProjectsCntByAgent", R"({"result":"N","allCnt":4,"error":"token expired"})", -1, 99},
        {"getAllProjectsCntByAgent", R"({"result":"N","Result":"Y","allCnt":4})", -1, 99},
        {"getAllProjectsCntByAgent", R"({"Result":"y","result":"N","allCnt":4})", 1, 4},
        {"getAllProjectsCntByAgent", R"({"result":true,"allCnt":4})", -1, 99},
        {"getAllProjectsCntByAgent", R"([{"result":"Y","allCnt":4}])", -1, 99},
        {"isHardwareUpdate", R"({"result":"Y","ack":"1"})", 1, 1},
        {"isHardwareUpdate", R"({"result":"Y","ack":true})", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server.Reply(c.action, c.reply);
        int32_t value = 99;
        int result = std::string(c.action) == "isHardwareUpdate" ? Qx_IsFirmwareUpdate(L"SN", &value)
                                                                 : Qx_GetAllProjectsCntByAgent(&value);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(CallsTest, ListMemberMissingFailsAndEmptyListLeavesPointer) {
    ProjectInfo* projects = reinterpret_cast<ProjectInfo*>(0x1);  // must stay as it is
    int32_t count = 9;
    server.Reply("getAllProjectsByAgent", R"({"result":"Y","projectList":[]})");
    EXPECT_EQ(Qx_GetAllProjectsByAgent(1, 10, &projects, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(projects, reinterpret_cast<ProjectInfo*>(0x1));

    count = 9;
    server.Reply("getAllProjectsByAgent", R"({"result":"Y"})");
    EXPECT_EQ(Qx_GetAllProjectsByAgent(1, 10, &projects, &count), -1);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(Qx_FreeProjectInfo(nullptr), 1);
    ProjectInfo* none = nullptr;
    EXPECT_EQ(Qx_FreeProjectInfo(&none), 1);
    EXPECT_EQ(Qx_DeleteNewTchar(nullptr, 5), 1);
}

TEST_F(CallsTest, TextsAreCutToTheirFieldsAndKeptWhole) {
    // 25 characters into a field of 20: the first 19, the neighbour untouched.
    server.Reply("getAllAgentsBySalesman",
                 R"({"result":"Y","agentList":[{"agent_no":"ABCDEFGHIJKLMNOPQRSTUVWXY","agent_name":"N"}]})");
    AgentsInfo* agents = nullptr;
    int32_t count = 0;
    ASSERT_EQ(Qx_GetAgentsBySalesMan(1, 1, &agents, &count), 1);
    EXPECT_EQ(Field(agents[0].agent_no), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(Field(agents[0].agent_name), "N");
    Qx_FreeAgentsInfo(agents);

    // A reply far longer than one read, with Chinese characters across every
    // read boundary, and a location longer than its buffer.
    std::string chinese;
    for (int i = 0; i < 400; ++i) chinese += "中";
    server.Reply("getAllFirmware", R"({"result":"Y","config":")" + chinese + R"(","hardware":")" +
                                       std::string(600, 'h') + R"("})");
    wchar_t config[kQxLocationChars], firmware[kQxLocationChars];
    ASSERT_EQ(Qx_GetXmlAndFirmwareFile(L"P1", L"M1", config, firmware), 1);
    EXPECT_EQ(std::wstring(config), std::wstring(400, L'中'));
    EXPECT_EQ(std::wstring(firmware), std::wstring(511, L'h'));

    // Without "hardware" the call fails with the configuration already written.
    server.Reply("getAllFirmware", R"({"result":"Y","config":"c2"})");
    firmware[0] = L'?';
    EXPECT_EQ(Qx_GetXmlAndFirmwareFile(L"P1", L"M1", config, firmware), -1);
    EXPECT_EQ(std::wstring(config), L"c2");
    EXPECT_EQ(firmware[0], L'?');

    // A character outside the 16-bit range is never cut in half.
    server.Reply("getAgentInfo", R"({"result":"Y","phone":")" + std::string(18, '1') + "😀" + R"("})");
    AgentsInfo agent;
    ASSERT_EQ(Qx_GetAgentsInfo(&agent), 1);
    EXPECT_EQ(Field(agent.phone), std::string(18, '1'));
}

TEST_F(CallsTest, ProblemReports) {
    char16_t des[] = u"it beeps";
    ProblemInfo problem;
    FillProblem(problem, des);
    struct Case { const char* name; std::string reply; int result; const char* number; } cases[] = {
        {"success", R"({"result":"Y","problemNO":"Q7"})", 1, "Q7"},
        {"no result member", R"({"problemNO":"Q8"})", 1, "Q8"},
        {"refused", R"({"result":"N","problemNO":"Q9","error":"closed"})", -1, "Q8"},
        {"no number", R"({"result":"Y"})", -1, "Q8"},
        {"not JSON", R"(Q10)", -1, "Q8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Behave("addProblem", c.name == std::string("not JSON") ? R"({"text":"Q10"})" : "{\"json\":" + c.reply + "}");
        EXPECT_EQ(Qx_AddProblem(&problem), c.result);
        EXPECT_EQ(Field(problem.question_no), c.number);
    }

    // The caller's array holds two elements; the reply carries three.
    server.Reply("getAllProblem", R"({"result":"Y","questionList":[)"
                                  R"({"question_no":"Q1","mail":"a@b","des":"d1","response":"r","status":"2"},)"
                                  R"({"question_no":"Q2"},{"question_no":"Q3"}]})");
    ProblemInfo problems[3]{};
    SetField(problems[2].question_no, std::size(problems[2].question_no), u"untouched");
    int32_t count = 2;
    ASSERT_EQ(Qx_GetAllProblems(1, 3, problems, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Field(problems[0].question_no), "Q1");
    EXPECT_EQ(Field(problems[0].email), "a@b");
    EXPECT_EQ(Field(problems[0].des), "d1");
    EXPECT_EQ(Value(problems[0].des_len), 3);
    EXPECT_EQ(Field(problems[0].response), "r");
    EXPECT_EQ(Value(problems[0].status), 2);
    EXPECT_EQ(Field(problems[1].question_no), "Q2");
    EXPECT_EQ(Field(problems[2].question_no), "untouched");
    for (auto& p : problems) delete[] p.des;  // the library's texts; one allocator on Linux
}
