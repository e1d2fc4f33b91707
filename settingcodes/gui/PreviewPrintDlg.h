#pragma once
// The print preview of a code sheet or of a single picture: a zoomable view of
// the sheet under a text header, printer choice, and printing page by page at
// the size the sheet has on screen.
#include "settingcodes/PrintLayout.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/scrolwin.h>

#include <functional>
#include <vector>

class CImageBarCodeDlg;
class wxPrintout;
class CPngFixHeightButton;

// A scrolled view whose drawing is zoomed; a rubber band drawn with the left
// button zooms to it.
class CZoomView : public wxScrolledWindow {
public:
    CZoomView(wxWindow* parent, wxWindowID id, int documentWidth, int documentHeight);
    void SetZoomScale(float zoom);
    float Zoom() const { return m_zoom.Zoom(); }
    void UpdateViewSize();
    void ZoomToRect(const wxRect& logical);
    wxPoint DeviceToLogical(const wxPoint& device) const;
    wxSize LogicalSize() const { return {m_documentWidth, m_documentHeight}; }
    bool Dragging() const { return m_dragging; }
    // The mouse, as the view's handlers take it (device units).
    void OnLeftDown(const wxPoint& device);
    void OnDrag(const wxPoint& device);
    void OnLeftUp();

protected:
    virtual void DrawContent(wxDC& dc) = 0;
    int m_documentWidth, m_documentHeight;
    int m_headerHeight = 1600;

private:
    void OnPaint(wxPaintEvent&);
    CZoomRules m_zoom;
    bool m_dragging = false;
    wxPoint m_dragStart;
    wxRect m_band;
};

class CPrintPreviewZoomView : public CZoomView {
public:
    struct Sheet {
        const wxBitmap* header = nullptr;  // the header surface
        std::function<void(wxDC&)> drawHeader;  // the same header drawn as text
        int sheetWidth = 640, headerHeight = 0, sheetHeight = 0, contentTop = 0;
        const CImageBarCodeDlg* codes = nullptr;
        const wxBitmap* image = nullptr;
    };
    CPrintPreviewZoomView(wxWindow* parent, const Sheet& sheet);

    virtual void DrawPreview(wxDC& dc);
    // One printed page: white, the header on the first page, the rows that fit.
    virtual void PrintPage(wxDC& dc, int top, int pageHeight, int pageIndex, int& printed);
    // 1 when a job was printed; 0 when nothing was (after a message when something failed).
    int PrintSheet();
    bool ChoosePrinter();
    void LoadPrinterName();
    const wxString& PrinterName() const { return m_printerName; }
    // The print settings the jobs start from (the print system's own options, such
    // as an output file for a printer that writes files).
    wxPrintData& PrintData() { return m_printData; }
    // The page height in sheet units of the last job.
    int LastPageHeight() const { return m_lastPageHeight; }
    void SetLastPageHeight(int height) { m_lastPageHeight = height; }
    int ItemCount() const;
    int RowPitch() const;
    int ImageLeft() const;

private:
    void DrawContent(wxDC& dc) override { DrawPreview(dc); }
    Sheet m_sheet;
    wxString m_printerName;
    wxPrintData m_printData;
    int m_lastPageHeight = 0;
};

// True when the print system knows a printer of that name. The search waits for
// the print system (at most 10 s) with the event loop running.
bool GetPrinterDevice(const wxString& name);
// How the preview looks its printer up: GetPrinterDevice, unless a test puts a
// print system of its own in place (an empty lookup puts GetPrinterDevice back).
using PrinterLookup = std::function<bool(const wxString& name)>;
void SetPrinterLookup(PrinterLookup lookup);

// Sends a printout to the printer the print data name, without a dialog; true
// when every page was printed. The program prints through wx's native printer;
// tests put in a printer that writes a file, and an empty runner puts the native
// printer back.
using PrintJobRunner = std::function<bool(wxWindow* parent, wxPrintout& printout, const wxPrintData& data)>;
void SetPrintJobRunner(PrintJobRunner runner);

class CPreviewPrintDlg : public CHalvorBaseDlg {
public:
    enum : int { kPrintId = 1564, kSelectPrinterId = 1577, kZoomInId = 1012, kZoomOutId = 1014, kZoomActualId = 1576,
                 kCloseId = 1126 };
    explicit CPreviewPrintDlg(wxWindow* parent);

    wxString m_title, m_comments, m_product;
    int m_contentWidth = 100, m_contentHeight = 100;
    const CImageBarCodeDlg* m_codeSheet = nullptr;
    const wxBitmap* m_image = nullptr;

    // Builds the header and the view; ShowModal does it when it was not done.
    void SetUp();
    int ShowModal() override;
    CPrintPreviewZoomView* View() const { return m_view; }
    const PreviewHeaderLayout& Header() const { return m_layout; }
    void OnPrint();
    void OnClose();
    void OnZoom(int id);

private:
    void RecalcLayout() override;
    void OnPaint(wxPaintEvent&);
    std::vector<CPngFixHeightButton*> m_buttons;
    void End(int result);
    bool m_printing = false;  // a print job (or its printer search) is under way
    bool m_ending = false;    // the dialog has been told to end
    int m_toolbarHeight = 0;
    int m_separatorHeight = 6;
    wxBitmap m_separator;
    wxBitmap m_header;
    PreviewHeaderLayout m_layout;
    CPrintPreviewZoomView* m_view = nullptr;
};
