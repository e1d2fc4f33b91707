/*
 * Shows the device image with its regions, decode results and indicators, and passes mouse, key
 * and menu input to m_model, which holds the view state and computes the layout. Painting goes
 * through two bitmaps of the window's size: m_picture takes the unzoomed image with everything
 * drawn on it, and m_output takes the visible part of that plus window-fixed extras such as the
 * overview, scroll thumbs and corner pictures. Input handlers refresh the layout before positions
 * are judged. Results and outlines are read under the model's list lock. The region list lives in
 * a CCadmriMnt instance that outlasts the window.
 */
#include "imaging/ui/ImageDeviceBarCodeStatic.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/thread.h>

#include <algorithm>

#include "controls/MultipleRegionsDlg.h"
#include "imaging/ui/ImageBarcodeSettingsDlg.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ToolSettings.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

namespace {

// The lowest byte is red and the third one blue: 0x0000FF gives red, 0xFF0000 gives blue.
wxColour Colour(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

const wxColour kBackground(0, 0, 0);
const wxColour kFramePen(90, 180, 255), kHighlightPen(255, 0, 0), kResultPen(0, 255, 0), kOutlinePen(0, 0, 255);
const wxColour kBarColours[3] = {wxColour(0, 255, 0), wxColour(255, 255, 0), wxColour(255, 0, 0)};

// Holds the replacement for ShowModal() set by SetDialogRunner(); while it is empty, RunDialog()
// shows the dialog modally.
std::function<int(wxDialog&)>& DialogRunner() {
    static std::function<int(wxDialog&)> runner;
    return runner;
}

int RunDialog(wxDialog& dialog) { return DialogRunner() ? DialogRunner()(dialog) : dialog.ShowModal(); }

// Null when the picture is missing or unreadable; callers then leave that ornament out. The image
// is borrowed and must not be deleted.
const wxImage* Picture(const wxString& name) {
    const wxImage* image = CImageLoadMnt::Instance()->GetImage(ProgramFolder() + wxT("Images/") + name);
    return image && image->IsOk() ? image : nullptr;
}

wxRect ToRect(const ViewRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

// Shapes draw through this onto the picture bitmap.
class DcPainter : public IOverlayPainter {
public:
    // Keeps only a reference, so the painter must not outlive the DC.
    explicit DcPainter(wxDC& dc) : m_dc(dc) {}
    void Line(int x0, int y0, int x1, int y1, uint32_t colour, int width) override {
        m_dc.SetPen(wxPen(Colour(colour), width));
        m_dc.DrawLine(x0, y0, x1, y1);
    }
    void Circle(int cx, int cy, int radius, uint32_t colour, int width) override {
        m_dc.SetPen(wxPen(Colour(colour), width));
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
        m_dc.DrawCircle(cx, cy, radius);
    }
    void Handle(int l, int t, int r, int b, uint32_t colour, bool filled) override {
        m_dc.SetPen(wxPen(Colour(colour), 1));
        m_dc.SetBrush(filled ? wxBrush(Colour(colour)) : *wxTRANSPARENT_BRUSH);
        m_dc.DrawRectangle(l, t, r - l, b - t);
    }
    void Text(int x, int y, const wxString& text, uint32_t colour, const ViewRect& clip) override {
        // The clipping ends with this call, so the next shape is not cut by it.
        wxDCClipper clipper(m_dc, ToRect(clip));
        m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        m_dc.SetTextForeground(Colour(colour));
        m_dc.DrawText(text, x, y);
    }

private:
    wxDC& m_dc;
};

}  // namespace


// ----------------------------------------------------------------------------- region model

class CImageDeviceBarCodeStatic::CCadmriRegionModel : public IRegionModel {
public:
    CCadmriMnt& M() const { return CCadmriMnt::Instance(); }
    bool CanAddRegion() const override { return M().CanAddRegion(); }
    bool CanDeleteRegion() const override { return M().CanDeleteRegion(); }
    void AddRegion(int l, int t, int r, int b, void* shape) override { M().AddRegion(l, t, r, b, shape); }
    void BuildValue() override { M().BuildValue(); }
    bool DeleteRegionOfShape(void* shape) override { return M().DeleteRegionOfShape(shape); }
    bool ClearRegions() override { return M().ClearRegions(); }
    bool IsRegionSlotEmpty(int position) const override { return M().IsRegionSlotEmpty(position); }
    bool MoveRegion(void* shape, int position) override { return M().MoveRegion(shape, position); }
    // Gives the slot's position counted from 1, so the shape in slot 2 has number 3, and 0 for a
    // shape without a filled slot. HasInstance() is asked first so that painting a number does not
    // reach for an instance that is not there.
    int RegionNumber(const void* shape) const override {
        if (!CCadmriMnt::HasInstance()) return 0;
        const auto& slots = M().Slots();
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].shape == shape && !slots[i].rect.IsEmpty()) return int(i) + 1;
        return 0;
    }
};

// ----------------------------------------------------------------------------- window

CImageDeviceBarCodeStatic::CImageDeviceBarCodeStatic(wxWindow* parent, wxWindowID id, IImageViewOwner* owner)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_regions(std::make_unique<CCadmriRegionModel>()), m_owner(owner), m_timer(this, kGettingImageTimer) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The model keeps plain pointers to this window and to the region adapter; the destructor
    // takes the host pointer back.
    m_model.SetHost(this);
    m_model.SetRegionModel(m_regions.get());
    LoadLabelOptions();
    Bind(wxEVT_PAINT, &CImageDeviceBarCodeStatic::OnPaint, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL, wxEVT_LEFT_DCLICK})
        Bind(type, &CImageDeviceBarCodeStatic::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CImageDeviceBarCodeStatic::OnContextMenu, this);
    Bind(wxEVT_SET_CURSOR, &CImageDeviceBarCodeStatic::OnSetCursor, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CImageDeviceBarCodeStatic::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CImageDeviceBarCodeStatic::OnTimer, this, kGettingImageTimer);
    Bind(wxEVT_KEY_UP, &CImageDeviceBarCodeStatic::OnKeyUp, this);
    Bind(wxEVT_KILL_FOCUS, &CImageDeviceBarCodeStatic::OnKillFocus, this);
    // OnContextMenu() puts the ids into the menu with kMenuItemIdBase subtracted, so it is added
    // again here. No id is given to Bind(), so this handles every menu command that reaches the
    // window.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunCommand(e.GetId() + kMenuItemIdBase); });
}

// wxWidgets does not allow a window to be destroyed while it holds the mouse capture, and the
// timer and model must not call back into a window that is going away.
CImageDeviceBarCodeStatic::~CImageDeviceBarCodeStatic() {
    m_timer.Stop();
    if (HasCapture()) ReleaseMouse();
    m_model.SetHost(nullptr);
    // The multi-region model outlives its windows.
    if (CCadmriMnt::HasInstance() && CCadmriMnt::Instance().View() == this) CCadmriMnt::Instance().SetView(nullptr);
}

void CImageDeviceBarCodeStatic::SetDialogRunner(std::function<int(wxDialog&)> runner) {
    DialogRunner() = std::move(runner);
}

// With repaint false the new picture is stored but appears at the next paint, so a caller can set
// more before refreshing.
void CImageDeviceBarCodeStatic::SetImage(const wxBitmap& bitmap, const wxString& caption, bool repaint) {
    m_image = bitmap;
    m_caption = caption;
    m_model.SetHasImage(m_image.IsOk());
    if (repaint) Refresh(false);
}

void CImageDeviceBarCodeStatic::ClearImage() { SetImage(wxBitmap(), wxString(), true); }

// The coordinate space of results, outlines and indicators, set apart from the bitmap's own size.
// While either side is 0 or less, PaintResults() draws nothing.
void CImageDeviceBarCodeStatic::SetImageSize(int width, int height) {
    m_model.imageWidth = width;
    m_model.imageHeight = height;
}

// The coordinate space of the editable shapes, separate from SetImageSize(). Calling it also
// switches on the drawing of the overlays, which PaintPicture() skips until then.
void CImageDeviceBarCodeStatic::SetOverlayImageSize(int width, int height) {
    m_model.overlayImageWidth = width;
    m_model.overlayImageHeight = height;
    m_model.hasCommandObject = true;
}

void CImageDeviceBarCodeStatic::PostRegionAdded() {
    if (GetParent()) PostPrivateMessage(GetParent(), 1495, 0, 0);
}

// The zoom index points into kZoomFactors and 0 means unzoomed; at the last entry, or without an
// image, nothing happens.
void CImageDeviceBarCodeStatic::ZoomIn() {
    if (!HasImage() || m_model.ZoomIndex() >= int(CImageViewModel::kZoomFactors.size()) - 1) return;
    m_model.SetZoomIndex(m_model.ZoomIndex() + 1);
    Refresh(false);
}

void CImageDeviceBarCodeStatic::ZoomOut() {
    if (!HasImage() || m_model.ZoomIndex() <= 0) return;
    m_model.SetZoomIndex(m_model.ZoomIndex() - 1);
    Refresh(false);
}

void CImageDeviceBarCodeStatic::RestoreZoom() {
    m_model.SetZoomIndex(0);
    Refresh(false);
}

void CImageDeviceBarCodeStatic::SetBusy(bool on) {
    // The panel asks for a single image on its device worker; the timer and the
    // flag belong to the user-interface thread.
    if (!wxThread::IsMain()) {
        CallAfter([this, on] { SetBusy(on); });
        return;
    }
    m_model.gettingImage = on;
    m_model.dotCounter = 0;
    // Each tick only requests a repaint, and the paint code advances the dots. At 200 ms per step
    // and 8 steps, the animation repeats after about 1.6 seconds.
    if (on) m_timer.Start(200);
    else m_timer.Stop();
}

// Null keeps the list from the last reply.
void CImageDeviceBarCodeStatic::SetSupportedInfoItems(const wxString* reply) {
    if (!reply) return;
    m_supportedReply = *reply;
    m_model.labels.SetSupportedInfoItems(*reply);
}

void CImageDeviceBarCodeStatic::LoadLabelOptions() { m_model.labels.Load(SettingsFolder() + wxT("zeph.ini")); }
void CImageDeviceBarCodeStatic::SaveLabelOptions() { m_model.labels.Save(SettingsFolder() + wxT("zeph.ini")); }

// ----------------------------------------------------------------------------- host services

void CImageDeviceBarCodeStatic::ShowCompanions(bool show) {
    for (wxWindow* w : {m_toolbar, m_brightness})
        if (w) w->Show(show);
}

// X11 cannot confine the pointer to a rectangle: the view captures the mouse
// instead and clamps the positions it takes (see Confined).
void CImageDeviceBarCodeStatic::HoldMouse(bool on) {
    if (on && !HasCapture()) wxWindow::CaptureMouse();
    if (!on && HasCapture()) ReleaseMouse();
    m_captured = on;
}

// While the mouse is held, a drag may go 16 pixels past each edge and no further: in a window 400
// wide, x = 450 becomes 416 and x = -30 becomes -16.
wxPoint CImageDeviceBarCodeStatic::Confined(wxPoint p) const {
    if (!m_captured) return p;
    const wxSize c = GetClientSize();
    return wxPoint(std::clamp(p.x, -16, c.x + 16), std::clamp(p.y, -16, c.y + 16));
}

void CImageDeviceBarCodeStatic::PointPicked() {
    if (m_pickTarget) PostPrivateMessage(m_pickTarget, WM_POINT_PICKED, 0, 0);
}

// ----------------------------------------------------------------------------- input

void CImageDeviceBarCodeStatic::OnMouse(wxMouseEvent& e) {
    const wxPoint p = Confined(e.GetPosition());
    // Brings the layout up to the current window size before the model judges the position, as no
    // paint may have happened since a resize.
    m_model.Layout(GetClientSize().x, GetClientSize().y);
    // A double click arrives in place of the second press, so it is treated as a press; otherwise
    // the second of two quick clicks would be lost.
    if (e.GetEventType() == wxEVT_LEFT_DOWN || e.GetEventType() == wxEVT_LEFT_DCLICK) m_model.LeftDown(p.x, p.y);
    else if (e.GetEventType() == wxEVT_LEFT_UP) m_model.LeftUp(p.x, p.y);
    else if (e.GetEventType() == wxEVT_MOTION) m_model.MouseMove(p.x, p.y);
    else if (e.GetEventType() == wxEVT_MOUSEWHEEL) {
        // Towards the user is a negative rotation here.
        if (!m_model.Wheel(e.GetWheelRotation() < 0 ? 1 : -1)) e.Skip();
        return;
    }
    // Lets default processing go on, which gives the window the focus on a press; the Delete key
    // depends on that focus.
    e.Skip();
}

void CImageDeviceBarCodeStatic::OnSetCursor(wxSetCursorEvent& e) {
    // Indexed by the ViewCursor value, so the entries must follow that enum's order.
    // kCursorDefault is sorted out before the lookup.
    static const wxStockCursor kStock[] = {wxCURSOR_NONE,   wxCURSOR_CROSS,  wxCURSOR_ARROW,  wxCURSOR_SIZING,
                                           wxCURSOR_SIZEWE, wxCURSOR_SIZENS, wxCURSOR_SIZENWSE, wxCURSOR_SIZENESW};
    const ViewCursor c = m_model.CursorAt(e.GetX(), e.GetY());
    if (c == kCursorDefault) {
        e.Skip();
        return;
    }
    e.SetCursor(wxCursor(kStock[c]));
}

// wxWidgets requires a window that captures the mouse to handle this event. The capture is already
// gone, so only the flag is cleared and nothing is released.
void CImageDeviceBarCodeStatic::OnCaptureLost(wxMouseCaptureLostEvent&) { m_captured = false; }

void CImageDeviceBarCodeStatic::OnTimer(wxTimerEvent&) { Refresh(false); }

void CImageDeviceBarCodeStatic::OnKeyUp(wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_DELETE) m_model.DeleteKeyUp();
    e.Skip();
}

void CImageDeviceBarCodeStatic::OnKillFocus(wxFocusEvent& e) {
    m_model.FocusLost();
    e.Skip();
}

// The model chooses the entries from the full-screen and picture-test states; the ids are the ones
// RunCommand() expects, without the menu's offset.
std::vector<std::pair<int, wxString>> CImageDeviceBarCodeStatic::ContextMenuEntries() const {
    std::vector<std::pair<int, wxString>> out;
    for (const ViewMenuItem& item : m_model.MenuItems(g_fullScreen.load() != 0, m_owner && m_owner->PictureTestOn()))
        out.emplace_back(item.id, TranslateText(item.textKey, item.defaultText));
    return out;
}

void CImageDeviceBarCodeStatic::OnContextMenu(wxMouseEvent& e) {
    e.Skip();
    if (!m_model.ContextMenuAllowed()) return;
    auto* menu = new wxMenu;
    // An entry with id kMenuItemIdBase + 3 enters the menu as 3; the wxEVT_MENU handler in the
    // constructor reverses this.
    for (const auto& [id, text] : ContextMenuEntries()) menu->Append(id - kMenuItemIdBase, text);
    m_menu = std::make_unique<CMenuEx>(this);  // kept while its pop-up is open
    m_menu->Attach(menu);
    m_menu->MakeOwnerDraw(false);
    m_menu->TrackPopupMenu(ClientToScreen(e.GetPosition()));
}

void CImageDeviceBarCodeStatic::RunCommand(int id) {
    switch (id) {
    case ID_LOAD_IMAGE:
        if (m_owner) m_owner->LoadImageFile();
        break;
    case ID_LOAD_IMAGE_FOLDER:
        if (m_owner) m_owner->LoadImageFolder();
        break;
    case ID_DELETE_AREA: m_model.DeleteSelectedRegion(); break;
    case ID_DELETE_ALL_AREAS:
        // The model gets the current window size first, as it does before mouse input.
        m_model.Layout(GetClientSize().x, GetClientSize().y);
        m_model.DeleteAllRegions();
        break;
    case ID_ADD_MULTI_AREAS: {
        RegionGridSettings grid{m_model.gridColumns, m_model.gridRows, m_model.gridXSpacing, m_model.gridYSpacing};
        CMultipleRegionsDlg dialog(this, grid);
        RunDialog(dialog);
        // The dialog's result is not looked at: the values in grid go back to the model however
        // the dialog was closed, and the next opening starts from them.
        m_model.gridColumns = grid.columns, m_model.gridRows = grid.rows;
        m_model.gridXSpacing = grid.xSpacing, m_model.gridYSpacing = grid.ySpacing;
        break;
    }
    case ID_AREA_NUMBERING: m_model.ToggleNumbering(); break;
    case ID_FULL_SCREEN: {
        const bool on = g_fullScreen.load() == 0;
        g_fullScreen = on ? 1 : 0;
        // If the main window is not a CHalvorBase, only the global flag changes, which the context
        // menu reads.
        if (auto* main = dynamic_cast<CHalvorBase*>(skin::MainWindow())) main->SetFullScreen(on);
        break;
    }
    case ID_LABEL_ITEMS: OpenLabelItems(); break;
    default: break;
    }
}

void CImageDeviceBarCodeStatic::OpenLabelItems() {
    CImageBarcodeSettingsDlg dialog(this);
    // Maps dialog rows back to label indexes, since unsupported labels get no row. With labels 0,
    // 2 and 5 supported, the state of row 1 is written to shown[2]. Labels without a row keep
    // their setting, and leaving without OK changes and saves nothing.
    std::vector<int> items;
    for (int i = 0; i < kLabelCount; ++i) {
        if (!m_model.labels.supported[size_t(i)]) continue;
        items.push_back(i);
        dialog.m_names.push_back(TranslateText(LabelItemAt(i).nameKey, LabelItemAt(i).nameDefault));
        dialog.m_states.push_back(uint32_t(m_model.labels.shown[size_t(i)]));
    }
    if (RunDialog(dialog) != wxID_OK) return;
    for (size_t k = 0; k < items.size() && k < dialog.m_states.size(); ++k)
        m_model.labels.shown[size_t(items[k])] = dialog.m_states[k] ? 1 : 0;
    SaveLabelOptions();
    Refresh(false);
}

// ----------------------------------------------------------------------------- painting

void CImageDeviceBarCodeStatic::OnPaint(wxPaintEvent&) {
    // A paint handler has to create its wxPaintDC even when there is nothing to draw. The finished
    // m_output goes to the screen in one step, which avoids flicker.
    wxPaintDC dc(this);
    Render();
    if (m_output.IsOk()) dc.DrawBitmap(m_output, 0, 0);
}

void CImageDeviceBarCodeStatic::Render() {
    const wxSize c = GetClientSize();
    // A bitmap cannot be created with an empty size.
    if (c.x < 1 || c.y < 1) return;
    // Both bitmaps are created together at the same size, so checking m_output covers m_picture
    // too.
    if (!m_output.IsOk() || m_output.GetSize() != c) m_output.Create(c, 24), m_picture.Create(c, 24);
    const int b = CImageViewModel::kBar;
    // Too little room for the picture between the bars, so the window shows just the background.
    if (c.x <= 4 * b || c.y <= 4 * b) {
        wxMemoryDC out(m_output);
        out.SetBackground(wxBrush(kBackground));
        out.Clear();
        return;
    }
    const ViewLayout& l = m_model.Layout(c.x, c.y);
    {
        // The inner blocks matter: a bitmap may be selected into one memory DC at a time, so each
        // DC has to be gone before the next step uses the same bitmap.
        wxMemoryDC pic(m_picture);
        PaintPicture(pic, l);
    }
    {
        wxMemoryDC out(m_output);
        out.SetBackground(wxBrush(kBackground));
        out.Clear();
        if (!m_model.Zoomed()) {
            out.DrawBitmap(m_picture, 0, 0);
        } else {
            wxMemoryDC pic(m_picture);
            // Stretches the visible part over the whole window: a source of 400 x 300 in a window
            // of 800 x 600 comes out twice as large, shapes and labels included.
            out.StretchBlit(0, 0, c.x, c.y, &pic, l.source.left, l.source.top, l.source.Width(), l.source.Height());
        }
    }
    // Must come last: it draws marks into m_picture, which has already been copied to m_output by
    // now and is painted afresh on the next Render().
    PaintOverviewAndExtras(l);
}

void CImageDeviceBarCodeStatic::PaintPicture(wxDC& dc, const ViewLayout& l) {
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
    if (HasImage() && !l.image.IsEmpty()) {
        wxMemoryDC src;
        // Selecting for reading only spares wxWidgets from making a private copy of the shared
        // bitmap data.
        src.SelectObjectAsSource(m_image);
        dc.StretchBlit(l.image.left, l.image.top, l.image.Width(), l.image.Height(), &src, 0, 0, m_image.GetWidth(),
                       m_image.GetHeight());
    }
    if (m_model.hasCommandObject) {
        DcPainter painter(dc);
        // Shapes are offered for editing on a still image only, not on an empty view or during
        // live mode.
        const bool editable = HasImage() && !LiveRunning();
        for (const auto& o : m_model.Overlays()) {
            // Just CDrawBarCodeROI shapes are given a region number; others pass -1.
            const bool numbered = dynamic_cast<CDrawBarCodeROI*>(o.get()) != nullptr;
            o->Draw(&painter, l.image, m_model.overlayImageWidth, m_model.overlayImageHeight, editable,
                    numbered ? m_model.RegionNumber(o.get()) : -1);
        }
    }
    PaintResults(dc, l);
    if (m_model.RubberBand()) {
        bool dotted = false;
        const ViewRect r = m_model.BandRect(dotted);
        dc.SetPen(wxPen(wxColour(255, 0, 0), 1, dotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(ToRect(r));
    }
}

void CImageDeviceBarCodeStatic::PaintResults(wxDC& dc, const ViewLayout& l) {
    const int w = m_model.imageWidth, h = m_model.imageHeight;
    if (w <= 0 || h <= 0) return;
    // Held to the end of the function, including the call to PaintIndicators(). std::mutex is not
    // recursive, so nothing called from here may take this lock again.
    std::lock_guard<std::mutex> hold(m_model.ListLock());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    auto polygon = [&](const auto& record, int dx, int dy) {
        // UsableCorners() has to keep the count within the four entries of points; with fewer than
        // two corners there is nothing to join.
        const int n = UsableCorners(record.cornerCount);
        if (n < 2) return;
        wxPoint points[4];
        for (int i = 0; i < n; ++i) {
            const CodePoint& corner = record.corners[size_t(i)];
            const OverlayPoint p = ScaleToView({corner.x, corner.y}, l.image, w, h);
            points[i] = wxPoint(p.x + dx, p.y + dy);
        }
        dc.DrawPolygon(n, points);
    };
    dc.SetPen(wxPen(kOutlinePen, 2));
    for (const auto& o : m_model.Outlines()) polygon(*o, 0, 0);
    // Without results the indicators are left out as well, because they are drawn at the end of
    // this function.
    if (!m_model.ResultsPresent()) return;
    const int lineHeight = ScaleToScreen(20);
    if (g_defaultFont.IsOk()) dc.SetFont(g_defaultFont);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const auto& code : m_model.Results()) {
        dc.SetPen(wxPen(kResultPen, 2));
        // One pixel to the left and down, so that a blue outline at the same corners is not fully
        // covered.
        polygon(*code, -1, 1);
        const LabelBlock block = ComputeLabelBlock(*code, m_model.labels, l.image, w, h, lineHeight);
        for (const LabelLine& line : block.lines) {
            const int labelWidth = dc.GetTextExtent(line.label).x;
            // The line may be wider than the code's outline but not pass the image's right edge.
            // With an outline from 100 to 180, a label of 60 and a value of 50, the text ends at
            // 210; if the image ends at 200, the clip is 100 wide.
            const int right = std::min(std::max(block.outlineArea.right, block.outlineArea.left + labelWidth +
                                                                             dc.GetTextExtent(line.value).x),
                                       l.image.right);
            // The width is held at 0 or more because the image's edge may lie to the left of the
            // outline's start.
            wxDCClipper clip(dc, wxRect(block.outlineArea.left, line.top, std::max(right - block.outlineArea.left, 0),
                                        lineHeight));
            dc.SetTextForeground(wxColour(255, 0, 0));
            dc.DrawText(line.label, block.outlineArea.left, line.top);
            dc.SetTextForeground(wxColour(0, 255, 0));
            dc.DrawText(line.value, block.outlineArea.left + labelWidth, line.top);
        }
    }
    PaintIndicators(dc, l);
}

void CImageDeviceBarCodeStatic::PaintIndicators(wxDC& dc, const ViewLayout& l) {
    const int w = m_model.imageWidth, h = m_model.imageHeight;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The margins add up to 140 across and 80 down, so a smaller image would leave no area. The
    // right margin of 120 leaves room for the value bar, which runs from w - 100 to w - 20.
    if (m_model.percentage > 0 && w > 140 && h > 80) {
        const OverlayPoint a = ScaleToView({20, 40}, l.image, w, h), b = ScaleToView({w - 120, h - 40}, l.image, w, h);
        const int cellW = (b.x - a.x) / 4, cellH = (b.y - a.y) / 4, d = std::min(cellW, cellH);
        const int size = DotSize(d, m_model.percentage);
        dc.SetPen(wxPen(kBarColours[2], 2));
        for (int row = 0; size > 0 && row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                dc.DrawCircle(l.image.left + col * cellW + cellW / 2, l.image.top + row * cellH + cellH / 2, size / 2);
    }
    // A largest value of 0 is excluded because the fill height below divides by it.
    if (m_model.value > 0 && m_model.largestValue != 0 && h > 80) {
        const OverlayPoint a = ScaleToView({w - 100, 40}, l.image, w, h), b = ScaleToView({w - 20, h - 40}, l.image, w, h);
        const wxColour colour = kBarColours[ValueBarColour(m_model.value, m_model.largestValue)];
        dc.SetPen(wxPen(colour, 2));
        dc.DrawRectangle(a.x, a.y, b.x - a.x, b.y - a.y);
        // Multiplied before dividing, since the integer quotient alone would mostly be 0: a bar
        // 200 high with value 30 of 120 is filled 50 pixels from the bottom.
        const int filled = (b.y - a.y) * m_model.value / m_model.largestValue;
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(a.x, b.y - filled, b.x - a.x, filled);
        dc.SetTextForeground(colour);
        const wxString text = wxString::Format(wxT("%d"), m_model.value);
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, (a.x + b.x) / 2 - extent.x / 2, a.y - 20);
    }
}

// Works in window coordinates on m_output, after the zoom step, so thumbs, texts and corner
// pictures keep their size at any zoom.
void CImageDeviceBarCodeStatic::PaintOverviewAndExtras(const ViewLayout& l) {
    const wxSize c = GetClientSize();
    if (m_model.Zoomed() && HasImage() && !l.image.IsEmpty()) {
        // The visible part marked on the unzoomed picture, which then becomes the overview.
        wxMemoryDC pic(m_picture);
        // A graphics context is used for the translucent fill because a plain wxDC does not
        // reliably honour alpha. It ends with this block, so its drawing is complete before pic is
        // used again; if none can be created, the frame below still marks the part.
        if (std::unique_ptr<wxGraphicsContext> gc{wxGraphicsContext::Create(pic)}) {
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(wxColour(255, 0, 0, 100)));
            gc->DrawRectangle(l.source.left, l.source.top, l.source.Width(), l.source.Height());
        }
        pic.SetBrush(*wxTRANSPARENT_BRUSH);
        pic.SetPen(wxPen(kHighlightPen, 4));
        // Moved inwards so that the thick pen stays within the marked part.
        pic.DrawRectangle(ToRect(l.source).Deflate(4));
        pic.SetPen(wxPen(kFramePen, 2));
        pic.DrawRectangle(l.image.left, l.image.top, l.image.Width() - 4, l.image.Height() - 4);
        const wxRect ov = ToRect(l.overview);
        if (ov.width > 0 && ov.height > 0) {
            wxBitmap small(ov.GetSize(), 24);
            {
                wxMemoryDC smallDc(small);
                smallDc.StretchBlit(0, 0, ov.width, ov.height, &pic, l.image.left, l.image.top, l.image.Width(),
                                    l.image.Height());
            }
            // The detour through wxImage is there to add an alpha channel: 192 of 255 makes the
            // overview about three quarters opaque, so the zoomed image shows through.
            wxImage blended = small.ConvertToImage();
            blended.InitAlpha();
            std::fill_n(blended.GetAlpha(), size_t(ov.width) * ov.height, static_cast<unsigned char>(192));
            wxMemoryDC out(m_output);
            out.DrawBitmap(wxBitmap(blended), ov.x, ov.y, true);
        }
    }
    // Possible only because the DC used for the overview has already released m_output.
    wxMemoryDC out(m_output);
    if (m_model.Zoomed() && HasImage()) {
        // The thumbs are scaled to at least 1 x 1, as wxImage::Scale() needs positive sizes.
        if (const wxImage* v = Picture(wxT("ImageScorllV.png")))
            out.DrawBitmap(wxBitmap(v->Scale(std::max(l.vThumb.Width(), 1), std::max(l.vThumb.Height(), 1))),
                           l.vThumb.left, l.vThumb.top);
        if (const wxImage* h = Picture(wxT("ImageScorllH.png")))
            out.DrawBitmap(wxBitmap(h->Scale(std::max(l.hThumb.Width(), 1), std::max(l.hThumb.Height(), 1))),
                           l.hThumb.left, l.hThumb.top);
    }
    out.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (g_defaultFont.IsOk()) out.SetFont(g_defaultFont);
    if (m_model.gettingImage) {
        const wxString text = GettingImageText(TranslateText(wxT("ID_FRDTEXT_GETTINGIMAGES"), wxT("正在获取图像")),
                                               m_model.dotCounter);
        // Painting itself advances the dots, so repaints from other causes move them on too; the
        // counter runs from 0 to 7.
        m_model.dotCounter = (m_model.dotCounter + 1) % 8;
        out.SetTextForeground(wxColour(255, 0, 0));
        const wxSize e = out.GetTextExtent(text);
        out.DrawText(text, (c.x - e.x) / 2, (c.y - e.y) / 2);
    }
    if (!m_caption.empty()) {
        out.SetTextForeground(wxColour(0, 0, 255));
        // Keeps a long caption inside the picture; its height is measured from the bottom of the
        // window, not of the image.
        wxDCClipper clip(out, ToRect(l.image).Deflate(2));
        out.DrawText(m_caption, l.image.left + 2, c.y - 26);
    }
    const wxImage* topRight = Picture(wxT("02.png"));
    const int cornerWidth = topRight ? topRight->GetWidth() : 0;
    if (topRight) out.DrawBitmap(wxBitmap(*topRight), c.x - cornerWidth, 0);
    // Placed by the width of the top right picture, so the two right-hand pictures have to be
    // equally wide to meet the edge.
    if (const wxImage* p = Picture(wxT("04.png"))) out.DrawBitmap(wxBitmap(*p), c.x - cornerWidth, c.y - p->GetHeight());
    if (m_model.leftCorners) {
        if (const wxImage* p = Picture(wxT("01.png"))) out.DrawBitmap(wxBitmap(*p), 0, 0);
        if (const wxImage* p = Picture(wxT("03.png"))) out.DrawBitmap(wxBitmap(*p), 0, c.y - p->GetHeight());
    }
}
