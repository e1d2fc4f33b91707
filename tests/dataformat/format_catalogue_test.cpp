// The command catalogue: the shared grammar of stored sequences, the folders of
// the command bar and the display names of commands.
#include "dataformat/model/FormatCommandCatalogue.h"
#include "shell/Utilities.h"

#include <gtest/gtest.h>

#include <set>

TEST(FormatCommandCatalogue, SplitsSequencesByTheSharedGrammar) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<const char*> commands;
    } cases[] = {
        {"", true, {}},
        {"F", false, {}},
        {"F10DB3E905F7", true, {"F10D", "B3", "E905", "F7"}},
        {"f10D", false, {}},
        {"F10d", true, {"F10d"}},
        {"F10", false, {}},
        {"F10DB", false, {"F10D"}},
        {"E40141", true, {"E40141"}},
        {"E416000102030405060708090A0B0C0D0E0F", false, {}},
        {"E415000102030405060708090A0B0C0D0E", true, {"E415000102030405060708090A0B0C0D0E"}},
        {"B900024142", true, {"B900024142"}},
        {"B9000241", false, {}},
        {"BA010241420143", true, {"BA010241420143"}},
        {"BA01024142", false, {}},
        {"BA0102414201", false, {}},
        {"B3B4", true, {"B3", "B4"}},
        {"B5020004E004", true, {"B5020004E004"}},
        {"B502000400", false, {}},
        {"EF0200EE05", true, {"EF0200", "EE05"}},
        {"E9.5", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<wxString> out;
        EXPECT_EQ(SplitFormatCommands(wxString::FromUTF8(c.text), out), c.ok);
        if (c.ok) {
            ASSERT_EQ(out.size(), c.commands.size());
            for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], wxString::FromUTF8(c.commands[i]));
        }
    }
}

TEST(FormatCommandCatalogue, FoldersHoldEveryCodeOnceInBarOrder) {
    const auto& groups = FormatCommandGroups();
    ASSERT_EQ(groups.size(), 10u);
    wxString order;
    std::set<wxString> seen;
    for (const auto& g : groups)
        for (const auto& c : g.commands) {
            const wxString code = wxString::FromUTF8(c.code);
            EXPECT_TRUE(seen.insert(code).second) << code;
            EXPECT_NE(FindFormatCommandKind(code), nullptr) << code;
            order += code;
        }
    EXPECT_EQ(seen.size(), size_t(kFormatCommandCount));
    EXPECT_EQ(order, wxT("F1F2F3E9F4B9B3B4B5EEE4BAFBB8F8E6B0F9E7B1F5F6F7EAFEECEDB2EF"));
    EXPECT_STREQ(groups[2].caption.key, "ID_DATAFORMAT_CYCLE");
    EXPECT_EQ(wxString(groups[9].caption.fallback), wxString(L"延迟"));
    EXPECT_EQ(FindFormatCommandKind(wxT("EF"))->digits, 4);
    EXPECT_EQ(FindFormatCommandKind(wxT("EF"))->maximum, 9999);
    EXPECT_EQ(FindFormatCommandKind(wxT("f1")), nullptr);
}

TEST(FormatCommandCatalogue, DisplayNamesWithoutALanguageTable) {
    struct Case {
        const char* command;
        const wchar_t* shown;
    } cases[] = {
        {"F10D", L"SendAll Characters0D"},
        {"F3410D", L"Send410D"},
        {"EE05", L"EE05"},
        {"B3", L"Insert"},
        {"B2000141", L"字符串比较000141"},
        {"FB0141", L"0141"},
        {"F7", L"Move the PointerBeginning of String"},
        {"X", L"X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(FormatCommandDisplayText(wxString::FromUTF8(c.command)), wxString(c.shown));
    }
    EXPECT_EQ(LookupCommandName(wxT("EE")), wxT("EE"));
    EXPECT_EQ(GetCommandNameMap().size(), 28u);
}
