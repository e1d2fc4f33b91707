// The update check without windows: the version parameter, the reading of the
// server's reply, the two server addresses against real local servers, and the
// start of the updater.
#include "server/UpdateCheck.h"
#include "shell/Globals.h"
#include "shell/Utilities.h"
#include "PmsServer.h"
#include "common/ChildWork.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive the change. m_had keeps a variable that was set but empty apart from one that
        // was not set.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace

TEST(UpdateCheck, VersionParameterAndAddress) {
    // The version is a global of the program, so it is put back after the loop for the tests that
    // follow.
    const wxString saved = g_programVersion;
    struct Case {
        const wchar_t* fileVersion;
        const wchar_t* shown;
        const wchar_t* parameter;
    } cases[] = {
        {L"1.0.0.5", L"1.00.000.5", L"1000005"},
        {L"2.3.10.0", L"2.03.010.0", L"2030100"},
        {L"12.34.567.8", L"12.34.567.8", L"12345678"},
    };
    for (const Case& c : cases) {
        g_programVersion = c.fileVersion;
        EXPECT_EQ(FormatProgramVersion(), wxString(c.shown));
        EXPECT_EQ(UpdateVersionParameter(FormatProgramVersion()), wxString(c.parameter));
    }
    g_programVersion = saved;
    // The doubled ampersands belong to the expected address; the test with the local servers
    // checks that they are sent that way too.
    EXPECT_EQ(UpdateCheckAddress("http://h:8088/appserver", wxT("1000005")),
              "http://h:8088/appserver/support/version.htm?product=Vendrix&&appname=Vendrix&&version=1000005");
}

TEST(UpdateCheck, ServerAddressesComeFromTheSetting) {
    {
        // Blanks, tabs and semicolons all separate addresses, and a run of them yields no empty
        // entry. The slash at the end of the first address is dropped, so a path can be appended
        // to it.
        ScopedEnv env("VENDRIX_UPDATE_SERVERS", " http://a:1/app/  ;http://b:2/app\thttp://c:3 ");
        EXPECT_EQ(UpdateServerBaseAddresses(), (std::vector<std::string>{"http://a:1/app", "http://b:2/app", "http://c:3"}));
    }
    // An empty variable counts as no setting, so the built-in addresses apply. Setting it here
    // also hides a value from the machine's own environment.
    ScopedEnv empty("VENDRIX_UPDATE_SERVERS", "");
    const auto built = UpdateServerBaseAddresses();
    // The size is asserted, not just expected, because the lines below index both entries.
    ASSERT_EQ(built.size(), 2u);  // the build's setting: port 8088, then 8090
    EXPECT_NE(built[0].find(":8088/appserver"), std::string::npos) << built[0];
    EXPECT_NE(built[1].find(":8090/appserver"), std::string::npos) << built[1];
}

TEST(UpdateCheck, ReadingOneMember) {
    // Names match in any case, and each value comes back as text, so true, 2.5 and null are found
    // as "true", "2.5" and "null". Escapes in strings are left as written. A missing name, a
    // cut-off object, an array and an empty reply all count as not found.
    struct Case {
        const char* reply;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {R"({"result":"TRUE"})", "result", true, "TRUE"},
        {R"({"result":true})", "result", true, "true"},
        {R"({"IsNeedUpdate":true})", "isNeedUpdate", true, "true"},
        {R"({"URL":"http://h/p.7z"})", "url", true, "http://h/p.7z"},
        {R"({"softwareVer":2.5})", "softwareVer", true, "2.5"},
        {R"({"softwareVer":"V\"2\""})", "softwareVer", true, R"(V\"2\")"},
        {R"({"url":"a\\b\nc"})", "url", true, R"(a\\b\nc)"},
        {R"({"url":"路径"})", "url", true, "路径"},
        {R"({"url":null})", "url", true, "null"},
        {R"({"url":""})", "url", true, ""},
        {R"({"other":1})", "url", false, ""},
        {R"({"url":)", "url", false, ""},
        {R"(["url"])", "url", false, ""},
        {"", "url", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        wxString value;
        EXPECT_EQ(ReadReplyMember(c.reply, c.name, value), c.found);
        // The value is compared only after a find, so its content after a miss is left open by
        // this test.
        if (c.found) {
            EXPECT_EQ(Utf8(value), c.value);
        }
    }
}

TEST(UpdateCheck, WhatCountsAsAnOffer) {
    // An offer needs all of these at once: a successful request, result and isNeedUpdate both
    // true, a version, and an address that passes the package check. Each refused row breaks one
    // of them, apart from the reply that is not JSON at all.
    struct Case {
        const char* what;
        bool requestOk;
        const char* reply;
        bool offered;
    } cases[] = {
        {"TRUE and literal true", true,
         R"({"result":"TRUE","isNeedUpdate":true,"softwareVer":"2.00.000.1","url":"http://h/p.7z"})", true},
        {"names in another case", true,
         R"({"Result":"true","IsNeedUpdate":"True","SOFTWAREVER":"2","URL":"http://h/p.7z"})", true},
        {"isNeedUpdate false", true,
         R"({"result":"TRUE","isNeedUpdate":"false","softwareVer":"2","url":"http://h/p.7z"})", false},
        {"result not true", true, R"({"result":"Y","isNeedUpdate":true,"softwareVer":"2","url":"http://h/p.7z"})",
         false},
        {"no version", true, R"({"result":true,"isNeedUpdate":true,"url":"http://h/p.7z"})", false},
        {"no url", true, R"({"result":true,"isNeedUpdate":true,"softwareVer":"2"})", false},
        {"url with a blank", true,
         R"({"result":true,"isNeedUpdate":true,"softwareVer":"2","url":"http://h/p.7z -AUTO"})", false},
        {"url that is a switch", true, R"({"result":true,"isNeedUpdate":true,"softwareVer":"2","url":"-AUTO"})",
         false},
        {"https url", true, R"({"result":true,"isNeedUpdate":true,"softwareVer":"2","url":"https://h/p.7z"})", false},
        {"upper-case scheme", true, R"({"result":true,"isNeedUpdate":true,"softwareVer":"2","url":"HTTP://h/p.7z"})",
         true},
        {"request failed", false, R"({"result":true,"isNeedUpdate":true,"softwareVer":"2","url":"http://h/p.7z"})",
         false},
        {"not JSON", true, "<html>busy</html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateOffer offer = EvaluateUpdateReply({c.requestOk, c.reply});
        EXPECT_EQ(offer.offered, c.offered);
        // This follows the request alone, not the content: the "busy" page counts as reached
        // although it holds no offer.
        EXPECT_EQ(offer.serverReached, c.requestOk);  // what the notice tells apart
    }
    UpdateOffer offer = EvaluateUpdateReply(
        {true, R"({"result":"TRUE","isNeedUpdate":true,"softwareVer":"2.00.000.1","url":"http://h/p.7z"})"});
    EXPECT_EQ(offer.version, wxT("2.00.000.1"));
    EXPECT_EQ(offer.address, wxT("http://h/p.7z"));

    // An escape in the reply stays an escape (text, not a control character).
    EXPECT_TRUE(EvaluateUpdateReply({true, R"({"result":true,"isNeedUpdate":true,"softwareVer":"2",)"
                                           R"("url":"http://h/p.7z\u000a"})"}).offered);
    // The scheme may be in either case, but it must be http and something must follow it. The row
    // ending in \\n holds a backslash and the letter n, two printable characters, so it passes; a
    // real line feed is refused further down.
    struct Address {
        const wchar_t* text;
        bool acceptable;
    } addresses[] = {
        {L"http://h/p.7z", true},          {L"HTTP://h/p.7z", true},     {L"http://h:8080/a/b?x=1", true},
        {L"http://h/p.7z\\n", true},       {L"http://", false},           {L"https://h/p.7z", false},
        {L"ftp://h/p.7z", false},          {L"file:///etc/passwd", false}, {L"-AUTO", false},
        {L"http://h/p 2.7z", false},       {L"http://h/p.7z -AUTO", false},
    };
    for (const Address& a : addresses) EXPECT_EQ(IsAcceptablePackageAddress(a.text), a.acceptable) << wxString(a.text);
    // Blanks and control characters of every kind.
    for (wchar_t bad : {L'\n', L'\r', L'\t', L'\x01', L'\x7f', L'\x85', L'\xa0', L'\x3000'})
        EXPECT_FALSE(IsAcceptablePackageAddress(wxString(L"http://h/p") + wxString(bad) + wxT(".7z"))) << int(bad);
}

TEST(UpdateCheck, SecondAddressAnswersWhenTheFirstFails) {
    ::setenv("no_proxy", "*", 1);
    pmstest::PmsServer first, second;
    // Without both servers the requests below would fail for reasons that have nothing to do with
    // the fallback.
    ASSERT_TRUE(first.Ready() && second.Ready());
    const std::string path = "/appserver/support/version.htm";
    // The outer "json" member belongs to the reply description that Behave takes; the client
    // receives the inner object as the body.
    const std::string answer = R"({"json":{"result":"TRUE","isNeedUpdate":true,"softwareVer":"2","url":"http://h/p.7z"}})";
    second.Behave(path, answer);
    const testenv::ClosedLoopbackPort closedPort, alsoClosedPort;
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort.Port()) + "/appserver";
    const std::string refusing = first.BaseUrl() + "/appserver";  // answers 404
    // These are two kinds of failure: no connection at all, and an HTTP answer with an error
    // status. Both must lead on to the second address.
    for (const std::string& firstAddress : {closed, refusing}) {
        SCOPED_TRACE(firstAddress);
        // The reset makes the count of one request below refer to this round alone. The answer is
        // set after it, so that it is in place for the fetch.
        second.Reset();
        second.Behave(path, answer);
        UpdateReply reply = FetchUpdateReply({firstAddress, second.BaseUrl() + "/appserver"}, wxT("1000005"));
        EXPECT_TRUE(reply.requestOk);
        EXPECT_TRUE(EvaluateUpdateReply(reply).offered) << reply.body;
        auto requests = second.Requests();
        // Asserted because requests[0] is read right after.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, path);
        // The target is the raw request line, with its doubled ampersands. The parsed query next
        // to it holds just three pairs, as the empty pieces between the ampersands are skipped.
        EXPECT_EQ(requests[0].target, path + "?product=Vendrix&&appname=Vendrix&&version=1000005");
        EXPECT_EQ(requests[0].query,
                  (pmstest::Pairs{{"product", "Vendrix"}, {"appname", "Vendrix"}, {"version", "1000005"}}));
    }
    // The first answer is used; the second address is not asked.
    first.Behave(path, answer);
    // The last round left a request recorded in the second server; without this reset the check
    // for none would fail.
    second.Reset();
    EXPECT_TRUE(FetchUpdateReply({refusing, second.BaseUrl() + "/appserver"}, wxT("1")).requestOk);
    EXPECT_TRUE(second.Requests().empty());
    // Nobody answers: no offer, and nothing else happens.
    const std::string alsoClosed = "http://127.0.0.1:" + std::to_string(alsoClosedPort.Port()) + "/appserver";
    // With both addresses closed the fetch returns normally with requestOk false, which the
    // evaluation turns into no offer.
    UpdateReply none = FetchUpdateReply({closed, alsoClosed}, wxT("1"));
    EXPECT_FALSE(none.requestOk);
    EXPECT_FALSE(EvaluateUpdateReply(none).offered);
}

TEST(UpdateCheck, UpdaterStartsWithExactlyThreeArguments) {
    const std::string folder = testenv::ProgramDir() + "/";
    const wxString dir = wxString::FromUTF8(folder);
    // The folder ends in a slash here and has none in the later call. Both must give the same
    // program path, so the slash is added only where it is missing.
    UpdaterCommand command = MakeUpdaterCommand(dir, wxT("http://h/p.7z"));
    EXPECT_EQ(command.program, folder + "TambleExUpdate");
    EXPECT_EQ(command.args, (std::vector<std::string>{"-URL", "http://h/p.7z", "-AUTO"}));
    EXPECT_EQ(MakeUpdaterCommand(wxString::FromUTF8(testenv::ProgramDir()), wxT("x")).program, folder + "TambleExUpdate");

    // This must run before the stub is written, while the folder holds no updater.
    EXPECT_EQ(StartUpdater(dir, wxT("http://h/p.7z")), UpdaterStart::Missing);
    // A stub updater writes its arguments, one a line, then moves the file into place.
    std::ofstream(folder + "TambleExUpdate")
        << "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$#\" \"$@\" > \"$d/args.tmp\"\nmv \"$d/args.tmp\" \"$d/args.txt\"\n";
    // Read and write without execute: the file exists, yet it is reported just like an absent one.
    fs::permissions(folder + "TambleExUpdate", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(StartUpdater(dir, wxT("http://h/p.7z")), UpdaterStart::Missing);  // not runnable
    fs::permissions(folder + "TambleExUpdate", fs::perms::owner_all);
    // The address holds a blank, a semicolon and a command substitution, which a shell would act
    // on. StartUpdater takes it although the package check would refuse the blank, so that check
    // is a separate step for the caller.
    ASSERT_EQ(StartUpdater(dir, wxT("http://h/a b;$(id).7z")), UpdaterStart::Started);
    // Waits up to 1000 times 10 ms, about ten seconds, since the updater runs on its own after the
    // start. The stub renames its finished file, so once args.txt exists it is complete.
    for (int i = 0; i < 1000 && !fs::exists(folder + "args.txt"); ++i) ::usleep(10000);
    std::ifstream in(folder + "args.txt");
    // The extra parentheses keep this from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Handed over as they are: no shell splits or runs anything.
    EXPECT_EQ(text, "3\n-URL\nhttp://h/a b;$(id).7z\n-AUTO\n");
}

// How the updater starts from the folder of the argument, for the user this
// process runs as.
VENDRIX_CHILD_WORK(StartUpdaterFrom) {
    // The result of child work is a string, so the enum value travels as its decimal number and
    // the test compares it in the same form.
    return std::to_string(static_cast<int>(StartUpdater(wxString::FromUTF8(argument), wxT("http://h/p.7z"))));
}

TEST(UpdateCheck, AFolderTheUserCannotWriteIsReported) {
    const std::string folder = testenv::MakeTempDir("readonly");
    std::ofstream(folder + "/TambleExUpdate") << "#!/bin/sh\n";
    // Only the owner may run the updater. This matters in the last step, where another user owns
    // the folder but not this file.
    fs::permissions(folder + "/TambleExUpdate", fs::perms::owner_all);
    testenv::Unprivileged nobody;
    std::string whyNot;
    // Without the means to switch users, the test takes the write right from its own folder
    // instead. The updater stays runnable, so the folder alone explains the result.
    if (!testenv::CanDropPrivileges(nobody, whyNot)) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(StartUpdater(wxString::FromUTF8(folder), wxT("http://h/p.7z")), UpdaterStart::FolderNotWritable);
        // Gives the write right back, so that the folder can be cleaned up.
        fs::permissions(folder, fs::perms::owner_all);
        return;
    }
    // Root writes everywhere: an unprivileged user starts it from root's folder,
    // open to read, and from a folder of its own (with no updater it may run).
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    std::string result;
    // This user can neither write the folder nor run the updater, and the folder is what gets
    // reported, so it takes precedence over the missing updater.
    ASSERT_TRUE(testenv::RunAsUnprivileged(nobody, "StartUpdaterFrom", folder, result)) << result;
    EXPECT_EQ(result, std::to_string(static_cast<int>(UpdaterStart::FolderNotWritable)));
    // Only the folder changes hands; the updater still belongs to root. The user can now write
    // there but not run the file, so the answer turns into Missing.
    ASSERT_EQ(::chown(folder.c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_TRUE(testenv::RunAsUnprivileged(nobody, "StartUpdaterFrom", folder, result)) << result;
    EXPECT_EQ(result, std::to_string(static_cast<int>(UpdaterStart::Missing)));
}
