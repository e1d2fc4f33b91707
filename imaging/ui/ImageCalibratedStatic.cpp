#include "imaging/ui/ImageCalibratedStatic.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"

namespace {

const wxColour kUserPen(255, 0, 0), kSecondPen(0, 255, 0), kOtherPen(255, 255, 0), kCalibratedBackground(0, 0, 0);

}  // namespace

CImageCalibratedStatic::CImageCalibratedStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageCalibratedStatic::OnPaint, this);
    Bind(wxEVT_SIZE, &CImageCalibratedStatic::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CImageCalibratedStatic::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CImageCalibratedStatic::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CImageCalibratedStatic::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CImageCalibratedStatic::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CImageCalibratedStatic::OnCaptureLost, this);
    Bind(wxEVT_MENU, &CImageCalibratedStatic::OnMenu, this, ID_CALIBRATION_DELETE_SELECTED - kMenuItemIdBase);
    Bind(wxEVT_MENU, &CImageCalibratedStatic::OnMenu, this, ID_CALIBRATION_DELETE_ALL - kMenuItemIdBase);
}

CImageCalibratedStatic::~CImageCalibratedStatic() {
    if (HasCapture()) ReleaseMouse();
}

void CImageCalibratedStatic::AddMark(const CalibrationMark& mark, bool firstList) {
    if (firstList)
        m_model.AddFirst(mark);
    else
        m_model.AddSecond(mark);
}

void CImageCalibratedStatic::SetImage(const wxImage& image) {
    m_image = image;
    m_scaled = wxBitmap();
    const wxSize client = GetClientSize();
    if (m_image.IsOk())
        m_model.SetImage(m_image.GetWidth(), m_image.GetHeight(), client.x, client.y);
    else {
        m_model.SetImage(0, 0, client.x, client.y);
        m_model.DropImage();
    }
    Refresh(false);
}

void CImageCalibratedStatic::DeleteAllRegions() {
    m_model.DeleteAllRegions();
    Refresh(false);
}

void CImageCalibratedStatic::OnSize(wxSizeEvent& e) {
    const wxSize client = GetClientSize();
    m_model.Resize(client.x, client.y);
    Refresh(false);
    e.Skip();
}

void CImageCalibratedStatic::DrawInto(wxDC& dc) const {
    const wxSize client = GetClientSize();
    dc.SetBrush(wxBrush(kCalibratedBackground));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (!m_model.HasImage() || !m_image.IsOk()) return;
    const ViewRect& r = m_model.ImageRect();
    if (!r.IsEmpty()) {
        if (!m_scaled.IsOk() || m_scaledSize != wxSize(r.Width(), r.Height())) {
            m_scaledSize = wxSize(r.Width(), r.Height());
            m_scaled = wxBitmap(m_image.Scale(r.Width(), r.Height(), wxIMAGE_QUALITY_NORMAL));
        }
        dc.DrawBitmap(m_scaled, r.left, r.top);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    auto outline = [&](const CalibrationMark& m, const wxColour& colour) {
        dc.SetPen(wxPen(colour, 2));
        const wxPoint points[4] = {{m_model.ImageToViewX(m.x1), m_model.ImageToViewY(m.y1)},
                                   {m_model.ImageToViewX(m.x2), m_model.ImageToViewY(m.y2)},
                                   {m_model.ImageToViewX(m.x3), m_model.ImageToViewY(m.y3)},
                                   {m_model.ImageToViewX(m.x4), m_model.ImageToViewY(m.y4)}};
        dc.DrawPolygon(4, points);
    };
    for (const CalibrationMark& m : m_model.First()) outline(m, m.custom ? kUserPen : kOtherPen);
    const int selected = m_model.Selected();
    if (selected >= 0 && selected < static_cast<int>(m_model.First().size())) {
        const CalibrationMark& m = m_model.First()[selected];
        const int mx = (m.minX + m.maxX) / 2, my = (m.minY + m.maxY) / 2;
        const wxPoint handles[8] = {{m.minX, m.minY}, {m.minX, my}, {m.minX, m.maxY}, {mx, m.minY},
                                    {mx, m.maxY},     {m.maxX, m.minY}, {m.maxX, my}, {m.maxX, m.maxY}};
        dc.SetPen(wxPen(kUserPen, 1));
        dc.SetBrush(wxBrush(kUserPen));
        const int h = CCalibrationViewModel::kHandleSize;
        for (const wxPoint& p : handles) dc.DrawRectangle(p.x - h, p.y - h, 2 * h, 2 * h);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    for (const CalibrationMark& m : m_model.Second()) outline(m, kSecondPen);
    const ViewRect band = m_model.RubberBand();
    if (!band.IsEmpty()) {
        dc.SetPen(wxPen(kUserPen, 1, wxPENSTYLE_SHORT_DASH));
        dc.DrawRectangle(band.left, band.top, band.Width(), band.Height());
    }
}

wxBitmap CImageCalibratedStatic::Render() const {
    const wxSize client = GetClientSize();
    wxBitmap bitmap(std::max(1, client.x), std::max(1, client.y), 24);
    wxMemoryDC dc(bitmap);
    DrawInto(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CImageCalibratedStatic::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawInto(dc);
}

void CImageCalibratedStatic::SendPosition(const wxString& text) {
    SendPrivateMessage(GetParent(), WM_IMAGE_POSITION_TEXT, 0, reinterpret_cast<intptr_t>(&text));
}

void CImageCalibratedStatic::UpdateCursor(int x, int y) {
    const int code = m_model.CursorCode(x, y);
    if (code == m_cursorCode) return;
    m_cursorCode = code;
    wxStockCursor cursor = wxCURSOR_DEFAULT;
    switch (code) {
    case 0: cursor = wxCURSOR_CROSS; break;
    case 100: cursor = wxCURSOR_ARROW; break;
    case 1: cursor = wxCURSOR_SIZING; break;
    case 2: case 9: cursor = wxCURSOR_SIZENWSE; break;
    case 3: case 8: cursor = wxCURSOR_SIZEWE; break;
    case 5: case 6: cursor = wxCURSOR_SIZENS; break;
    case 4: case 7: cursor = wxCURSOR_SIZENESW; break;
    default: break;
    }
    SetCursor(wxCursor(cursor));
}

void CImageCalibratedStatic::OnLeftDown(wxMouseEvent& e) {
    e.Skip();
    if (m_model.LeftDown(e.GetX(), e.GetY())) {
        if (!HasCapture()) CaptureMouse();
        Refresh(false);
    }
}

void CImageCalibratedStatic::OnMotion(wxMouseEvent& e) {
    wxString text;
    if (m_model.MouseMove(e.GetX(), e.GetY(), &text)) Refresh(false);
    if (!text.empty()) SendPosition(text);
    UpdateCursor(e.GetX(), e.GetY());
}

void CImageCalibratedStatic::OnLeftUp(wxMouseEvent& e) {
    if (HasCapture()) ReleaseMouse();
    if (m_model.LeftUp(e.GetX(), e.GetY())) Refresh(false);
}

void CImageCalibratedStatic::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (m_model.CancelDrag()) Refresh(false);
}

void CImageCalibratedStatic::OnRightDown(wxMouseEvent& e) {
    e.Skip();
    const bool hit = m_model.RightDown(e.GetX(), e.GetY());
    Refresh(false);
    m_menu = std::make_unique<CMenuEx>(this);
    auto* menu = new wxMenu;
    if (hit) menu->Append(ID_CALIBRATION_DELETE_SELECTED - kMenuItemIdBase, wxString::FromUTF8("删除选定区域"));
    menu->Append(ID_CALIBRATION_DELETE_ALL - kMenuItemIdBase, wxString::FromUTF8("删除全部自定义区域"));
    m_menu->Attach(menu);
    m_menu->MakeOwnerDraw(false);
    m_popup = m_menu->TrackPopupMenu(ClientToScreen(e.GetPosition()));
}

void CImageCalibratedStatic::OnMenu(wxCommandEvent& e) {
    m_popup = nullptr;
    const bool changed =
        e.GetId() + kMenuItemIdBase == ID_CALIBRATION_DELETE_SELECTED ? m_model.DeleteSelected() : m_model.DeleteAllUserRegions();
    if (changed || e.GetId() + kMenuItemIdBase == ID_CALIBRATION_DELETE_SELECTED) Refresh(false);
}
