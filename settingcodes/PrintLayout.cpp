#include "settingcodes/PrintLayout.h"

#include <algorithm>
#include <cmath>

wxString BuiltDateLine(const wxDateTime& when) {
    return wxString::Format(wxT("Date Built: %04d-%02d-%02d %02d:%02d:%02d"), when.GetYear(),
                            static_cast<int>(when.GetMonth()) + 1, when.GetDay(), when.GetHour(), when.GetMinute(),
                            when.GetSecond());
}

PreviewHeaderLayout LayoutPreviewHeader(int contentWidth, const std::vector<int>& lineWidths, int lineHeight) {
    PreviewHeaderLayout l;
    l.sheetWidth = std::max(contentWidth, 600) + 40;
    for (int w : lineWidths) l.sheetWidth = std::max(l.sheetWidth, w + 40);
    const int h = lineHeight;
    l.headerHeight = 4 * h + 48;
    l.productY = h + 28;
    l.dateY = 2 * h + 32;
    l.commentsY = 3 * h + 36;
    l.ruleY = 4 * h + 40;
    l.right = l.sheetWidth - 40;
    return l;
}

int SheetRowPitch(int itemHeight, int vScale, int gap, bool showCaptions, int lineHeight) {
    return itemHeight * vScale + gap + (showCaptions ? lineHeight : 0);
}

int RowsOnPage(int pageIndex, int pageHeight, int headerHeight, int pitch) {
    if (pitch <= 0) return 1;
    const int usable = pageIndex == 0 ? pageHeight - headerHeight : pageHeight - 10;
    return std::max(1, usable / pitch);
}

int PrintedPageCount(int rows, int pageHeight, int headerHeight, int pitch) {
    int pages = 0, printed = 0;
    do {
        printed += RowsOnPage(pages, pageHeight, headerHeight, pitch);
        ++pages;
    } while (printed < rows);
    return pages;
}

int PageSizeInSheetUnits(int screenPpi, int printablePixels, int printerPpi) {
    if (printerPpi <= 0) return 0;
    return static_cast<int>(static_cast<long long>(screenPpi) * printablePixels / printerPpi);
}

int NearestInt(float x) { return static_cast<int>(std::round(x)); }

bool CZoomRules::SetZoomScale(float zoom) {
    float old = m_zoom;
    if (std::fabs(old) <= 1e-6f) old = 1.0f;
    if (zoom <= kMinimum) zoom = kMinimum;
    else if (zoom >= kMaximum) zoom = kMaximum;
    m_zoom = zoom;
    return std::fabs(m_zoom - old) > 1e-6f;
}

CZoomRules::Scroll CZoomRules::ZoomToRect(int left, int top, int right, int bottom, int deviceWidth,
                                          int deviceHeight, int clientWidth, int clientHeight) {
    const float sx = deviceWidth == 0 ? 1.0f : static_cast<float>(clientWidth) / static_cast<float>(deviceWidth);
    const float sy = deviceHeight == 0 ? 1.0f : static_cast<float>(clientHeight) / static_cast<float>(deviceHeight);
    SetZoomScale(std::min(sx, sy) * m_zoom);
    const int cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
    return {NearestInt(static_cast<float>(cx) * m_zoom) - clientWidth / 2,
            NearestInt(static_cast<float>(cy) * m_zoom) - clientHeight / 2};
}
