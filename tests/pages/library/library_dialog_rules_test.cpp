/*
 * Checks the rules behind the library's dialogs without opening a window: which names a set may
 * take, what the selection strip lists and chooses, and what an enable switch sends. Each fixture
 * test starts from three sets, Line, Belt and Desk, of which only the first is enabled. Changes go
 * through the library and its undo object to a recording queue, so a test can compare the
 * library's state with the texts the device would get. The name limit is also measured with the
 * external iconv tool, so the tests need a shell with iconv and wc.
 */
#include "pages/library/LibraryDialogRules.h"

#include "PagesTestSupport.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

using namespace libraryrules;

// A set's number is its place in `names`, and only the first set is enabled.
wxString NamedLibrary(const std::vector<const wchar_t*>& names) {
    std::vector<wxString> records;
    for (size_t i = 0; i < names.size(); ++i) {
        configrecord::RecordValues v;
        v.number = int(i);
        v.name = names[i];
        v.enabled = i == 0;
        v.retry = 3;
        v.commands = {{wxT("EXPFET"), wxT("20")}};
        records.push_back(configrecord::Encode(v));
    }
    return configrecord::JoinLibrary(records);
}

// Bytes iconv needs for the text in the code page the records use.
long IconvBytes(const wxString& text) {
    // printf '%s' adds no newline, so wc counts the bytes of the text alone.
    const std::string command = "printf '%s' '" + text.utf8_string() + "' | iconv -f UTF-8 -t CP" +
                                std::to_string(platform::OemCodePage()) + " | wc -c";
    // The deleter closes the pipe on each way out. A failed start or an empty reply gives -1,
    // which matches no expected size.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 64> out{};
    if (!pipe || !fgets(out.data(), int(out.size()), pipe.get())) return -1;
    return std::strtol(out.data(), nullptr, 10);
}

struct RulesFixture : testing::Test {
    CTestCommandObject object;
    CMultipleConfigurationMnt library;
    CRecordingQueue device;
    void SetUp() override {
        object.undo.SetDeviceWindow(&device);
        object.undo.SetDeviceQueueEnabled(true);
        library.SetCommandObject(&object, &object.undo);
        library.LoadConfigurations(NamedLibrary({L"Line", L"Belt", L"Desk"}));
        // Starts on set 0, so the strip test can see Fill move the index to the current settings.
        g_currentConfigIndex = 0;
    }
};

TEST_F(RulesFixture, RenameChecks) {
    EXPECT_EQ(NormalizeName(wxT("  Line;A  ")), wxT("LineA"));
    EXPECT_EQ(NormalizeName(wxT(" ; ")), wxString());

    wxString name16, name17;
    for (int i = 0; i < 16; ++i) name16 += wxString::FromUTF8("库");
    name17 = name16 + wxString::FromUTF8("库");
    // Each of these characters takes two bytes: sixteen make 32, which passes below, and seventeen
    // make 34, which is too long.
    EXPECT_EQ(IconvBytes(name16), 32);
    EXPECT_EQ(IconvBytes(name17), 34);
    // `number` is the set being renamed. It is left out of the search for duplicates, so "Desk" is
    // free for set 2 while "Belt" is taken.
    struct Case {
        const char* what;
        int number;
        wxString name;
        NameProblem expected;
    } cases[] = {
        {"sixteen double-byte characters", 1, name16, NameProblem::None},
        {"seventeen", 1, name17, NameProblem::TooLong},
        {"its own name", 2, wxT("Desk"), NameProblem::None},
        {"another set's name", 2, wxT("Belt"), NameProblem::Taken},
        {"case counts", 2, wxT("belt"), NameProblem::None},
        {"empty", 0, wxString(), NameProblem::Empty},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckName(library, c.number, c.name), c.expected) << c.what;
    EXPECT_EQ(NameProblemText(NameProblem::TooLong), wxString(L"名称太长!"));
    EXPECT_TRUE(NameProblemText(NameProblem::None).empty());
}

TEST_F(RulesFixture, SelectionStrip) {
    CLibSelectModel strip(&library);
    strip.Fill();
    ASSERT_EQ(strip.Entries().size(), 4u);
    EXPECT_EQ(strip.Entries()[0].number, kCurrentSettingsIndex);
    EXPECT_EQ(strip.Selection(), 0);
    EXPECT_EQ(g_currentConfigIndex, kCurrentSettingsIndex);
    EXPECT_FALSE(strip.RenameEnabled());
    // The current settings are no set and have no name to change, so even an unused name is
    // refused.
    EXPECT_FALSE(strip.Rename(wxT("X")));

    // Select takes a row of the strip, not a set number: row 3 is set 2.
    strip.Select(3);
    EXPECT_EQ(g_currentConfigIndex, 2);
    EXPECT_TRUE(strip.RenameEnabled());
    EXPECT_FALSE(strip.Rename(wxT("Belt")));
    ASSERT_TRUE(strip.Rename(wxT("Shelf")));
    EXPECT_EQ(strip.Entries()[3].text, wxT("Shelf"));
    EXPECT_EQ(strip.Selection(), 3) << "the selection stays";
    EXPECT_TRUE(device.texts.empty()) << "a rename is not sent by itself";

    // Without the current-settings entry the first set is chosen.
    library.SetCurrentSettingsFlag(false);
    CLibSelectModel plain(&library);
    plain.Fill();
    ASSERT_EQ(plain.Entries().size(), 3u);
    // With the extra entry gone, row 0 is set 0, so rows and set numbers agree.
    EXPECT_EQ(g_currentConfigIndex, 0);
}

TEST_F(RulesFixture, EnableSwitchSendsOnlyItsSet) {
    int refreshed = 0, buttons = 0;
    // Both callbacks count into locals of this test. One SetEnabled call must run each exactly
    // once.
    library.SetViewNotifier([&] { ++refreshed; });
    CMultipleConfigurationMnt::SetLibraryButtonRefresher([&] { ++buttons; });
    const auto rows = EnableRows(library);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].on);
    EXPECT_FALSE(rows[2].on);

    SetEnabled(library, 2, true);
    EXPECT_EQ(library.GetConfiguration(2)->m_enable.m_currentValue, wxT("1"));
    ASSERT_EQ(device.texts.size(), 1u);
    configrecord::RecordValues sent;
    ASSERT_TRUE(configrecord::Decode(device.texts[0].Mid(7), sent));
    EXPECT_EQ(sent.name, wxT("Desk"));
    EXPECT_TRUE(sent.enabled);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(library.AnyEnabled());
    // The refresher is static and holds a reference to `buttons`, so it has to be cleared before
    // that local goes out of scope.
    CMultipleConfigurationMnt::SetLibraryButtonRefresher(nullptr);
}

}  // namespace
