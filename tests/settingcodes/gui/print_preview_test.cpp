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
#include <wx/generic/printps.h>
#include <wx/print.h>
#include <wx/mstream.h>

#include <dlfcn.h>
#include <glib-object.h>
#include <unistd.h>

#include <limits>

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

// wx's own PostScript printer writes the job to the print data's file; ghostscript
// turns it into a PDF for poppler's tools.
bool PrintToPostScript(wxWindow* parent, wxPrintout& printout, const wxPrintData& data) {
    wxPrintData file(data);
    file.SetPrintMode(wxPRINT_MODE_FILE);
    file.SetPaperId(wxPAPER_A4);
    wxPrintDialogData dialogData(file);
    // Without a dialog the whole range is printed; the printer narrows it to the printout's pages.
    dialogData.SetFromPage(1);
    dialogData.SetToPage(std::numeric_limits<int>::max());
    wxPostScriptPrinter printer(&dialogData);
    return printer.Print(parent, &printout, false);
}

class PrintPreview : public ::testing::Test {
protected:
    void SetUp() override {
        UseFilePrinterOnly();
        SetPrintJobRunner(PrintToPostScript);
        m_dir = testenv::MakeTempDir("print");
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("owner"));
        m_sheet = new CImageBarCodeDlg(m_frame, nullptr, false);
    }
    void TearDown() override {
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
        const std::string ps = pdf + ".ps";
        dlg.View()->PrintData().SetFilename(wxString::FromUTF8(ps.c_str()));
        const int result = dlg.View()->PrintSheet();
        if (result == 1) {
            EXPECT_EQ(docread::Capture("ps2pdf", {"-sPAPERSIZE=a4", ps, pdf}, m_dir + "/ps2pdf.txt").code, 0);
        }
        return result;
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

TEST_F(PrintPreview, ZoomButtonsAndAClickWithoutDrag) {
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
}
