// Login, logout and password change against the test server.
#include "ServerFixture.h"
#include "serverdata/include/QxData.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace pmstest;

namespace {

const char* kDigestOfP = "83878c91171338902e0fe0fb97a8c47a";

class SessionTest : public ServerTest {};

}  // namespace

TEST_F(SessionTest, LoginSendsDigestAndNextCallCarriesToken) {
    LoginInfo info{};
    ASSERT_EQ(Qx_Login(L"u", L"p", &info), 1);
    auto login = OnlyRequest();
    EXPECT_EQ(login.method, "GET");
    EXPECT_EQ(login.target, std::string("/pms/support.do?login&user=u&pwd=") + kDigestOfP);
    EXPECT_EQ(Field(info.user), "u");
    EXPECT_EQ(Value(info.usertype), 1);
    EXPECT_EQ(Field(info.agent_no), "A001");

    server.Reset();
    AgentsInfo agent;
    ASSERT_EQ(Qx_GetAgentsInfo(&agent), 1);
    auto next = OnlyRequest();
    EXPECT_EQ(next.action, "getAgentInfo");
    EXPECT_EQ(next.query, (Pairs{{"user", "u"}, {"tocken", "tok-1"}, {"agentNo", "A001"}}));
    EXPECT_EQ(Field(agent.agent_no), "A001");
    EXPECT_EQ(Field(agent.agent_name), "East Agent");
    EXPECT_EQ(Field(agent.belong_business_manager), "Mgr");
}

TEST_F(SessionTest, FailedLoginChangesNothing) {
    LoginInfo info{};
    ASSERT_EQ(Qx_Login(L"u", L"p", &info), 1);
    struct Case { const char* name; std::string behaviour; } cases[] = {
        {"result N", R"({"json":{"result":"N","error":"bad password","tocken":"tok-bad","agentNo":"X"}})"},
        {"no result", R"({"json":{"tocken":"tok-bad"}})"},
        {"not JSON", R"({"text":"<html>busy</html>"})"},
        {"server error", R"({"status":500,"json":{"result":"Y","tocken":"tok-bad"}})"},
        {"stalled", R"({"stall":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Behave("login", c.behaviour);
        LoginInfo other = info;
        auto start = std::chrono::steady_clock::now();
        {
            StallTimeout shortWait(IsStall(c.behaviour));
            EXPECT_EQ(Qx_Login(L"someone", L"p", &other), -1);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        EXPECT_EQ(Field(other.user), "u");
        EXPECT_EQ(Field(other.agent_no), "A001");
        server.Reset();
        int32_t count = 0;
        ASSERT_EQ(Qx_GetAllProjectsCntByAgent(&count), 1);
        EXPECT_EQ(OnlyRequest().query, (Pairs{{"user", "u"}, {"tocken", "tok-1"}, {"agentNo", "A001"}}));
        server.Reset();
    }
}

TEST_F(SessionTest, PasswordDigestLimits) {
    struct Case { std::wstring password; int result; const char* digest; } cases[] = {
        {std::wstring(63, L'a'), 1, "b06521f39153d618550606be297466d5"},
        {std::wstring(64, L'a'), -1, nullptr},
        {L"", 1, "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.size());
        server.Reset();
        LoginInfo info{};
        EXPECT_EQ(Qx_Login(L"u", c.password.c_str(), &info), c.result);
        auto requests = server.Requests();
        if (c.digest) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].query, (Pairs{{"user", "u"}, {"pwd", c.digest}}));
        } else {
            EXPECT_TRUE(requests.empty()) << "nothing is sent for a password that does not fit";
        }
    }
}

TEST_F(SessionTest, LongUserNameIsCutInRecordButSentWhole) {
    std::wstring name(40, L'n');
    LoginInfo info{};
    ASSERT_EQ(Qx_Login(name.c_str(), L"p", &info), 1);
    EXPECT_EQ(Field(info.user), std::string(31, 'n'));
    server.Reset();
    int32_t count = 0;
    ASSERT_EQ(Qx_GetAllProjectsCntBySalesMan(&count), 1);
    EXPECT_EQ(OnlyRequest().query[0], (std::pair<std::string, std::string>{"user", std::string(40, 'n')}));
}

TEST_F(SessionTest, AgentNumberFollowsAgentLoginsOnly) {
    LoginInfo info{};
    ASSERT_EQ(Qx_Login(L"agent", L"p", &info), 1);  // fixture: agent A001
    server.Reply("login", R"({"result":"Y","tocken":"tok-2","agentNo":"S9","usertype":2})");
    ASSERT_EQ(Qx_Login(L"sales", L"p", &info), 1);
    EXPECT_EQ(Value(info.usertype), 2);
    EXPECT_EQ(Field(info.agent_no), "S9");
    server.Reset();
    int32_t count = 0;
    ASSERT_EQ(Qx_GetDeviceStatisticsCntByAgents(&count), 1);
    EXPECT_EQ(OnlyRequest().query, (Pairs{{"user", "sales"}, {"tocken", "tok-2"}, {"agentNo", "A001"}}));

    // "usertype" as the JSON string 1 is an agent login; a missing "tocken" gives an empty token.
    server.Reply("login", R"({"RESULT":"y","agentNo":"A777","usertype":"1"})");
    ASSERT_EQ(Qx_Login(L"agent2", L"p", &info), 1);
    EXPECT_EQ(Value(info.usertype), 1);
    server.Reset();
    ASSERT_EQ(Qx_GetDeviceStatisticsCntByAgents(&count), 1);
    EXPECT_EQ(OnlyRequest().query, (Pairs{{"user", "agent2"}, {"tocken", ""}, {"agentNo", "A777"}}));
}

TEST_F(SessionTest, LogoutForgetsTheSession) {
    LoginInfo info{};
    ASSERT_EQ(Qx_Login(L"u", L"p", &info), 1);
    server.Reset();
    EXPECT_EQ(Qx_Logout(), 1);
    EXPECT_TRUE(server.Requests().empty()) << "a logout sends nothing";
    AgentsInfo agent;
    Qx_GetAgentsInfo(&agent);
    EXPECT_EQ(OnlyRequest().query, (Pairs{{"user", ""}, {"tocken", ""}, {"agentNo", ""}}));
}

TEST_F(SessionTest, PasswordChangeSendsBothDigestsAndToken) {
    LoginInfo info{};
    ASSERT_EQ(Qx_Login(L"u", L"p", &info), 1);
    server.Reset();
    ASSERT_EQ(Qx_UserChangePasswords(L"other", L"p", L"abc"), 1);
    auto request = OnlyRequest();
    EXPECT_EQ(request.action, "userChangePassword");
    EXPECT_EQ(request.query, (Pairs{{"user", "other"},
                                    {"pwd", kDigestOfP},
                                    {"newPwd", "900150983cd24fb0d6963f7d28e17f72"},
                                    {"tocken", "tok-1"}}));

    server.Reply("userChangePassword", R"({"result":"N","error":"old password wrong"})");
    EXPECT_EQ(Qx_UserChangePasswords(L"u", L"p", L"abc"), -1);
    server.Reset();
    EXPECT_EQ(Qx_UserChangePasswords(L"u", L"p", std::wstring(64, L'x').c_str()), -1);
    EXPECT_TRUE(server.Requests().empty());
    // The session stays as the login left it.
    int32_t count = 0;
    ASSERT_EQ(Qx_GetAllProjectsCntByAgent(&count), 1);
    EXPECT_EQ(OnlyRequest().query, (Pairs{{"user", "u"}, {"tocken", "tok-1"}, {"agentNo", "A001"}}));
}

// Batch jobs call the library from several threads while a login may replace
// the session: every request carries the user and the token of one login.
TEST_F(SessionTest, ParallelCallsEachSendAWholeSession) {
    server.Behave("login", R"({"token_per_user":true})");
    LoginInfo info{};
    ASSERT_EQ(Qx_Login(L"a", L"p", &info), 1);
    std::vector<std::thread> jobs;
    std::vector<int> failures(9, 0);
    for (int i = 0; i < 8; ++i)
        jobs.emplace_back([&failures, i] {
            for (int n = 0; n < 10; ++n) {
                int32_t answer = -1;
                if (Qx_GetFirmwareUpdateCnt(L"P1", std::to_wstring(i).c_str(), &answer) != 1) ++failures[size_t(i)];
            }
        });
    jobs.emplace_back([&failures] {
        for (int n = 0; n < 10; ++n) {
            LoginInfo login{};
            if (Qx_Login(n % 2 ? L"a" : L"bb", L"p", &login) != 1) ++failures[8];
        }
    });
    for (auto& job : jobs) job.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 91u);
    for (const auto& r : requests) {
        if (r.action == "login") continue;
        ASSERT_GE(r.query.size(), 2u);
        EXPECT_EQ(r.query[1].second, "tok-" + r.query[0].second) << r.target;
    }
}
