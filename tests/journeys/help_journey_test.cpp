// The help document of the program's language, from the help menu and from F1 in
// a dialog: the desktop's opener is handed the guide the build installs.
#include "Journey.h"

#include "app/MainIds.h"

#include <filesystem>

namespace journey {
namespace {

class Help : public Journey, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Guide() const {
        return std::string("Doc/help_") + GetParam() + ".pdf";
    }
    // The last document the opener was asked for: the guide, which exists.
    void ExpectGuideOpened(size_t count) {
        std::vector<std::string> opened;
        WaitFor([&] { return (opened = OpenedDocuments()).size() >= count; }, "the opener asked for a document");
        ASSERT_EQ(opened.size(), count);
        const std::string& path = opened.back();
        EXPECT_NE(path.find(Guide()), std::string::npos) << path;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
};

TEST_P(Help, TheHelpMenuAndF1OpenTheGuideOfTheLanguage) {
    Start({.language = GetParam()});
    ClickId(IDB_HELP_MENU);
    ClickMenuId(ID_CMD_HELP);
    ExpectGuideOpened(1);
    EXPECT_FALSE(OnUi<bool>([] { return NativeDialogShown(); })) << "no failure message";
    // F1 in a dialog: the local settings.
    ClickId(IDB_OPTIONS_MENU);
    ClickMenuId(ID_CMD_LOCAL_SETTINGS);
    ASSERT_TRUE(WaitFor([] { return ModalDialog() != nullptr; }, "the local settings"));
    Key("F1");
    ExpectGuideOpened(2);
    CloseFront();
}

INSTANTIATE_TEST_SUITE_P(Languages, Help, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
