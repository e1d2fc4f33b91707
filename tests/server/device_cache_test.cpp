// The server data cache against the local test server: which windows it asks
// for, what it keeps, and how it ends on failures.
#include "server/DeviceTypeMnt.h"
#include "server/ServerPageRules.h"

#include "ServerFixture.h"

#include <string>
#include <utility>
#include <vector>

using namespace pmstest;

namespace {

std::string Param(const RecordedRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.Params())
        if (k == name) return v;
    return "";
}

// The (startIndex, endIndex) windows of every request of one action.
std::vector<std::pair<int, int>> Windows(const std::vector<RecordedRequest>& requests, const std::string& action) {
    std::vector<std::pair<int, int>> windows;
    for (const auto& r : requests)
        if (r.action == action) windows.emplace_back(std::stoi(Param(r, "startIndex")), std::stoi(Param(r, "endIndex")));
    return windows;
}

size_t CountOf(const std::vector<RecordedRequest>& requests, const std::string& action) {
    size_t n = 0;
    for (const auto& r : requests) n += r.action == action;
    return n;
}

std::string Items(int n, std::string (*make)(int)) {
    std::string out = "[";
    for (int i = 1; i <= n; ++i) {
        if (i > 1) out += ',';
        out += make(i);
    }
    return out + "]";
}

std::string Project(int i) {
    return "{\"agent_no\":\"A1\",\"project_no\":\"P" + std::to_string(i) + "\",\"project_name\":\"name " +
        std::to_string(i) + "\",\"des\":\"d" + std::to_string(i) + "\",\"status\":1}";
}

std::string Agent(int i) {
    return "{\"agent_no\":\"A" + std::to_string(100 + i) + "\",\"agent_name\":\"Agent " + std::to_string(i) + "\"}";
}

std::string Statistic(int i) {
    return "{\"agent_no\":\"A1\",\"model\":\"M" + std::to_string(i) + "\",\"cnt\":" + std::to_string(i) + "}";
}

void Paged(PmsServer& server, const std::string& action, const std::string& member, const std::string& items) {
    server.Behave(action, "{\"paged\":{\"member\":\"" + member + "\",\"items\":" + items + "}}");
}

AgentsInfo MakeAgent(const std::u16string& number, const std::u16string& name) {
    AgentsInfo a;
    SetField(a.agent_no, std::size(a.agent_no), number);
    SetField(a.agent_name, std::size(a.agent_name), name);
    return a;
}

class DeviceCacheTest : public ServerTest {
protected:
    // Each test starts with a new, empty cache, as each opening of the window does.
    static CDeviceTypeMnt& NewCache() {
        CDeviceTypeMnt::DeleteInstance();
        return CDeviceTypeMnt::Instance();
    }
    ~DeviceCacheTest() override { CDeviceTypeMnt::DeleteInstance(); }
    CDeviceTypeMnt& cache = NewCache();
};

}  // namespace

TEST_F(DeviceCacheTest, ProjectsComeInWindowsOf21UpToTheTotal) {
    server.Reply("getAllProjectsCntByAgent", R"({"result":"Y","allCnt":45})");
    Paged(server, "getAllProjectsByAgent", "projectList", Items(45, Project));
    cache.SetUserType(1);
    EXPECT_TRUE(cache.LoadProjects());
    EXPECT_EQ(Windows(server.Requests(), "getAllProjectsByAgent"),
              (std::vector<std::pair<int, int>>{{1, 21}, {22, 42}, {43, 45}}));
    ASSERT_EQ(cache.Projects().size(), 45u);
    EXPECT_EQ(Field(cache.Projects()[44]->project_no), "P45");
    EXPECT_EQ(Field(cache.Projects()[0]->des), "d1");

    // A second load replaces the list instead of adding to it.
    EXPECT_TRUE(cache.LoadProjects());
    EXPECT_EQ(cache.Projects().size(), 45u);
}

TEST_F(DeviceCacheTest, ZeroOrFailedTotalSendsNoListRequest) {
    for (const char* reply : {R"({"result":"Y","allCnt":0})", R"({"result":"N"})"}) {
        SCOPED_TRACE(reply);
        server.Reset();
        server.Reply("getAllProjectsCntBySalesman", reply);
        cache.SetUserType(2);
        EXPECT_FALSE(cache.LoadProjects());
        EXPECT_TRUE(cache.Projects().empty());
        EXPECT_EQ(CountOf(server.Requests(), "getAllProjectsBySalesman"), 0u);
    }
}

TEST_F(DeviceCacheTest, TwentyOneAgentsBringASecondWindowWhoseEmptyReplyEndsWithSuccess) {
    Paged(server, "getAllAgentsBySalesman", "agentList", Items(21, Agent));
    server.Reply("getAgentAllModel", R"({"result":"Y","allModel":["M1"]})");
    cache.SetUserType(2);
    EXPECT_EQ(cache.LoadSalesmanAgents(), 1);
    EXPECT_EQ(Windows(server.Requests(), "getAllAgentsBySalesman"),
              (std::vector<std::pair<int, int>>{{1, 21}, {22, 42}}));
    EXPECT_EQ(cache.Agents().size(), 21u);
    EXPECT_EQ(CountOf(server.Requests(), "getAgentAllModel"), 21u);
}

TEST_F(DeviceCacheTest, RepeatedAgentNumberKeepsTheFirstRecord) {
    server.Reply("getAllAgentsBySalesman", R"({"result":"Y","agentList":[
        {"agent_no":"A2","agent_name":"First"},{"agent_no":"A1","agent_name":"One"},
        {"agent_no":"A2","agent_name":"Second"}]})");
    server.Reply("getAgentAllModel", R"({"result":"Y","allModel":["M1"]})");
    cache.SetUserType(2);
    EXPECT_EQ(cache.LoadSalesmanAgents(), 1);
    EXPECT_EQ(Utf8(cache.GetAgentName(u"A2")), "First");
    EXPECT_EQ(Utf8(cache.GetAgentName(u"A9")), "");
    // The repeat answers from the first entry: two model requests, not three.
    EXPECT_EQ(CountOf(server.Requests(), "getAgentAllModel"), 2u);
    std::vector<std::u16string> order;
    for (const auto& [number, entry] : cache.Agents()) order.push_back(number);
    EXPECT_EQ(order, (std::vector<std::u16string>{u"A1", u"A2"}));
}

TEST_F(DeviceCacheTest, AllModelsKeepTheFirstOfEqualNamesCaseSensitive) {
    AgentsInfo a = MakeAgent(u"A1", u"a"), b = MakeAgent(u"A2", u"b");
    ASSERT_EQ(cache.AddAgent(&a), 1);
    ASSERT_EQ(cache.AddAgent(&b), 1);
    EXPECT_EQ(cache.AddAgent(&a), 0);
    EXPECT_EQ(cache.AddAgent(nullptr), 0);
    server.Reply("getAgentAllModel", R"({"result":"Y","allModel":["X1","m2","X3"]})");
    EXPECT_EQ(cache.LoadAgentModels(&a), 1);
    server.Reply("getAgentAllModel", R"({"result":"Y","allModel":["M2","X1","X4"]})");
    EXPECT_EQ(cache.LoadAgentModels(&b), 1);
    std::vector<std::u16string> models{u"stale"};
    EXPECT_EQ(cache.GetAllModels(models), 1);
    EXPECT_EQ(models, (std::vector<std::u16string>{u"X1", u"m2", u"X3", u"M2", u"X4"}));
    AgentsInfo unknown = MakeAgent(u"A9", u"");
    EXPECT_EQ(cache.LoadAgentModels(&unknown), 0);
}

TEST_F(DeviceCacheTest, FailedModelRequestIsAskedAgainNextTime) {
    AgentsInfo a = MakeAgent(u"A1", u"a");
    cache.AddAgent(&a);
    server.Reply("getAgentAllModel", R"({"result":"N"})");
    EXPECT_EQ(cache.LoadAgentModels(&a), -1);
    EXPECT_TRUE(cache.Agents().at(u"A1").models.empty());
    server.Reply("getAgentAllModel", R"({"result":"Y","allModel":["M1"]})");
    EXPECT_EQ(cache.LoadAgentModels(&a), 1);
    EXPECT_EQ(cache.LoadAgentModels(&a), 1);
    EXPECT_EQ(CountOf(server.Requests(), "getAgentAllModel"), 2u);
    EXPECT_EQ(cache.Agents().at(u"A1").models, std::vector<std::u16string>{u"M1"});
}

TEST_F(DeviceCacheTest, StatisticsWindowShorterThan21EndsTheLoading) {
    Paged(server, "getDeviceStatisticsBySalesMan", "statisList", Items(41, Statistic));
    cache.SetUserType(2);
    EXPECT_TRUE(cache.LoadStatistics());
    // 21, then 20: the short window ends it.
    EXPECT_EQ(Windows(server.Requests(), "getDeviceStatisticsBySalesMan"),
              (std::vector<std::pair<int, int>>{{1, 21}, {22, 42}}));
    ASSERT_EQ(cache.Statistics().size(), 41u);
    EXPECT_EQ(Value(cache.Statistics()[40]->cnt), 41);
}

TEST_F(DeviceCacheTest, LoadTaskForAnAgentLoadsOnceAndOwnsItsCopies) {
    cache.SetUserType(1);
    EXPECT_EQ(cache.LoadServerDataTask(), 1);
    EXPECT_TRUE(cache.Loaded());
    ASSERT_EQ(cache.Projects().size(), 2u);  // the fixture's two projects
    const ProjectInfo& p = *cache.Projects()[0];
    ASSERT_EQ(Value(p.detail_count), 2);
    EXPECT_EQ(Field(p.detail[1].new_model), "M2X");
    EXPECT_EQ(Utf8(cache.GetAgentName(u"")), "East Agent");
    std::vector<std::u16string> models;
    cache.GetAllModels(models);
    EXPECT_EQ(models, (std::vector<std::u16string>{u"M1", u"M2"}));
    size_t before = server.Requests().size();
    EXPECT_EQ(cache.LoadServerDataTask(), 1);
    EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(DeviceCacheTest, FailedAgentLoadLeavesTheTaskToLoadAgain) {
    server.Reply("getAgentInfo", R"({"result":"N"})");
    cache.SetUserType(1);
    EXPECT_EQ(cache.LoadServerDataTask(), 1);
    EXPECT_FALSE(cache.Loaded());
}

TEST(ProjectRecordTest, DeepCopyOwnsItsTextAndModels) {
    ProjectInfo source;
    SetField(source.project_name, std::size(source.project_name), u"Line");
    source.des = new char16_t[4]{u'a', u'b', u'c', 0};
    source.des_len = 4;
    source.detail = new ProjectModelInfo[1];
    InitModelRecord(source.detail[0]);
    SetField(source.detail[0].model, 32, u"M1");
    source.detail_count = 1;
    source.status = 2;
    ProjectInfo copy;
    InitProjectRecord(copy);
    EXPECT_EQ(Value(copy.status), 1);
    CopyProjectRecord(copy, source);
    source.des[0] = u'z';
    source.detail[0].model[0] = u'Z';
    EXPECT_EQ(Field(copy.des), "abc");
    EXPECT_EQ(Field(copy.detail[0].model), "M1");
    EXPECT_EQ(Value(copy.status), 2);
    ProjectInfo empty;
    CopyProjectRecord(copy, empty);
    EXPECT_EQ(Value(copy.des), nullptr);
    EXPECT_EQ(Value(copy.detail), nullptr);
}
