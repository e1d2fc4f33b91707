// The filing forms without a window: the model list, the checks in their order,
// the records, and the submissions against a stand-in library and against the
// local test server.
#include "server/DeviceTypeMnt.h"
#include "server/FilingTasks.h"
#include "server/ServerPageRulesFiling.h"

#include "ServerFixture.h"
#include "common/TestEnvironment.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace pmstest;
using namespace serverpages;

namespace {

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::u16string U16(const std::string& utf8) {
    std::u16string out;
    for (unsigned char c : utf8) out += char16_t(c);  // the tests' paths and texts are ASCII
    return out;
}

std::string Key(const KeyText& k) { return k.key ? k.key : ""; }

// Records the calls in order and answers from its settings.
class FakeCalls : public IFilingCalls {
public:
    int Upload(const std::u16string& localPath, std::u16string& serverPath) override {
        log.push_back("upload " + Utf8(localPath));
        if (uploadResult == 1) serverPath = returnedPath;
        return uploadResult;
    }
    int AddProject(ProjectInfo& project) override {
        log.push_back("add " + Field(project.accessory));
        return saveResult;
    }
    int EditProject(ProjectInfo& project) override {
        log.push_back("edit " + Field(project.accessory));
        return saveResult;
    }
    int AddProblem(ProblemInfo& problem) override {
        log.push_back("problem " + Field(problem.accessory));
        if (saveResult == 1) SetField(problem.question_no, std::size(problem.question_no), u"Q1");
        return saveResult;
    }
    int uploadResult = 1;
    int saveResult = 1;
    std::u16string returnedPath = u"/srv/a.bin";
    std::vector<std::string> log;
};

std::string FilingParam(const RecordedRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.Params())
        if (k == name) return v;
    return "";
}

}  // namespace

TEST(FilingRules, ExtraModelsFromTheSettingsFile) {
    std::string dir = testenv::MakeTempDir("models");
    struct Case {
        const char* name;
        std::string ini;  // "" : no file
        std::vector<std::u16string> models;
    } cases[] = {
        {"no file", "", {}},
        {"cnt 0", "[device]\ncnt=0\ndevice0=X1\n", {}},
        {"empty first", "[device]\ncnt=2\ndevice0=\ndevice1=X9\n", {u"X9"}},
        {"only cnt read", "[DEVICE]\nCNT=2\ndevice1=B\nDevice0=A\ndevice2=C\n", {u"A", u"B"}},
        {"a large count, names in index order", "[device]\ncnt=2000000000\ndevice12=L\ndevice3=C\ndevice03=X\n",
         {u"C", u"L"}},
        {"longest that fits, one more left out",
         "[device]\ncnt=2\ndevice0=" + std::string(31, 'm') + "\ndevice1=" + std::string(32, 'n') + "\n",
         {std::u16string(31, u'm')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/zeph.ini";
        std::remove(path.c_str());
        if (!c.ini.empty()) WriteFile(dir, "zeph.ini", c.ini);
        EXPECT_EQ(ExtraModels(path), c.models);
    }
}

TEST(FilingRules, OwnModelNamesFileAndSelection) {
    std::vector<std::u16string> shipped = ReadModelNames(testenv::SourceDir() + "/Config/projectmodels.txt");
    ASSERT_FALSE(shipped.empty());
    for (const auto& name : shipped) EXPECT_LE(name.size(), kModelChars);
    std::string dir = testenv::MakeTempDir("models");
    EXPECT_EQ(ReadModelNames(WriteFile(dir, "m.txt", "A\r\n\n  B \nC")), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_TRUE(ReadModelNames(dir + "/missing.txt").empty());

    std::vector<std::u16string> list{u"A", u"B", u"A", u"C"};
    struct Case {
        std::u16string model;
        int index;
    } cases[] = {{u"A", 2}, {u"B", 1}, {u"C", 3}, {u"a", 0}, {u"", 0}, {u"D", 0}};
    for (const auto& c : cases) EXPECT_EQ(ModelSelection(list, c.model), c.index) << Utf8(c.model);
    EXPECT_EQ(ModelSelection({}, u"A"), 0);
}

TEST(FilingRules, QuantityMustBeAboveZero) {
    struct Case {
        std::u16string typed;
        int32_t value;
        bool accepted;
    } cases[] = {{u"", 0, false}, {u"0", 0, false}, {u"000", 0, false}, {u"1", 1, true},
                 {u"1000", 1000, true}, {u"99999999999", 2147483647, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.typed));
        EXPECT_EQ(QuantityOf(c.typed), c.value);
        KeyText check = QuantityCheck(QuantityOf(c.typed));
        EXPECT_EQ(check.key == nullptr, c.accepted);
        if (!c.accepted) {
            EXPECT_STREQ(check.text, "数量必须大于0!");
        }
    }
}

TEST(FilingRules, FormChecksComeInTheirOrder) {
    struct Case {
        std::u16string name;
        bool agent;
        size_t rows;
        std::string key;
    } projects[] = {
        {u"", false, 0, "ID_TEXT_DEVICE_PROJECT_NAME_EMPTY"},
        {u"P", false, 0, "ID_TEXT_DEVICE_AGENT_SELECT"},
        {u"P", true, 0, "ID_TEXT_DEVICE_PROJECT_ERROR4"},
        {u"P", true, 1, ""},
    };
    for (const auto& c : projects) EXPECT_EQ(Key(ProjectFormCheck(c.name, c.agent, c.rows)), c.key) << c.key;
    EXPECT_EQ(Trimmed(u" \t\u3000 "), u"");

    struct Problem {
        std::u16string des, model, email;
        std::string key;
    } problems[] = {
        {u"", u"", u"", "ID_TEXT_DEVICE_problemdescriptioncannotbeempty"},
        {u"d", u"", u"", "ID_TEXT_DEVICE_modelcannotbeempty"},
        {u"d", u"M", u"", "ID_TEXT_DEVICE_EMAIL_ERROR"},
        {u"d", u"M", u"a.example.com", "ID_TEXT_DEVICE_EMAIL_ERROR"},
        {u"d", u"M", u"@", ""},
        {u"d", u"M", u"a@b", ""},
    };
    for (const auto& c : problems) EXPECT_EQ(Key(ProblemFormCheck(c.des, c.model, c.email)), c.key) << Utf8(c.email);
}

TEST(FilingRules, AgentPreselection) {
    std::vector<std::u16string> agents{u"A1", u"A2", u"A3"};
    struct Case {
        std::vector<std::u16string> agents;
        bool edit;
        std::u16string own;
        int index;
    } cases[] = {
        {agents, false, u"A3", 0}, {agents, true, u"A3", 2}, {agents, true, u"A9", -1}, {{}, false, u"", -1}, {{}, true, u"A1", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(AgentSelection(c.agents, c.edit, c.own), c.index) << c.edit << Utf8(c.own);
}

TEST(FilingRules, RecordFilling) {
    ProjectInfo record;
    InitProjectRecord(record);
    SetRecordText(record.accessory, u"/srv/old.bin");
    std::vector<ProjectModelInfo> rows{MakeModelRecord(u"M1", u"", 3, false), MakeModelRecord(u"M2", u"X", 4, true)};
    ProjectForm form{u"Name", u"A2", u"needs", u"/home/u/a.txt"};
    FillProjectRecord(record, true, form, rows);
    EXPECT_EQ(Field(record.accessory), "/srv/old.bin") << "a change keeps the stored path for the comparison";
    EXPECT_EQ(Field(record.project_name), "Name");
    EXPECT_EQ(Field(record.agent_no), "A2");
    ASSERT_EQ(Value(record.detail_count), 2);
    EXPECT_EQ(Field(record.detail[1].new_model), "X");
    EXPECT_EQ(Value(record.detail[1].is_new_model), 1);
    EXPECT_EQ(Value(record.detail[0].need_count), 3);
    EXPECT_EQ(Value(record.des_len), 6);
    FillProjectRecord(record, false, form, {});
    EXPECT_EQ(Field(record.accessory), "/home/u/a.txt");
    EXPECT_EQ(Value(record.detail_count), 0);
    EXPECT_EQ(Value(record.detail), nullptr);

    // The description buffer is kept while it is larger than the text.
    struct Case {
        std::u16string first, second;
        int32_t lenAfter;
    } cases[] = {{u"abcdefghi", u"abc", 10}, {u"abc", u"abcd", 5}, {u"abc", u"abc", 4}};
    for (const auto& c : cases) {
        CProblemRecord problem;
        problem.Fill(c.first, u"M", u"1", u"a@b");
        problem.Fill(c.second, u"M", u"1", u"a@b");
        EXPECT_EQ(Value(problem.Info().des_len), c.lenAfter) << Utf8(c.second);
        EXPECT_EQ(Utf8(std::u16string(problem.Info().des)), Utf8(c.second));
    }
}

TEST(FilingRules, UsableAttachment) {
    std::string dir = testenv::MakeTempDir("attach");
    struct Case {
        std::string path;
        bool usable;
    } cases[] = {
        {WriteFile(dir, "one.bin", "x"), true},
        {WriteFile(dir, "empty.bin", ""), false},
        {dir + "/missing.bin", false},
        {dir, false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUsableAttachment(U16(c.path)), c.usable) << c.path;
}

TEST(FilingTasks, ProjectSubmissionAgainstAStandIn) {
    std::string dir = testenv::MakeTempDir("attach");
    std::string file = WriteFile(dir, "a.txt", "abc");
    std::string empty = WriteFile(dir, "e.txt", "");
    struct Case {
        const char* name;
        bool edit;
        std::string attachment, stored;
        int upload, save;
        std::u16string returned;
        std::vector<std::string> log;
        int result;
        std::string errorKey;
        std::string accessoryAfter;
    } cases[] = {
        {"add without attachment", false, "", "", 1, 1, u"/srv/a.bin", {"add "}, 1, "", ""},
        {"add with attachment", false, file, file, 1, 1, u"/srv/a.bin", {"upload " + file, "add /srv/a.bin"}, 1, "",
         "/srv/a.bin"},
        {"add with an empty file", false, empty, empty, 1, 1, u"/srv/a.bin", {}, 0, "ID_TEXT_DEVICE_attachmentWrong1", empty},
        {"add with a missing file", false, dir + "/no", dir + "/no", 1, 1, u"/s", {}, 0,
         "ID_TEXT_DEVICE_attachmentWrong1", dir + "/no"},
        {"upload fails", false, file, file, -1, 1, u"/s", {"upload " + file}, 0, "ID_TEXT_DEVICE_Failedtoupload", file},
        {"server path longer than the field", false, file, file, 1, 1, std::u16string(255, u'p'), {"upload " + file}, 0,
         "ID_TEXT_DEVICE_Failedtoupload", file},
        {"server path that just fits", false, file, file, 1, 1, std::u16string(254, u'p'),
         {"upload " + file, "add " + std::string(254, 'p')}, 1, "", std::string(254, 'p')},
        {"add refused", false, "", "", 1, -1, u"/s", {"add "}, 0, "ID_TEXT_DEVICE_PROJECT_ADD_ERROR", ""},
        {"edit, path unchanged", true, "/srv/old", "/srv/old", 1, 1, u"/s", {"edit /srv/old"}, 1, "", "/srv/old"},
        {"edit, path changed", true, file, "/srv/old", 1, 1, u"/srv/new", {"upload " + file, "edit /srv/new"}, 1, "",
         "/srv/new"},
        {"edit, changed to an empty file tries the upload", true, empty, "/srv/old", -1, 1, u"/s", {"upload " + empty}, 0,
         "ID_TEXT_DEVICE_Failedtoupload", "/srv/old"},
        {"edit, path cleared", true, "", "/srv/old", -1, 1, u"/s", {"upload "}, 0, "ID_TEXT_DEVICE_Failedtoupload", "/srv/old"},
        {"edit refused", true, "/srv/old", "/srv/old", 1, -1, u"/s", {"edit /srv/old"}, 0,
         "ID_TEXT_DEVICE_PROJECT_EDIT_ERROR", "/srv/old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCalls calls;
        calls.uploadResult = c.upload;
        calls.saveResult = c.save;
        calls.returnedPath = c.returned;
        ProjectInfo record;
        InitProjectRecord(record);
        SetRecordText(record.accessory, U16(c.stored));
        KeyText error{nullptr, ""};
        EXPECT_EQ(ProjectSubmitTask(calls, c.edit, U16(c.attachment), record, error), c.result);
        EXPECT_EQ(calls.log, c.log);
        EXPECT_EQ(Key(error), c.errorKey);
        EXPECT_EQ(Field(record.accessory), c.accessoryAfter);
    }
}

TEST(FilingTasks, ProblemSubmissionAgainstAStandIn) {
    std::string dir = testenv::MakeTempDir("attach");
    std::string file = WriteFile(dir, "log.txt", "log");
    FakeCalls calls;
    CProblemRecord record;
    record.Fill(u"broken", u"M1", u"123", u"a@b");
    KeyText error{nullptr, ""};
    ASSERT_EQ(ProblemSubmitTask(calls, U16(file), record.Info(), error), 1);
    EXPECT_EQ(Field(record.Info().question_no), "Q1");
    // The next report without an attachment names no file.
    ASSERT_EQ(ProblemSubmitTask(calls, u"", record.Info(), error), 1);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"upload " + file, "problem /srv/a.bin", "problem "}));

    struct Case {
        const char* name;
        std::string attachment;
        int upload, save;
        std::vector<std::string> log;
        std::string errorKey;
    } cases[] = {
        {"empty file", WriteFile(dir, "e.txt", ""), 1, 1, {}, "ID_TEXT_DEVICE_attachmentWrong1"},
        {"missing file", dir + "/none", 1, 1, {}, "ID_TEXT_DEVICE_attachmentWrong1"},
        {"upload fails", file, -1, 1, {"upload " + file}, "ID_TEXT_DEVICE_Failedtoupload"},
        {"report refused", "", 1, -1, {"problem "}, "ID_TEXT_DEVICE_Problemfeedbackfailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCalls failing;
        failing.uploadResult = c.upload;
        failing.saveResult = c.save;
        EXPECT_EQ(ProblemSubmitTask(failing, U16(c.attachment), record.Info(), error), 0);
        EXPECT_EQ(failing.log, c.log);
        EXPECT_EQ(Key(error), c.errorKey);
    }
}

class FilingServerTest : public ServerTest {};

TEST_F(FilingServerTest, AddingAProjectUploadsThenSendsTheRecord) {
    std::string dir = testenv::MakeTempDir("attach");
    std::string bytes("spec\0sheet\xff", 11);
    std::string file = WriteFile(dir, "sheet.pdf", bytes);
    ProjectInfo record;
    InitProjectRecord(record);
    std::vector<ProjectModelInfo> rows{MakeModelRecord(u"ZEPH-HS100", u"", 30, false),
                                       MakeModelRecord(u"ZEPH-FR500", u"FR-X", 2, true)};
    FillProjectRecord(record, false, {Trimmed(u"  Line 7  "), u"A2", u"two lines\nof needs", U16(file)}, rows);
    KeyText error{nullptr, ""};
    ASSERT_EQ(ProjectSubmitTask(LibraryFilingCalls(), false, U16(file), record, error), 1);
    EXPECT_EQ(Field(record.project_no), "P100");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, "upload");
    ASSERT_EQ(requests[0].multipart.size(), 1u);
    EXPECT_EQ(requests[0].multipart[0].data, bytes);
    const RecordedRequest& add = requests[1];
    EXPECT_EQ(add.action, "addProject");
    EXPECT_EQ(FilingParam(add, "projectName"), "Line 7");
    EXPECT_EQ(FilingParam(add, "agentNo"), "A2");
    EXPECT_EQ(FilingParam(add, "des"), "two lines\nof needs");
    EXPECT_EQ(FilingParam(add, "accessory"), "/upload/stored.bin");
    std::unique_ptr<cJSON, void (*)(cJSON*)> detail(cJSON_Parse(add.detailJson.c_str()), cJSON_Delete);
    ASSERT_TRUE(cJSON_IsArray(detail.get())) << add.detailJson;
    ASSERT_EQ(cJSON_GetArraySize(detail.get()), 2);
    struct Row {
        const char *model, *isNew, *newModel;
        int count;
    } expected[] = {{"ZEPH-HS100", "N", "", 30}, {"ZEPH-FR500", "Y", "FR-X", 2}};
    for (int i = 0; i < 2; ++i) {
        const cJSON* row = cJSON_GetArrayItem(detail.get(), i);
        EXPECT_STREQ(cJSON_GetObjectItem(row, "model")->valuestring, expected[i].model);
        EXPECT_STREQ(cJSON_GetObjectItem(row, "isNewModel")->valuestring, expected[i].isNew);
        EXPECT_STREQ(cJSON_GetObjectItem(row, "newModel")->valuestring, expected[i].newModel);
        const cJSON* count = cJSON_GetObjectItem(row, "needCnt");
        EXPECT_EQ(cJSON_IsString(count) ? std::stoi(count->valuestring) : count->valueint, expected[i].count);
    }
}

TEST_F(FilingServerTest, ServerRefusalsAndFailedUploads) {
    std::string dir = testenv::MakeTempDir("attach");
    std::string file = WriteFile(dir, "a.txt", "abc");
    std::string longPath = R"({"result":"Y","serverPath":"/)" + std::string(300, 'p') + "\"}";
    struct Case {
        const char* name;
        const char* action;
        std::string reply;
        bool edit;
        std::vector<std::string> actions;
        std::string errorKey;
    } cases[] = {
        {"upload refused", "upload", R"({"result":"N"})", false, {"upload"}, "ID_TEXT_DEVICE_Failedtoupload"},
        {"upload path too long", "upload", longPath, false, {"upload"},
         "ID_TEXT_DEVICE_Failedtoupload"},
        {"edit refused", "editProject", R"({"result":"N"})", true, {"upload", "editProject"},
         "ID_TEXT_DEVICE_PROJECT_EDIT_ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Reset();
        server.Reply(c.action, c.reply);
        ProjectInfo record;
        InitProjectRecord(record);
        FillProjectRecord(record, c.edit, {u"N", u"A1", u"", U16(file)}, {MakeModelRecord(u"M", u"", 1, false)});
        KeyText error{nullptr, ""};
        EXPECT_EQ(ProjectSubmitTask(LibraryFilingCalls(), c.edit, U16(file), record, error), 0);
        EXPECT_EQ(Key(error), c.errorKey);
        std::vector<std::string> actions;
        for (const auto& r : server.Requests()) actions.push_back(r.action);
        EXPECT_EQ(actions, c.actions);
    }
}

TEST_F(FilingServerTest, ProblemReportsWithAndWithoutAttachment) {
    std::string dir = testenv::MakeTempDir("attach");
    std::string file = WriteFile(dir, "log.txt", "log bytes");
    CProblemRecord record;
    record.Fill(u"scanner stops", u"ZEPH-HS100", u"13800000000", u"me@example.com");
    KeyText error{nullptr, ""};
    ASSERT_EQ(ProblemSubmitTask(LibraryFilingCalls(), U16(file), record.Info(), error), 1);
    EXPECT_EQ(Field(record.Info().question_no), "Q7");
    ASSERT_EQ(ProblemSubmitTask(LibraryFilingCalls(), u"", record.Info(), error), 1);
    server.Reply("addProblem", R"({"result":"N","problemNO":"Q8"})");
    EXPECT_EQ(ProblemSubmitTask(LibraryFilingCalls(), u"", record.Info(), error), 0);
    EXPECT_EQ(Key(error), "ID_TEXT_DEVICE_Problemfeedbackfailed");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].action, "upload");
    EXPECT_EQ(requests[0].multipart.at(0).data, "log bytes");
    const RecordedRequest& first = requests[1];
    EXPECT_EQ(first.action, "addProblem");
    EXPECT_EQ(FilingParam(first, "des"), "scanner stops");
    EXPECT_EQ(FilingParam(first, "model"), "ZEPH-HS100");
    EXPECT_EQ(FilingParam(first, "email"), "me@example.com");
    EXPECT_EQ(FilingParam(first, "phone"), "13800000000");
    EXPECT_EQ(FilingParam(first, "accessory"), "/upload/stored.bin");
    EXPECT_EQ(FilingParam(first, "projectNo"), "");
    EXPECT_EQ(requests[2].action, "addProblem");
    EXPECT_EQ(FilingParam(requests[2], "accessory"), "");
}
