#include "controls/ImageControl.h"

#include "controls/model/PictureRules.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/ImageLoadMnt.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>

#include <new>

CImageStatic::CImageStatic(wxWindow* parent, int id) : wxWindow(parent, id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageStatic::OnPaint, this);
}

void CImageStatic::SetImageFile(const wxString& path) {
    m_image = path.empty() ? nullptr : CImageLoadMnt::Instance()->GetImage(path);
    Refresh();
}

void CImageStatic::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(wxColour(0xF0, 0xF0, 0xF0)));
    dc.Clear();
    if (!m_image || !m_image->IsOk()) return;
    const wxRect drawn = FitPicture(m_image->GetWidth(), m_image->GetHeight(), client);
    if (drawn.width <= 0 || drawn.height <= 0) return;
    dc.DrawBitmap(wxBitmap(m_image->Scale(drawn.width, drawn.height, wxIMAGE_QUALITY_HIGH)), drawn.x, drawn.y, true);
}

CControlBase* CImageControl::CreateInstance() { return new (std::nothrow) CImageControl; }

CImageControl::CImageControl() {
    SetRowHeight(ScaleToScreen(360));
    SetValueWidth(ScaleToScreen(360));
}

bool CImageControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* picture = new CImageStatic(GetPage(), AllocateWindowId());
    SetValueWindow(picture);
    m_path = ExamplePicturePath(ProgramFolder(), TranslateText(item->m_langId, wxString()));
    picture->SetImageFile(m_path);
    return true;
}

void CImageControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(ValueWindow(), {f.labelX, f.top, f.right - f.labelX, GetRowHeight()});
}
