// The request layer and the reply rules, driven directly.
#include "ServerFixture.h"
#include "serverdata/HttpClient.h"
#include "serverdata/PackValue.h"
#include "serverdata/ServerUpload.h"
#include "serverdata/Session.h"
#include "serverdata/WideText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>

using namespace serverdata;
using namespace pmstest;

TEST(PackValue, AddPairWritesTheFormEncoding) {
    struct Case { std::wstring value; const char* encoded; } cases[] = {
        {L"plain-._~AZaz09", "plain-._~AZaz09"},
        {L"a&b=c+d%e", "a%26b%3Dc%2Bd%25e"},
        {L"two words", "two%20words"},
        {L"中文", "%E4%B8%AD%E6%96%87"},
        {L"\"/?#\n", "%22%2F%3F%23%0A"},
        {L"😀", "%F0%9F%98%80"},
        {L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        CPackValue value;
        value.AddPair("n", c.value);
        EXPECT_EQ(value.GetQuery(), std::string("n=") + c.encoded);
    }
    CPackValue value;
    value.AddPair("user", L"u");
    value.AddPair("startIndex", -5);
    value.AddPair("endIndex", 2147483647);
    EXPECT_EQ(value.GetQuery(), "user=u&startIndex=-5&endIndex=2147483647");
}

TEST(PackValue, MemberValuesAreTheirPrintedText) {
    CPackValue value;
    ASSERT_TRUE(value.Parse(LR"({"Quote":"a\"b\\c","num":12,"frac":1.5,"t":true,"n":null,)"
                            LR"("obj":{"k":"v"},"arr":["x",{"y":1}],"cn":"中文","ctl":"a\nb","dup":"1","DUP":"2"})"));
    struct Case { const char* name; bool found; std::wstring text; } cases[] = {
        {"quote", true, LR"(a\"b\\c)"},
        {"NUM", true, L"12"},
        {"frac", true, L"1.5"},
        {"t", true, L"true"},
        {"n", true, L"null"},
        {"obj", true, L"{\n\t\"k\":\t\"v\"\n}"},
        {"cn", true, L"中文"},
        {"ctl", true, L"a\\nb"},
        {"dup", true, L"1"},
        {"missing", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text = L"stale";
        EXPECT_EQ(value.GetString(c.name, text), c.found);
        EXPECT_EQ(text, c.text);
    }
    std::vector<std::wstring> list{L"stale"};
    EXPECT_TRUE(value.GetStringArray("ARR", list));
    EXPECT_EQ(list, (std::vector<std::wstring>{L"x", L"{\n\t\"y\":\t1\n}"}));
    EXPECT_FALSE(value.GetStringArray("none", list));
    EXPECT_TRUE(list.empty());

    EXPECT_FALSE(value.Parse(L"{not json"));
    std::wstring text;
    EXPECT_FALSE(value.GetString("num", text)) << "a failed parse leaves no earlier reply behind";
}

TEST(PackValue, ResultAndIntegers) {
    struct Case { std::wstring reply; bool ok; } results[] = {
        {LR"({"result":"Y"})", true},  {LR"({"result":"y"})", true},   {LR"({"ReSuLt":"Y"})", true},
        {LR"({"result":"N"})", false}, {LR"({"result":"YES"})", false}, {LR"({"result":1})", false},
        {LR"({})", false},             {LR"(["result","Y"])", false},
    };
    for (const auto& c : results) {
        CPackValue value;
        ASSERT_TRUE(value.Parse(c.reply));
        EXPECT_EQ(value.IsResultOK(), c.ok) << std::string(c.reply.begin(), c.reply.end());
    }
    struct Number { std::wstring text; int value; } numbers[] = {
        {L"5", 5}, {L"  12abc", 12}, {L"abc", 0}, {L"-7", -7}, {L"+3", 3}, {L"", 0},
        {L"99999999999", INT_MAX}, {L"-99999999999", INT_MIN}, {L"1.9", 1},
    };
    for (const auto& n : numbers) EXPECT_EQ(ReadDecimal(n.text), n.value) << n.value;

    CPackValue value;
    ASSERT_TRUE(value.Parse(LR"({"result":"N","error":"bad token","allCnt":"7x"})"));
    value.ReadError();
    EXPECT_EQ(value.ErrorText(), L"bad token");
    int n = -1;
    EXPECT_TRUE(value.GetInt("allcnt", n));
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(value.GetInt("other", n));
    EXPECT_EQ(n, 0);
}

TEST(WideText, FieldsAreCutWithoutSplittingCharacters) {
    char16_t field[5];
    CopyToField(field, 5, L"abcdef");
    EXPECT_EQ(std::u16string(field), u"abcd");
    CopyToField(field, 5, L"abc😀");  // the pair would need units 4 and 5
    EXPECT_EQ(std::u16string(field), u"abc");
    CopyToField(field, 5, L"ab😀");
    EXPECT_EQ(std::u16string(field), u"ab😀");
    EXPECT_EQ(FromUtf16(field), L"ab😀");
    char16_t unterminated[3] = {u'x', u'y', u'z'};
    EXPECT_EQ(FieldText(unterminated, 3), L"xyz");
}

TEST(UploadName, TickAndExtension) {
    struct Case { std::wstring path; int32_t tick; std::wstring name; } cases[] = {
        {L"/home/u/report.txt", 123, L"123.txt"},
        {L"/home/u/archive.tar.gzip", 5, L"5.gzip"},
        {L"/home/u/data.config2", 5, L"5"},
        {L"/home/u/noext", 5, L"5"},
        {L"/home/u.d/file", 5, L"5"},       // a full stop in a folder name is no extension
        {L"/home/u/a.b/c", -2147483647 - 1, L"-2147483648"},
        {L"/tmp/x.文档", 7, L"7.文档"},
        {L"/tmp/x.", 7, L"7."},
    };
    for (const auto& c : cases) EXPECT_EQ(UploadFileName(c.path, c.tick), c.name) << c.tick;
    EXPECT_EQ(UploadOpeningPiece(L"9.txt"),
              "------1a2b3c4d5e6f\r\nContent-Disposition:form-data;name=\"name\";filename=\"9.txt\"\r\n"
              "Content-Type:application/octet-stream\r\n\r\n");
    EXPECT_EQ(UploadClosingPiece(), "\r\n------1a2b3c4d5e6f--\r\n");
}

TEST(PasswordDigest, OemBytesUpToSixtyThree) {
    setenv("VENDRIX_CODEPAGE", "936", 1);
    std::wstring digest;
    // 31 two-byte characters and one single byte: 63 bytes.
    EXPECT_TRUE(PasswordMd5Hex(std::wstring(31, L'中') + L"a", digest));
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_FALSE(PasswordMd5Hex(std::wstring(32, L'中'), digest));
    EXPECT_TRUE(PasswordMd5Hex(L"p", digest));
    EXPECT_EQ(digest, L"83878c91171338902e0fe0fb97a8c47a");
    // The digest is over the OEM bytes (GBK d6 d0 for the character), not UTF-8.
    EXPECT_TRUE(PasswordMd5Hex(L"中", digest));
    EXPECT_EQ(digest, L"5301da37e5ffca1823a5cef67488d4bf");
    unsetenv("VENDRIX_CODEPAGE");
}

class FormRequestTest : public ServerTest {};

TEST_F(FormRequestTest, ResultCodes) {
    CHttpClient client;
    std::wstring reply;
    EXPECT_EQ(client.Request("POST", server.BaseUrl() + "/pms/support.do?addConfigLog", L"a=1&b=%E4%B8%AD", reply),
              CHttpClient::kOk);
    EXPECT_EQ(reply, LR"({"result": "Y"})");
    auto request = OnlyRequest();
    EXPECT_EQ(request.form, (Pairs{{"a", "1"}, {"b", "中"}}));
    EXPECT_EQ(request.Header("User-Agent"), "DownLoad - OnLine");
    EXPECT_EQ(request.Header("Expect"), "");

    // A stalled reply is the time-out, result 2, and ends within the time-out.
    StallTimeout shortWait;
    server.Behave("addConfigLog", R"({"stall":true})");
    reply = L"stale";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Request("POST", server.BaseUrl() + "/pms/support.do?addConfigLog", L"a=1", reply),
              CHttpClient::kTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(reply, L"");
    server.Behave("addConfigLog", R"({"pattern":10,"stall_body":true})");
    EXPECT_EQ(client.Request("POST", server.BaseUrl() + "/pms/support.do?addConfigLog", L"a=1", reply),
              CHttpClient::kTimedOut);

    // A body that stops short of its length is a failure, not a time-out.
    server.Behave("addConfigLog", R"({"text":"{\"result\":\"Y\"}","length":100})");
    EXPECT_EQ(client.Request("POST", server.BaseUrl() + "/pms/support.do?addConfigLog", L"a=1", reply),
              CHttpClient::kFailed);

    // Nothing listens on a closed port: a failure.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x";
    EXPECT_EQ(client.Request("POST", closed, L"", reply), CHttpClient::kFailed);

    // Other schemes are refused before any connection.
    ::listen(fd, 4);
    for (const char* scheme : {"ftp", "file", "gopher", ""}) {
        std::string address = std::string(scheme) + (*scheme ? "://" : "") + "127.0.0.1:" +
                              std::to_string(ntohs(a.sin_port)) + "/x";
        EXPECT_EQ(client.Request("POST", address, L"a=1", reply), CHttpClient::kFailed) << address;
    }
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "nothing connected";
    ::close(fd);
}

TEST_F(FormRequestTest, GetPutsTheActionFirst) {
    std::wstring reply;
    ASSERT_TRUE(ServerGet("/pms/support.do?getAgentInfo", "user=u&tocken=t&agentNo=A", reply));
    EXPECT_EQ(OnlyRequest().target, "/pms/support.do?getAgentInfo&user=u&tocken=t&agentNo=A");
    server.Behave("getAgentInfo", R"({"stall":true})");
    {
        StallTimeout shortWait;
        EXPECT_FALSE(ServerGet("/pms/support.do?getAgentInfo", "user=u", reply));
    }
    server.Behave("getAgentInfo", R"({"status":503,"json":{"result":"Y"}})");
    EXPECT_FALSE(ServerGet("/pms/support.do?getAgentInfo", "user=u", reply));
}
