// The device script value, the script check, the function list and script files.
#include "controls/model/JsScriptValue.h"

#include "common/TestEnvironment.h"
#include "description/JsFunMnt.h"
#include "platform/QxJS.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string ReadFixture(const std::string& name) {
    std::ifstream in(testenv::FixturePath("scripts/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(JsScript, ComposesCheckedScripts) {
    struct Case { const wchar_t* text; const wchar_t* value; } cases[] = {
        {L"ab", L"0M4L6162"},
        {L"\u4E2D", L"0M6LE4B8AD"},
        // The empty script is taken without a check: the checker would refuse an empty text.
        {L"", L"0M0L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        wxString value;
        ASSERT_EQ(CheckScriptText(c.text, value), ScriptCheck::Accepted);
        EXPECT_EQ(value, wxString(c.value));
        wxString back;
        if (*c.text) {
            ASSERT_TRUE(ScriptTextFromHex(ExtractScriptHex(value), back));
            EXPECT_EQ(back, wxString(c.text));
        }
    }
    EXPECT_EQ(Qx_JSOK("", 0), 0);
}

TEST(JsScript, ReadsTheHexPart) {
    struct Case { const wchar_t* value; const wchar_t* hex; bool has; const wchar_t* text; } cases[] = {
        {L"0M4L6162", L"6162", true, L"ab"},
        {L"0M5L61626", L"61626", true, L"ab"},    // odd: the last digit is dropped
        {L"0M99L6162", L"6162", true, L"ab"},     // the count is not compared
        {L"4L6162", L"", false, L""},             // no "M"
        {L"M4L6162", L"", false, L""},            // nothing before "M"
        {L"", L"", false, L""},
        {L"0M0L", L"", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ExtractScriptHex(c.value), wxString(c.hex));
        wxString text = wxT("kept");
        EXPECT_EQ(ScriptTextFromHex(ExtractScriptHex(c.value), text), c.has);
        EXPECT_EQ(text, c.has ? wxString(c.text) : wxString(wxT("kept")));
    }
}

TEST(JsScript, ChecksSyntaxWithoutRunning) {
    struct Case { const char* script; bool ok; } cases[] = {
        {"function f(a) { return a + 1; }", true},
        {"while (true) {}", true},                 // never ends, but is never run
        {"for (;;) { var x = [1, 2, 3]; }", true},
        {"var r = /a+b/g; r.test('aab');", true},
        {"function f() { return 1;", false},        // unclosed brace
        {"var x = 1 +* 2;", false},                 // stray token
        {"var r = /a(b/;", false},                  // bad regular expression
        {"var = ;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Qx_JSOK(c.script, static_cast<int>(strlen(c.script))), c.ok ? 1 : 0);
        wxString value = wxT("unchanged");
        EXPECT_EQ(CheckScriptText(wxString::FromUTF8(c.script), value),
                  c.ok ? ScriptCheck::Accepted : ScriptCheck::Rejected);
        if (!c.ok) {
            EXPECT_EQ(value, wxT("unchanged"));
        }
    }
}

TEST(JsScript, FunctionListAndRegistration) {
    struct Case { const wchar_t* answer; std::vector<std::wstring> names; } cases[] = {
        {L"a|b||c", {L"a", L"b", L"", L"c"}},
        {L"a|b|", {L"a", L"b"}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        CJsFunMnt::Instance().SetFunctionList(c.answer);
        EXPECT_EQ(CJsFunMnt::Instance().GetFunctionList(), c.names);
        RegisterScriptFunctions(CJsFunMnt::Instance().GetFunctionList());
        std::vector<std::string> expected;
        for (const std::wstring& n : c.names) expected.emplace_back(n.begin(), n.end());
        EXPECT_EQ(platform::RegisteredScriptFunctions(), expected);
    }
    // A name of 127 bytes is registered, one of 128 left out.
    RegisterScriptFunctions({std::wstring(127, L'x'), std::wstring(128, L'y'), L"z"});
    EXPECT_EQ(platform::RegisteredScriptFunctions(), (std::vector<std::string>{std::string(127, 'x'), "z"}));
}

TEST(JsScript, ImportsEachTextForm) {
    const wxString expected = wxString::FromUTF8("var name = '中文';\nfunction f() { return name; }\nf();");
    struct Case { const char* file; wxString text; } cases[] = {
        {"script_utf16le_bom.js", expected + wxT("\n")},
        {"script_utf16be_bom.js", expected + wxT("\n")},
        {"script_utf8.js", expected},
        {"script_gbk.js", expected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = ReadFixture(c.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(DecodeScriptFile(bytes, 936), c.text);
    }
    // Plain ASCII is read in the ANSI code page, line ends unified.
    EXPECT_EQ(DecodeScriptFile("a();\r\nb();", 1252), wxT("a();\nb();"));
}

TEST(JsScript, ExportWritesPlainSpacesInTheOemPage) {
    bool lossy = true;
    EXPECT_EQ(EncodeScriptForExport(wxString(L"a\u00A0=\u00A01;"), 437, lossy), "a = 1;");
    EXPECT_FALSE(lossy);
    EXPECT_EQ(EncodeScriptForExport(wxString(L"s='\u4E2D';"), 936, lossy), "s='\xD6\xD0';");
    EXPECT_FALSE(lossy);
    EncodeScriptForExport(wxString(L"s='\u4E2D';"), 437, lossy);
    EXPECT_TRUE(lossy);
}

TEST(JsScript, DeepNestingIsRefusedWithoutHarm) {
    const std::string deep = "var x = " + std::string(200000, '[') + std::string(200000, ']') + ";";
    EXPECT_EQ(Qx_JSOK(deep.data(), static_cast<int>(deep.size())), 0);
}
