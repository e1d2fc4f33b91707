#include "connection/FirmwareUpgradeEngine.h"
#include "connection/LuaFn.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kScriptTemplate = R"LUA(
local cjson = require("cjson")
function CheckUpGrade(qrysys, basqsy, ifpchk, cfg)
  local c = cjson.decode(cfg)
  if c.product ~= string.match(qrysys, "^(%w+)") then return 5 end
  if c.hardware and c.hardware ~= basqsy then return 6 end
  return 0
end
)LUA";

// Builds an ".ifp" package with the 7-Zip program from the given members.
std::string MakePackage(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& members,
                        const std::string& name = "package.ifp") {
    std::string content = dir + "/content";
    fs::create_directories(content);
    std::vector<std::string> args = {"a", "-tzip", dir + "/" + name};
    for (const auto& [file, bytes] : members) {
        platform::WriteFileAtomically(content + "/" + file, bytes);
        args.push_back(file);
    }
    platform::SpawnOptions options;
    options.quiet = true;
    options.workingDir = content;
    auto rc = platform::RunProcess("7zz", args, 30000, options);
    EXPECT_TRUE(rc && *rc == 0);
    return dir + "/" + name;
}

class FirmwareEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The JSON module is found beside the program, as the build lays it out.
        platform::SetProgramDir(testenv::BuildProgramDir());
        dir_ = testenv::MakeTempDir("ifp");
    }
    void TearDown() override { FirmwareUpgradeEngine::Destroy(); }
    FirmwareUpgradeEngine& Engine() { return FirmwareUpgradeEngine::Instance(); }
    std::string dir_;
};

}  // namespace

TEST_F(FirmwareEngineTest, UnpacksThePackageMembers) {
    struct Case {
        std::string firmwareName;
        bool found;
        const char* extension;
    } cases[] = {
        {"firmware.zfp", true, "zfp"},
        {"Firmware.Bin", true, "bin"},
        {"firmware.tar.gz", true, "tar.gz"},
        {"firmware_v2.bin", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmwareName);
        std::string pkg = MakePackage(testenv::MakeTempDir("pkg"), {{c.firmwareName, "FW"},
                                                                     {"upgrade.lua", kScriptTemplate},
                                                                     {"cfg.json", "{\"product\":\"HS7\"}"}});
        EXPECT_EQ(Engine().UnpackPackage(wxString::FromUTF8(pkg)), c.found);
        if (c.found) {
            EXPECT_EQ(Engine().FirmwareExtension(), wxString::FromUTF8(c.extension));
            EXPECT_TRUE(Engine().ScriptPath().EndsWith(wxT("/upgrade.lua")));
            EXPECT_EQ(Engine().ConfigurationText(), wxT("{\"product\":\"HS7\"}"));
            EXPECT_EQ(Engine().GetConfigurationHex(), wxT("7B2270726F64756374223A22485337227D"));
        }
    }
}

TEST_F(FirmwareEngineTest, RefusesBadPackages) {
    const std::string lua = kScriptTemplate;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;
        const char* name;
    } cases[] = {
        {"no configuration", {{"firmware.zfp", "FW"}, {"upgrade.lua", lua}}, "a.ifp"},
        {"empty configuration", {{"firmware.zfp", "FW"}, {"upgrade.lua", lua}, {"cfg.json", ""}}, "b.ifp"},
        {"invalid configuration", {{"firmware.zfp", "FW"}, {"upgrade.lua", lua}, {"cfg.json", "{x"}}, "c.ifp"},
        {"no script", {{"firmware.zfp", "FW"}, {"cfg.json", "{}"}}, "d.ifp"},
        {"not an ifp name", {{"firmware.zfp", "FW"}, {"upgrade.lua", lua}, {"cfg.json", "{}"}}, "e.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pkg = MakePackage(testenv::MakeTempDir("pkg"), c.members, c.name);
        EXPECT_FALSE(Engine().UnpackPackage(wxString::FromUTF8(pkg)));
    }
    EXPECT_FALSE(Engine().UnpackPackage(wxString::FromUTF8(dir_ + "/missing.ifp")));
    EXPECT_FALSE(Engine().UnpackPackage(wxT("garbage.ifp")));
}

TEST_F(FirmwareEngineTest, MembersEscapingTheFolderAreRefused) {
    // Written by Python's zipfile, which stores names as given.
    std::string pkg = dir_ + "/evil.ifp";
    std::string script = dir_ + "/mk.py";
    platform::WriteFileAtomically(
        script,
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
        "z.writestr('../../escaped.txt', 'x')\n"
        "z.writestr('firmware.zfp', 'FW')\n"
        "z.writestr('upgrade.lua', 'function CheckUpGrade() return 0 end')\n"
        "z.writestr('cfg.json', '{}')\n"
        "z.close()\n");
    ASSERT_EQ(platform::RunProcess("python3", {script, pkg}, 30000).value_or(-1), 0);
    const std::string work = std::string(Engine().WorkFolder().utf8_str());
    EXPECT_FALSE(Engine().UnpackPackage(wxString::FromUTF8(pkg)));
    EXPECT_FALSE(fs::exists(fs::path(work).parent_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(fs::path(work) / "escaped.txt"));
    for (const auto& e : fs::recursive_directory_iterator(work))
        if (!e.is_directory()) ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(FirmwareEngineTest, ScriptVerdicts) {
    struct Case {
        const char* what;
        std::string script;
        bool ok;
        int code;
    } cases[] = {
        {"suits", kScriptTemplate, true, 0},
        {"string zero is a number", "function CheckUpGrade() return '0' end", true, 0},
        {"product mismatch", "function CheckUpGrade() return 5 end", false, 5},
        {"returns nothing", "function CheckUpGrade() end", false, CLuaFn::kNoNumber},
        {"returns a table", "function CheckUpGrade() return {} end", false, CLuaFn::kNoNumber},
        {"syntax error", "function CheckUpGrade( return 0 end", false, CLuaFn::kLoadFailed},
        {"no function", "x = 1", false, CLuaFn::kLoadFailed},
        {"chunk error ignored", "function CheckUpGrade() return 0 end error('late')", true, 0},
        {"raises", "function CheckUpGrade() error('bad') end", false, CLuaFn::kRunFailed},
        {"runs a command", "function CheckUpGrade() os.execute('touch /tmp/x') return 0 end", false,
         CLuaFn::kRunFailed},
        {"opens a pipe", "function CheckUpGrade() io.popen('id') return 0 end", false, CLuaFn::kRunFailed},
        {"loads code", "function CheckUpGrade() return loadstring('return 0')() end", false, CLuaFn::kRunFailed},
        {"loads a library", "function CheckUpGrade() return require('os') and 0 end", false, CLuaFn::kRunFailed},
        {"loops forever", "function CheckUpGrade() while true do end end", false, CLuaFn::kRunFailed},
        {"hides the loop in pcall",
         "function CheckUpGrade() while true do pcall(function() while true do end end) end end", false,
         CLuaFn::kRunFailed},
        {"eats memory", "function CheckUpGrade() local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1e6) .. i end end",
         false, CLuaFn::kRunFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pkg = MakePackage(testenv::MakeTempDir("pkg"), {{"firmware.zfp", "FW"},
                                                                     {"upgrade.lua", c.script},
                                                                     {"cfg.json", "{\"product\":\"HS7\"}"}});
        ASSERT_TRUE(Engine().UnpackPackage(wxString::FromUTF8(pkg)));
        int code = -1;
        EXPECT_EQ(Engine().RunUpgradeScript(wxT("HS7 scanner"), wxT("B1"), wxT("chk"), &code), c.ok);
        if (!c.ok) {
            EXPECT_EQ(code, c.code);
        }
    }
    EXPECT_FALSE(fs::exists("/tmp/x") && fs::last_write_time("/tmp/x") > fs::file_time_type::clock::now() -
                                                                            std::chrono::minutes(1));
}

TEST_F(FirmwareEngineTest, VerdictMatchesTheLuaInterpreter) {
    // The same script under Debian's interpreter with its JSON module.
    std::string pkg = MakePackage(dir_, {{"firmware.zfp", "FW"},
                                         {"upgrade.lua", kScriptTemplate},
                                         {"cfg.json", "{\"product\":\"HS7\",\"hardware\":\"B2\"}"}});
    ASSERT_TRUE(Engine().UnpackPackage(wxString::FromUTF8(pkg)));
    const std::string script = std::string(Engine().ScriptPath().utf8_str());
    struct Case { const char* qrysys; const char* basqsy; } cases[] = {
        {"HS7 v1", "B2"}, {"HS7 v1", "B1"}, {"XR9 v2", "B2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qrysys) + "/" + c.basqsy);
        int code = 0;
        bool ok = Engine().RunUpgradeScript(c.qrysys, c.basqsy, "chk", &code);
        std::string lua = "package.cpath = '/usr/lib/x86_64-linux-gnu/lua/5.1/?.so;' .. package.cpath "
                          "dofile('" + script + "') os.exit(CheckUpGrade('" + c.qrysys + "', '" + c.basqsy +
                          "', 'chk', [[{\"product\":\"HS7\",\"hardware\":\"B2\"}]]))";
        auto rc = platform::RunProcess("lua5.1", {"-e", lua}, 30000);
        ASSERT_TRUE(rc.has_value());
        EXPECT_EQ(ok ? 0 : code, *rc);
    }
}

TEST_F(FirmwareEngineTest, WorkFolderIsEmptiedAfterwards) {
    std::string pkg = MakePackage(dir_, {{"firmware.zfp", "FW"},
                                         {"upgrade.lua", "function CheckUpGrade() return 5 end"},
                                         {"cfg.json", "{}"}});
    ASSERT_TRUE(Engine().UnpackPackage(wxString::FromUTF8(pkg)));
    int code = 0;
    EXPECT_FALSE(Engine().RunUpgradeScript("", "", "", &code));
    const std::string work = std::string(Engine().WorkFolder().utf8_str());
    EXPECT_FALSE(fs::is_empty(work));
    FirmwareUpgradeEngine::Destroy();
    EXPECT_TRUE(fs::is_empty(work));
}

TEST(FirmwareEngine, DeleteDirectoryTreeStaysInsideTheFolder) {
    std::string root = testenv::MakeTempDir("tree");
    std::string outside = testenv::MakeTempDir("outside");
    platform::WriteFileAtomically(outside + "/keep.txt", "keep");
    fs::create_directories(root + "/a/b");
    platform::WriteFileAtomically(root + "/a/b/f.txt", "x");
    platform::WriteFileAtomically(root + "/ro.txt", "x");
    ::chmod((root + "/ro.txt").c_str(), 0444);
    fs::create_directory_symlink(outside, root + "/a/link");
    EXPECT_TRUE(DeleteDirectoryTree(wxString::FromUTF8(root), false));
    EXPECT_TRUE(fs::exists(root));
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    EXPECT_TRUE(DeleteDirectoryTree(wxString::FromUTF8(root), true));
    EXPECT_FALSE(fs::exists(root));
}

TEST(FirmwareEngine, PackageNamesAndErrorTexts) {
    struct Case { const char* path; bool ifp; } cases[] = {
        {"a.ifp", true}, {"a.IFP", true}, {"dir.ifp/a.bin", false}, {"ifp", false}, {"a.ifpx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsIfpPackagePath(c.path), c.ifp);
    }
    EXPECT_EQ(GetUpgradeErrorText(12), wxEmptyString);
    EXPECT_EQ(GetUpgradeErrorText(0), wxEmptyString);
}

TEST(FirmwareEngine, ModulePathJoinsAnExistingList) {
    // The path is set once per process, so look at it in a fresh one. The child
    // runs the test binary afresh rather than a fork of it: the earlier tests of
    // this program leave connection threads behind, and a forked child inherits
    // whatever locks they held at that moment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("LUA_CPATH", "/opt/lua/?.so", 1);
            platform::SetProgramDir("/opt/vendrix");
            bool first = CLuaFn::PrepareModulePath() == wxT("/opt/lua/?.so;/opt/vendrix/cjson.so");
            bool env = std::string(std::getenv("LUA_CPATH")) == "/opt/lua/?.so;/opt/vendrix/cjson.so";
            bool once = CLuaFn::PrepareModulePath().empty();
            std::exit(first && env && once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
