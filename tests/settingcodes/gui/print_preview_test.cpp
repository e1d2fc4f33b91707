// The print preview under Xvfb: printing through the toolkit's print-to-file
// printer (no print server), the saved printer, the zoom buttons; and the PDF and
// Word buttons of the setting-code pages.
#include "settingcodes/gui/PreviewPrintDlg.h"

#include "DocumentReadBack.h"
#include "WidgetTestSupport.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "platform/IniFile.h"
#include "settingcodes/BarCodeSettingsXmlInfo.h"
#include "settingcodes/CodeImages.h"
#include "settingcodes/gui/SettingCodeDlgs.h"
#include "shell/Globals.h"
#include "shell/ToolSettings.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gtk/print.h>
#include <wx/print.h>
#include <wx/mstream.h>

#include <dlfcn.h>
#include <functional>
#include <glib-object.h>
#include <unistd.h>


using widgettest::Pump;

namespace {

// The toolkit's own printer that writes a file.
const wxString kFilePrinter = wxT("Print to File");

wxBitmap Code128Bitmap(const std::string& text) {
    CBarCodeSettingsXmlInfo settings;
    settings.m_moduleWidth = 4;  // one pixel a module on the sheet before scaling
    settings.m_barHeight = 120;
    std::vector<uint8_t> bmp;
    EXPECT_TRUE(MakeCode128Bmp(text, settings, false, "DejaVu Sans", bmp));
    wxMemoryInputStream in(bmp.data(), bmp.size());
    return wxBitmap(wxImage(in, wxBITMAP_TYPE_BMP));
}

// The test machine runs no print server: the toolkit asks only its file printer.
void UseFilePrinterOnly() {
    using SettingsDefault = GObject* (*)();
    auto settings = reinterpret_cast<SettingsDefault>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    ASSERT_NE(settings, nullptr);
    g_object_set(settings(), "gtk-print-backends", "file", nullptr);
}

template <typename F>
F Toolkit(const char* name) {
    auto f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// Presses Print in the toolkit's print dialog once the dialog has selected the
// file printer that the print settings name, as a user would. A dialog that never
// gets there is cancelled after a generous limit, so a broken toolkit fails the
// test instead of hanging it.
class PrintDialogAnswer {
public:
    PrintDialogAnswer() {
        m_find = g_idle_add(&PrintDialogAnswer::Find, this);
        m_limit = g_timeout_add_seconds(60, &PrintDialogAnswer::GiveUp, this);
    }
    ~PrintDialogAnswer() {
        for (guint source : {m_find, m_limit, m_respond})
            if (source) g_source_remove(source);
        if (m_dialog && m_notify) g_signal_handler_disconnect(m_dialog, m_notify);
        if (m_dialog) g_object_remove_weak_pointer(G_OBJECT(m_dialog), reinterpret_cast<gpointer*>(&m_dialog));
    }
    bool pressedPrint = false;

private:
    using Toplevels = GList* (*)();
    using SelectedPrinter = gpointer (*)(gpointer);
    using PrinterName = const char* (*)(gpointer);
    using Respond = void (*)(gpointer, int);
    static constexpr int kResponseOk = -5, kResponseCancel = -6;

    static gboolean Find(gpointer data) {
        auto* self = static_cast<PrintDialogAnswer*>(data);
        GList* windows = Toolkit<Toplevels>("gtk_window_list_toplevels")();
        for (GList* w = windows; w && !self->m_dialog; w = w->next)
            if (std::string(G_OBJECT_TYPE_NAME(w->data)) == "GtkPrintUnixDialog") self->m_dialog = w->data;
        g_list_free(windows);
        if (!self->m_dialog) return G_SOURCE_CONTINUE;
        self->m_find = 0;
        g_object_add_weak_pointer(G_OBJECT(self->m_dialog), reinterpret_cast<gpointer*>(&self->m_dialog));
        self->m_notify = g_signal_connect_swapped(self->m_dialog, "notify::selected-printer",
                                                  G_CALLBACK(&PrintDialogAnswer::Selected), self);
        Selected(self);
        return G_SOURCE_REMOVE;
    }
    static void Selected(gpointer data) {
        auto* self = static_cast<PrintDialogAnswer*>(data);
        gpointer printer = self->m_dialog
                               ? Toolkit<SelectedPrinter>("gtk_print_unix_dialog_get_selected_printer")(self->m_dialog)
                               : nullptr;
        if (!printer || self->m_respond || kFilePrinter != wxString::FromUTF8(Toolkit<PrinterName>("gtk_printer_get_name")(printer)))
            return;
        // The answer leaves the signal handler first: the dialog is still filling its list.
        self->m_respond = g_idle_add(
            [](gpointer d) -> gboolean {
                auto* me = static_cast<PrintDialogAnswer*>(d);
                me->m_respond = 0;
                if (me->m_dialog) {
                    me->pressedPrint = true;
                    Toolkit<Respond>("gtk_dialog_response")(me->m_dialog, kResponseOk);
                }
                return G_SOURCE_REMOVE;
            },
            self);
    }
    static gboolean GiveUp(gpointer data) {
        auto* self = static_cast<PrintDialogAnswer*>(data);
        self->m_limit = 0;
        ADD_FAILURE() << "the print dialog never selected the file printer";
        if (self->m_dialog) Toolkit<Respond>("gtk_dialog_response")(self->m_dialog, kResponseCancel);
        return G_SOURCE_REMOVE;
    }

    gpointer m_dialog = nullptr;
    gulong m_notify = 0;
    guint m_find = 0, m_limit = 0, m_respond = 0;
};

// The toolkit's own print path: wx's GTK printer, GTK's print operation and its
// file printer, which writes the PDF that the print settings' output URI names.
// GTK looks for the printer of a dialog-less job among printers that are not
// virtual, and the file printer is virtual: the job goes through the dialog,
// which the test answers.
bool PrintThroughToolkit(wxWindow* parent, wxPrintout& printout, const wxPrintData& data) {
    wxPrintData a4(data);
    a4.SetPaperId(wxPAPER_A4);
    wxPrintDialogData dialogData(a4);
    wxPrinter printer(&dialogData);
    PrintDialogAnswer answer;
    const bool printed = printer.Print(parent, &printout, true);
    EXPECT_TRUE(answer.pressedPrint);
    return printed;
}

class PrintPreview : public ::testing::Test {
protected:
    void SetUp() override {
        UseFilePrinterOnly();
        SetPrintJobRunner(PrintThroughToolkit);
        m_dir = testenv::MakeTempDir("print");
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("owner"));
        m_sheet = new CImageBarCodeDlg(m_frame, nullptr, false);
    }
    void TearDown() override {
        SetPrintJobRunner({});
        m_frame->Destroy();
        Pump(20);
    }
    void SavePrinter(const wxString& name) {
        platform::WriteProfileString(std::string(ToolSettingsPath().utf8_str()), "cfg", "print",
                                     std::string(name.utf8_str()));
    }
    std::vector<std::string> FillSheet(int n) {
        std::vector<std::string> texts;
        for (int i = 0; i < n; ++i) {
            texts.push_back("@BEPVOL" + std::to_string(i));
            const wxBitmap b = Code128Bitmap(texts.back());
            m_sheet->AddCode(b);
            m_sheet->m_itemWidth = b.GetWidth() / 4;
            m_sheet->m_itemHeight = b.GetHeight() / 4;
        }
        m_sheet->m_hScale = m_sheet->m_vScale = 3;
        m_sheet->m_gap = 30;
        return texts;
    }
    // Prints to `pdf` through the preview; the preview's result.
    int Print(CPreviewPrintDlg& dlg, const std::string& pdf) {
        dlg.SetUp();
        using SetSetting = void (*)(GtkPrintSettings*, const char*, const char*);
        auto* native = static_cast<wxGtkPrintNativeData*>(dlg.View()->PrintData().GetNativeData());
        gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
        Toolkit<SetSetting>("gtk_print_settings_set")(native->GetPrintConfig(), "output-uri", uri);
        Toolkit<SetSetting>("gtk_print_settings_set")(native->GetPrintConfig(), "output-file-format", "pdf");
        g_free(uri);
        return dlg.View()->PrintSheet();
    }

    CRecordingUiServices m_ui;
    std::string m_dir;
    wxFrame* m_frame = nullptr;
    CImageBarCodeDlg* m_sheet = nullptr;
};

}  // namespace

TEST_F(PrintPreview, CodeSheetPrintsPageByPageThroughThePrintFramework) {
    SavePrinter(kFilePrinter);
    const std::vector<std::string> texts = FillSheet(40);
    CPreviewPrintDlg dlg(m_frame);
    dlg.m_title = wxT("Sheet title");
    dlg.m_product = wxT("HS-2000");
    dlg.m_comments = wxT("printed");
    dlg.m_contentWidth = m_sheet->m_itemWidth * m_sheet->m_hScale;
    dlg.m_contentHeight = m_sheet->GetContentHeight();
    dlg.m_codeSheet = m_sheet;
    const std::string pdf = m_dir + "/printed.pdf";
    ASSERT_EQ(Print(dlg, pdf), 1) << (m_ui.messages.empty() ? wxString() : m_ui.messages.front().text);
    EXPECT_TRUE(m_ui.messages.empty());
    CPrintPreviewZoomView* view = dlg.View();
    ASSERT_GT(view->LastPageHeight(), 0);
    const int pages = PrintedPageCount(40, view->LastPageHeight(), dlg.Header().headerHeight, view->RowPitch());
    EXPECT_GT(pages, 1);
    EXPECT_EQ(docread::PdfPages(pdf, m_dir), pages);
    EXPECT_NE(docread::PdfPageText(pdf, 1, m_dir).find("Title: Sheet title"), std::string::npos);
    EXPECT_EQ(docread::PdfPageText(pdf, 2, m_dir).find("Title:"), std::string::npos);
    EXPECT_EQ(docread::DecodePdfPages(pdf, pages, 200, ZXing::BarcodeFormat::Code128, m_dir), texts);
}

TEST_F(PrintPreview, SingleImagePrintsOnePage) {
    SavePrinter(kFilePrinter);
    const std::vector<uint8_t> bmp = MakeDataMatrixBmp("@SCNMOD0;");
    wxMemoryInputStream in(bmp.data(), bmp.size());
    const wxImage symbol(in, wxBITMAP_TYPE_BMP);
    const wxBitmap image(symbol.Scale(symbol.GetWidth() * 8, symbol.GetHeight() * 8, wxIMAGE_QUALITY_NEAREST));
    CPreviewPrintDlg dlg(m_frame);
    dlg.m_contentWidth = image.GetWidth();
    dlg.m_contentHeight = image.GetHeight();
    dlg.m_image = &image;
    const std::string pdf = m_dir + "/image.pdf";
    ASSERT_EQ(Print(dlg, pdf), 1);
    EXPECT_EQ(docread::PdfPages(pdf, m_dir), 1);
    EXPECT_EQ(docread::DecodePdfPages(pdf, 1, 150, ZXing::BarcodeFormat::DataMatrix, m_dir),
              std::vector<std::string>{"@SCNMOD0;"});
}

TEST_F(PrintPreview, PrinterTheSystemNoLongerKnowsGivesTheMessage) {
    SavePrinter(wxT("Printer that was removed"));
    FillSheet(2);
    CPreviewPrintDlg dlg(m_frame);
    dlg.m_codeSheet = m_sheet;
    EXPECT_EQ(Print(dlg, m_dir + "/none.pdf"), 0);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_NE(m_ui.messages[0].text.Find(wxString::FromUTF8("打印机异常")), wxNOT_FOUND);
    EXPECT_NE(access((m_dir + "/none.pdf").c_str(), F_OK), 0);
    // The saved name stays.
    EXPECT_EQ(dlg.View()->PrinterName(), wxT("Printer that was removed"));
}

// Without a dialog the toolkit prints only to printers that are not virtual;
// with none but its file printer the job ends unprinted, and the preview says so
// instead of reporting it printed.
TEST_F(PrintPreview, DialogLessJobWithoutARealPrinterIsReportedAsFailed) {
    SavePrinter(kFilePrinter);
    SetPrintJobRunner({});
    FillSheet(2);
    CPreviewPrintDlg dlg(m_frame);
    dlg.m_codeSheet = m_sheet;
    const std::string pdf = m_dir + "/unprinted.pdf";
    EXPECT_EQ(Print(dlg, pdf), 0);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_NE(m_ui.messages[0].text.Find(wxString::FromUTF8("打印失败")), wxNOT_FOUND);
    EXPECT_NE(access(pdf.c_str(), F_OK), 0);
}

// The printer search waits for the print system with the event loop running, and
// clicks may already wait behind the first one: a second click on Print and a
// click on Close neither start a second job nor end the dialog twice.
TEST_F(PrintPreview, QuickClicksPrintOnce) {
    SavePrinter(kFilePrinter);
    FillSheet(2);
    for (bool duringSearch : {true, false}) {
        SCOPED_TRACE(duringSearch ? "clicks during the printer search" : "clicks queued behind the first");
        CPreviewPrintDlg dlg(m_frame);
        dlg.m_codeSheet = m_sheet;
        dlg.SetUp();
        auto press = [&dlg](int id) {
            wxCommandEvent e(wxEVT_BUTTON, id);
            e.SetEventObject(dlg.FindWindow(id));
            dlg.GetEventHandler()->ProcessEvent(e);
        };
        auto toolbarEnabled = [&dlg] {
            for (int id : {CPreviewPrintDlg::kPrintId, CPreviewPrintDlg::kSelectPrinterId, CPreviewPrintDlg::kCloseId})
                if (dlg.FindWindow(id)->IsEnabled()) return true;
            return false;
        };
        int searches = 0, jobs = 0;
        bool enabledInSearch = true, enabledInJob = true;
        // A print system that is slow to answer: while it is asked, the loop
        // delivers a second click on Print and one on Close.
        SetPrinterLookup([&](const wxString& name) {
            ++searches;
            enabledInSearch = toolbarEnabled();
            if (duringSearch && searches == 1) {
                press(CPreviewPrintDlg::kPrintId);
                press(CPreviewPrintDlg::kCloseId);
            }
            return GetPrinterDevice(name);
        });
        SetPrintJobRunner([&](wxWindow*, wxPrintout&, const wxPrintData&) {
            ++jobs;
            enabledInJob = toolbarEnabled();
            return true;
        });
        dlg.CallAfter([&] {
            if (duringSearch) {
                press(CPreviewPrintDlg::kPrintId);
                return;
            }
            for (int id : {CPreviewPrintDlg::kPrintId, CPreviewPrintDlg::kPrintId, CPreviewPrintDlg::kCloseId}) {
                auto* e = new wxCommandEvent(wxEVT_BUTTON, id);
                e->SetEventObject(dlg.FindWindow(id));
                wxQueueEvent(dlg.GetEventHandler(), e);
            }
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_OK);
        EXPECT_EQ(searches, 1);
        EXPECT_EQ(jobs, 1);
        // No click reaches the buttons while the printer is sought and the job runs.
        EXPECT_FALSE(enabledInSearch);
        EXPECT_FALSE(enabledInJob);
        EXPECT_TRUE(m_ui.messages.empty());
        SetPrinterLookup({});
    }
}

TEST_F(PrintPreview, ZoomButtonsAndAClickWithoutDrag) {
    // The toolbar's pictures, for the look of the screenshot below.
    testenv::InstallProgramFiles(true);
    const wxString savedProgramDir = g_programDir;
    g_programDir = wxString::FromUTF8(testenv::ProgramDir());
    FillSheet(3);
    CPreviewPrintDlg dlg(m_frame);
    dlg.m_codeSheet = m_sheet;
    dlg.SetUp();
    dlg.Show();
    CPrintPreviewZoomView* view = dlg.View();
    EXPECT_FLOAT_EQ(view->Zoom(), 1.0f);
    dlg.OnZoom(CPreviewPrintDlg::kZoomOutId);
    EXPECT_FLOAT_EQ(view->Zoom(), 0.2f);
    dlg.OnZoom(CPreviewPrintDlg::kZoomOutId);
    EXPECT_FLOAT_EQ(view->Zoom(), 0.2f);
    dlg.OnZoom(CPreviewPrintDlg::kZoomInId);
    EXPECT_FLOAT_EQ(view->Zoom(), 1.2f);
    dlg.OnZoom(CPreviewPrintDlg::kZoomActualId);
    EXPECT_FLOAT_EQ(view->Zoom(), 1.0f);
    view->OnLeftDown(wxPoint(100, 100));
    view->OnLeftUp();
    EXPECT_FLOAT_EQ(view->Zoom(), 1.0f);
    // A drag over half the client zooms in.
    const wxSize client = view->GetClientSize();
    view->OnLeftDown(wxPoint(0, 0));
    view->OnDrag(wxPoint(client.x / 2, client.y / 2));
    view->OnLeftUp();
    EXPECT_NEAR(view->Zoom(), 2.0f, 0.05f);
    EXPECT_EQ(dlg.Header().sheetWidth, 640);
    widgettest::Save(widgettest::Capture(&dlg), wxT("print_preview.png"));
    dlg.Hide();
    g_programDir = savedProgramDir;
}
