#include "shell/widgets/BitmapSlider.h"

#include "platform/Tick.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/SliderRules.h"
#include "shell/widgets/WidgetSupport.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace {
// Paint and pointer input of both sliders.
template <class S>
void BindSliderInput(S* slider) {
    BindBufferedPaint(slider);
    slider->Bind(wxEVT_LEFT_DOWN, [slider](wxMouseEvent& e) { slider->PointerDown(e.GetPosition()); });
    slider->Bind(wxEVT_MOTION, [slider](wxMouseEvent& e) { slider->PointerMove(e.GetPosition()); });
    slider->Bind(wxEVT_LEFT_UP, [slider](wxMouseEvent& e) { slider->PointerUp(e.GetPosition()); });
    slider->Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
}

void DrawStrip(wxDC& dc, const wxImage parts[3], int x0, int x1, int top, int height) {
    if (!parts[0].IsOk()) return;
    int mid = parts[1].IsOk() ? parts[1].GetWidth() : 0;
    int right = parts[2].IsOk() ? parts[2].GetWidth() : 0;
    for (const StripPiece& p : HorizontalStrip(x0, x1, parts[0].GetWidth(), mid, right)) {
        const wxImage& img = parts[p.part];
        skin::DrawPart(dc, img, wxRect(p.srcX, 0, p.srcWidth, img.GetHeight()), wxRect(p.x, top, p.width, height));
    }
}
}  // namespace

// ---- horizontal ----

CBitmapSlider::CBitmapSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS),
      m_wheelTimer(this, 1001), m_rightRepeat(this, 1003), m_leftRepeat(this, 1004) {
    SetFont(skin::DefaultFont());
    m_thumb = skin::Picture(wxT("slider_th.png"));
    if (m_thumb.IsOk()) {
        m_thumbW = m_thumb.GetWidth();
        m_thumbH = m_thumb.GetHeight();
    }
    m_track[0] = skin::Picture(wxT("slider_bk_left.png"));
    m_track[1] = skin::Picture(wxT("slider_bk_mid.png"));
    m_track[2] = skin::Picture(wxT("slider_bk_right.png"));
    m_fill[0] = skin::Picture(wxT("slider_f_left.png"));
    m_fill[1] = skin::Picture(wxT("slider_f_mid.png"));
    m_fill[2] = skin::Picture(wxT("slider_f_right.png"));
    m_spin[0] = skin::Picture(wxT("spinboxup.png"));
    m_spin[1] = skin::Picture(wxT("spinboxdown.png"));
    m_spin[2] = skin::Picture(wxT("spinboxup_down.png"));
    m_spin[3] = skin::Picture(wxT("spinboxdown_down.png"));

    BindSliderInput(this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_dragging = false;
        StopRepeats();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        int k = e.GetKeyCode();
        if (k == WXK_END || k == WXK_HOME || k == WXK_LEFT || k == WXK_RIGHT || k == WXK_UP || k == WXK_DOWN) Key(k);
        else e.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (HasFocus()) StepByWheel(e.GetWheelRotation());
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
        if (e.GetId() == 1001) {
            m_wheelTimer.Stop();
            Report(true);
        } else if (!m_repeatGuard) {
            m_repeatGuard = true;
            SetPos(m_pos + (e.GetId() == 1003 ? 1 : -1));
            Report(true);
            m_repeatGuard = false;
        }
    });
    BindHotMark(this, [this] { return m_item; });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Refresh(false);
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Refresh(false);
        e.Skip();
    });
}

CBitmapSlider::~CBitmapSlider() {
    StopRepeats();
    m_wheelTimer.Stop();
}

void CBitmapSlider::SetPos(int position) {
    m_pos = std::clamp(position, m_min, std::max(m_min, m_max));
    Refresh(false);
}

void CBitmapSlider::StopRepeats() {
    m_leftRepeat.Stop();
    m_rightRepeat.Stop();
}

int CBitmapSlider::PosFromPointer(int x) const {
    int s = StepSize();
    int a = s, b = GetClientSize().x - s;
    return SliderPosFromOffset(x - a, b - a, m_min, m_max, m_min);
}

void CBitmapSlider::Render(wxDC& dc, const wxRect& rect) {
    dc.SetFont(GetFont());
    dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    int s = StepSize();
    HSliderLayout l = LayoutHSlider(rect.x, rect.y, rect.width, m_thumbW, m_thumbH, m_min, m_max, m_pos);
    DrawStrip(dc, m_track, l.trackLeft, l.trackRight, l.trackTop, l.trackHeight);
    skin::DrawStretched(dc, m_spin[m_leftPressed ? 2 : 0], wxRect(rect.x, rect.y + 1, s - 2, s - 2));
    skin::DrawStretched(dc, m_spin[m_rightPressed ? 3 : 1],
                        wxRect(rect.GetRight() + 1 - s + 1, rect.y + 1, s - 2, s - 2));
    DrawStrip(dc, m_fill, l.trackLeft, l.filledRight, l.trackTop, l.trackHeight);
    skin::DrawPicture(dc, m_thumb, l.thumbX, l.trackTop);
    if (m_textsShown) {
        wxRect area(rect.x, l.trackTop + l.trackHeight + 2, rect.width, rect.GetBottom() + 1 - (l.trackTop + l.trackHeight + 2));
        auto text = [&](int v) { return wxString::Format(wxT("%d"), SliderDisplayValue(v, m_multiplier, m_digitPacking)); };
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(wxColour(0, 0, 0));
        dc.DrawLabel(text(m_min), area, wxALIGN_LEFT | wxALIGN_TOP);
        dc.DrawLabel(text(m_max), area, wxALIGN_RIGHT | wxALIGN_TOP);
        dc.SetTextForeground(HasFocus() ? wxColour(255, 0, 0) : wxColour(0, 0, 0));
        dc.DrawLabel(text(m_pos), area, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    }
}

bool CBitmapSlider::Report(bool commit) {
    PostPrivateMessage(GetParent(), WM_SLIDER_POS_CHANGED, GetId(), m_pos);
    Refresh(false);
    auto endDrag = [this] {
        StopRepeats();
        if (HasCapture()) ReleaseMouse();
        m_dragging = false;
    };
    wxString text = wxString::Format(wxT("%d"), m_pos);
    if (!m_item) {
        if (m_buddy) {
            if (m_buddy->CheckValue(text, true)) m_buddy->ShowNumber(m_pos);
            else endDrag();
        }
        return false;
    }
    long current = 0;
    if (m_item->GetCurrentValue().ToLong(&current) && current == m_pos) return true;
    if (m_buddy) {
        if (!m_buddy->CheckValue(text, true)) {
            endDrag();
            return false;
        }
        m_buddy->ShowNumber(m_pos);
    }
    if (commit) m_item->SetValue(text);
    return true;
}

void CBitmapSlider::PointerDown(const wxPoint& at) {
    if (!m_enabled) return;
    if (!HasCapture()) CaptureMouse();
    SetFocus();
    m_dragging = true;
    StopRepeats();
    int s = StepSize();
    int width = GetClientSize().x;
    if (at.x < s) {
        if (m_pos > m_min) {
            m_leftPressed = true;
            m_pos -= 1;
            if (Report(true)) m_leftRepeat.Start(200);
        }
    } else if (at.x >= width - s) {
        if (m_pos < m_max) {
            m_rightPressed = true;
            m_pos += 1;
            if (Report(true)) m_rightRepeat.Start(160);
        }
    } else {
        int p = PosFromPointer(at.x);
        if (p != m_pos) {
            m_pos = p;
            Report(true);
        }
    }
}

void CBitmapSlider::PointerMove(const wxPoint& at) {
    if (!m_dragging || !m_enabled) return;
    int s = StepSize();
    int width = GetClientSize().x;
    bool inLeft = at.x < s, inRight = at.x >= width - s;
    if ((inLeft && !m_leftPressed) || (inRight && !m_rightPressed)) {
        StopRepeats();
        return;
    }
    if ((inLeft && m_leftPressed) || (inRight && m_rightPressed)) return;
    StopRepeats();
    int p = PosFromPointer(at.x);
    if (p != m_pos) {
        m_pos = p;
        Report(false);
    }
}

void CBitmapSlider::PointerUp(const wxPoint& at) {
    StopRepeats();
    if (!m_enabled) return;
    bool wasLeft = m_leftPressed, wasRight = m_rightPressed;
    m_leftPressed = m_rightPressed = false;
    if (wasLeft || wasRight) Refresh(false);
    if (HasCapture()) ReleaseMouse();
    bool wasDragging = m_dragging;
    m_dragging = false;
    if (!wasDragging) return;
    int s = StepSize();
    int width = GetClientSize().x;
    bool inLeft = at.x < s, inRight = at.x >= width - s;
    if (!inLeft && !inRight) {
        m_pos = PosFromPointer(at.x);
        Report(true);
    } else if ((inLeft && !wasLeft) || (inRight && !wasRight)) {
        Report(true);
    }
}

void CBitmapSlider::Key(int k) {
    if (!m_enabled) return;
    switch (k) {
        case WXK_END: SetPos(m_max); break;
        case WXK_HOME: SetPos(m_min); break;
        case WXK_RIGHT:
        case WXK_DOWN: SetPos(m_pos + 1); break;
        case WXK_LEFT:
        case WXK_UP: SetPos(m_pos - 1); break;
        default: return;
    }
    Report(true);
}

void CBitmapSlider::StepByWheel(int wheelDelta) {
    if (!m_wheelTimer.IsRunning()) m_wheelTimer.Start(200, wxTIMER_ONE_SHOT);
    m_pos = SliderWheelStep(m_pos, m_min, m_max, wheelDelta);
}

// ---- vertical ----

CBitmapSliderVertical::CBitmapSliderVertical(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
    m_thumb = skin::Picture(wxT("Slider\\SliderVB.png"));
    m_track = skin::Picture(wxT("Slider\\SliderV.png"));
    m_fill = skin::Picture(wxT("Slider\\SliderVS.png"));
    if (m_thumb.IsOk()) {
        m_thumbW = m_thumb.GetWidth();
        m_thumbH = m_thumb.GetHeight();
    }
    BindSliderInput(this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
}

void CBitmapSliderVertical::SetPos(int position) {
    m_pos = std::clamp(position, m_min, std::max(m_min, m_max));
    Refresh(false);
}

int CBitmapSliderVertical::PosFromPointer(int y) const {
    int top = 0, bottom = GetClientSize().y - m_thumbH;
    return SliderPosFromOffset(bottom - y, bottom - top, m_min, m_max, 0);
}

void CBitmapSliderVertical::Render(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(m_face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    auto drawStrip = [&](const wxImage& img, int y, int h) {
        if (!img.IsOk()) return;
        int x = rect.x + (rect.width - img.GetWidth()) / 2;
        for (const VStripPiece& p : VerticalStrip(y, h, img.GetHeight()))
            skin::DrawPart(dc, img, wxRect(0, p.srcY, img.GetWidth(), p.srcHeight),
                           wxRect(x, p.y, img.GetWidth(), p.height));
    };
    drawStrip(m_track, rect.y, rect.height);
    int top = VSliderThumbTop(rect.y, rect.GetBottom() + 1, m_thumbH, m_min, m_max, m_pos);
    if (top < 0) return;
    drawStrip(m_fill, top, rect.GetBottom() + 1 - top);
    skin::DrawPicture(dc, m_thumb, rect.x, top);
}

void CBitmapSliderVertical::Post() {
    PostPrivateMessage(GetParent(), WM_SLIDER_POS_CHANGED, GetId(), m_pos);
    Refresh(false);
}

void CBitmapSliderVertical::PointerDown(const wxPoint& at) {
    if (!HasCapture()) CaptureMouse();
    SetFocus();
    m_dragging = true;
    int p = PosFromPointer(at.y);
    if (p != m_pos) {
        m_pos = p;
        Post();
    }
}

void CBitmapSliderVertical::PointerMove(const wxPoint& at) {
    if (!m_dragging) return;
    uint32_t now = m_clock ? m_clock() : platform::GetTickMs();
    int p = PosFromPointer(at.y);
    if (p != m_pos) m_pos = p;
    if (static_cast<uint32_t>(now - m_lastReport) < 151) {
        Refresh(false);
        return;
    }
    Post();
    m_lastReport = now;
}

void CBitmapSliderVertical::PointerUp(const wxPoint& at) {
    if (HasCapture()) ReleaseMouse();
    m_dragging = false;
    m_pos = PosFromPointer(at.y);
    Post();
}
