#include "settingcodes/gui/QuickToolTopView.h"

#include "settingcodes/QuickTopViewGeometry.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcbuffer.h>

namespace {

wxImage CachedPicture(const wxString& path) {
    const wxImage* image = CImageLoadMnt::Instance()->GetImage(path);
    return image ? *image : wxImage();
}

int PictureWidth(const wxImage& i) { return i.IsOk() ? i.GetWidth() : 0; }
int PictureHeight(const wxImage& i) { return i.IsOk() ? i.GetHeight() : 0; }

const wxColour kFill(240, 240, 240);
const wxColour kResultColour(12, 52, 132);

}  // namespace

CQuickToolTopView::CQuickToolTopView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_background = CachedPicture(ProgramFolder() + wxT("Images/tool/topview.png"));
    Bind(wxEVT_PAINT, &CQuickToolTopView::OnPaint, this);
}

void CQuickToolTopView::SetDeviceImage(const wxString& picturePath) {
    m_reader = CachedPicture(picturePath);
    m_readerScaled = wxBitmap();
    m_texts.heightText.clear();
    m_texts.horizontalText.clear();
    m_texts.verticalText.clear();
    Refresh();
}

void CQuickToolTopView::SetResult(const wxString& heightText, bool notUsable, const wxString& horizontalText,
                                  const wxString& verticalText) {
    m_texts.heightText = heightText;
    m_texts.notUsable = notUsable;
    m_texts.horizontalText = horizontalText;
    m_texts.verticalText = verticalText;
    Refresh();
}

void CQuickToolTopView::SetRangeText(const wxString& text) {
    m_texts.rangeText = text;
    Refresh();
}

void CQuickToolTopView::SetTexts(const QuickDiagramTexts& texts) {
    m_texts = texts;
    Refresh();
}

const wxBitmap& CQuickToolTopView::Scaled(const wxImage& picture, const wxSize& size, wxBitmap& cache,
                                          wxSize& cachedSize) {
    if (!cache.IsOk() || cachedSize != size) {
        cache = wxBitmap(picture.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
        cachedSize = size;
    }
    return cache;
}

void CQuickToolTopView::Draw(wxDC& dc, const wxRect& client) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kFill));
    dc.DrawRectangle(client);
    const TopViewGeometry g =
        ComputeTopViewGeometry({client.x, client.y, client.width, client.height}, PictureWidth(m_reader),
                               PictureHeight(m_reader), PictureWidth(m_background), PictureHeight(m_background));
    if (!g.drawPictures) return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    if (g.reader.width > 0 && g.reader.height > 0)
        dc.DrawBitmap(Scaled(m_reader, wxSize(g.reader.width, g.reader.height), m_readerScaled, m_readerScaledSize),
                      g.reader.x, g.reader.y, true);
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 22)).FaceName(skin::FontFace()).Bold()));
    dc.DrawText(TranslateText(wxT("ID_TOOL_TOPVIEW1"), wxT("安装示意图")), g.caption.x, g.caption.y);
    if (g.background.width > 0 && g.background.height > 0)
        dc.DrawBitmap(Scaled(m_background, wxSize(g.background.width, g.background.height), m_backgroundScaled,
                             m_backgroundScaledSize),
                      g.background.x, g.background.y, true);
    auto text = [&dc](const wxString& s, TopViewPoint at, const wxColour& colour) {
        if (s.empty()) return;
        dc.SetTextForeground(colour);
        dc.DrawText(s, at.x, at.y);
    };
    text(m_texts.rangeText, g.rangeText, wxColour(0, 255, 0));
    text(m_texts.horizontalText, g.horizontalText, kResultColour);
    text(m_texts.verticalText, g.verticalText, kResultColour);
    text(m_texts.heightText, g.heightText, m_texts.notUsable ? wxColour(255, 0, 0) : kResultColour);
}

void CQuickToolTopView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, wxRect(GetClientSize()));
}
