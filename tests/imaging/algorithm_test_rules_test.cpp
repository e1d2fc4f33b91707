// The decoder evaluation's rules: the job as a reader decodes it (Python's json
// over the OEM code page), folder texts, code data, result rows with the running
// status and the 10000-row rule, and the configuration file's encodings.
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "imaging/AlgorithmTest.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"

namespace {

std::string ReadJobWithPython(const wxString& hex) {
    const std::string out = testenv::MakeTempDir("job-read") + "/out.txt";
    platform::SpawnOptions options;
    options.stdoutPath = out;
    options.extraEnv = {"PYTHONIOENCODING=utf-8"};
    EXPECT_EQ(platform::RunProcess("python3",
                                   {testenv::SourceDir() + "/tests/imaging/read_job.py", std::string(hex.utf8_str()),
                                    std::to_string(platform::OemCodePage())},
                                   60000, options),
              std::optional<int>(0));
    std::string text;
    platform::ReadWholeFile(out, text);
    return text;
}

TEST(AlgorithmJob, ReaderDecodesExactlyWhatWasTyped) {
    struct Case {
        const char* name;
        int mode, thread;
        const char *share, *user, *password, *configuration;
        std::vector<const char*> folders;
        const char* expected;
    } cases[] = {
        {"empty configuration", 0, 2, "//server/share", "user", "pw", "", {"/samples/set1"},
         "keys mode,thread,share_path,username,password,barcode_config,dir_list\nmode 0\nthread 2\n"
         "share_path //server/share\nusername user\npassword pw\nbarcode_config {}\ndir /samples/set1\n"},
        {"quotes, backslashes and Chinese", 2, 8, "\\\\srv\\图库 \"a\"", "DOMAIN\\张三", "p\"w\\d\",\"mode\":9",
         "{\"roi\": [1, 2], \"名\": \"值\\\\\"}", {"\\样本\\一", "/b\"c"},
         "keys mode,thread,share_path,username,password,barcode_config,dir_list\nmode 2\nthread 8\n"
         "share_path //srv/图库 \"a\"\nusername DOMAIN/张三\npassword p\"w\\d\",\"mode\":9\n"
         "barcode_config {\"roi\":[1,2],\"名\":\"值\\\\\"}\ndir /样本/一\ndir /b\"c\n"},
        {"no folders", 1, 1, "", "", "", "{}", {},
         "keys mode,thread,share_path,username,password,barcode_config,dir_list\nmode 1\nthread 1\n"
         "share_path \nusername \npassword \nbarcode_config {}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmJob job{c.mode, c.thread, wxString::FromUTF8(c.share), wxString::FromUTF8(c.user),
                         wxString::FromUTF8(c.password), wxString::FromUTF8(c.configuration), {}};
        for (const char* f : c.folders) job.folders.push_back(wxString::FromUTF8(f));
        wxString json;
        ASSERT_TRUE(BuildAlgorithmJob(job, json));
        EXPECT_EQ(ReadJobWithPython(AlgorithmJobHex(json)), c.expected);
    }
}

TEST(AlgorithmJob, EmptyConfigurationIsAnEmptyObjectAndBrokenOnesAreRefused) {
    AlgorithmJob job;
    job.folders = {"/a"};
    wxString json;
    ASSERT_TRUE(BuildAlgorithmJob(job, json));
    EXPECT_EQ(json, "{\"mode\":0,\"thread\":2,\"share_path\":\"\",\"username\":\"\",\"password\":\"\","
                    "\"barcode_config\":{},\"dir_list\":[\"/a\"]}");
    for (const char* bad : {"{", "{\"a\":1} x", "abc", "{'a':1}", "{\"a\":1},{\"b\":2}"}) {
        job.configuration = bad;
        json = "unchanged";
        EXPECT_FALSE(IsConfigurationValid(bad)) << bad;
        EXPECT_FALSE(BuildAlgorithmJob(job, json)) << bad;
        EXPECT_EQ(json, "unchanged");
    }
    EXPECT_EQ(AlgorithmJobHex("{\"a\":1}"), "7B2261223A317D");
}

TEST(AlgorithmJob, FolderTextsAndCodeData) {
    struct Folder {
        const char* browsed;
        const char* listed;
    } folders[] = {
        {"Z:\\samples\\set1", "/samples/set1"},
        {"/home/u/samples", "/home/u/samples"},
        {"C:\\a:b\\c", "\\a:b\\c"},
    };
    for (const Folder& f : folders) {
        wxString expected = f.listed;
        expected.Replace("\\", "/");
        EXPECT_EQ(ShareFolderText(f.browsed), expected) << f.browsed;
    }
    struct Hex {
        const char* hex;
        const wchar_t* text;
    } hexes[] = {
        {"313233", L"123"}, {"41004", L"A "}, {"zz", L"S"}, {"4g", L"\u0050"}, {"", L""}, {"e4", L"\u00E4"},
    };
    for (const Hex& h : hexes) EXPECT_EQ(DecodeHexCodeText(h.hex), wxString(h.text)) << h.hex;
}

AlgorithmTestResult Result(const char* text, int id, int total, int codes) {
    AlgorithmTestResult r;
    r.result = text;
    r.picturePath = wxString::Format("/s/%d.bmp", id);
    r.time = 12;
    r.pictureId = id;
    r.pictureTotal = total;
    for (int i = 0; i < codes; ++i) r.barcodes.push_back({"3132", 2, 999, 1.5f, "A", "1,2,3,4"});
    r.texts = {"0,0,9,9"};
    return r;
}

TEST(AlgorithmResultTable, StatusRowsAndTheEndOfARun) {
    CAlgorithmResultTable t;
    t.StartRun();
    auto a = t.Add(Result("ok", 1, 3, 2), nullptr);
    EXPECT_EQ(a.status, wxString::FromUTF8("1/3  解码成功数:1 读到数量:1 解码成功率:100.00%"));
    EXPECT_FALSE(a.runOver);
    const std::array<wxString, 10> cells = {"ok", "/s/1.bmp", "12", "UnknownUnknown", "2", "12 12 ", "1.50 1.50 ",
                                            "A A ", "1,2,3,4 1,2,3,4 ", "0,0,9,9 "};
    EXPECT_EQ(a.cells, cells);
    auto b = t.Add(Result("NG", 2, 3, 0), nullptr);
    EXPECT_EQ(b.status, wxString::FromUTF8("2/3  解码成功数:1 读到数量:2 解码成功率:50.00%"));
    auto traversal = t.Add(Result("NG", 0, 0, 0), nullptr);
    EXPECT_EQ(traversal.status, wxString::FromUTF8("正在遍历网络目录..."));
    EXPECT_FALSE(traversal.runOver) << "total 0: the reader still walks the folders";
    auto c = t.Add(Result("OK", 3, 3, 1), nullptr);
    EXPECT_TRUE(c.runOver);
    EXPECT_EQ(t.ExportCells().size(), 40u);

    // A second run keeps the list's rows but exports only its own.
    t.StartRun();
    t.Add(Result("OK", 1, 1, 1), nullptr);
    EXPECT_EQ(t.RowCount(), 5);
    EXPECT_EQ(t.ExportCells().size(), 10u);
    EXPECT_EQ(t.Successes(), 1);
    t.Clear();
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_TRUE(t.ExportCells().empty());
}

TEST(AlgorithmResultTable, TheListNeverHoldsMoreThan10001Rows) {
    CAlgorithmResultTable t;
    t.StartRun();
    int cleared = 0, maxRows = 0;
    for (int i = 1; i <= 10003; ++i) {
        if (t.Add(Result("OK", i, 20000, 0), nullptr).clearListFirst) ++cleared;
        maxRows = std::max(maxRows, t.RowCount());
        if (i == 10001) {
            EXPECT_EQ(cleared, 0);
        }
        if (i == 10002) {
            EXPECT_EQ(cleared, 1);
        }
    }
    EXPECT_EQ(maxRows, 10001);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.ExportCells().size(), 10003u * 10) << "the export keeps every row of the run";
}

TEST(AlgorithmSettingsFile, ConfigurationFileEncodings) {
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* text;
    } cases[] = {
        {"UTF-16 little-endian", std::string("\xFF\xFE{\0\r\0\n\0}\0", 10), L"{\r\n}\r\n"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0{\0\n\0}", 8), L"{\r\n}\r\n"},
        {"UTF-8 with Chinese", "{\"\xE5\x90\x8D\":1}", L"{\"\u540D\":1}"},
        {"ANSI (GBK) with Chinese", std::string("{\"\xC3\xFB\":1}\0", 8), L"{\"\u540D\":1}"},
        {"ASCII", std::string("{}\0", 3), L"{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadConfigurationFileText(c.bytes), wxString(c.text)) << c.name;
}

}  // namespace
