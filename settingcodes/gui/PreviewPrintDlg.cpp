#include "settingcodes/gui/PreviewPrintDlg.h"

#include "platform/IniFile.h"
#include "settingcodes/gui/SettingCodeDlgs.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "shell/Utilities.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/ToolkitDialogTitle.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <dlfcn.h>
#include <glib.h>

#include <algorithm>

// ============================================================================= zoom view

CZoomView::CZoomView(wxWindow* parent, wxWindowID id, int documentWidth, int documentHeight)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxBORDER_NONE),
      m_documentWidth(documentWidth), m_documentHeight(documentHeight) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    UpdateViewSize();
    Bind(wxEVT_PAINT, &CZoomView::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnLeftDown(e.GetPosition()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (m_dragging) OnDrag(e.GetPosition());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { OnLeftUp(); });
}

void CZoomView::UpdateViewSize() {
    // Plain pixel scrolling over the zoomed size.
    SetScrollbars(1, 1, m_zoom.Zoomed(m_documentWidth), m_zoom.Zoomed(m_documentHeight), GetViewStart().x,
                  GetViewStart().y, true);
}

void CZoomView::SetZoomScale(float zoom) {
    if (m_zoom.SetZoomScale(zoom)) {
        UpdateViewSize();
        Refresh(false);
    }
}

wxPoint CZoomView::DeviceToLogical(const wxPoint& device) const {
    const wxPoint unscrolled = CalcUnscrolledPosition(device);
    return {static_cast<int>(unscrolled.x / m_zoom.Zoom()), static_cast<int>(unscrolled.y / m_zoom.Zoom())};
}

void CZoomView::ZoomToRect(const wxRect& r) {
    const wxSize client = GetClientSize();
    const int deviceWidth = NearestInt(static_cast<float>(r.width) * m_zoom.Zoom());
    const int deviceHeight = NearestInt(static_cast<float>(r.height) * m_zoom.Zoom());
    const CZoomRules::Scroll s = m_zoom.ZoomToRect(r.x, r.y, r.x + r.width, r.y + r.height, deviceWidth, deviceHeight,
                                                   client.x, client.y);
    UpdateViewSize();
    Scroll(std::max(0, s.x), std::max(0, s.y));
    Refresh(false);
}

void CZoomView::OnLeftDown(const wxPoint& device) {
    if (m_dragging) return;
    m_dragStart = DeviceToLogical(device);
    m_band = wxRect(m_dragStart, wxSize(0, 0));
    m_dragging = true;
}

void CZoomView::OnDrag(const wxPoint& device) {
    const wxPoint now = DeviceToLogical(device);
    m_band = wxRect(wxPoint(std::min(now.x, m_dragStart.x), std::min(now.y, m_dragStart.y)),
                    wxPoint(std::max(now.x, m_dragStart.x), std::max(now.y, m_dragStart.y)));
    m_band.SetWidth(std::abs(now.x - m_dragStart.x));
    m_band.SetHeight(std::abs(now.y - m_dragStart.y));
    Refresh(false);
}

void CZoomView::OnLeftUp() {
    if (!m_dragging) return;
    m_dragging = false;
    ZoomToRect(m_band);
}

void CZoomView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    DoPrepareDC(dc);
    dc.SetUserScale(m_zoom.Zoom(), m_zoom.Zoom());
    DrawContent(dc);
    if (m_dragging) {
        dc.SetPen(wxPen(wxColour(0x85, 0x8E, 0x90)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_band);
    }
}

// ============================================================================= preview view

CPrintPreviewZoomView::CPrintPreviewZoomView(wxWindow* parent, const Sheet& sheet)
    : CZoomView(parent, wxID_ANY, sheet.sheetWidth, sheet.sheetHeight), m_sheet(sheet) {
    m_headerHeight = sheet.headerHeight;
    LoadPrinterName();
}

int CPrintPreviewZoomView::ItemCount() const {
    return m_sheet.codes ? static_cast<int>(m_sheet.codes->CodeBitmaps().size()) : 0;
}

int CPrintPreviewZoomView::RowPitch() const {
    const CImageBarCodeDlg* s = m_sheet.codes;
    return s ? SheetRowPitch(s->m_itemHeight, s->m_vScale, s->m_gap, s->m_showCaptions, s->m_lineHeight) : 0;
}

int CPrintPreviewZoomView::ImageLeft() const {
    const int width = m_sheet.image ? m_sheet.image->GetWidth() : 0;
    return 20 + (m_sheet.sheetWidth - 40 - 20 - width) / 2;
}

void CPrintPreviewZoomView::DrawPreview(wxDC& dc) {
    if (m_sheet.image) {
        if (m_sheet.image->IsOk()) dc.DrawBitmap(*m_sheet.image, ImageLeft(), 0);
        return;
    }
    if (m_sheet.header && m_sheet.header->IsOk()) dc.DrawBitmap(*m_sheet.header, 0, 0);
    if (m_sheet.codes) m_sheet.codes->DrawSheet(dc, m_sheet.contentTop, 20, m_sheet.sheetWidth - 40);
}

void CPrintPreviewZoomView::PrintPage(wxDC& dc, int top, int pageHeight, int pageIndex, int& printed) {
    // Some printer contexts believe the colour of the last page is still set
    // on a new one: another colour first makes them set white for real.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, m_sheet.sheetWidth, pageHeight);
    if (m_sheet.image) {
        if (m_sheet.image->IsOk()) dc.DrawBitmap(*m_sheet.image, ImageLeft(), top);
        return;
    }
    if (!m_sheet.codes) return;
    const int n = RowsOnPage(pageIndex, pageHeight, m_sheet.headerHeight, RowPitch());
    if (pageIndex == 0) {
        // On paper the header is text, sharp at the printer's resolution.
        if (m_sheet.drawHeader) m_sheet.drawHeader(dc);
        else if (m_sheet.header && m_sheet.header->IsOk()) dc.DrawBitmap(*m_sheet.header, 0, 0);
        m_sheet.codes->DrawCodes(dc, top, 20, m_sheet.sheetWidth - 40, printed, n);
    } else {
        m_sheet.codes->DrawCodes(dc, 10, 20, m_sheet.sheetWidth - 40, printed, n);
    }
    printed += n;
}

void CPrintPreviewZoomView::LoadPrinterName() {
    const std::string ini(ToolSettingsPath().utf8_str());
    m_printerName = wxString::FromUTF8(platform::GetProfileString(ini, "cfg", "print", "").c_str()).Left(259);
}

bool CPrintPreviewZoomView::ChoosePrinter() {
    wxPrintDialogData data(m_printData);
    data.EnableSelection(false);
    data.EnablePageNumbers(false);
    data.EnablePrintToFile(false);
    wxPrintDialog dialog(this, &data);
    // The toolkit's printer choice is titled in the program's language.
    int answer = wxID_CANCEL;
    ShowWithToolkitDialogTitle(TranslateText(wxT("ID_PRINT_SELECT_PRINTER"), wxString(L"选择打印机")),
                               [&] { answer = dialog.ShowModal(); });
    if (answer != wxID_OK) return false;
    m_printData = dialog.GetPrintDialogData().GetPrintData();
    m_printerName = m_printData.GetPrinterName();
    platform::WriteProfileString(std::string(ToolSettingsPath().utf8_str()), "cfg", "print",
                                 std::string(m_printerName.utf8_str()));
    return true;
}

namespace {

// The print system's printers, asked through the toolkit that wx prints with
// (looked up at run time: the toolkit's print headers are not part of the build).
struct PrinterSearch {
    std::string wanted;
    bool found = false;
    bool done = false;
};

using PrinterFunc = int (*)(void* printer, void* data);
using EnumeratePrinters = void (*)(PrinterFunc, void* data, void (*destroy)(void*), int wait);
using PrinterName = const char* (*)(void* printer);

PrinterName g_printerName = nullptr;

int MatchPrinter(void* printer, void* data) {
    auto* search = static_cast<PrinterSearch*>(data);
    const char* name = g_printerName ? g_printerName(printer) : nullptr;
    if (name && search->wanted == name) search->found = true;
    return search->found ? 1 : 0;  // true stops the enumeration
}

void SearchDone(void* data) { static_cast<PrinterSearch*>(data)->done = true; }

// A print service that never answers must not hang the preview.
constexpr gint64 kPrinterSearchLimitUs = 10 * G_USEC_PER_SEC;

}  // namespace

bool GetPrinterDevice(const wxString& name) {
    if (name.empty()) return false;
    auto enumerate = reinterpret_cast<EnumeratePrinters>(dlsym(RTLD_DEFAULT, "gtk_enumerate_printers"));
    g_printerName = reinterpret_cast<PrinterName>(dlsym(RTLD_DEFAULT, "gtk_printer_get_name"));
    if (!enumerate || !g_printerName) return false;
    // The search outlives this call when the limit ends it: the toolkit may still report to it.
    auto* search = new PrinterSearch;
    search->wanted = std::string(name.utf8_str());
    enumerate(MatchPrinter, search, SearchDone, 0);
    const gint64 end = g_get_monotonic_time() + kPrinterSearchLimitUs;
    // Wakes the loop below so that the limit is seen while nothing else happens.
    const guint wake = g_timeout_add(100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!search->found && !search->done && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
    const bool found = search->found;
    if (search->done) delete search;
    return found;
}

namespace {

PrinterLookup& Lookup() {
    static PrinterLookup lookup = GetPrinterDevice;
    return lookup;
}

}  // namespace

void SetPrinterLookup(PrinterLookup lookup) { Lookup() = lookup ? std::move(lookup) : PrinterLookup(GetPrinterDevice); }

namespace {

// The sheet's pages through wx's print framework: one sheet unit is one screen
// pixel, and the sheet's origin is the corner of the paper.
class CSheetPrintout : public wxPrintout {
public:
    CSheetPrintout(CPrintPreviewZoomView& view, int itemCount, bool singleImage, int headerHeight, int pitch)
        : wxPrintout(wxT("Print")), m_view(view), m_items(itemCount), m_single(singleImage), m_header(headerHeight),
          m_pitch(pitch) {}

    void OnPreparePrinting() override {
        MapScreenSizeToPaper();
        int ppiScreenX = 0, ppiScreenY = 0, ppiPrinterX = 0, ppiPrinterY = 0, w = 0, h = 0;
        GetPPIScreen(&ppiScreenX, &ppiScreenY);
        GetPPIPrinter(&ppiPrinterX, &ppiPrinterY);
        GetPageSizePixels(&w, &h);
        m_pageHeight = PageSizeInSheetUnits(ppiScreenY, h, ppiPrinterY);
        m_view.SetLastPageHeight(m_pageHeight);
        m_pages = m_single ? 1 : PrintedPageCount(m_items, m_pageHeight, m_header, m_pitch);
    }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *from = 1;
        *maxPage = *to = m_pages;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_pages; }
    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (!dc) return false;
        MapScreenSizeToPaper();
        int printed = 0;
        for (int i = 0; i + 1 < page; ++i) printed += RowsOnPage(i, m_pageHeight, m_header, m_pitch);
        m_view.PrintPage(*dc, m_header, m_pageHeight, page - 1, printed);
        return true;
    }

private:
    CPrintPreviewZoomView& m_view;
    int m_items;
    bool m_single;
    int m_header, m_pitch;
    int m_pageHeight = 0, m_pages = 1;
};

}  // namespace

namespace {

bool PrintThroughNativePrinter(wxWindow* parent, wxPrintout& printout, const wxPrintData& data) {
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    return printer.Print(parent, &printout, false);
}

PrintJobRunner& JobRunner() {
    static PrintJobRunner runner = PrintThroughNativePrinter;
    return runner;
}

}  // namespace

void SetPrintJobRunner(PrintJobRunner runner) {
    JobRunner() = runner ? std::move(runner) : PrintJobRunner(PrintThroughNativePrinter);
}

int CPrintPreviewZoomView::PrintSheet() {
    if (m_printerName.empty() && !ChoosePrinter()) return 0;
    if (!Lookup()(m_printerName)) {
        ShowMessageBox(TranslateText(wxT("ID_PRINT_ERROR"),
                                     wxT("打印机异常,请检查打印机是否安装,或者重新设置打印机!")));
        return 0;
    }
    m_printData.SetPrinterName(m_printerName);
    m_printData.SetNoCopies(1);
    CSheetPrintout printout(*this, ItemCount(), m_sheet.image != nullptr, m_sheet.headerHeight, RowPitch());
    if (!JobRunner()(this, printout, m_printData)) {
        // A job that failed or was stopped is not reported as printed.
        ShowMessageBox(TranslateText(wxT("ID_PRINT_FAILED"), wxT("打印失败,文档没有打印完成!")));
        return 0;
    }
    return 1;
}

// ============================================================================= dialog

CPreviewPrintDlg::CPreviewPrintDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, 193, TranslateText(wxT("ID_PRINT_CAPTION"), wxT("打印预览"))) {
    skin::SetProgramIcon(this);
    SetBackgroundColour(wxColour(0xEC, 0xEC, 0xEC));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void CPreviewPrintDlg::SetUp() {
    if (m_view) return;
    struct ButtonRow {
        int id;
        const wxChar* key;
        const wxChar* text;
        const wxChar* icon;
        const wxChar* icon1;
    };
    const ButtonRow rows[] = {
        {kPrintId, wxT("ID_PRINT_PRINT"), wxT("打印"), wxT("printer.png"), wxT("printer1.png")},
        {kSelectPrinterId, wxT("ID_PRINT_SELECT_PRINTER"), wxT("选择打印机"), wxT("PrintSelect.png"),
         wxT("PrintSelect1.png")},
        {kZoomInId, wxT("ID_PRINT_ZOOMIN"), wxT("放大"), wxT("zoom_in.png"), wxT("zoom_in1.png")},
        {kZoomOutId, wxT("ID_PRINT_ZOOMOUT"), wxT("缩小"), wxT("zoom_out.png"), wxT("zoom_out1.png")},
        {kZoomActualId, wxT("ID_PRINT_ZOOMACT"), wxT("实际大小"), wxT("undo.png"), wxT("undo1.png")},
        {kCloseId, wxT("ID_PRINT_CLOSE"), wxT("关闭"), wxT("cancel.png"), wxT("cancel1.png")},
    };
    const wxFont font = g_defaultFont.IsOk() ? g_defaultFont : GetFont();
    wxClientDC screen(this);
    screen.SetFont(font);
    for (const ButtonRow& r : rows) {
        const wxString caption = TranslateText(r.key, r.text);
        const wxSize extent = screen.GetTextExtent(caption);
        auto* button = new CPngFixHeightButton(this, r.id, caption);
        button->SetImages(wxT("btnNorm.png"), wxT("btnselect.png"), wxT("btndis.png"));
        button->SetIcons(r.icon, r.icon1);
        button->SetIconAboveText(true);
        button->SetAlignment(1);
        button->SetFont(font);
        // The caption starts at the icon's left edge and is centred in the room
        // right of it: a long caption needs twice its width less the icon's.
        const int icon = skin::Picture(r.icon).IsOk() ? skin::Picture(r.icon).GetWidth() : 0;
        button->SetSize(std::max(extent.x + 40, 2 * extent.x - icon + 4), extent.y + 40);
        m_toolbarHeight = extent.y + 40;
        m_buttons.push_back(button);
    }
    // The whole tool strip shows also where the window is not maximised.
    int toolbarWidth = 4;
    for (CPngFixHeightButton* b : m_buttons) toolbarWidth += b->GetSize().x;
    SetMinClientSize(wxSize(toolbarWidth, m_toolbarHeight));
    if (GetClientSize().x < toolbarWidth) SetClientSize(toolbarWidth, std::max(GetClientSize().y, m_toolbarHeight));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, kPrintId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_printing) m_view->ChoosePrinter();
    }, kSelectPrinterId);
    for (int id : {kZoomInId, kZoomOutId, kZoomActualId})
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnZoom(e.GetId()); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, kCloseId);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (m_printing && e.CanVeto()) e.Veto();
        else e.Skip();
    });

    if (const wxImage* seq = CImageLoadMnt::Instance()->GetImage(ProgramFolder() + wxT("Images/seq.png"));
        seq && seq->IsOk()) {
        m_separator = wxBitmap(*seq);
        m_separatorHeight = seq->GetHeight();
    }

    // The header: title, product, date and comments, measured in the surface's own font.
    const wxString lines[] = {wxT("Title: ") + m_title, BuiltDateLine(wxDateTime::Now()),
                              wxT("Product: ") + m_product, wxT("Comments: ") + m_comments};
    wxMemoryDC measure;
    measure.SetFont(*wxNORMAL_FONT);
    std::vector<int> widths;
    int h = 0;
    for (const wxString& line : lines) {
        const wxSize e = measure.GetTextExtent(line);
        widths.push_back(e.x);
        h = e.y;
    }
    m_layout = LayoutPreviewHeader(m_contentWidth, widths, h);
    const PreviewHeaderLayout layout = m_layout;
    auto drawHeader = [layout, lines = std::vector<wxString>(std::begin(lines), std::end(lines))](wxDC& dc) {
        dc.SetFont(*wxNORMAL_FONT);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(lines[0], 20, layout.titleY);
        dc.DrawText(lines[2], 20, layout.productY);
        dc.DrawText(lines[1], 20, layout.dateY);
        dc.DrawText(lines[3], 20, layout.commentsY);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(20, layout.ruleY, layout.sheetWidth - 20, layout.ruleY);
    };
    m_header = wxBitmap(m_layout.sheetWidth, m_layout.headerHeight, 24);
    {
        wxMemoryDC dc(m_header);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        drawHeader(dc);
    }
    CPrintPreviewZoomView::Sheet sheet;
    sheet.header = &m_header;
    sheet.drawHeader = drawHeader;
    sheet.sheetWidth = m_layout.sheetWidth;
    sheet.headerHeight = m_layout.headerHeight;
    sheet.sheetHeight = m_layout.headerHeight + m_contentHeight + 36;
    sheet.contentTop = m_layout.headerHeight;
    sheet.codes = m_codeSheet;
    sheet.image = m_image;
    m_view = new CPrintPreviewZoomView(this, sheet);
    Bind(wxEVT_PAINT, &CPreviewPrintDlg::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    Maximize(true);
    RecalcLayout();
}

int CPreviewPrintDlg::ShowModal() {
    SetUp();
    m_ending = false;
    return CHalvorBaseDlg::ShowModal();
}

void CPreviewPrintDlg::RecalcLayout() {
    if (!m_view) return;
    const wxSize client = GetClientSize();
    int x = 2;
    for (CPngFixHeightButton* b : m_buttons) {
        b->SetSize(x, 0, b->GetSize().x, m_toolbarHeight);
        x += b->GetSize().x;
    }
    const int top = m_toolbarHeight + m_separatorHeight;
    m_view->SetSize(0, top, client.x, std::max(0, client.y - top));
    Refresh(false);
}

void CPreviewPrintDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0xEC, 0xEC, 0xEC)));
    dc.DrawRectangle(0, 0, client.x, m_toolbarHeight);
    dc.SetBrush(wxBrush(wxColour(0xFC, 0xFC, 0xFC)));
    dc.DrawRectangle(0, m_toolbarHeight, client.x, client.y - m_toolbarHeight);
    if (m_separator.IsOk() && client.x > 0) {
        const wxImage stretched = m_separator.ConvertToImage().Scale(client.x, m_separatorHeight);
        dc.DrawBitmap(wxBitmap(stretched), 0, m_toolbarHeight);
    }
}

void CPreviewPrintDlg::OnPrint() {
    // The printer search and the print job wait for the print system with the event
    // loop running: meanwhile the toolbar takes no clicks, and a click already on
    // its way neither starts a second job nor ends the dialog under the job.
    if (m_printing || m_ending) return;
    m_printing = true;
    for (CPngFixHeightButton* b : m_buttons) b->Enable(false);
    const int printed = m_view->PrintSheet();
    for (CPngFixHeightButton* b : m_buttons) b->Enable(true);
    m_printing = false;
    if (printed == 1) End(wxID_OK);
}

void CPreviewPrintDlg::OnClose() {
    if (!m_printing) End(wxID_CANCEL);
}

void CPreviewPrintDlg::End(int result) {
    // Clicks that were already queued when the dialog ended find it ended.
    if (m_ending) return;
    m_ending = true;
    if (IsModal()) EndModal(result);
}

void CPreviewPrintDlg::OnZoom(int id) {
    const float zoom = m_view->Zoom();
    if (id == kZoomInId) m_view->SetZoomScale(zoom + 1.0f);
    else if (id == kZoomOutId) m_view->SetZoomScale(zoom - 1.0f);
    else m_view->SetZoomScale(1.0f);
}
