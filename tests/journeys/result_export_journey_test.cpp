// The result panel's Report as a user meets it: the toolkit's save chooser, a
// name typed with ".xls" while a workbook "report.xlsx" and an older "report.xls"
// lie in the folder. The workbook is written under the ".xlsx" name, so the
// program asks once before it replaces a file, about that one: "No" brings the
// chooser back with the name asked about and leaves both files as they were,
// "Yes" replaces the workbook and nothing else.
#include "ImageJourney.h"

#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/FileUtil.h"

#include <gtk/gtk.h>

namespace journey {
namespace {

class ResultExport : public ImageJourney, public ::testing::WithParamInterface<const char*> {
protected:
    wxString T(const wchar_t* cn, const wchar_t* en) const {
        return std::string(GetParam()) == "en" ? wxString(en) : wxString(cn);
    }
    // The fixed reader as the image journeys start it, in the test's language.
    void StartReader() {
        Start({.language = GetParam(), .fixedReader = true});
        if (HasFatalFailure()) return;
        camera_.Install(*FixedReader());
        sim::CommandEngine& device = FixedReader()->Engine();
        device.SetCommand({"INTERF", "1", "0", "0-2", sim::SimCommand::Ok});
        device.SetCommand({"CADENA", "1", "0", "0-6", sim::SimCommand::Ok});
    }
    // Answers the toolkit's message box in front with the button of `response`,
    // which must read `label`: a click where it is shown.
    void Answer(GtkResponseType response, const wxString& label) {
        const MessageBoxButton button = OnUi<MessageBoxButton>([response] { return NativeMessageBoxButton(response); });
        ASSERT_FALSE(button.rect.IsEmpty()) << "no button of the answer " << label.utf8_string();
        EXPECT_EQ(button.label, label);
        ClickAtPoint(wxPoint(button.rect.x + button.rect.width / 2, button.rect.y + button.rect.height / 2),
                     "the message box's " + label.utf8_string());
        ASSERT_TRUE(WaitFor([] { return !FrontNativeDialog().message; }, "the message box gone"));
    }
    // Report, the name typed, and the question about the file really written.
    void ReportAs(const std::string& typed, const std::string& written) {
        ClickId(CImageOutPutDlg::ID_REPORT);
        // The save chooser takes the whole path in its name field, and Return once
        // it has settled on it.
        AnswerFileChooser(typed);
        ASSERT_TRUE(WaitFor([] { return FrontNativeDialog().message; }, "a question"));
        EXPECT_EQ(OnUi<wxString>([] { return FrontNativeDialog().text; }),
                  wxString::Format(T(L"文件 %s 已存在, 要替换它吗?", L"The file %s already exists. Do you want to replace it?"),
                                   wxString::FromUTF8(written)));
    }
    static std::string Bytes(const std::string& path) {
        std::string bytes;
        platform::ReadWholeFile(path, bytes);
        return bytes;
    }
};

TEST_P(ResultExport, WorkbookOfTheRealNameIsReplacedOnlyWhenTheUserSaysSo) {
    StartReader();
    OpenConfigurationWindow(wxT("ZEPH-VZ470"), true);
    if (HasFatalFailure()) return;
    const std::string typed = platform::JoinPath(ReportDir(), "report.xls");
    const std::string workbook = platform::JoinPath(ReportDir(), "report.xlsx");
    const std::string old = "an older report, not to be lost";
    const std::string older = "a report of the old format, never written again";
    ASSERT_TRUE(platform::WriteFileAtomically(workbook, old));
    ASSERT_TRUE(platform::WriteFileAtomically(typed, older));

    ReportAs(typed, workbook);
    Shot("question");
    Answer(GTK_RESPONSE_NO, T(L"否", L"No"));
    ASSERT_TRUE(WaitFor(
        [] {
            GtkFileChooser* chooser = ShownFileChooser();
            gchar* name = chooser ? gtk_file_chooser_get_current_name(chooser) : nullptr;
            const bool back = name && std::string(name) == "report.xlsx";
            g_free(name);
            return back;
        },
        "the chooser back with report.xlsx"));
    CloseFileChooser();
    EXPECT_EQ(Bytes(workbook), old);
    EXPECT_EQ(Bytes(typed), older);

    ReportAs(typed, workbook);
    Answer(GTK_RESPONSE_YES, T(L"是", L"Yes"));
    // Written with no further question.
    EXPECT_EQ(FirstOf({[&] { return Bytes(workbook).rfind("PK", 0) == 0; }, [] { return NativeDialogShown(); }},
                      "the workbook written"),
              0);
    EXPECT_FALSE(OnUi<bool>([] { return NativeDialogShown(); })) << Utf8(OnUi<wxString>([] { return FrontNativeDialog().text; }));
    Shot("written");
    EXPECT_EQ(Bytes(typed), older);
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultExport, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
