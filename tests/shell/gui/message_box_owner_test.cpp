// A message box that a modal dialog brings up, on a display without a window
// manager (nothing else keeps a dialog above the window that owns it): once the
// box is answered, the dialog must still be in front of the main window, or the
// user faces a disabled main window and no way back to the dialog. A box with a
// short text comes up as wide as its title needs.
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/ui/TitleRoom.h"
#include "shell/ui/UiGlobals.h"
#include "shell/ui/WxUiServices.h"

#include "tests/common/ScreenCapture.h"
#include "tests/shell/widgets_gui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace {

// The toolkit's message box shown now, or null.
GtkWidget* ShownMessageBox() {
    GtkWidget* shown = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !shown; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) shown = GTK_WIDGET(l->data);
    g_list_free(all);
    return shown;
}

// The colour the screen shows in the middle of a window's rectangle.
wxColour ShownAt(wxWindow* window) {
    const wxRect r = window->GetScreenRect();
    const wxImage shot = testenv::CaptureScreenRect(wxRect(r.x + r.width / 2 - 2, r.y + r.height / 2 - 2, 4, 4));
    if (!shot.IsOk()) return wxColour();
    return wxColour(shot.GetRed(1, 1), shot.GetGreen(1, 1), shot.GetBlue(1, 1));
}

TEST(WxUiServices, ADialogsMessageBoxLeavesTheDialogInFrontOfTheMainWindow) {
    CWxUiServices services;
    IUiServices* before = InstallUiServices(&services);
    auto* main = new wxFrame(nullptr, wxID_ANY, wxT("main"), wxPoint(0, 0), wxSize(600, 500));
    main->SetBackgroundColour(wxColour(200, 0, 0));
    main->Show();
    g_mainWindow = main;
    auto* dialog = new wxDialog(main, wxID_ANY, wxT("dialog"), wxPoint(150, 150), wxSize(300, 200));
    dialog->SetBackgroundColour(wxColour(0, 0, 200));

    // The box is answered as soon as it shows.
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        if (GtkWidget* box = ShownMessageBox()) gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    });
    int answered = 0;
    wxColour seen;
    dialog->CallAfter([&] {
        answer.Start(20);
        answered = ShowMessageBox(wxT("text"));
        answer.Stop();
        widgettest::Pump(100);
        seen = ShownAt(dialog);
        dialog->EndModal(wxID_OK);
    });
    dialog->ShowModal();
    EXPECT_EQ(answered, IDOK);
    EXPECT_EQ(seen.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(), "#0000C8")
        << "the dialog is hidden behind the main window";

    dialog->Destroy();
    g_mainWindow = nullptr;
    main->Destroy();
    widgettest::Pump(50);
    InstallUiServices(before);
}

TEST(WxUiServices, ABoxWithAShortTextComesUpAsWideAsItsTitleNeeds) {
    CWxUiServices services;
    IUiServices* before = InstallUiServices(&services);
    struct Case {
        const char* title;
        const char* text;
    } cases[] = {
        {"Vendrix", "OK!"},
        {"Vendrix", "保存成功!"},
        {"Vendrix - the settings of the reader on the second line", "OK!"},
    };
    for (const Case& c : cases) {
        const wxString title = wxString::FromUTF8(c.title), text = wxString::FromUTF8(c.text);
        SCOPED_TRACE(c.title + std::string(" / ") + c.text);
        int shownWidth = 0;
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GtkWidget* box = ShownMessageBox();
            if (!box) return;
            // As wide as the X server shows it when it first does.
            int x = 0, y = 0, height = 0;
            gdk_window_get_geometry(gtk_widget_get_window(box), &x, &y, &shownWidth, &height);
            gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
        });
        answer.Start(20);
        EXPECT_EQ(services.MessageBox(text, title, MB_OK), IDOK);
        answer.Stop();
        EXPECT_GE(shownWidth, LeastWidthForTitle(title)) << "the box is " << shownWidth << " pixels wide";
    }
    // The title's own width counts.
    EXPECT_GT(LeastWidthForTitle(wxString::FromUTF8(cases[2].title)), LeastWidthForTitle(wxString(wxT("Vendrix"))) + 100);
    InstallUiServices(before);
}

}  // namespace
