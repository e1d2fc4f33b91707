#pragma once
// The print preview's geometry as plain rules: the header above the sheet, the
// rows each printed page holds, the page count, and the zoom of the preview.
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// "Date Built: " and the local date and time, every field but the year two
// digits with a leading zero.
wxString BuiltDateLine(const wxDateTime& when);

// The header of the preview: four lines of height h, a rule under them.
struct PreviewHeaderLayout {
    int sheetWidth = 640;
    int headerHeight = 0;  // 4h + 48, also where the content starts
    int titleY = 24, productY = 0, dateY = 0, commentsY = 0;
    int ruleY = 0;
    int left = 20;   // left bound of content and text
    int right = 0;   // sheetWidth - 40: the band in which content is centred
};
// The sheet is 640 wide, or a wider content or header line + 40.
PreviewHeaderLayout LayoutPreviewHeader(int contentWidth, const std::vector<int>& lineWidths, int lineHeight);

// Rows of a code sheet: item height x scale + gap, and a caption line when shown.
int SheetRowPitch(int itemHeight, int vScale, int gap, bool showCaptions, int lineHeight);

// Rows printed on a page: the first page holds the header, later pages start 10
// units below the top. Never fewer than one, so a row taller than the page still
// moves the job on.
int RowsOnPage(int pageIndex, int pageHeight, int headerHeight, int pitch);
int PrintedPageCount(int rows, int pageHeight, int headerHeight, int pitch);

// One sheet unit is one screen pixel: the printable size in printer pixels
// becomes sheet units through both resolutions.
int PageSizeInSheetUnits(int screenPpi, int printablePixels, int printerPpi);

// Nearest integer, halves away from zero, in 32-bit float.
int NearestInt(float x);

// The zoom of the preview view and the rubber-band zoom.
class CZoomRules {
public:
    static constexpr float kMinimum = 0.2f;
    static constexpr float kMaximum = 10.0f;
    float Zoom() const { return m_zoom; }
    // Clamps and returns true when the zoom changed (the view then re-sizes and repaints).
    bool SetZoomScale(float zoom);
    // The zoomed size of a logical length.
    int Zoomed(int logical) const { return NearestInt(static_cast<float>(logical) * m_zoom); }
    // Zooms so that the device-unit span fills the client; a zero span keeps the
    // zoom. Returns the scroll position that brings the span's logical centre to
    // the middle of the client.
    struct Scroll {
        int x = 0, y = 0;
    };
    Scroll ZoomToRect(int left, int top, int right, int bottom, int deviceWidth, int deviceHeight, int clientWidth,
                      int clientHeight);

private:
    float m_zoom = 1.0f;
};
