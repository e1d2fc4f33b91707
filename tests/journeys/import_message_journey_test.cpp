// The message that a settings file was taken (打开 in the configuration window)
// comes up in the middle of the screen the first time it shows after the
// program started, not where the window manager puts new windows.
#include "Journey.h"
#include "JourneySteps.h"

#include "common/TestEnvironment.h"
#include "shell/dialogs/MyMsgBox.h"

#include <wx/stattext.h>

#include <fstream>

namespace journey {
namespace {

struct ImportTexts {
    const char* language;
    const wchar_t* open;     // the strip's button
    const wchar_t* message;  // the message box's text
};

class ImportMessage : public DeviceJourney, public ::testing::WithParamInterface<ImportTexts> {
protected:
    // Where the box stands on the screen with its frame, as the X server shows it
    // (empty while it is not shown); user-interface thread.
    static wxRect BoxOnScreen(const wxString& text) {
        auto* box = dynamic_cast<CMyMsgBox*>(ModalDialog());
        if (!box || !box->IsShown() || !box->TextLabel()->GetLabel().Contains(text)) return wxRect();
        return ShownFrame(box);
    }
};

TEST_P(ImportMessage, FirstShowingStandsInTheMiddleOfTheScreen) {
    const ImportTexts& texts = GetParam();
    Start({.language = texts.language, .serialScanner = true});
    OpenOnline(wxT("ZEPH-HS100"));
    const std::string file = testenv::MakeTempDir("import") + "/settings.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"ZEPH-HS100\">"
                        << "<Command CommandName=\"SCNTMO\" Value=\"4000\"/></Tambel>\n";
    Click(wxString(texts.open));
    AnswerFileChooser(file);

    // The box closes by itself after five seconds: it is read as soon as it stands.
    const wxString message(texts.message);
    const wxPoint middle(Input().Width() / 2, Input().Height() / 2);
    const auto offCentre = [&](const wxRect& r) { return r.GetPosition() + r.GetSize() / 2 - middle; };
    const auto centred = [&](const wxRect& r) {
        return !r.IsEmpty() && std::abs(offCentre(r).x) <= 2 && std::abs(offCentre(r).y) <= 2;
    };
    wxRect first, box;
    ASSERT_TRUE(WaitFor([&] { return !(first = BoxOnScreen(message)).IsEmpty(); }, "the message " + Utf8(message)));
    // Where it stands once the window manager has it; it came up there, not
    // somewhere else first.
    Poll([&] { return centred(box = BoxOnScreen(message)); }, 2000);
    Shot("message");
    EXPECT_TRUE(centred(box)) << "the box stands at " << box.x << "," << box.y << " " << box.width << "x"
                              << box.height << " on a screen of " << Input().Width() << "x" << Input().Height();
    EXPECT_TRUE(centred(first)) << "the box came up at " << first.x << "," << first.y << " " << first.width << "x"
                                << first.height;
    // It goes by itself, and the file's value was taken.
    EXPECT_TRUE(WaitFor([&] { return BoxOnScreen(message).IsEmpty() && !ModalOf<CMyMsgBox>(); }, "the box gone",
                        20000));
    EXPECT_EQ(Utf8(CurrentValue(wxT("SCNTMO"))), "4000");
    LeaveDroppingChanges();
}

INSTANTIATE_TEST_SUITE_P(Languages, ImportMessage,
                         ::testing::Values(ImportTexts{"cn", L"打开", L"导入配置成功"},
                                           ImportTexts{"en", L"Open", L"Settings file loaded"}),
                         [](const ::testing::TestParamInfo<ImportTexts>& info) {
                             return std::string(info.param.language);
                         });

}  // namespace
}  // namespace journey
