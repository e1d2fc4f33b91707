// The result panel's Report as a user meets it: the toolkit's save chooser, a
// name typed with ".xls" while a workbook "report.xlsx" lies in the folder. The
// workbook is written under the ".xlsx" name, so the program asks before it
// replaces that file: "No" leaves it as it was, "Yes" replaces it.
#include "ImageJourney.h"

#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/FileUtil.h"

#include <gtk/gtk.h>

namespace journey {
namespace {

class ResultExport : public ImageJourney {
protected:
    // Answers the toolkit's message box in front with the button of `response`,
    // which must read `label`: a click where it is shown.
    void Answer(GtkResponseType response, const wxString& label) {
        struct Button {
            wxRect rect;
            wxString label;
        };
        const Button button = OnUi<Button>([response] {
            Button found;
            GList* all = gtk_window_list_toplevels();
            for (GList* l = all; l; l = l->next) {
                auto* box = static_cast<GtkWidget*>(l->data);
                if (!GTK_IS_MESSAGE_DIALOG(box) || !gtk_widget_get_mapped(box)) continue;
                GtkWidget* b = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
                if (!b || !gtk_widget_get_mapped(b)) continue;
                int x = 0, y = 0, originX = 0, originY = 0;
                gtk_widget_translate_coordinates(b, box, 0, 0, &x, &y);
                gdk_window_get_origin(gtk_widget_get_window(box), &originX, &originY);
                found.rect = wxRect(originX + x, originY + y, gtk_widget_get_allocated_width(b),
                                    gtk_widget_get_allocated_height(b));
                const char* text = GTK_IS_BUTTON(b) ? gtk_button_get_label(GTK_BUTTON(b)) : nullptr;
                found.label = text ? wxString::FromUTF8(text) : wxString();
            }
            g_list_free(all);
            return found;
        });
        ASSERT_FALSE(button.rect.IsEmpty()) << "no button of the answer " << label.utf8_string();
        EXPECT_EQ(button.label, label);
        ClickAtPoint(wxPoint(button.rect.x + button.rect.width / 2, button.rect.y + button.rect.height / 2),
                     "the message box's " + label.utf8_string());
        ASSERT_TRUE(WaitFor([] { return !NativeDialogShown(); }, "the message box gone"));
    }
    // Report, the name typed, and the question about the file really written.
    void ReportAs(const std::string& typed, const std::string& written) {
        ClickId(CImageOutPutDlg::ID_REPORT);
        // The save chooser takes the whole path in its name field, and Return once
        // it has settled on it.
        AnswerFileChooser(typed);
        ASSERT_TRUE(WaitFor(
            [&] {
                const NativeDialog front = FrontNativeDialog();
                return front.message && front.text.Contains(wxString::FromUTF8(written));
            },
            "the question about " + written));
        EXPECT_EQ(OnUi<wxString>([] { return FrontNativeDialog().text; }),
                  wxString::Format(wxString(L"文件 %s 已存在, 要替换它吗?"), wxString::FromUTF8(written)));
    }
    static bool ChooserShown() {
        const NativeDialog front = FrontNativeDialog();
        return front.shown && !front.message;
    }
    static std::string Bytes(const std::string& path) {
        std::string bytes;
        platform::ReadWholeFile(path, bytes);
        return bytes;
    }
};

TEST_F(ResultExport, WorkbookOfTheRealNameIsReplacedOnlyWhenTheUserSaysSo) {
    StartFixedReader();
    OpenConfigurationWindow(wxT("SIM-VZ470"), true);
    const std::string typed = platform::JoinPath(ReportDir(), "report.xls");
    const std::string workbook = platform::JoinPath(ReportDir(), "report.xlsx");
    const std::string old = "an older report, not to be lost";
    ASSERT_TRUE(platform::WriteFileAtomically(workbook, old));

    ReportAs(typed, workbook);
    Shot("question");
    Answer(GTK_RESPONSE_NO, wxString(L"否"));
    // The answer's handler has run once the user-interface thread answers again.
    OnUi<bool>([] { return true; });
    EXPECT_EQ(Bytes(workbook), old);
    EXPECT_FALSE(platform::FileExists(typed));

    ReportAs(typed, workbook);
    Answer(GTK_RESPONSE_YES, wxString(L"是"));
    EXPECT_TRUE(WaitFor([&] { return Bytes(workbook).rfind("PK", 0) == 0; }, "the workbook written"));
    EXPECT_FALSE(platform::FileExists(typed));
}

}  // namespace
}  // namespace journey
