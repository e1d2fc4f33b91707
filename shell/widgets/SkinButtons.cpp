#include "shell/widgets/SkinButtons.h"

#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/WidgetSupport.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

// ---- common window ----

CSkinButtonWindow::CSkinButtonWindow(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                     const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS) {
    BindBufferedPaint(this);
    SetLabel(label);
    SetFont(skin::DefaultFont());
    Bind(wxEVT_LEFT_DOWN, &CSkinButtonWindow::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CSkinButtonWindow::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CSkinButtonWindow::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &CSkinButtonWindow::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CSkinButtonWindow::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CSkinButtonWindow::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &CSkinButtonWindow::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CSkinButtonWindow::OnFocus, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSkinButtonWindow::OnCaptureLost, this);
}

wxSize CSkinButtonWindow::DoGetBestSize() const {
    wxSize text = GetTextExtent(GetLabel());
    return wxSize(std::max(text.x + 40, 74), std::max(text.y + 12, 30));
}

ButtonState CSkinButtonWindow::State() const {
    ButtonState s;
    s.disabled = !IsEnabled();
    s.pressed = m_pressed;
    s.focused = HasFocus();
    s.hovering = m_hover;
    return s;
}

void CSkinButtonWindow::SetHover(bool on) {
    if (m_hover != on) {
        m_hover = on;
        Refresh(false);
    }
}

void CSkinButtonWindow::SetPressed(bool on) {
    if (m_pressed != on) {
        m_pressed = on;
        Refresh(false);
    }
}

void CSkinButtonWindow::Click(const wxPoint& at) {
    if (!IsEnabled()) return;
    if (OnClickAt(at)) return;
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CSkinButtonWindow::LoadPictures(wxImage* pictures, std::initializer_list<wxString> names) {
    for (const wxString& name : names) *pictures++ = skin::Picture(name);
    Refresh(false);
}

void CSkinButtonWindow::OnMouse(wxMouseEvent& e) {
    wxEventType t = e.GetEventType();
    if (t == wxEVT_ENTER_WINDOW) {
        if (!e.LeftIsDown() || m_hover) SetHover(true);
    } else if (t == wxEVT_LEAVE_WINDOW) {
        SetHover(false);
    } else if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK) {
        if (!IsEnabled()) return;
        if (AcceptsFocus()) SetFocus();
        if (!HasCapture()) CaptureMouse();
        SetPressed(true);
    } else if (t == wxEVT_LEFT_UP) {
        bool wasPressed = m_pressed;
        if (HasCapture()) ReleaseMouse();
        SetPressed(false);
        if (wasPressed && wxRect(GetClientSize()).Contains(e.GetPosition())) Click(e.GetPosition());
    }
    e.Skip();
}

void CSkinButtonWindow::OnKey(wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_SPACE || e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
        Click(wxPoint(0, 0));
        return;
    }
    if (e.GetKeyCode() == WXK_TAB) {
        Navigate(e.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    e.Skip();
}

void CSkinButtonWindow::OnFocus(wxFocusEvent& e) {
    if (IsBeingDeleted()) return e.Skip();
    if (e.GetEventType() == wxEVT_KILL_FOCUS) m_hover = false;
    Refresh(false);
    e.Skip();
}

void CSkinButtonWindow::OnCaptureLost(wxMouseCaptureLostEvent&) { SetPressed(false); }

namespace {
int LookIndex(Look look) {
    switch (look) {
        case Look::Selected: return 1;
        case Look::Disabled: return 2;
        default: return 0;
    }
}
}  // namespace

// ---- CPngMenuButton ----

CPngMenuButton::CPngMenuButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                               const wxSize& size)
    : CSkinButtonWindow(parent, id, label, pos, size) {
    m_text[0] = wxColour(0, 0, 0);
    m_text[1] = wxColour(255, 255, 255);
    m_text[2] = wxColour(102, 102, 102);
    SetImages(wxT("btn_normal.png"), wxT("btn_selected.png"), wxT("btn_disabled.png"));
}

void CPngMenuButton::SetImages(const wxString& normal, const wxString& selected, const wxString& disabled) {
    LoadPictures(m_images, {normal, selected, disabled});
}

void CPngMenuButton::SetIcons(const wxString& normal, const wxString& selected, const wxString& disabled) {
    LoadPictures(m_icons, {normal, selected, disabled});
}

void CPngMenuButton::SetTextColours(const wxColour& normal, const wxColour& selected, const wxColour& disabled) {
    m_text[0] = normal;
    m_text[1] = selected;
    m_text[2] = disabled;
}

void CPngMenuButton::SetDropDown(bool shown, unsigned message, bool active) {
    m_dropDown = shown;
    m_dropMessage = message;
    m_dropActive = active;
    Refresh(false);
}

Look CPngMenuButton::CurrentLook() const {
    ButtonState s = State();
    s.selectedFlag = m_selectedFlag;
    s.noFocusLook = m_noFocusLook;
    return PngMenuLook(s);
}

void CPngMenuButton::Render(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(m_face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    Look look = CurrentLook();
    int k = LookIndex(look);
    skin::DrawNinePart(dc, m_images[k], rect, 6, 6, 4, 4);

    m_dropArea = wxRect();
    static const wxChar* marks[3] = {wxT("menu0.png"), wxT("menu1.png"), wxT("menu2.png")};
    wxImage mark0 = skin::Picture(marks[0]);
    if (m_dropDown && m_dropActive && mark0.IsOk()) {
        int x = rect.GetRight() + 1 - mark0.GetWidth() - 8;
        int y = rect.y + (rect.height - mark0.GetHeight()) / 2;
        wxImage mark = skin::Picture(marks[k]);
        if (mark.IsOk()) skin::DrawStretched(dc, mark, wxRect(x, y, mark0.GetWidth(), mark0.GetHeight()));
        m_dropArea = wxRect(x, rect.y, rect.GetRight() + 1 - x, rect.height);
    }

    wxString caption = GetLabel();
    if (m_textExtent == wxSize()) m_textExtent = dc.GetTextExtent(caption);
    int iconRight = 0;
    if (m_icons[0].IsOk() && m_icons[1].IsOk() && m_icons[2].IsOk()) {
        const wxImage& icon = m_icons[k];
        int ix = PngMenuIconX(skin::ScreenWidth());
        skin::DrawPicture(dc, icon, rect.x + ix, rect.y + (rect.height - icon.GetHeight()) / 2);
        iconRight = ix + icon.GetWidth();
    }
    int x = PngMenuCaptionX(rect.width, m_textExtent.x, m_alignment, iconRight, look, m_hover);
    dc.SetTextForeground(m_text[k]);
    dc.DrawText(caption, rect.x + x, rect.y + (rect.height - m_textExtent.y) / 2);
}

bool CPngMenuButton::OnClickAt(const wxPoint& at) {
    if (m_dropDown && m_dropActive && m_dropMessage && m_dropArea.Contains(at)) {
        PostPrivateMessage(GetParent(), static_cast<int>(m_dropMessage), 0, 0);
        return true;
    }
    return false;
}

COKButton::COKButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size)
    : CPngMenuButton(parent, id, label, pos, size) {
    SetImages(wxT("oknorm.png"), wxT("okselect.png"), wxT("okdis.png"));
    SetTextColours(wxColour(255, 255, 255), wxColour(255, 255, 255), wxColour(217, 217, 217));
}

CCancelButton::CCancelButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                             const wxSize& size)
    : CPngMenuButton(parent, id, label, pos, size) {
    SetImages(wxT("cancelnorm.png"), wxT("cancelselect.png"), wxT("canceldis.png"));
    SetTextColours(wxColour(51, 51, 51), wxColour(51, 51, 51), wxColour(153, 153, 153));
}

// ---- CPngFileButton ----

CPngFileButton::CPngFileButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CSkinButtonWindow(parent, id, wxString(), pos, size) {}

void CPngFileButton::SetImages(const wxString& first, const wxString& second) {
    m_first = skin::Picture(first);
    m_second = skin::Picture(second);
    Refresh(false);
}

void CPngFileButton::Render(wxDC& dc, const wxRect& rect) {
    ButtonState s = State();
    s.toggleMode = m_toggleMode;
    s.toggled = m_toggled;
    PngFileFace f = PngFileLook(s);
    dc.SetBrush(wxBrush(f.activeFace ? m_activeFace : m_face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    const wxImage& pic = f.secondPicture ? m_second : m_first;
    if (!pic.IsOk()) return;
    wxRect box = rect;
    box.Deflate(f.inset);
    skin::DrawStretched(dc, pic, CentredOrShrunk(wxSize(pic.GetWidth(), pic.GetHeight()), box));
}

// ---- CPngFixHeightButton ----

CPngFixHeightButton::CPngFixHeightButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                         const wxSize& size)
    : CSkinButtonWindow(parent, id, label, pos, size) {
    SetImages(wxT("pngnorm.png"), wxT("pngselect.png"), wxT("pngnorm.png"));
}

void CPngFixHeightButton::SetImages(const wxString& normal, const wxString& selected, const wxString& disabled) {
    LoadPictures(m_images, {normal, selected, disabled});
}

void CPngFixHeightButton::SetIcons(const wxString& normal, const wxString& selected) {
    LoadPictures(m_icons, {normal, selected});
}

void CPngFixHeightButton::Render(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(m_face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    ButtonState s = State();
    s.toggled = m_toggled;
    s.noFocusLook = m_noFocusLook;
    FixHeightFace f = FixHeightLook(s);
    skin::DrawNinePart(dc, m_images[LookIndex(f.picture)], rect, 10, 10, 6, 6);
    wxString caption = GetLabel();
    wxSize text = dc.GetTextExtent(caption);
    int ty = rect.y + (rect.height - text.y) / 2;
    int start = 0;
    const wxImage& icon = m_icons[f.selectedIcon ? 1 : 0];
    if (m_icons[0].IsOk() && m_icons[1].IsOk()) {
        if (!m_iconAbove) {
            int ix = (rect.width - text.x - icon.GetWidth() - 10) / 2;
            skin::DrawPicture(dc, icon, rect.x + ix, rect.y + (rect.height - icon.GetHeight()) / 2);
            start = ix + icon.GetWidth() + 6;
        } else {
            int iy = (rect.height - text.y - icon.GetHeight() - 2) / 2;
            int ix = (rect.width - icon.GetWidth()) / 2;
            skin::DrawPicture(dc, icon, rect.x + ix, rect.y + iy);
            start = ix;
            ty = rect.y + iy + icon.GetHeight() + 2;
        }
    }
    int x = start;
    if (m_alignment == 1) x = start + (rect.width - start - text.x) / 2;
    else if (m_alignment == 2) x = rect.width - text.x - 20;
    x += f.captionShift;
    int tone = f.tone == TextTone::Selected ? 1 : f.tone == TextTone::Hover ? 2 : 0;
    dc.SetTextForeground(m_text[tone]);
    dc.DrawText(caption, rect.x + x, ty);
}

// ---- CBmpButton ----

namespace {
// The shared state bitmaps of the bitmap buttons.
const int kSharedBitmaps[4] = {4418, 4419, 4417, 4411};
}  // namespace

CBmpButton::CBmpButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size)
    : CSkinButtonWindow(parent, id, label, pos, size) {}

bool CBmpButton::LoadBitmaps(int normal, int selected, int hover, int disabled) {
    wxImage loaded[4] = {skin::ResourceBitmap(normal), skin::ResourceBitmap(selected), skin::ResourceBitmap(hover),
                         skin::ResourceBitmap(disabled)};
    for (const wxImage& b : loaded)
        if (!b.IsOk()) return false;
    for (int i = 0; i < 4; ++i) m_bitmaps[i] = loaded[i];
    m_own = true;
    Refresh(false);
    return true;
}

const wxImage& CBmpButton::StateBitmap(Look look) const {
    int i = look == Look::Selected ? 1 : look == Look::Hover ? 2 : look == Look::Disabled ? 3 : 0;
    if (!m_own) {
        static wxImage shared[4];
        if (!shared[i].IsOk()) shared[i] = skin::ResourceBitmap(kSharedBitmaps[i]);
        return shared[i];
    }
    return m_bitmaps[i];
}

void CBmpButton::SetDropDownPictures(const wxString& normal, const wxString& selected, unsigned message) {
    m_drop[0] = skin::Picture(normal);
    m_drop[1] = skin::Picture(selected);
    m_dropMessage = message;
}

void CBmpButton::Render(wxDC& dc, const wxRect& rect) {
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    ButtonState s = State();
    s.selectedFlag = m_selectedFlag;
    s.noFocusLook = m_noFocusLook;
    BmpFace f = BmpLook(s);
    const wxImage& bmp = StateBitmap(f.bitmap);
    // 4-pixel top and bottom bands and a 2-pixel right column keep their size.
    skin::DrawNinePart(dc, bmp, rect, 0, 2, 4, 4);
    m_dropArea = wxRect();
    int dropWidth = 0;
    if (m_drop[0].IsOk() && m_drop[1].IsOk()) {
        const wxImage& d = m_drop[f.bitmap == Look::Selected ? 1 : 0];
        int x = rect.GetRight() + 1 - d.GetWidth() - 8;
        skin::DrawPicture(dc, d, x, rect.y + (rect.height - d.GetHeight()) / 2);
        m_dropArea = wxRect(x, rect.y, rect.GetRight() + 1 - x, rect.height);
        dropWidth = d.GetWidth();
    }
    wxString caption = GetLabel();
    wxSize text = dc.GetTextExtent(caption);
    int x;
    if (m_picture.IsOk()) {
        int px = std::max(0, (rect.width - text.x) / 2 - m_picture.GetWidth() - 20);
        skin::DrawPicture(dc, m_picture, rect.x + px, rect.y + (rect.height - m_picture.GetHeight()) / 2);
        x = px + m_picture.GetWidth() + 20;
    } else if (m_alignment == 0) {
        x = 20;
    } else if (m_alignment == 2) {
        x = dropWidth ? rect.width - text.x - dropWidth - 10 : rect.width - text.x - 20;
    } else {
        x = (rect.width - text.x) / 2;
    }
    x += f.captionShift;
    int tone = f.tone == TextTone::Selected ? 1 : f.tone == TextTone::Hover ? 2 : 0;
    dc.SetTextForeground(m_text[tone]);
    dc.DrawText(caption, rect.x + x, rect.y + (rect.height - text.y) / 2);
}

bool CBmpButton::OnClickAt(const wxPoint& at) {
    if (m_drop[0].IsOk() && m_drop[1].IsOk() && m_dropMessage && m_dropArea.Contains(at)) {
        PostPrivateMessage(GetParent(), static_cast<int>(m_dropMessage), 0, 0);
        return true;
    }
    return false;
}

// ---- CSKinButtonBase ----

CSKinButtonBase::CSKinButtonBase(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                 const wxSize& size)
    : CSkinButtonWindow(parent, id, label, pos, size) {
    SetFont(skin::SkinButtonFont());
    m_images[0] = skin::Picture(wxT("title_btn.png"));
    m_images[1] = skin::Picture(wxT("title_btn_Select.png"));
    m_images[2] = m_images[1];
    m_images[3] = m_images[0];
}

void CSKinButtonBase::SetImages(const wxString& normal, const wxString& selected, const wxString& hover,
                                const wxString& disabled) {
    LoadPictures(m_images, {normal, selected, hover, disabled});
    m_pictureMode = true;
}

void CSKinButtonBase::SetIcons(const wxString& normal, const wxString& selected) {
    LoadPictures(m_icons, {normal, selected});
}

void CSKinButtonBase::SetSideBitmaps(const wxImage& normal, const wxImage& selected) {
    m_side[0] = normal;
    m_side[1] = selected;
}

void CSKinButtonBase::SetFlatColour(bool on, const wxColour& normal, const wxColour& selected) {
    m_flat = on;
    m_flatColour[0] = normal;
    m_flatColour[1] = selected;
}

void CSKinButtonBase::Render(wxDC& dc, const wxRect& rect) {
    ButtonState s = State();
    s.selectedFlag = m_selectedFlag;
    s.staticLook = m_staticLook;
    SkinBaseFace f = SkinBaseLook(s);
    int pic = f.picture == Look::Selected ? 1 : f.picture == Look::Hover ? 2 : f.picture == Look::Disabled ? 3 : 0;
    bool selectedLook = f.picture == Look::Selected || f.picture == Look::Hover;
    dc.SetBrush(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : wxColour(240, 240, 240)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    double scale = skin::ScreenWidth() > 1920 ? skin::ScreenWidth() / 1440.0 : 1.0;
    auto drawSideAndIcon = [&] {
        if (m_side[0].IsOk() && m_side[1].IsOk()) {
            const wxImage& side = m_side[selectedLook ? 1 : 0];
            skin::DrawPicture(dc, side, rect.x + 6, rect.y + (rect.height - side.GetHeight()) / 2);
        }
    };
    if (m_flat) {
        wxColour c = m_flatColour[selectedLook ? 1 : 0];
        bool round = m_roundAll || (m_roundSelected && selectedLook);
        dc.SetBrush(wxBrush(c));
        if (round) {
            dc.SetPen(selectedLook ? wxPen(c, 1) : wxPen(wxColour(225, 225, 225), 2));
            dc.DrawRoundedRectangle(rect, 5);
        } else {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(rect);
        }
        drawSideAndIcon();
    } else if (m_pictureMode) {
        skin::DrawStretched(dc, m_images[pic], rect);
    } else {
        skin::DrawNinePart(dc, m_images[pic], rect, 1, 1, 2, 5);
        drawSideAndIcon();
    }
    int iconWidth = 0;
    if (m_icons[0].IsOk()) {
        const wxImage& icon = m_icons[(selectedLook && m_icons[1].IsOk()) ? 1 : 0];
        int w = static_cast<int>(icon.GetWidth() * scale), h = static_cast<int>(icon.GetHeight() * scale);
        skin::DrawStretched(dc, icon, wxRect(rect.x + 4, rect.y + (rect.height - h) / 2, w, h));
        iconWidth = static_cast<int>(m_icons[0].GetWidth() * scale);
    }
    wxString caption = GetLabel();
    if (caption.empty()) return;
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxSize text = dc.GetTextExtent(caption);
    int sideWidth = m_side[0].IsOk() ? m_side[0].GetWidth() : 0;
    int x;
    if (m_alignment == 1) x = rect.x + rect.width / 2 + sideWidth / 2 + iconWidth - text.x / 2;
    else if (m_alignment == 2) x = rect.GetRight() + 1 - text.x - 1;
    else x = rect.x + (rect.width - iconWidth) / 2 + iconWidth - text.x / 2;
    int y = rect.y + rect.height / 2 - text.y / 2 - 2;
    dc.SetTextForeground(m_text[f.selectedText ? 1 : 0]);
    dc.DrawText(caption, x, y);
}

// ---- CCheckButton ----

CCheckButton::CCheckButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CSkinButtonWindow(parent, id, wxString(), pos, size) {
    BindHotMark(this, [this] { return m_item; });
}

void CCheckButton::SetCheck(int state) {
    m_checked = state;
    Refresh(false);
}

void CCheckButton::SetCheckState(int bst) { SetCheck(bst == BST_CHECKED || bst == BST_INDETERMINATE ? 1 : 0); }

void CCheckButton::Render(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(m_face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    wxImage pic = skin::Picture(m_checked ? wxT("turnon.png") : wxT("turnoff.png"));
    if (!pic.IsOk()) return;
    int x = m_right ? rect.GetRight() + 1 - pic.GetWidth() : rect.x;
    int y = pic.GetHeight() < rect.height ? rect.y + (rect.height - pic.GetHeight()) / 2 : rect.y;
    skin::DrawPicture(dc, pic, x, y);
}

bool CCheckButton::OnClickAt(const wxPoint&) {
    m_checked = m_checked ? 0 : 1;
    wxString text = m_checked ? m_onText : m_offText;
    int value = m_checked ? m_onValue : m_offValue;
    Refresh(false);
    PostPrivateMessage(GetParent(), WM_CHECK_BUTTON_CLICK, 0, reinterpret_cast<intptr_t>(this));
    if (m_item) {
        long current = 0;
        m_item->GetCurrentValue().ToLong(&current);
        if (current != value) {
            wxString v = wxString::Format(wxT("%d"), value);
            m_item->SetValue(v, &text);
            m_item->ApplyEvents();
        }
    }
    return true;
}
