#include "devices/DeviceStatistics.h"

#include "devices/DrawSupport.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ui/TextMeasure.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcclient.h>

namespace {

const uint32_t kBackground = 0xF0F0F0, kText = 0x8D8D8D, kLinkFill = 0x9E6641, kLinkBorder = 0xE2E2E2,
               kTileText = 0x84340C;

wxFont PixelFont(int pixels) {
    wxFont font = skin::DefaultFont();
    SetFontPixelHeight(font, pixels);
    return font;
}

void DrawCentred(wxDC& dc, const wxString& text, const wxRect& r) {
    const wxSize t = dc.GetTextExtent(text);
    dc.DrawText(text, r.x + (r.width - t.x) / 2, r.y + (r.height - t.y) / 2);
}

void DrawLeft(wxDC& dc, const wxString& text, const wxRect& r) {
    if (r.width <= 0 || r.height <= 0) return;
    wxDCClipper clip(dc, r);
    dc.DrawText(text, r.x, r.y);
}

}  // namespace

CDeviceStatistics::CDeviceStatistics(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_totalLabel = TranslateText(wxT("ID_TEXT_TOTAL_COUNT"), wxString(L"总数"));
    m_successLabel = TranslateText(wxT("ID_TEXT_SUCCESS_COUNT"), wxString(L"成功数量"));
    m_rateLabel = TranslateText(wxT("ID_TEXT_GOOD_READ_PERCENT"), wxString(L"解码成功率"));
    m_averageLabel = TranslateText(wxT("ID_TEXT_AVG_DECODE_TIME"), wxString(L"解码平均时间(ms)"));
    m_notConnected = TranslateText(wxT("ID_CONNECT_INFO"), wxString(L"连接设备"));
    m_viewText = TranslateText(wxT("ID_TEXT_STAT_VIEW"), wxString(L"查看"));
    m_resetText = TranslateText(wxT("ID_TEXT_STAT_RESET"), wxString(L"重置"));
    Bind(wxEVT_PAINT, &CDeviceStatistics::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CDeviceStatistics::OnLeftUp, this);
}

void CDeviceStatistics::SetDevice(const wxString& picturePath, const wxString& information) {
    m_picture = ProgramPicture(picturePath);
    m_information = wxString::Format(wxT("%s:%s"), TranslateText(wxT("ID_TEXT_DEVICE_DEVIDE_INFO"), wxString(L"设备信息")),
                                     information);
}

void CDeviceStatistics::SetCounts(uint32_t success, uint32_t total, uint32_t timeSum, wxString* line) {
    m_counts = MakeStatisticsCountTexts(success, total, timeSum);
    Refresh(false);
    if (line) *line = m_counts.Line();
}

void CDeviceStatistics::OnLeftUp(wxMouseEvent& e) {
    if (const int message = m_links.MessageAt(m_statisticsShown != 0, e.GetPosition()))
        PostPrivateMessage(GetParent(), message, 0, 0);
    e.Skip();
}

void CDeviceStatistics::OnPaint(wxPaintEvent&) {
    PaintBuffered(this, m_back, [this](wxDC& dc, const wxSize& size) { Render(dc, wxRect(size)); });
}

wxRect CDeviceStatistics::DrawLink(wxDC& dc, const wxRect& area, const wxString& text) {
    const wxRect r = StatisticsLinkRect(area, dc.GetTextExtent(text));
    dc.SetPen(wxPen(FromColorRef(kLinkBorder), 1));
    dc.SetBrush(wxBrush(FromColorRef(kLinkFill)));
    dc.DrawRoundedRectangle(r, 4);
    const wxColour previous = dc.GetTextForeground();
    dc.SetTextForeground(*wxWHITE);
    const wxSize t = dc.GetTextExtent(text);
    dc.DrawText(text, r.x + 10, r.y + (r.height - t.y) / 2);
    dc.SetTextForeground(previous);
    return r;
}

void CDeviceStatistics::Render(wxDC& dc, const wxRect& rect) {
    const wxSize size = rect.GetSize();
    dc.SetBackground(wxBrush(FromColorRef(kBackground)));
    dc.Clear();
    if (!m_picture) return;
    const wxFont previousFont = dc.GetFont();
    dc.SetFont(PixelFont(16));
    const wxString labels[4] = {m_totalLabel, m_successLabel, m_rateLabel, m_averageLabel};
    const wxString values[4] = {m_counts.total, m_counts.success, m_counts.rate, m_counts.average};
    const int successWidth = dc.GetTextExtent(m_counts.success).x;
    int needed = 0;
    for (const wxString& t : {labels[0], labels[1], labels[2], labels[3], m_viewText, m_resetText})
        needed += std::max(dc.GetTextExtent(t).x, successWidth) + 10 + 20;
    const int row = skin::ScaleToScreen(30);
    const wxRect client(wxPoint(0, 0), size);
    const StatisticsLayout layout = ComputeStatisticsLayout(client, needed, row);
    DrawPictureStretched(dc, *m_picture, layout.picture);

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(FromColorRef(kText));
    DrawLeft(dc, m_information, layout.infoLine);
    if (!m_connected) {
        DrawLeft(dc, m_notConnected, layout.rest);
    } else if (m_statisticsShown) {
        m_links.reset = DrawLink(dc, layout.linkArea, m_resetText);
        wxRect viewArea = layout.linkArea;
        viewArea.SetRight(ViewLinkAreaRight(layout, m_links.reset.width) - 1);
        m_links.view = DrawLink(dc, viewArea, m_viewText);
        int x = layout.textLeft;
        for (int i = 0; i < 4; ++i) {
            const int width = std::max(dc.GetTextExtent(labels[i]).x, dc.GetTextExtent(values[i]).x) + 10 + layout.columnGap;
            DrawCentred(dc, values[i], wxRect(x, row + 2, width, row));
            DrawCentred(dc, labels[i], wxRect(x, 2 + 2 * row, width, std::max(0, size.y - 2 - (2 + 2 * row))));
            x += width;
        }
    }
    dc.SetFont(previousFont);
}

// ----------------------------------------------------------------------------- tile

CDeviceThumbnail::CDeviceThumbnail(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDeviceThumbnail::OnPaint, this);
}

void CDeviceThumbnail::SetDevice(const wxString& picturePath, const wxString& text) {
    m_picture = ProgramPicture(picturePath);
    m_text = text;
}

void CDeviceThumbnail::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    Render(dc, wxRect(GetClientSize()));
}

void CDeviceThumbnail::Render(wxDC& dc, const wxRect& rect) {
    const wxSize size = rect.GetSize();
    dc.SetBackground(wxBrush(FromColorRef(kBackground)));
    dc.Clear();
    if (!m_picture) return;
    const int h = size.y;
    DrawPictureStretched(dc, *m_picture, wxRect(10, 2, h - 8, h - 8));
    dc.SetFont(PixelFont(14));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(FromColorRef(kTileText));
    const int left = h + 12, width = (size.x - 10) - left;
    if (width <= 0) return;
    const std::vector<wxString> lines = WrapText(dc, m_text, width);
    const int lineHeight = dc.GetCharHeight();
    const int textHeight = std::min(100, lineHeight * int(lines.size()));
    int y = textHeight < h ? (h - textHeight) / 2 : 0;
    wxDCClipper clip(dc, wxRect(left, 0, width, h));
    for (const wxString& line : lines) {
        dc.DrawText(line, left, y);
        y += lineHeight;
    }
}

std::vector<wxString> WrapText(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    wxString rest = text;
    rest.Replace(wxT("\r\n"), wxT("\n"));
    for (wxString paragraph : wxSplit(rest, wxT('\n'), 0)) {
        while (!paragraph.empty()) {
            if (dc.GetTextExtent(paragraph).x <= width) {
                lines.push_back(paragraph);
                break;
            }
            size_t fit = 1;
            while (fit < paragraph.length() && dc.GetTextExtent(paragraph.Left(fit + 1)).x <= width) ++fit;
            const size_t space = paragraph.Left(fit + 1).find_last_of(wxT(' '));
            const size_t cut = space != wxString::npos && space > 0 ? space : fit;
            lines.push_back(paragraph.Left(cut));
            paragraph = paragraph.Mid(cut);
            paragraph.Trim(false);
        }
        if (paragraph.empty() && lines.empty()) lines.push_back(wxString());
    }
    return lines;
}
